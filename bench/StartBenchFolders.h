#pragma once

#include "tests/support/SampleInstallationFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <string>

// A copy of the sample installation and private folders for the profile, the runtime files and
// fonts, for the whole run of the programs' start benchmarks.
class BenchFolders {
public:
    BenchFolders() : home_(UseSampleInstallation(folder_, QUORIN_SAMPLE_INSTALLATION)) {}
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
