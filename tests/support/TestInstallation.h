#pragma once

#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "platform/speech/Voices.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/DictBuilder.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// A small installation in a fresh temporary folder, the one that the tests of every layer build
// their dictionaries in: "Dict/" and "User/", the dictionaries and groups a test adds, and a
// manager that speaks with silent voices, so that loading needs no sound device. The test programs
// that use it link the dictionary builder.
class TestInstallation {
public:
    // Headword and stored explanation.
    using Entries = std::vector<std::pair<CString, CString>>;

    TestInstallation() {
        std::filesystem::create_directory(folder.Path() / "Dict");
        std::filesystem::create_directory(folder.Path() / "User");
        manager.SetEnglishVoice(SilentVoice());
        manager.SetChineseVoice(SilentVoice());
    }

    // The installation folder with a trailing separator.
    CString Root() const { return CString(folder.Prefix()); }
    // A file or folder of the installation, by its path inside it.
    CString Path(const std::string& name) const { return CString(folder.Prefix() + name); }

    // Writes a system dictionary called name as subfolder/fileName and returns its path.
    CString AddDict(const std::string& subfolder, const std::string& fileName, const CString& name,
                    std::int32_t type, const Entries& entries,
                    std::int32_t dictClass = DictCodec::kNormalClass) {
        DictCodec::DictHeader header;
        header.name = name;
        header.dictClass = dictClass;
        header.type = type;
        std::vector<dictgen::DictSourceEntry> source;
        for (const auto& [word, explanation] : entries) {
            source.push_back({word, explanation, 0});
        }
        const CString path = Path(subfolder + "/" + fileName);
        std::string error;
        EXPECT_TRUE(dictgen::WriteDictionary(path, header, source, nullptr, error)) << error;
        return path;
    }

    // Creates a user dictionary called name in subfolder and stores the entries in it.
    void AddUserDict(const std::string& subfolder, const CString& name, std::int32_t type,
                     const Entries& entries = {}) {
        CUserDictFile dict(&manager.Context());
        ASSERT_TRUE(dict.Create(Path(subfolder + "/"), name, 2, type, 1, 0, 2, ""));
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
    CDictGroup* AddGroup(const CString& name, std::initializer_list<const char*> dictNames = {}) {
        auto group = std::make_unique<CDictGroup>();
        group->m_strName = name;
        for (const char* dictName : dictNames) {
            group->m_dictNames.emplace_back(dictName);
        }
        DictManagerTestAccess::Groups(manager).push_back(std::move(group));
        return manager.Groups().back().get();
    }

    // Loads the installation as the main program does, with "quorin.cfg".
    bool Load() { return manager.LoadEnvironment(Root(), "quorin.cfg", nullptr); }

    // A voice that speaks nothing at once, for this manager and any other a test makes.
    static std::unique_ptr<platform::SpeechVoice> SilentVoice() {
        return std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
    }

    TestFolder folder; // first: it chooses the runtime folder of the manager's shared block
    CDictManager manager;
};
