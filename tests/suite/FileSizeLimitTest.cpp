// Every program of the suite, run for real under a file-size limit, survives a write past it and
// says why.
#include "tests/support/TemporaryFolder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

// What a program said on its standard error until it said what was expected or ended, and whether
// SIGXFSZ ended it.
struct LimitedRun {
    std::string error;
    bool endedBySignal = false;
};

// Runs the program with the arguments and the environment's changes (NAME=value) under a
// file-size limit of limitBytes, reading its standard error until expected shows, the program
// ends or a minute passes; a program still running then is ended.
LimitedRun RunUnderFileSizeLimit(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& changes, rlim_t limitBytes,
                                 const std::string& expected) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), changes.begin(), changes.end());
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    int error[2];
    if (::pipe(error) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // A fresh process starts with SIGXFSZ at its default; the program must ignore it itself.
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limitBytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::dup2(error[1], STDERR_FILENO);
        ::close(error[0]);
        ::close(error[1]);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(error[1]);
    LimitedRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (run.error.find(expected) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd ready{error[0], POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char bytes[4096];
        const ssize_t count = ::read(error[0], bytes, sizeof bytes);
        if (count <= 0) {
            break;
        }
        run.error.append(bytes, static_cast<size_t>(count));
    }
    ::close(error[0]);
    // A program that said it waits for the user to close its message.
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.endedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
    return run;
}

TEST(FileSizeLimitTest, EveryProgramSurvivesAWritePastTheLimitAndSaysWhy) {
    TemporaryFolder folder;
    const std::vector<std::string> folders = {
        "HOME=" + folder / "home",
        "QUORIN_HOME=" + folder / "home/quorin",
        "QUORIN_CONFIG_DIR=" + folder / "config",
        "QUORIN_RUNTIME_DIR=" + folder / "runtime",
        "XDG_DATA_HOME=" + folder / "data",
        "XDG_CACHE_HOME=" + folder / "cache",
    };
    std::vector<std::string> windowed = folders;
    windowed.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::filesystem::create_directories(folder / "home");
    // A dictionary source whose dictionary passes the limit.
    {
        std::ofstream source(folder / "source.txt");
        source << "@name\tn\n@type\t0\n";
        for (int i = 0; i < 3000; ++i) {
            source << "word" << 10000 + i << "\t\texplanation " << i << "\n";
        }
    }
    // The programs with a window seed a new installation folder, whose dictionaries pass the
    // limit, and say that they cannot start; dictgen says which write failed.
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> changes;
        std::string says;
    } programs[] = {
        {{QUORIN_PROGRAM}, windowed, "quorin: 找不到安装文件夹: 无法把示例安装复制到"},
        {{TAMBEL_PROGRAM}, windowed, "tambel: 找不到安装文件夹: 无法把示例安装复制到"},
        {{DICTGEN_PROGRAM, "dic", folder / "source.txt", folder / "out.dic"},
         folders,
         "write " + folder / "out.dic.part" + ": File too large"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.arguments[0]);
        const LimitedRun run =
            RunUnderFileSizeLimit(program.arguments, program.changes, 16 * 1024, program.says);
        EXPECT_FALSE(run.endedBySignal);
        EXPECT_NE(run.error.find(program.says), std::string::npos) << run.error;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "home/quorin"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.dic"));
}

} // namespace
