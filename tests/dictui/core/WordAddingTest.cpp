/*
 * Tests the word-adding helpers: splitting a field of word forms, removing bar characters from
 * code page 936 text, building clipboard text and failure messages, and StoreWord. StoreWord
 * writes a word into a user dictionary and reports Added, Kept, Replaced or Failed. Its tests run
 * on AddBrowseInstallation's dictionaries. They show that the overwrite question is asked only for
 * an existing word, that a failure names its cause and leaves the file unchanged, and that the
 * lock is free while the question is open.
 */
#include "dictui/core/WordAdding.h"

#include "dictui/core/StoreMessages.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/dictui/AddBrowseFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <future>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Pieces split on ';', with empty pieces dropped and exact duplicates merged, so "Go" stays beside
// "go". A preferred form goes first and becomes the word even when the field lacks it. With no
// preferred form, the whole field is one item and is not split.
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
    // The word gets a '#' prefix, and the explanation and extra line each get a '|' prefix, joined
    // by CRLF. The extra line "|p" already lost its own bar, so only the added one shows.
    EXPECT_EQ(dictui::EntryClipboardText("abc", explanation, dictui::RemoveBars("|p")),
              Cp936Text("#abc\r\n|xy諀\r\n|p"));
}

TEST(WordAdding, StoreFailureTextsNameTheDictionary) {
    // The name is inserted as plain text, so a "%s" inside it stays literal and is never used as a
    // format.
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
    // answer(yes) builds a confirmation callback that counts each time it is called and returns
    // yes.
    const auto answer = [&asked](bool yes) {
        return [&asked, yes] {
            ++asked;
            return yes;
        };
    };
    // "date" and "gone" are new words, so they are added without a question; asked stays 0 after
    // both.
    EXPECT_EQ(dictui::StoreWord(*words, "date", "x", "", answer(true)).outcome,
              dictui::StoreOutcome::Added);
    EXPECT_EQ(dictui::StoreWord(*words, "gone", "back", "", answer(true)).outcome,
              dictui::StoreOutcome::Added);
    EXPECT_EQ(asked, 0);
    // "APPLE" matches the stored word regardless of case, so the question is asked. Refusing keeps
    // the entry and sets no compact mark.
    EXPECT_EQ(dictui::StoreWord(*words, "APPLE", "y", "", answer(false)).outcome,
              dictui::StoreOutcome::Kept);
    EXPECT_EQ(words->NeedsCompact(), 0);
    // Confirming replaces the entry and sets the compact mark to 1. The question has now been
    // asked twice in all.
    EXPECT_EQ(dictui::StoreWord(*words, "Apple", "z", "p", answer(true)).outcome,
              dictui::StoreOutcome::Replaced);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(words->NeedsCompact(), 1);
    EXPECT_TRUE(words->Unlock());
    // The replaced entry carries the new spelling "Apple", explanation and phonetic. The other
    // entries are untouched.
    EXPECT_EQ(Stored("Words"),
              (std::vector<std::vector<CString>>{{"Apple", "z", "p"},
                                                 {"banana", Cp936Text("香蕉"), ""},
                                                 {"cherry", Cp936Text("樱桃"), "'tFeri"},
                                                 {"date", "x", ""},
                                                 {"gone", "back", ""}}));
}

TEST_F(StoreWordTest, AWordNotStoredSaysWhy) {
    // Locked by another program: nothing is written, and the lock is why.
    {
        LockHolder holder(folder, "Words");
        const dictui::StoreResult unlocked =
            dictui::StoreWord(*Dict("Words"), "date", "x", "", [] { return true; });
        // The failure is reported as Lock, not Write, while the other holder has the lock.
        EXPECT_EQ(unlocked.outcome, dictui::StoreOutcome::Failed);
        EXPECT_EQ(unlocked.failure, dictui::StoreFailure::Lock);
    }
    // Its files are gone: the write is why.
    std::filesystem::remove(folder.Path() / "User" / "Words2.udic");
    // With the data file removed, the store fails as a write failure, not a lock failure.
    const dictui::StoreResult unopened =
        dictui::StoreWord(*Dict("Words2"), "date", "x", "", [] { return true; });
    EXPECT_EQ(unopened.outcome, dictui::StoreOutcome::Failed);
    EXPECT_EQ(unopened.failure, dictui::StoreFailure::Write);
}

TEST_F(StoreWordTest, AWriteThatCannotBeFlushedIsAFailureWithItsReason) {
    // A new word and a replaced one both grow the data file past the limit.
    for (const char* word : {"date", "apple"}) {
        SCOPED_TRACE(word);
        // The bytes before the attempt show that a failed store leaves the file exactly as it was.
        const std::string before = FileBytes("Words");
        dictui::StoreResult result;
        {
            // The limit is the file's current size, so any growth fails when flushed. The limit
            // ends with the block, before the checks read the file.
            FileSizeLimit limit(std::filesystem::file_size(folder.Path() / "User/Words.udic"));
            result = dictui::StoreWord(*Dict("Words"), word, "a longer explanation", "",
                                       [] { return true; });
        }
        EXPECT_EQ(result.outcome, dictui::StoreOutcome::Failed);
        EXPECT_EQ(result.failure, dictui::StoreFailure::Write);
        // The reason joins a Chinese prefix with the system's text for the size error.
        EXPECT_EQ(result.reason, Cp936Text("文件超出允许的大小 (File too large)"));
        EXPECT_EQ(FileBytes("Words"), before);
    }
}

TEST_F(StoreWordTest, TheOverwriteQuestionIsAskedWithTheLockFree) {
    // While the question is open another thread takes the lock at once; when it deleted the word
    // meanwhile, the word is added as new rather than replaced.
    struct Case {
        bool deleteMeanwhile;
        dictui::StoreOutcome outcome;
        unsigned char compactMark;
    };
    for (const Case& c : {Case{false, dictui::StoreOutcome::Replaced, 1},
                          Case{true, dictui::StoreOutcome::Added, 0}}) {
        SCOPED_TRACE(c.deleteMeanwhile);
        // Opens a second handle on the same data file and takes the lock without waiting. It
        // deletes "apple" when the case asks for that, then unlocks. It returns true only if every
        // step worked.
        const auto meanwhile = [&] {
            CUserDictFile other(&manager.Context());
            EXPECT_TRUE(other.Open(Dict("Words")->GetDataPath()));
            const bool locked = other.Lock(0);
            const bool deleted = !c.deleteMeanwhile || other.DeleteWord("apple");
            const bool flushed = other.Unlock();
            return locked && deleted && flushed;
        };
        bool lockFree = false;
        const dictui::StoreResult result =
            dictui::StoreWord(*Dict("Words"), "apple", "new", "", [&] {
                // Runs on another thread while the question is open. If StoreWord still held the
                // lock, Lock(0) would fail and lockFree would stay false.
                lockFree = std::async(std::launch::async, meanwhile).get();
                return true;
            });
        EXPECT_TRUE(lockFree);
        // After the answer, StoreWord looks the word up again: a deleted word is added as new with
        // mark 0, and a present one is replaced with mark 1.
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(Stored("Words")[0], (std::vector<CString>{"apple", "new", ""}));
        CUserDictFile* words = Dict("Words");
        ASSERT_TRUE(words->Lock());
        EXPECT_EQ(words->NeedsCompact(), c.compactMark);
        // Clears the compact flag, so the next case starts from 0.
        EXPECT_TRUE(words->SetCompactFlag(0));
        EXPECT_TRUE(words->Unlock());
    }
}

} // namespace
