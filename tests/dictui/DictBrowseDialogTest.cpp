/*
 * Tests the dictionary browser, its word entry dialog and EndBrowsing against the add-and-browse
 * installation. Browse does what the program's command does: it takes the store's lock, runs the
 * modal browser with a handler that drives it, then calls EndBrowsing, which the tests show leaves
 * the store unlocked and reports a write that fails. ScriptedUiServices answers message boxes with
 * values queued before each box appears and records every box shown. Dialog handlers, likewise,
 * are installed before the button that opens the dialog is pressed. Tests that loop remove what
 * they wrote, so each pass starts from the fixture's contents.
 */
#include "dictui/DictBrowseDialog.h"

#include "dictui/DictBrowsePanel.h"
#include "dictui/DictBrowseWordEntryDialog.h"
#include "dictui/SelectDictDialog.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "tests/dictui/AddBrowseFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::Channel;
using testing_support::ChildProcess;

// The id must name a button, since the cast result is used without a check.
void Press(QWidget& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

// The id of the browser's word list, used by every test here.
CListCtrl* ListOf(QWidget& dialog) {
    return qobject_cast<CListCtrl*>(GetDlgItem(&dialog, 1117));
}

// Clears the selection on every row (-1) first, then selects and focuses one row, so buttons and
// the Return key act on that row alone.
void Select(CListCtrl* list, int row) {
    list->SetItemState(-1, 0, LVIS_SELECTED);
    list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

class BrowseDialogTest : public AddBrowseInstallation {
protected:
    // Runs the browser on a dictionary whose lock the test holds, as the program's command does.
    int Browse(const char* name, std::function<void(QDialog&)> action) {
        // The lock is taken here, and the browser is given the locked store. EndBrowsing runs
        // after DoModal whatever the result, and the result is returned as is.
        CUserDictFile* store = Dict(name);
        EXPECT_TRUE(store->Lock());
        CDictBrowseDlg dialog(&manager, services);
        dialog.m_pStore = store;
        dialog.m_bEditable = true;
        services.HandleDialog(std::move(action));
        const int result = dialog.DoModal();
        EndBrowsing(*store, services, nullptr);
        return result;
    }

    // Adds a word through the entry dialog.
    void Add(QDialog& browser, const CString& word, const CString& explanation) {
        // The handler is installed before pressing 1120, because that press opens the entry dialog
        // modally. Field 1127 takes the word and 1128 the explanation.
        services.HandleDialog([&](QDialog& entry) {
            SetDlgItemText(&entry, 1127, word);
            SetDlgItemText(&entry, 1128, explanation);
            Press(entry, IDOK);
        });
        Press(browser, 1120);
    }

    // Records message boxes for the whole test, so looping tests clear it between passes.
    ScriptedUiServices services;
};

// Cancel keeps the browser open with the unsaved word and the "*" in the title, No closes without
// saving, and Yes saves. Each answer is checked through both the close box and Escape.
TEST_F(BrowseDialogTest, ClosingWithChangesAsksWhetherToSave) {
    enum class Way { CloseBox, Escape };
    struct Case {
        Way way;
        int answer;
        bool open;  // the dialog is still open after the question
        bool saved; // "kiwi" reached the dictionary
    };
    for (const Case& c :
         {Case{Way::CloseBox, IDCANCEL, true, false}, Case{Way::Escape, IDCANCEL, true, false},
          Case{Way::CloseBox, IDNO, false, false}, Case{Way::Escape, IDNO, false, false},
          Case{Way::Escape, IDYES, false, true}, Case{Way::CloseBox, IDYES, false, true}}) {
        SCOPED_TRACE(std::to_string(c.answer) + (c.way == Way::Escape ? " escape" : " close"));
        Browse("Words2", [&](QDialog& browser) {
            EXPECT_EQ(browser.windowTitle(), QString::fromUtf8("词典浏览:Words2"));
            Add(browser, "kiwi", "fruit");
            EXPECT_EQ(browser.windowTitle(), QString::fromUtf8("词典浏览:Words2*"));
            // The answer is queued before closing because the question appears while the close is
            // in progress.
            services.AnswerMessageBox(c.answer);
            if (c.way == Way::Escape) {
                QTest::keyClick(&browser, Qt::Key_Escape);
            } else {
                browser.close();
            }
            ASSERT_EQ(services.messageBoxes.size(), 1u);
            EXPECT_EQ(services.messageBoxes[0].text, Cp936Text("词典已经修改，是否保存?"));
            EXPECT_EQ(services.messageBoxes[0].flags, MB_ICONQUESTION | MB_YESNOCANCEL);
            EXPECT_EQ(browser.isVisible(), c.open);
            if (c.open) {
                EXPECT_EQ(ListOf(browser)->GetItemCount(), 1);
                EXPECT_EQ(browser.windowTitle(), QString::fromUtf8("词典浏览:Words2*"));
                // The second close is answered No, so the dialog ends without saving and Words2
                // stays empty.
                services.AnswerMessageBox(IDNO);
                browser.close();
            }
        });
        services.messageBoxes.clear();
        EXPECT_EQ(Stored("Words2").size(), c.saved ? 1u : 0u);
        if (c.saved) {
            // After a Yes the word is removed directly, so the next case finds Words2 empty again.
            CUserDictFile* store = Dict("Words2");
            ASSERT_TRUE(store->Lock());
            EXPECT_TRUE(store->DeleteWord("kiwi"));
            EXPECT_TRUE(store->Unlock());
        }
    }
}

TEST_F(BrowseDialogTest, ModifyAndSaveRefillTheNumberedRows) {
    Browse("Words", [&](QDialog& browser) {
        CListCtrl* list = ListOf(browser);
        // Three live rows show, because "gone" is deleted. Row 0 is apple, and its column 3 shows
        // 7, the count from the fixture's history.
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0, 3), "7");
        // The added word appears trimmed to "date" in row 3, with column 0 left blank until the
        // rows are refilled.
        Add(browser, "  date ", "x");
        EXPECT_EQ(list->GetItemText(3, 0), "");
        EXPECT_EQ(list->GetItemText(3, 1), "date");
        Select(list, 0);
        services.HandleDialog([&](QDialog& entry) {
            EXPECT_EQ(entry.windowTitle(), QString::fromUtf8("修改词典条目"));
            EXPECT_TRUE(qobject_cast<QLineEdit*>(GetDlgItem(&entry, 1127))->isReadOnly());
            EXPECT_EQ(GetDlgItemText(&entry, 1124), "'Apl");
            SetDlgItemText(&entry, 1128, "changed");
            Press(entry, IDOK);
        });
        list->setFocus();
        // Return on the focused row 0 opens the modify form: the word is read-only and field 1124
        // shows the phonetic "'Apl".
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(list->GetItemText(0, 2), "changed");
        EXPECT_TRUE(browser.isVisible());
        // Row 1 (banana) is deleted after the queued Yes. Saving then renumbers the rows, so row 2
        // reads "3", cherry moves up to row 1 and the "*" leaves the title.
        Select(list, 1);
        services.AnswerMessageBox(IDYES);
        Press(browser, 1122);
        EXPECT_EQ(services.messageBoxes.back().text, Cp936Text("是否确认删除选择的词典条目?"));
        Press(browser, 1123);
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(2, 0), "3");
        EXPECT_EQ(list->GetItemText(1, 1), "cherry");
        EXPECT_EQ(browser.windowTitle(), QString::fromUtf8("词典浏览:Words"));
        browser.close();
    });
    // apple keeps its phonetic under the new explanation, and date is stored trimmed.
    EXPECT_EQ(Stored("Words"),
              (std::vector<std::vector<CString>>{{"apple", "changed", "'Apl"},
                                                 {"cherry", Cp936Text("樱桃"), "'tFeri"},
                                                 {"date", "x", ""}}));
}

