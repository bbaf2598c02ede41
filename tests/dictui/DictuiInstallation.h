#pragma once

#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictCodec.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TestInstallation.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

// A small installation for the selection dialogs. In "Dict/", by file name: "N0" (class 0, type 0),
// "N1" (class 0, type 1), "S2" (class 1, type 2), "U3" (class 2, type 3: a user-class ".dic") and
// "X" (class 3, never listed); in "User/": the user dictionaries "UA" (type 1) and "UB" (type 2).
// Groups "G1" to "G4".
class DictuiInstallation : public ::testing::Test, public TestInstallation {
protected:
    DictuiInstallation() {
        AddDict("Dict", "a.dic", "N0", 0, {{"word", "explanation"}}, 0);
        AddDict("Dict", "b.dic", "N1", 1, {{"word", "explanation"}}, 0);
        AddDict("Dict", "c.dic", "S2", 2, {{"word", "explanation"}}, 1);
        AddDict("Dict", "d.dic", "U3", 3, {{"word", "explanation"}}, 2);
        SetClass(AddDict("Dict", "e.dic", "X", 1, {{"word", "explanation"}}, 0), 3);
        AddUserDict("User", "UA", 1);
        AddUserDict("User", "UB", 2);
        EXPECT_TRUE(Load());
        for (const char* name : {"G1", "G2", "G3", "G4"}) {
            AddGroup(name)->m_strDescription = CString("about ") + name;
        }
    }

    CDictGroup* Group(int index) const { return manager.Groups()[index].get(); }

private:
    // Gives a written dictionary a class that the builder refuses to write.
    static void SetClass(const CString& path, std::uint32_t dictClass) {
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(path, bytes).IsOk());
        DictCodec::HeaderBytes header{};
        std::memcpy(header.data(), bytes.data(), header.size());
        DictCodec::DescrambleHeader(header);
        std::memcpy(header.data() + DictCodec::kClassOffset, &dictClass, sizeof dictClass);
        DictCodec::ScrambleHeader(header);
        std::memcpy(bytes.data(), header.data(), header.size());
        ASSERT_TRUE(platform::WriteWholeFile(path, bytes).IsOk());
    }
};
