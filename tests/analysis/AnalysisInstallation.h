#pragma once

#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/manager/DictManager.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/support/TestInstallation.h"
#include "tools/dictgen/Commands.h"
#include "tools/dictgen/DictBuilder.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// A small installation for the word analysis, built with the dictionary builder: the English
// dictionaries "Basic" and "Second" (went and goes are no headwords), the irregular forms went → go
// and goes → go, and a phrase store with "look after" and "look forward to", and the phrases
// given (one a line).
class AnalysisInstallation : public TestInstallation {
public:
    explicit AnalysisInstallation(const std::string& morePhrases = "") {
        std::filesystem::create_directory(folder.Path() / "History");
        AddDict("Dict", "basic.dic", "Basic", 1,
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
        AddDict("Dict", "second.dic", "Second", 1,
                {{"apple", "second apple"}, {"banana", "fruit"}});
        WriteSource("bwr.txt", "went\tgo\ngoes\tgo\n");
        WriteSource("rgp.txt", "@name\tPhrases\nlook after\nlook forward to\n" + morePhrases);
        std::string error;
        EXPECT_TRUE(dictgen::BuildIrregularFormFile(Path("bwr.txt"), Path("bwr.sdc"), error))
            << error;
        EXPECT_TRUE(dictgen::BuildPhraseFile(Path("rgp.txt"), Path("rgp.sdc"), error)) << error;
        EXPECT_TRUE(Load());
    }

private:
    void WriteSource(const std::string& name, const std::string& text) {
        EXPECT_TRUE(platform::WriteWholeFile(Path(name), text).IsOk());
    }
};
