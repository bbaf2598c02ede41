#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh temporary folder for one test, removed with everything in it at the end. It also
// serves as the runtime folder of the shared block (QUORIN_RUNTIME_DIR), so that tests running in
// parallel never share a segment or its mutexes.
class TestFolder {
public:
    TestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorin-engine-XXXXXX");
        path_ = ::mkdtemp(pattern.data());
        runtime_ = path_ / "runtime";
        ::setenv("QUORIN_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder as the engine takes it: with a trailing separator.
    std::string Prefix() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
    std::filesystem::path runtime_;
};
