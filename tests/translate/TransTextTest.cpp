/*
 * Runs the library's TransText export through translate_call in a child process whose environment
 * the test sets, then compares the reply, the lines on standard error and what the local server
 * recorded. The settings come from QUORIN_TRANSLATE_SERVICE and QUORIN_TRANSLATE_KEY, or from
 * translate.conf in QUORIN_CONFIG_DIR or under HOME. The environment wins over the file. In these
 * tests the reply equals the query the server received, so the reply also shows the query was
 * forwarded. The file is refused at mode 0644 or as a symbolic link.
 */
#include "tests/support/HttpServerFixture.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

// The parent's environment, filtered by CallInProcess before it is handed to the child.
extern char** environ;

namespace {

// A key that is easy to spot wherever it shows up; 33 letters and digits, as the service issues.
const std::string kKey = "SPOTME0123456789abcdefghijklmnopq";

// What a call to an export in a process of its own gave.
struct CallOutput {
    std::string reply;
    std::string errors; // standard error
    // Stays -1 when the pipes cannot be made or the child did not exit normally. It is 127 when
    // execve failed.
    int exitStatus = -1;
};

// Runs translate_call with this process's environment less the variables that choose the
// settings, the configuration folder and a proxy, plus the given ones.
CallOutput CallInProcess(const char* name, const std::string& argument,
                         const std::vector<std::string>& variables) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        const std::string key = variable.substr(0, variable.find('='));
        // Dropping every QUORIN_ variable, HOME, XDG_CONFIG_HOME and any proxy variable keeps the
        // tester's own settings and proxy away from the child. Only the given variables then
        // choose them.
        const bool chooses = key.starts_with("QUORIN_") || key == "HOME" ||
                             key == "XDG_CONFIG_HOME" || key.ends_with("_proxy") ||
                             key.ends_with("_PROXY");
        if (!chooses) {
            environment.push_back(variable);
        }
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    // The pointers point into environment's strings, which must stay unchanged until execve.
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string program = TRANSLATE_CALL;
    std::string library = WEXHALMOND_LIBRARY;
    std::string exportName = name;
    std::string text = argument;
    // The argv entries are copies because execve takes non-const char pointers.
    char* argv[] = {program.data(), library.data(), exportName.data(), text.data(), nullptr};