TEST_F(BrowseDialogTest, ASaveThatCannotBeFlushedIsSaidAndTheBrowserKeepsTheWord) {
    // The limit is the data file's present size, so any growth fails while FileSizeLimit is in
    // scope. The limit ends at the closing brace, so the later save succeeds.
    const std::uintmax_t limit = std::filesystem::file_size(folder.Path() / "User/Words2.udic");
    // The save button, and closing with "是" to the question whether to save.
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "close" : "save");
        services.messageBoxes.clear();
        Browse("Words2", [&](QDialog& browser) {
            Add(browser, "kiwi", "fruit");
            // When closing, Yes answers the save question first and OK answers the error box; the
            // answers are queued in that order.
            if (byClosing) {
                services.AnswerMessageBox(IDYES);
            }
            services.AnswerMessageBox(IDOK);
            {
                FileSizeLimit limited(limit);
                if (byClosing) {
                    browser.close();
                } else {
                    Press(browser, 1123);
                }
            }
            // After the failure, the error is shown, the browser stays open with the "*" and kiwi,
            // and the dictionary is still empty.
            ASSERT_FALSE(services.messageBoxes.empty());
            EXPECT_EQ(services.messageBoxes.back().text,
                      Cp936Text("写入词典 Words2 失败：文件超出允许的大小 (File too large)"));
            EXPECT_TRUE(browser.isVisible());
            EXPECT_EQ(browser.windowTitle(), QString::fromUtf8("词典浏览:Words2*"));
            EXPECT_EQ(ListOf(browser)->GetItemText(0, 1), "kiwi");
            EXPECT_TRUE(Stored("Words2").empty());
            // Saving again without the limit succeeds, and then the browser closes.
            Press(browser, 1123);
            browser.close();
        });
        // kiwi is stored exactly once, then removed so the next pass starts empty.
        EXPECT_EQ(Stored("Words2"), (std::vector<std::vector<CString>>{{"kiwi", "fruit", ""}}));
        CUserDictFile* store = Dict("Words2");
        ASSERT_TRUE(store->Lock());
        EXPECT_TRUE(store->DeleteWord("kiwi"));
        EXPECT_TRUE(store->Unlock());
    }
}

