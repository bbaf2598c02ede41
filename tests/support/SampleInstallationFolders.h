#pragma once

#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Points a program's folders into folder for one test: QUORIN_HOME (a copy of the sample
// installation at folder/home), QUORIN_CONFIG_DIR (the registry store), XDG_DATA_HOME (installed
// fonts) and QUORIN_RUNTIME_DIR (shared memory, single instance). The copy is hard-linked (the
// programs replace the files they write), but for the user dictionaries, which are written in
// place. Returns folder/home.
inline std::string UseSampleInstallation(const TemporaryFolder& folder, const char* sample) {
    const std::string home = folder / "home";
    ::setenv("QUORIN_HOME", home.c_str(), 1);
    ::setenv("QUORIN_CONFIG_DIR", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    folder.UseAsRuntimeFolder();
    std::filesystem::copy(sample, home,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::create_hard_links);
    // The user's dictionaries are written in place: the test gets copies of its own, so that no
    // word it adds reaches the sample.
    for (const auto& entry : std::filesystem::directory_iterator(home + "/User")) {
        const std::filesystem::path file = entry.path();
        const std::filesystem::path own = file.string() + ".own";
        std::filesystem::copy_file(file, own);
        std::filesystem::rename(own, file);
    }
    return home;
}
