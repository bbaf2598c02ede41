#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder of its own for one test, removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorin-test-XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, UTF-8 as on disk (also plain ASCII, so valid code page 936).
    const std::string& path() const { return path_; }
    // path/name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