TEST_F(BrowseDialogTest, TheBrowsersEndSaysAWriteItCannotFlush) {
    // kiwi is added under the test's own lock, and EndBrowsing runs under the size limit. It shows
    // exactly one error, releases the lock anyway and leaves nothing stored.
    CUserDictFile* store = Dict("Words2");
    ASSERT_TRUE(store->Lock());
    CDictWordEntry entry;
    entry.m_strWord = "kiwi";
    entry.m_strExplanation = "fruit";
    bool existed = false;
    EXPECT_TRUE(store->AddWord(entry, existed));
    services.AnswerMessageBox(IDOK);
    {
        FileSizeLimit limited(std::filesystem::file_size(folder.Path() / "User/Words2.udic"));
        EndBrowsing(*store, services, nullptr);
    }
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text,
              Cp936Text("写入词典 Words2 失败：文件超出允许的大小 (File too large)"));
    EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("错误"));
    EXPECT_FALSE(store->IsLockedByCallingThread());
    EXPECT_TRUE(Stored("Words2").empty());
}

TEST_F(BrowseDialogTest, TheEntryDialogRefusesAnEmptyWord) {
    // In its add form the word field is editable. OK with an empty word shows one box and keeps
    // the dialog open; with "w" it is accepted and m_strWord is "w".
    CDictBrowseWordEntryDlg entry(services);
    services.AnswerMessageBox(IDOK);
    services.HandleDialog([&](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), QString::fromUtf8("添加词典条目"));
        EXPECT_FALSE(qobject_cast<QLineEdit*>(GetDlgItem(&shown, 1127))->isReadOnly());
        Press(shown, IDOK);
        EXPECT_TRUE(shown.isVisible());
        SetDlgItemText(&shown, 1127, "w");
        Press(shown, IDOK);
    });
    EXPECT_EQ(entry.DoModal(), IDOK);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text, Cp936Text("请填写单词!"));
    EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("错误"));
    EXPECT_EQ(entry.m_strWord, "w");
}

