#pragma once

#include <deque>
#include <string>
#include <unordered_map>

namespace platform::webhost {

// The hosts of the addresses under which pages from disk and the files they load are shown, one
// number per real file: "d<n>" for the file as a document (the page itself or one of its frames),
// "r<n>" for the file as a resource (a picture, a style sheet, a script). The engine gives each
// host an origin of its own, so no document reads another's or a resource's content. Qt-free.
class LocalFileHosts {
public:
    // The host of the file at its real path as a document, the same at every call for it.
    std::string DocumentHost(const std::string& realPath);
    // The host of the file at its real path as a resource, the same at every call for it.
    std::string ResourceHost(const std::string& realPath);
    // True when host is the document host that DocumentHost gave the file before.
    bool IsDocumentHostOf(const std::string& host, const std::string& realPath) const;

private:
    int NumberOf(const std::string& realPath);

    std::unordered_map<std::string, int> numbers_; // real path -> number
};

// One-time passes for the file addresses that a resource host's requests are redirected to: a
// page from disk loads a file only with a pass given for it, so that every file it loads has
// passed the engine's origin checks of its resource host first. Qt-free.
class LocalFilePasses {
public:
    // A new pass for the file at the path: 32 random hexadecimal digits. Of the passes not taken,
    // only the last kKept count.
    std::string Give(const std::string& path);
    // True, once, for a pass given for the file at the path.
    bool Take(const std::string& path, const std::string& pass);

    static constexpr size_t kKept = 1024;

private:
    std::unordered_map<std::string, std::string> paths_; // pass -> path
    std::deque<std::string> order_;                      // passes, oldest first
};

} // namespace platform::webhost
