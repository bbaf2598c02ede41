#pragma once

#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "platform/speech/Voices.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/DictBuilder.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A temporary installation ("Dict/" and "User/" in a fresh folder) and a manager to load it.
// The manager speaks with silent voices, so that loading needs no sound device.
class InstallationFixture : public ::testing::Test {
protected:
    InstallationFixture() {
        std::filesystem::create_directory(folder.Path() / "Dict");
        std::filesystem::create_directory(folder.Path() / "User");
        manager.m_pEnglishVoice = SilentVoice();
        manager.m_pChineseVoice = SilentVoice();
    }

    static std::unique_ptr<platform::SpeechVoice> SilentVoice() {
        return std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
    }

    // The installation folder with a trailing separator.
    CString Root() const { return CString(folder.Prefix()); }

    // Writes a system dictionary called name as subfolder/fileName; entries are headword and
    // stored explanation pairs. Returns its path.
    CString AddDict(const std::string& subfolder, const std::string& fileName, const CString& name,
                    std::int32_t type, const std::vector<std::pair<CString, CString>>& entries) {
        DictCodec::DictHeader header;
        header.name = name;
        header.type = type;
        std::vector<dictgen::DictSourceEntry> source;
        for (const auto& [word, explanation] : entries) {
            source.push_back({word, explanation, 0});
        }
        const CString path(folder.Prefix() + subfolder + "/" + fileName);
        std::string error;
        EXPECT_TRUE(dictgen::WriteDictionary(path, header, source, nullptr, error)) << error;
        return path;
    }

    // Creates a user dictionary called name in subfolder and stores the entries in it.
    void AddUserDict(const std::string& subfolder, const CString& name, std::int32_t type,
                     const std::vector<std::pair<CString, CString>>& entries) {
        CUserDictFile dict(&manager.m_context);
        ASSERT_TRUE(
            dict.Create(CString(folder.Prefix() + subfolder + "/"), name, 2, type, 1, 0, 2, ""));
        ASSERT_TRUE(dict.Lock());
        for (const auto& [word, explanation] : entries) {
            CDictWordEntry entry;
            entry.m_strWord = word;
            entry.m_strExplanation = explanation;
            bool existed = false;
            EXPECT_TRUE(dict.AddWord(entry, existed));
        }
        EXPECT_TRUE(dict.Unlock(true));
    }

    // Appends a group of the named dictionaries to the manager's groups.
    CDictGroup* AddGroup(const CString& name, std::initializer_list<const char*> dictNames) {
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = name;
        for (const char* dictName : dictNames) {
            group->m_dictNames.emplace_back(dictName);
        }
        manager.m_groups.push_back(std::move(group));
        return manager.m_groups.back().get();
    }

    void Load() { ASSERT_TRUE(manager.LoadEnvironment(Root(), "quorin.cfg", nullptr)); }

    // The names of the manager's system dictionaries, in list order.
    std::vector<CString> SystemNames() const {
        std::vector<CString> names;
        for (const auto& dict : manager.m_dictFiles) {
            names.push_back(dict->GetName());
        }
        return names;
    }

    // The names of the manager's user dictionaries, in list order.
    std::vector<CString> UserNames() const {
        std::vector<CString> names;
        for (const auto& dict : manager.m_userDicts) {
            names.push_back(dict->GetName());
        }
        return names;
    }

    TestFolder folder; // first: it chooses the runtime folder of the manager's shared block
    CDictManager manager;
};
