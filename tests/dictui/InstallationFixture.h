#pragma once

#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/WholeFile.h"
#include "platform/speech/Voices.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/DictBuilder.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A small installation for the selection dialogs, loaded by a manager that speaks with silent
// voices. In "Dict/", by file name: "N0" (class 0, type 0), "N1" (class 0, type 1), "S2" (class 1,
// type 2), "U3" (class 2, type 3: a user-class ".dic") and "X" (class 3, never listed); in
// "User/": the user dictionaries "UA" (type 1) and "UB" (type 2). Groups "G1" to "G4".
class DictuiInstallation : public ::testing::Test {
protected:
    DictuiInstallation() {
        std::filesystem::create_directory(folder.Path() / "Dict");
        std::filesystem::create_directory(folder.Path() / "User");
        manager.m_pEnglishVoice = SilentVoice();
        manager.m_pChineseVoice = SilentVoice();
        AddDict("a.dic", "N0", 0, 0);
        AddDict("b.dic", "N1", 0, 1);
        AddDict("c.dic", "S2", 1, 2);
        AddDict("d.dic", "U3", 2, 3);
        const CString x = AddDict("e.dic", "X", 0, 1);
        SetClass(x, 3);
        AddUserDict("UA", 1);
        AddUserDict("UB", 2);
        EXPECT_TRUE(manager.LoadEnvironment(CString(folder.Prefix()), "quorin.cfg", nullptr));
        for (const char* name : {"G1", "G2", "G3", "G4"}) {
            auto group = std::make_unique<CDictGroup>();
            group->m_strName = name;
            group->m_strDescription = CString("about ") + name;
            manager.m_groups.push_back(std::move(group));
        }
    }

    CDictGroup* Group(int index) const { return manager.m_groups[index].get(); }

    TestFolder folder; // first: it chooses the runtime folder of the manager's shared block
    CDictManager manager;

private:
    static std::unique_ptr<platform::SpeechVoice> SilentVoice() {
        return std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
    }

    CString AddDict(const std::string& fileName, const char* name, int dictClass, int type) {
        DictCodec::DictHeader header;
        header.name = name;
        header.dictClass = dictClass;
        header.type = type;
        const CString path(folder.Prefix() + "Dict/" + fileName);
        std::string error;
        EXPECT_TRUE(
            dictgen::WriteDictionary(path, header, {{"word", "explanation", 0}}, nullptr, error))
            << error;
        return path;
    }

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

    void AddUserDict(const char* name, int type) {
        CUserDictFile dict(&manager.m_context);
        ASSERT_TRUE(dict.Create(CString(folder.Prefix() + "User/"), name, 2, type, 1, 0, 2, ""));
    }
};
