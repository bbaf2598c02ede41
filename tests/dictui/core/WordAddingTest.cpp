#include "dictui/core/WordAdding.h"

#include "dictui/core/StoreMessages.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/dictui/AddBrowseFixture.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(WordAdding, SplitWordFormsPutsThePreferredFormFirst) {
    struct Case {
        CString field, preferred, word;
        std::vector<CString> items;
    };
    for (const Case& c :
         {Case{"went;goes", "go", "go", {"go", "went", "goes"}}, Case{"a;b", "", "a;b", {"a;b"}},
          Case{"go", "go", "go", {"go"}}, Case{";go;;Go;go;", "go", "go", {"go", "Go"}}}) {
        const dictui::WordForms forms = dictui::SplitWordForms(c.field, c.preferred);
        EXPECT_EQ(forms.word, c.word) << c.field.GetString();
        EXPECT_EQ(forms.items, c.items) << c.field.GetString();
    }
}

TEST(WordAdding, ClipboardEntryLosesOnlyBarCharacters) {
    // "諀" is 0xD6 0x7C in code page 936: its trail byte is a '|' and stays.
    const CString explanation = dictui::RemoveBars(Cp936Text("x|y諀"));
    EXPECT_EQ(explanation, Cp936Text("xy諀"));
    EXPECT_EQ(dictui::EntryClipboardText("abc", explanation, dictui::RemoveBars("|p")),
              Cp936Text("#abc\r\n|xy諀\r\n|p"));
}

TEST(WordAdding, StoreFailureTextsNameTheDictionary) {
    EXPECT_EQ(dictui::StoreFailureText(dictui::StoreFailure::Lock, "Words%s"),
              Cp936Text("词典 Words%s 正被其他程序使用,请稍后再试!"));
    EXPECT_EQ(dictui::StoreFailureText(dictui::StoreFailure::Write, "Words"),
              Cp936Text("写入词典 Words 失败!"));
}

class StoreWordTest : public AddBrowseInstallation {};

TEST_F(StoreWordTest, AnExistingWordIsReplacedOnlyWhenConfirmed) {
    CUserDictFile* words = Dict("Words");
    ASSERT_TRUE(words->Lock());
    int asked = 0;
    const auto answer = [&asked](bool yes) {
        return [&asked, yes] {
            ++asked;
            return yes;
        };
    };
    EXPECT_EQ(dictui::StoreWord(*words, "date", "x", "", answer(true)).outcome,
              dictui::StoreOutcome::Added);
    EXPECT_EQ(dictui::StoreWord(*words, "gone", "back", "", answer(true)).outcome,
              dictui::StoreOutcome::Added);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(dictui::StoreWord(*words, "APPLE", "y", "", answer(false)).outcome,
              dictui::StoreOutcome::Kept);
    EXPECT_EQ(words->NeedsCompact(), 0);
    EXPECT_EQ(dictui::StoreWord(*words, "Apple", "z", "p", answer(true)).outcome,
              dictui::StoreOutcome::Replaced);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(words->NeedsCompact(), 1);
    EXPECT_TRUE(words->Unlock());
    EXPECT_EQ(Stored("Words"),
              (std::vector<std::vector<CString>>{{"Apple", "z", "p"},
                                                 {"banana", Cp936Text("香蕉"), ""},
                                                 {"cherry", Cp936Text("樱桃"), "'tFeri"},
                                                 {"date", "x", ""},
                                                 {"gone", "back", ""}}));
}

TEST_F(StoreWordTest, AWordNotStoredSaysWhy) {
    // Not locked by this thread: nothing is written, and the lock is why.
    const dictui::StoreResult unlocked =
        dictui::StoreWord(*Dict("Words"), "date", "x", "", [] { return true; });
    EXPECT_EQ(unlocked.outcome, dictui::StoreOutcome::Failed);
    EXPECT_EQ(unlocked.failure, dictui::StoreFailure::Lock);
    // Locked, but its files are gone: the write is why.
    CUserDictFile* words = Dict("Words2");
    std::filesystem::remove(folder.Path() / "User" / "Words2.udic");
    words->Lock();
    const dictui::StoreResult unopened =
        dictui::StoreWord(*words, "date", "x", "", [] { return true; });
    words->Unlock();
    EXPECT_EQ(unopened.outcome, dictui::StoreOutcome::Failed);
    EXPECT_EQ(unopened.failure, dictui::StoreFailure::Write);
}

} // namespace
