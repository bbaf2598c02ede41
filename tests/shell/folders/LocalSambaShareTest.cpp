// Lists the shares of a Samba server that the test starts itself, bound to 127.0.0.1 only and
// asked by address: nothing leaves this machine, and no workgroup is browsed.
#include "shell/folders/core/SmbBrowser.h"
#include "tests/support/TemporaryFolder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

namespace {

constexpr const char* kSmbd = "/usr/sbin/smbd";

// A port on 127.0.0.1 that nothing listens on now.
std::uint16_t FreeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

bool Accepts(std::uint16_t port) {
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected =
        connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

// The processes started with this configuration file: smbd and the RPC helpers it starts, which
// leave its process group.
std::vector<pid_t> ProcessesOf(const std::string& config) {
    std::vector<pid_t> found;
    const std::string option = "--configfile=" + config;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::string argument;
        while (std::getline(file, argument, '\0')) {
            if (argument == option) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
        }
    }
    return found;
}

// smbd with a configuration of its own in a folder of its own: loopback only, no NetBIOS, guest
// access to "docs" and to the administrative-looking "hidden$". It runs in a process group of its
// own: at its end smbd signals its whole group.
class LocalSambaServer {
public:
    explicit LocalSambaServer(const TemporaryFolder& folder) : port_(FreeLoopbackPort()) {
        const std::string root = folder.path();
        for (const char* sub : {"docs", "run", "lock", "state", "cache", "private", "ncalrpc"}) {
            std::filesystem::create_directories(root + "/" + sub);
        }
        config_ = root + "/smb.conf";
        const std::string& config = config_;
        std::ofstream(config) << "[global]\n"
                              << "server role = standalone server\n"
                              << "interfaces = lo\n"
                              << "bind interfaces only = yes\n"
                              << "smb ports = " << port_ << "\n"
                              << "disable netbios = yes\n"
                              << "map to guest = Bad User\n"
                              << "pid directory = " << root << "/run\n"
                              << "lock directory = " << root << "/lock\n"
                              << "state directory = " << root << "/state\n"
                              << "cache directory = " << root << "/cache\n"
                              << "private dir = " << root << "/private\n"
                              << "ncalrpc dir = " << root << "/ncalrpc\n"
                              << "log file = " << root << "/log.%m\n"
                              << "load printers = no\n"
                              << "printcap name = /dev/null\n"
                              << "disable spoolss = yes\n"
                              << "[docs]\npath = " << root << "/docs\nguest ok = yes\n"
                              << "[hidden$]\npath = " << root << "/docs\nguest ok = yes\n";
        std::vector<std::string> arguments = {kSmbd, "--foreground", "--no-process-group",
                                              "--configfile=" + config};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (root + "/stdout").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, kSmbd, &actions, &attributes, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }

    ~LocalSambaServer() {
        if (pid_ <= 0) {
            return;
        }
        kill(-pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        // The test leaves none of the helpers behind.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (std::vector<pid_t> left = ProcessesOf(config_); !left.empty();
             left = ProcessesOf(config_)) {
            const int signal = std::chrono::steady_clock::now() < deadline ? SIGTERM : SIGKILL;
            for (const pid_t helper : left) {
                kill(helper, signal);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Waits until the server accepts connections; false when it ended first.
    bool WaitUntilListening() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            if (Accepts(port_)) {
                return true;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::uint16_t Port() const { return port_; }

private:
    std::uint16_t port_;
    std::string config_;
    pid_t pid_ = -1;
};

TEST(LocalSambaShareTest, ListsTheDiskSharesOfAServerAskedByAddress) {
    if (access(kSmbd, X_OK) != 0) {
        GTEST_SKIP() << "Debian's samba is not installed";
    }
    TemporaryFolder folder;
    LocalSambaServer server(folder);
    ASSERT_TRUE(server.WaitUntilListening());
    // The server starts its share-listing service at the first request, which a loaded machine
    // may take a while to do: the limit is generous.
    const folders::SmbBrowser browser(60000, server.Port());
    std::string error;
    EXPECT_EQ(browser.Shares("127.0.0.1", &error), std::vector<CString>{"docs"}) << error;
}

} // namespace
