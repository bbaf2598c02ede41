/*
 * Tests the dictionary browser model over a dictionary that the fixture locks before loading and
 * unlocks on close or destruction. The tests cover row texts and the title, duplicate prompts when
 * adding, the edit choice, deletes and re-adds, renames, and saves that succeed, that meet a
 * missing lock, or that cannot write. Adds go through prompt callbacks that answer with a preset
 * choice, count how often they were asked, and record what the editor was shown. Each failed save
 * is checked to keep every pending delete and change, so a later save with the lock held, or
 * without the size limit, writes them.
 */
#include "dictui/core/DictBrowseModel.h"

#include "platform/base/text/Utf8Text.h"
#include "tests/dictui/AddBrowseFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

namespace {

using dictui::BrowseEntry;
using dictui::BrowsePrompts;
using dictui::DictBrowseModel;
using Rows = std::vector<std::vector<CString>>;

// A model over a dictionary whose lock the test holds, as the browser's caller does.
class DictBrowseModelTest : public AddBrowseInstallation {
protected:
    // Locks the store before the model is made and loaded, and sets locked so that Close and the
    // destructor give the lock back; an ASSERT inside this void helper only returns from the
    // helper, so a failed lock leaves model as it was.
    void Open(const char* name) {
        store = Dict(name);
        ASSERT_TRUE(store->Lock());
        locked = true;
        model = std::make_unique<DictBrowseModel>(&manager, store);
        ASSERT_TRUE(model->Load());
    }
    // Unlocks at most once per Open: the flag lets a test close early, before reading files or
    // saving without the lock, and keeps the destructor from unlocking a second time.
    void Close() {
        if (locked) {
            EXPECT_TRUE(store->Unlock());
            locked = false;
        }
    }
    ~DictBrowseModelTest() override { Close(); }

    // Linear search over the model's current entries by equality with the stored word; null when
    // no entry matches, so a test can compare pointers with it.
    BrowseEntry* Entry(const CString& word) const {
        for (const auto& entry : model->Entries()) {
            if (entry->entry.m_strWord == word) {
                return entry.get();
            }
        }
        return nullptr;
    }

    // Adds with prompts that answer from the given choice and count the questions.
    BrowseEntry* Add(const CString& word, const CString& explanation, bool& applyToAll, int& choice,
                     int answer, bool tickAll = false) {
        BrowsePrompts prompts;
        // Counts each duplicate question and answers with the preset choice; tickAll sets the
        // apply-to-all flag that the model can carry back through applyToAll, which is how a later
        // add skips the question.
        prompts.wordExists = [&](bool& all, int& chosen) {
            ++questions;
            all = tickAll;
            chosen = answer;
        };
        // Records the headword, explanation and typed text the editor was given, then replaces the
        // first two with editedWord and editedText and accepts the edit.
        prompts.editEntry = [&](CString& headword, CString& text, const CString& typed) {
            edited.push_back({headword, text, typed});
            headword = editedWord;
            text = editedText;
            return true;
        };
        // applyToAll and choice are passed by reference, so a caller that keeps them across adds
        // shares the answer of an earlier prompt.
        return model->AddEntry(word, explanation, "", applyToAll, choice, prompts);
    }
    // Gives every call fresh apply-to-all and choice state, so each duplicate added this way is
    // asked about.
    BrowseEntry* Add(const CString& word, const CString& explanation, int answer = 0) {
        bool applyToAll = false;
        int choice = 0;
        return Add(word, explanation, applyToAll, choice, answer);
    }

