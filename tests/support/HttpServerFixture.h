#pragma once

#include "tests/support/TemporaryFolder.h"

#include <csignal>
#include <cstddef>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// One request the server received, as it arrived.
struct HttpRequestRecord {
    std::string method;               // "GET", "POST"
    std::string path;                 // "/page.htm?x=1"
    std::string version;              // "HTTP/1.0"
    std::vector<std::string> headers; // "Name: value", in order
    std::size_t bodyLength = 0;
};

// A local web server for tests: Python's http.server on 127.0.0.1 at a free port, serving a
// temporary folder of its own, stopped with the object. To GET and POST alike it answers the
// folder's files, "/redirect?to=ADDRESS" with a 302 to the address, "/silent" with nothing at all
// (it holds the connection for a minute), "/partial?file=NAME" with the folder's file as the
// beginning of an HTML page that never ends (it holds the connection for a minute after it),
// "/status?code=N" with status N and a short body,
// "/no-status-line" with bytes that are no HTTP reply, and any path ending in "/texttranslate"
// with the query it received, as a fake translation service. It records every request.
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
        for (const HttpRequestRecord& record : RequestRecords()) {
            paths.push_back(record.path);
        }
        return paths;
    }
    // The requests received so far, in order.
    std::vector<HttpRequestRecord> RequestRecords() const {
        std::vector<HttpRequestRecord> records;
        std::ifstream log(content_ / "requests.log");
        // One line per request: method, path, version, body length, then the headers, separated
        // by tabs (the server writes tabs and line breaks inside a field as blanks).
        for (std::string line; std::getline(log, line);) {
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, '\t');) {
                fields.push_back(field);
            }
            if (fields.size() < 4) {
                continue;
            }
            HttpRequestRecord record{fields[0],
                                     fields[1],
                                     fields[2],
                                     {},
                                     static_cast<std::size_t>(std::stoul(fields[3]))};
            record.headers.assign(fields.begin() + 4, fields.end());
            records.push_back(std::move(record));
        }
        return records;
    }

private:
    // Python starts slowly on a loaded machine.
    static constexpr int kStartTimeoutMs = 60000;
    static constexpr const char* kScript = R"(
import http.server, os, sys, time, urllib.parse
root, log = sys.argv[1], sys.argv[2]
def field(text):
    return text.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ')
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)
    def log_message(self, *args):
        pass
    def answer(self, status, body):
        self.send_response(status)
        self.send_header('Content-Type', 'text/plain')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def respond(self):
        length = int(self.headers.get('Content-Length') or 0)
        if length > 0:
            self.rfile.read(length)
        record = [self.command, self.path, self.request_version, str(length)]
        record += [name + ': ' + value for name, value in self.headers.items()]
        with open(log, 'a') as f:
            f.write('\t'.join(field(part) for part in record) + '\n')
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
        if parts.path == '/partial':
            name = urllib.parse.parse_qs(parts.query).get('file', [''])[0]
            with open(os.path.join(root, os.path.basename(name)), 'rb') as f:
                body = f.read()
            self.send_response(200)
            self.send_header('Content-Type', 'text/html; charset=utf-8')
            self.end_headers()
            self.wfile.write(body)
            self.wfile.flush()
            time.sleep(60)
            return
        if parts.path == '/status':
            code = int(urllib.parse.parse_qs(parts.query).get('code', ['500'])[0])
            self.answer(code, b'' if code in (204, 304) else b'status body')
            return
        if parts.path == '/no-status-line':
            self.wfile.write(b'no status line here\r\n')
            self.close_connection = True
            return
        if parts.path.endswith('/texttranslate'):
            self.answer(200, parts.query.encode('latin-1'))
            return
        super().do_GET()
    def do_GET(self):
        self.respond()
    def do_POST(self):
        self.respond()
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
