#pragma once

#include "tests/support/TemporaryFolder.h"

#include <csignal>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A local web server for tests: Python's http.server on 127.0.0.1 at a free port, serving a
// temporary folder of its own, stopped with the object. Besides the folder's files it answers
// "/redirect?to=ADDRESS" with a 302 to the address and "/silent" with nothing at all (it holds the
// connection for a minute), and records every requested path.
class HttpServerFixture {
public:
    HttpServerFixture() {
        if (content_.path().empty() || ::pipe(pipe_) != 0) {
            return;
        }
        std::string root = content_ / "www";
        std::string log = content_ / "requests.log";
        ::mkdir(root.c_str(), 0700);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipe_[1], STDOUT_FILENO);
            ::close(pipe_[0]);
            ::close(pipe_[1]);
            ::execlp("python3", "python3", "-u", "-c", kScript, root.c_str(), log.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe_[1]);
        pipe_[1] = -1;
        if (pid_ < 0) {
            return;
        }
        // The server prints its port once it listens.
        std::string line;
        pollfd ready{pipe_[0], POLLIN, 0};
        char c = 0;
        while (line.find('\n') == std::string::npos && ::poll(&ready, 1, kStartTimeoutMs) == 1 &&
               ::read(pipe_[0], &c, 1) == 1) {
            line += c;
        }
        port_ = std::atoi(line.c_str());
    }

    ~HttpServerFixture() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (pipe_[0] >= 0) {
            ::close(pipe_[0]);
        }
    }
    HttpServerFixture(const HttpServerFixture&) = delete;
    HttpServerFixture& operator=(const HttpServerFixture&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    // The served folder.
    std::string root() const { return content_ / "www"; }
    // "http://127.0.0.1:PORT/" followed by the path.
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + std::string(path);
    }
    // Writes a file into the served folder (the name may hold folders that exist).
    void WriteFile(const std::string& name, std::string_view bytes) const {
        std::ofstream(root() + "/" + name, std::ios::binary) << bytes;
    }
    // The paths requested so far, in order ("/a/logo.gif", "/page.htm?x=1").
    std::vector<std::string> Requests() const {
        std::vector<std::string> paths;
        std::ifstream log(content_ / "requests.log");
        for (std::string line; std::getline(log, line);) {
            paths.push_back(line);
        }
        return paths;
    }

private:
    // Python starts slowly on a loaded machine.
    static constexpr int kStartTimeoutMs = 60000;
    static constexpr const char* kScript = R"(
import http.server, os, sys, time, urllib.parse
root, log = sys.argv[1], sys.argv[2]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)
    def log_message(self, *args):
        pass
    def do_GET(self):
        with open(log, 'a') as f:
            f.write(self.path + '\n')
        parts = urllib.parse.urlsplit(self.path)
        if parts.path == '/redirect':
            self.send_response(302)
            self.send_header('Location', urllib.parse.parse_qs(parts.query).get('to', [''])[0])
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if parts.path == '/silent':
            time.sleep(60)
            return
        super().do_GET()
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
print(server.server_address[1])
server.serve_forever()
)";

    TemporaryFolder content_;
    int pipe_[2] = {-1, -1};
    pid_t pid_ = -1;
    int port_ = 0;
};