    CUserDictFile* store = nullptr;
    bool locked = false;
    std::unique_ptr<DictBrowseModel> model;
    // Number of wordExists prompts across every add in one test.
    int questions = 0;
    Rows edited; // what the editor was given: headword, explanation, typed explanation
    CString editedWord;
    CString editedText;
};

TEST_F(DictBrowseModelTest, RowsRunInKeyOrderWithoutTheDeadRecord) {
    Open("Words");
    std::vector<dictui::BrowseRowTexts> rows;
    // Row numbers are the 1-based positions passed in by the caller, not stored in the entries.
    for (size_t i = 0; i < model->Entries().size(); ++i) {
        rows.push_back(model->RowTexts(*model->Entries()[i], static_cast<int>(i) + 1));
    }
    ASSERT_EQ(rows.size(), 3u);
    const auto texts = [](const dictui::BrowseRowTexts& row) {
        return std::vector<CString>{row.number,     row.word,      row.explanation,
                                    row.totalCount, row.fileCount, row.phonetic};
    };
    EXPECT_EQ(texts(rows[0]),
              (std::vector<CString>{"1", "apple", Cp936Text("苹果"), "7", "3", "'Apl"}));
    EXPECT_EQ(texts(rows[1]),
              (std::vector<CString>{"2", "banana", Cp936Text("香蕉"), "0", "0", ""}));
    EXPECT_EQ(rows[2].word, "cherry");
    EXPECT_EQ(model->Title(), Cp936Text("词典浏览:Words"));

    // With CheckHistory off and a negative row number, the number is empty and both counts read 0,
    // even for apple, whose counts were 7 and 3 above.
    manager.EditOptions().CheckHistory = 0;
    const dictui::BrowseRowTexts off = model->RowTexts(*model->Entries()[0], -1);
    EXPECT_EQ(off.number, "");
    EXPECT_EQ(off.totalCount, "0");
    EXPECT_EQ(off.fileCount, "0");
}

TEST_F(DictBrowseModelTest, ADuplicateInAnotherCasePromptsAndTheFlagCarriesOver) {
    Open("Words");
    // date is a new word, so no question is asked.
    EXPECT_NE(Add("date", "x"), nullptr);
    EXPECT_EQ(questions, 0);

    // Overwrite with "apply to all" ticked: the second duplicate is not asked about.
    bool applyToAll = false;
    int choice = 0;
    // APPLE matches apple in another case: one question, answered overwrite with apply-to-all
    // ticked; the flag and choice come back, so the Cherry add reuses overwrite, its cancel answer
    // is never consulted and questions stays at 1.
    BrowseEntry* apple = Add("APPLE", "y", applyToAll, choice, dictui::kOverwriteEntry, true);
    BrowseEntry* cherry = Add("Cherry", "z", applyToAll, choice, dictui::kCancelEntry, true);
    EXPECT_EQ(questions, 1);
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(cherry, Entry("Cherry"));
    // Overwriting takes the typed case as the entry's headword.
    EXPECT_EQ(apple->entry.m_strWord, "APPLE");

    // Cancel at the prompt changes nothing.
    EXPECT_EQ(Add("BANANA", "w", dictui::kCancelEntry), nullptr);
    // Changed entries are listed in the order they changed; the cancelled BANANA add leaves no
    // trace.
    EXPECT_EQ(model->ChangedEntries(), (std::vector<BrowseEntry*>{Entry("date"), apple, cherry}));
}

TEST_F(DictBrowseModelTest, TheEditChoiceStoresTheEditedTextUnderTheEditedHeadword) {
    Open("Words");
    editedWord = "Apples";
    editedText = "edited";
    BrowseEntry* entry = Add("APPLE", "typed", dictui::kEditEntry);
    ASSERT_EQ(edited.size(), 1u);
    // The editor gets the stored headword and explanation, and the typed explanation prefixed by
    // the typed word in parentheses.
    EXPECT_EQ(edited[0], (std::vector<CString>{"apple", Cp936Text("苹果"), "(APPLE)typed"}));
    ASSERT_EQ(entry, Entry("Apples"));
    ASSERT_TRUE(model->Save().saved);
    // The edited headword replaces the old one, and the phonetic stays the entry's.
    EXPECT_EQ(Stored("Words"), (Rows{{"Apples", "edited", "'Apl"},
                                     {"banana", Cp936Text("香蕉"), ""},
                                     {"cherry", Cp936Text("樱桃"), "'tFeri"}}));
}

TEST_F(DictBrowseModelTest, ANewRowStaysUnnumberedUntilSaveRenumbers) {
    Open("Words");
    // Marks the model changed apart from any entry, which puts the asterisk in the title.
    model->SetChanged();
    BrowseEntry* added = Add("aardvark", "x");
    // A new entry is appended at the end rather than in key order; after the save it is first, the
    // asterisk is gone and no changed entries remain.
    EXPECT_EQ(model->Entries().back().get(), added);
    EXPECT_EQ(model->Title(), Cp936Text("词典浏览:Words*"));
    ASSERT_TRUE(model->Save().saved);
    EXPECT_EQ(model->Title(), Cp936Text("词典浏览:Words"));
    ASSERT_EQ(model->Entries().size(), 4u);
    EXPECT_EQ(model->Entries()[0]->entry.m_strWord, "aardvark");
    EXPECT_TRUE(model->ChangedEntries().empty());
}

TEST_F(DictBrowseModelTest, DeletingDropsThePendingModifyAndAddingAgainUpdates) {
    Open("Words");
    model->Modify(*Entry("apple"), "modified", "");
    // Deleting an entry with a pending modify removes it from the changed list and records its
    // word as deleted.
    model->Delete(Entry("apple"));
    EXPECT_TRUE(model->ChangedEntries().empty());
    EXPECT_EQ(model->DeletedWords(), std::vector<CString>{"apple"});
    model->Delete(Entry("banana"));
    // Re-adding a deleted word asks nothing and takes it off the deleted list, leaving only
    // banana.
    EXPECT_NE(Add("apple", "again"), nullptr);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(model->DeletedWords(), std::vector<CString>{"banana"});
    ASSERT_TRUE(model->Save().saved);
    EXPECT_EQ(Stored("Words"),
              (Rows{{"apple", "again", ""}, {"cherry", Cp936Text("樱桃"), "'tFeri"}}));
    EXPECT_EQ(store->NeedsCompact(), 1);
}

TEST_F(DictBrowseModelTest, ARenameLeavesOnlyTheNewHeadwordInEitherKeyOrder) {
    struct Case {
        const char* dict;
        CString from, to;
        Rows rows;
    };
    // Each case renames through the edit choice; only the renamed row is compared in full and the
    // others by headword alone, so the old headword must be gone wherever it sorted.
    for (const Case& c :
         {Case{"Words", "apple", "Apple", {{"Apple", "r", "'Apl"}, {"banana"}, {"cherry"}}},
          Case{"Zh", "abc", "ABC", {{"ABC", "r", ""}, {Cp936Text("苹果")}}},
          Case{"Zh", "abc", "xyz", {{"xyz", "r", ""}, {Cp936Text("苹果")}}}}) {
        SCOPED_TRACE(std::string(c.dict) + " " + c.to.GetString());
        Open(c.dict);
        editedWord = c.to;
        editedText = "r";
        // An empty explanation is typed; the editor supplies r.
        ASSERT_NE(Add(c.from, "", dictui::kEditEntry), nullptr);
        ASSERT_TRUE(model->Save().saved);
        // Closed before the next Open replaces store and model, so each case releases its own
        // lock.
        Close();
        Rows headwords;
        for (const std::vector<CString>& row : Stored(c.dict)) {
            headwords.push_back(row[0] == c.to ? row : std::vector<CString>{row[0]});
        }
        EXPECT_EQ(headwords, c.rows);
    }
}

TEST_F(DictBrowseModelTest, SaveWithNothingChangedLeavesTheFilesAlone) {
    // Comparing the file's bytes before and after shows that a save with nothing changed writes
    // nothing.
    const std::string before = FileBytes("Words");
    Open("Words");
    ASSERT_TRUE(model->Save().saved);
    Close();
    EXPECT_EQ(FileBytes("Words"), before);
}

TEST_F(DictBrowseModelTest, SaveWithoutTheLockKeepsEveryPendingEdit) {
    Open("Words");
    model->SetChanged();
    model->Delete(Entry("banana"));
    Add("date", "x");
    // Unlocked before saving: the save fails as a lock failure naming banana, the pending delete,
    // and keeps the asterisk, the deleted word, the added entry and the file's bytes.
    Close();
    const std::string before = FileBytes("Words");
    const dictui::BrowseSaveResult result = model->Save();
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.failure, dictui::StoreFailure::Lock);
    EXPECT_EQ(result.word, "banana");
    EXPECT_EQ(model->Title(), Cp936Text("词典浏览:Words*"));
    EXPECT_EQ(model->DeletedWords(), std::vector<CString>{"banana"});
    EXPECT_EQ(model->ChangedEntries().size(), 1u);
    EXPECT_EQ(FileBytes("Words"), before);

