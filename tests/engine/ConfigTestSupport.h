#pragma once

#include "engine/manager/DictManager.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TestFolder.h"

#include <fstream>
#include <string>

// A dictionary manager whose configuration files lie in a fresh temporary folder.
class ConfigFixture {
public:
    ConfigFixture() { manager.SetInstallFolder(folder.Prefix().c_str(), "quorin.cfg"); }

    void Put(const CString& path, const std::string& bytes) const {
        std::ofstream(path.GetString(), std::ios::binary) << bytes;
    }
    static std::string Get(const CString& path) {
        std::string bytes;
        static_cast<void>(platform::ReadWholeFile(path, bytes).IsOk());
        return bytes;
    }
    // The bytes of a golden file of tests/engine/data.
    static std::string Golden(const char* name) {
        return Get(CString(QUORIN_ENGINE_TEST_DATA "/") + name);
    }

    TestFolder folder;
    CDictManager manager;
};
