#pragma once

#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// A copy of the sample installation and private folders for the profile, the runtime files and
// fonts, for the whole run of the programs' start benchmarks.
class BenchFolders {
public:
    BenchFolders() {
        home_ = folder_ / "home";
        std::filesystem::copy(QUORIN_SAMPLE_INSTALLATION, home_,
                              std::filesystem::copy_options::recursive);
        ::setenv("QUORIN_HOME", home_.c_str(), 1);
        ::setenv("QUORIN_CONFIG_DIR", (folder_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        folder_.UseAsRuntimeFolder();
    }
    const std::string& Home() const { return home_; }

private:
    TemporaryFolder folder_;
    std::string home_;
};

// The one set of folders of the run, made on first use.
inline const BenchFolders& Folders() {
    static BenchFolders folders;
    return folders;
}
