#pragma once

#include "engine/manager/DictManager.h"
#include "tests/support/TestInstallation.h"

#include <vector>

#include <gtest/gtest.h>

// The shared temporary installation as a test fixture, with the names of what the manager loaded.
class InstallationFixture : public ::testing::Test, public TestInstallation {
protected:
    void Load() { ASSERT_TRUE(TestInstallation::Load()); }

    // The names of the manager's system dictionaries, in list order.
    std::vector<CString> SystemNames() const {
        std::vector<CString> names;
        for (const auto& dict : manager.SystemDicts()) {
            names.push_back(dict->GetName());
        }
        return names;
    }

    // The names of the manager's user dictionaries, in list order.
    std::vector<CString> UserNames() const {
        std::vector<CString> names;
        for (const auto& dict : manager.UserDicts()) {
            names.push_back(dict->GetName());
        }
        return names;
    }
};
