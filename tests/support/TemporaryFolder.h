#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder of its own for one test or benchmark, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorin-test-XXXXXX");
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder's path, UTF-8 as on disk (also plain ASCII, so valid code page 936); empty when
    // the folder could not be made.
    const std::string& path() const { return path_; }
    // The folder as the engine takes it: with a trailing separator.
    std::string Prefix() const { return path_ + "/"; }
    // path/name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Makes a folder inside this one the runtime folder of the shared block
    // (QUORIN_RUNTIME_DIR), so that tests running in parallel never share a segment or its
    // mutexes.
    void UseAsRuntimeFolder() const {
        ::setenv("QUORIN_RUNTIME_DIR", (*this / "runtime").c_str(), 1);
    }

private:
    std::string path_;
};
