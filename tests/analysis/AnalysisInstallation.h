#pragma once

#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/manager/DictManager.h"
#include "platform/base/CodePage.h"
#include "platform/base/Utf8Text.h"
#include "platform/base/WholeFile.h"
#include "platform/speech/Voices.h"
#include "tests/support/TestFolder.h"
#include "tools/dictgen/Commands.h"
#include "tools/dictgen/DictBuilder.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// A small installation for the word analysis, built with the dictionary builder: the English
// dictionaries "Basic" and "Second" (went and goes are no headwords), the irregular forms went → go
// and goes → go, and a phrase
// store with "look after" and "look forward to". The manager speaks with silent voices.
class AnalysisInstallation {
public:
    AnalysisInstallation() {
        std::filesystem::create_directory(folder.Path() / "Dict");
        std::filesystem::create_directory(folder.Path() / "User");
        std::filesystem::create_directory(folder.Path() / "History");
        manager.m_pEnglishVoice = SilentVoice();
        manager.m_pChineseVoice = SilentVoice();
        AddDict("basic.dic", "Basic",
                {{"apple", "apple fruit"},
                 {"tree", "tree plant"},
                 {"go", "to move"},
                 {"look", "to see"},
                 {"after", "behind"},
                 {"look after", "to care for"},
                 {"look forward to", "to wait gladly"},
                 {"well", "good"},
                 {"known", "familiar"},
                 {"it", "that thing"},
                 {"the", "article"},
                 {"word", "a unit"}});
        AddDict("second.dic", "Second", {{"apple", "second apple"}, {"banana", "fruit"}});
        WriteSource("bwr.txt", "went\tgo\ngoes\tgo\n");
        WriteSource("rgp.txt", "@name\tPhrases\nlook after\nlook forward to\n");
        std::string error;
        EXPECT_TRUE(dictgen::BuildIrregularFormFile(Path("bwr.txt"), Path("bwr.sdc"), error))
            << error;
        EXPECT_TRUE(dictgen::BuildPhraseFile(Path("rgp.txt"), Path("rgp.sdc"), error)) << error;
        EXPECT_TRUE(manager.LoadEnvironment(CString(folder.Prefix()), "quorin.cfg", nullptr));
    }

    CString Path(const std::string& name) const { return CString(folder.Prefix() + name); }

    TestFolder folder; // first: it chooses the runtime folder of the manager's shared block
    CDictManager manager;

private:
    static std::unique_ptr<platform::SpeechVoice> SilentVoice() {
        return std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
    }

    void WriteSource(const std::string& name, const std::string& text) {
        EXPECT_TRUE(platform::WriteWholeFile(Path(name), text).IsOk());
    }

    void AddDict(const std::string& fileName, const char* name,
                 const std::vector<std::pair<const char*, const char*>>& entries) {
        DictCodec::DictHeader header;
        header.name = name;
        header.type = 1;
        std::vector<dictgen::DictSourceEntry> source;
        for (const auto& [word, explanation] : entries) {
            source.push_back({word, explanation, 0});
        }
        std::string error;
        EXPECT_TRUE(
            dictgen::WriteDictionary(Path("Dict/" + fileName), header, source, nullptr, error))
            << error;
    }
};