    // Once the lock is held again, the same edits are written.
    ASSERT_TRUE(store->Lock());
    locked = true;
    EXPECT_TRUE(model->Save().saved);
    Close();
    // banana removed and date added leave three stored entries.
    EXPECT_EQ(Stored("Words").size(), 3u);
}

TEST_F(DictBrowseModelTest, ASaveThatCannotBeFlushedKeepsEveryPendingEditAndSaysWhy) {
    Open("Zh");
    model->SetChanged();
    editedWord = "xyz";
    editedText = "renamed";
    ASSERT_NE(Add("abc", "", dictui::kEditEntry), nullptr);
    Add("kiwi", "a longer explanation");
    model->Delete(Entry(Cp936Text("苹果")));
    const std::string before = FileBytes("Zh");
    dictui::BrowseSaveResult result;
    {
        // Constructed with the current size of Zh.udic and released at the end of the block, so
        // only this save meets the limit; its write fails with the reason checked below.
        FileSizeLimit limit(std::filesystem::file_size(folder.Path() / "User/Zh.udic"));
        result = model->Save();
    }
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.failure, dictui::StoreFailure::Write);
    EXPECT_EQ(result.reason, Cp936Text("文件超出允许的大小 (File too large)"));
    EXPECT_EQ(model->Title(), Cp936Text("词典浏览:Zh*"));
    EXPECT_EQ(model->DeletedWords(), std::vector<CString>{Cp936Text("苹果")});
    ASSERT_EQ(model->ChangedEntries().size(), 2u);
    // storedWord holds the headword as stored: abc for the renamed entry, empty for kiwi, which
    // was never written.
    EXPECT_EQ(model->ChangedEntries()[0]->storedWord, "abc");
    EXPECT_EQ(model->ChangedEntries()[1]->storedWord, "");
    EXPECT_EQ(FileBytes("Zh"), before);

    // Without the limit the same edits are written, the old headword removed.
    EXPECT_TRUE(model->Save().saved);
    Close();
    EXPECT_EQ(Stored("Zh"), (Rows{{"kiwi", "a longer explanation", ""}, {"xyz", "renamed", ""}}));
}

} // namespace