// Another process adds w1 to w50 to "Words", each under a lock of its own, before, while and
// after the browser runs; it tries every failed add again. The browser's own changes and all
// fifty words end in the dictionary, and every add that failed was reported as failed.
TEST_F(BrowseDialogTest, AnotherProcessAddingWordsLosesNothingToTheBrowser) {
    constexpr std::uint32_t kBrowse = 1;   // child: ten words added, waiting for the browser
    constexpr std::uint32_t kBrowsing = 2; // test: the browser holds the lock
    constexpr std::uint32_t kFailed = 3;   // child: an add failed and was reported
    constexpr int kPatienceMs = 60000;     // for steps that run into the lock's 3 s timeout
    // The child builds its own manager on the same installation and adds w1 to w10 before any
    // browser exists. At w11 it signals and waits until the browser holds the lock.
    ChildProcess child([this](const Channel& channel) {
        CDictManager helper;
        helper.SetInstallFolder(CString(folder.Prefix()), "quorin.cfg");
        CUserDictFile dict(&helper.Context());
        if (!dict.Open(helper.UserFolder() + "Words.udic")) {
            return 1;
        }
        int failures = 0;
        for (int i = 1; i <= 50; ++i) {
            if (i == 11 && (!channel.Send(kBrowse) || !channel.Expect(kBrowsing, kPatienceMs))) {
                return 2;
            }
            CDictWordEntry entry;
            entry.m_strWord = CString("w") + std::to_string(i).c_str();
            entry.m_strExplanation = "x";
            // Unlock is called whatever Lock returned. A word counts as added only when lock, add
            // and unlock all succeed; otherwise the same word is tried again. The cap of 20
            // applies to failures over all fifty words.
            for (;;) {
                bool existed = false;
                const bool locked = dict.Lock();
                const bool added = locked && dict.AddWord(entry, existed);
                if (dict.Unlock() && added) {
                    break;
                }
                // A failed add must be one the store reports: not an existing word.
                if (existed || ++failures > 20) {
                    return 3;
                }
                // kFailed is sent only on the first failure, to tell the test an add has already
                // met the browser's lock.
                if (failures == 1 && !channel.Send(kFailed)) {
                    return 4;
                }
            }
        }
        // Returns 5 if no add ever failed, so a run in which the adds never met the browser's lock
        // does not pass.
        return failures > 0 ? 0 : 5;
    });
    // The test waits for the first ten words, then Browse locks Words before the dialog opens, and
    // kBrowsing is sent from inside it.
    ASSERT_TRUE(child.channel().Expect(kBrowse, kPatienceMs));
    Browse("Words", [&](QDialog& browser) {
        ASSERT_TRUE(child.channel().Send(kBrowsing));
        // Edits start only after the child's first failure. The test adds date, deletes row 1
        // (banana), saves and closes, while the child keeps retrying its add.
        ASSERT_TRUE(child.channel().Expect(kFailed, kPatienceMs));
        Add(browser, "date", "x");
        Select(ListOf(browser), 1);
        services.AnswerMessageBox(IDYES);
        Press(browser, 1122);
        Press(browser, 1123);
        browser.close();
    });
    EXPECT_EQ(child.Wait(), 0);
    std::vector<CString> words;
    for (const std::vector<CString>& row : Stored("Words")) {
        words.push_back(row[0]);
    }
    // 53 is apple, cherry and date plus w1 to w50.
    EXPECT_EQ(words.size(), 53u);
    EXPECT_EQ(std::count(words.begin(), words.end(), CString("banana")), 0);
    EXPECT_EQ(std::count(words.begin(), words.end(), CString("date")), 1);
    for (int i = 1; i <= 50; ++i) {
        const CString word = CString("w") + std::to_string(i).c_str();
        EXPECT_EQ(std::count(words.begin(), words.end(), word), 1) << word.GetString();
    }
}

} // namespace