    int out[2];
    int err[2];
    CallOutput output;
    // O_CLOEXEC keeps the pipe ends out of the program that runs. dup2 gives standard output and
    // standard error copies without that flag.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        return output;
    }
    // In the child, the pipes replace standard output and standard error. _exit(127) runs only if
    // execve returns.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Both pipes are drained together, so that neither fills up while the other is read.
    pollfd pipes[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&output.reply, &output.errors};
    int open = 2;
    // The loop ends when both pipes have closed, or when poll fails or sees nothing for 60 s.
    while (open > 0 && ::poll(pipes, 2, 60000) > 0) {
        for (int i = 0; i < 2; ++i) {
            // Closed pipes have fd -1, which poll ignores.
            if (pipes[i].fd < 0 || pipes[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            // A read of 0 (end of file) or -1 closes that pipe and counts it off.
            const ssize_t count = ::read(pipes[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(count));
            } else {
                ::close(pipes[i].fd);
                pipes[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    output.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// How the settings file is there.
enum class FileKind { None, Private, Shared, Link };

// Each test gets a fresh server and a temporary folder with empty config and home folders.
class TransTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.running());
        std::filesystem::create_directories(folder_ / "config");
        std::filesystem::create_directories(folder_ / "home");
    }

    std::string Service() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

    // Writes the settings file into folder (a link to a private file elsewhere for Link).
    void WriteSettings(const std::string& folder, const std::string& text, FileKind kind) const {
        // Any earlier file is removed first, so None leaves no settings file.
        const std::string path = folder + "/translate.conf";
        std::filesystem::create_directories(folder);
        std::filesystem::remove(path);
        if (kind == FileKind::None) {
            return;
        }
        // Link writes the text to elsewhere.conf at mode 0600 and points translate.conf at it.
        // Only being a link then sets it apart from Private.
        const std::string written = kind == FileKind::Link ? folder_ / "elsewhere.conf" : path;
        std::ofstream(written, std::ios::trunc) << text;
        ::chmod(written.c_str(), kind == FileKind::Shared ? 0644 : 0600);
        if (kind == FileKind::Link) {
            std::filesystem::create_symlink(written, path);
        }
    }

    HttpServerFixture server_;
    TemporaryFolder folder_;
};

TEST_F(TransTextTest, SendsThePagesQueryToTheConfiguredService) {
    struct Case {
        const char* name;
        std::string argument;
        std::vector<std::string> environment;
        std::string file;
        FileKind kind;
        std::optional<std::string> query; // what the service received; none: no request
        // How many newline-ended lines the call wrote to standard error.
        size_t errorLines;
    };
    const std::string service = "QUORIN_TRANSLATE_SERVICE=" + Service();
    const std::string key = "QUORIN_TRANSLATE_KEY=" + kKey;
    const std::string config = "QUORIN_CONFIG_DIR=" + folder_ / "config";
    const std::string fileSettings = "service=" + Service() + "\nkey=" + kKey + "\n";
    // Every forwarded query starts with this field.
    const std::string start = "wl_srcenc=utf-8&";
    // Escaping covers only what cannot stand in a query: a blank gives %20, a lone % gives %25 and
    // # gives %23. "中" becomes its UTF-8 bytes %E4%B8%AD. An existing %20 and the characters + & =
    // / ? pass unchanged. A line feed stops the request without an error line. A missing key or
    // service, a key with a slash, a 0644 file and a linked file each stop it with one error line.
    const Case cases[] = {
        {"configured", "q=hello", {service, key, config}, "", FileKind::None, start + "q=hello", 0},
        {"an empty argument", "", {service, key, config}, "", FileKind::None, start, 0},
        {"a blank", "q=a b", {service, key, config}, "", FileKind::None, start + "q=a%20b", 0},
        {"an escape stays",
         "q=a%20b",
         {service, key, config},
         "",
         FileKind::None,
         start + "q=a%20b",
         0},
        {"a lone percent",
         "q=100%",
         {service, key, config},
         "",
         FileKind::None,
         start + "q=100%25",
         0},
        {"non-ASCII", "q=中", {service, key, config}, "", FileKind::None, start + "q=%E4%B8%AD", 0},
        {"a hash", "q=C#", {service, key, config}, "", FileKind::None, start + "q=C%23", 0},
        {"fields stay fields",
         "q=a+b&to=en=x/y?",
         {service, key, config},
         "",
         FileKind::None,
         start + "q=a+b&to=en=x/y?",
         0},
        {"a line feed", "q=a\nb", {service, key, config}, "", FileKind::None, std::nullopt, 0},
        {"no key", "q=hello", {service, config}, "", FileKind::None, std::nullopt, 1},
        {"no service", "q=hello", {key, config}, "", FileKind::None, std::nullopt, 1},
        {"a key with a slash",
         "q=hello",
         {service, key + "/x", config},
         "",
         FileKind::None,
         std::nullopt,
         1},
        {"the file", "q=hello", {config}, fileSettings, FileKind::Private, start + "q=hello", 0},
        {"the file at mode 0644",
         "q=hello",
         {config},
         fileSettings,
         FileKind::Shared,
         std::nullopt,
         1},
        {"the file as a link", "q=hello", {config}, fileSettings, FileKind::Link, std::nullopt, 1},
        {"the environment over the file",
         "q=hello",
         {service, key, config},
         "service=http://127.0.0.1:1\nkey=OTHERKEY\n",
         FileKind::Private,
         start + "q=hello",
         0},
    };
    for (const Case& c : cases) {
        WriteSettings(folder_ / "config", c.file, c.kind);
        // The server's records build up across the cases, so each case counts only what comes
        // after this.
        const size_t before = server_.RequestRecords().size();
        const CallOutput output = CallInProcess("TransText", c.argument, c.environment);
        // Every case, refusals included, ends with exit status 0.
        EXPECT_EQ(output.exitStatus, 0) << c.name;
        EXPECT_EQ(std::count(output.errors.begin(), output.errors.end(), '\n'),
                  static_cast<long>(c.errorLines))
            << c.name << ": " << output.errors;
        EXPECT_EQ(output.errors.find(kKey), std::string::npos) << c.name;
        EXPECT_EQ(output.reply, c.query.value_or("")) << c.name;
        const std::vector<HttpRequestRecord> records = server_.RequestRecords();
        if (c.query) {
            ASSERT_EQ(records.size(), before + 1) << c.name;
            // The key travels as the first path segment, ahead of texttranslate.
            EXPECT_EQ(records.back().path, "/" + kKey + "/texttranslate?" + *c.query) << c.name;
        } else {
            EXPECT_EQ(records.size(), before) << c.name;
        }
    }
}

TEST_F(TransTextTest, TheRequestIsAnEmptyPostInHttp10WithTheAgentAndNoOtherHeaders) {
    const CallOutput output =
        CallInProcess("TransText", "q=hello",
                      {"QUORIN_TRANSLATE_SERVICE=" + Service(), "QUORIN_TRANSLATE_KEY=" + kKey,
                       "QUORIN_CONFIG_DIR=" + folder_ / "config"});
    EXPECT_EQ(output.reply, "wl_srcenc=utf-8&q=hello");
    const std::vector<HttpRequestRecord> records = server_.RequestRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].method, "POST");
    EXPECT_EQ(records[0].version, "HTTP/1.0");
    EXPECT_EQ(records[0].bodyLength, 0u);
    // Exactly these three headers in this order: no Accept, Connection or other header is sent.
    EXPECT_EQ(records[0].headers,
              (std::vector<std::string>{"Host: 127.0.0.1:" + std::to_string(server_.port()),
                                        "User-Agent: Wexhalmond", "Content-Length: 0"}));
}

// Only HOME is given, so the file must be found under HOME/.config/quorin. It is read with a "#"
// comment line and a service with no scheme.
TEST_F(TransTextTest, TheSettingsFileLivesInTheUsersConfigurationFolder) {
    WriteSettings(folder_ / "home/.config/quorin",
                  "# the user's service\nservice=127.0.0.1:" + std::to_string(server_.port()) +
                      "\nkey=" + kKey + "\n",
                  FileKind::Private);
    const CallOutput output = CallInProcess("TransText", "q=hi", {"HOME=" + folder_ / "home"});
    EXPECT_EQ(output.reply, "wl_srcenc=utf-8&q=hi");
    EXPECT_EQ(output.errors, "");
}

// Port 1 on the local host refuses the connection. The failure comes back as the reply, beginning
// with the host, and nothing goes to standard error.
TEST_F(TransTextTest, AnUnreachableServiceGivesAMessageWithoutTheKey) {
    const CallOutput output =
        CallInProcess("TransText", "q=hello",
                      {"QUORIN_TRANSLATE_SERVICE=http://127.0.0.1:1",
                       "QUORIN_TRANSLATE_KEY=" + kKey, "QUORIN_CONFIG_DIR=" + folder_ / "config"});
    EXPECT_EQ(output.reply.rfind("127.0.0.1: ", 0), 0u) << output.reply;
    EXPECT_EQ(output.reply.find(kKey), std::string::npos);
    EXPECT_EQ(output.errors, "");
}

} // namespace
