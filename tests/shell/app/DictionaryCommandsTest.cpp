// Adding words through the application and browsing a user dictionary (command 32814).
#include "dictui/DictWordEntryAddDialog.h"
#include "engine/stores/UserDictFile.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "seams/CommandIds.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ProcessHelpers.h"

#include <filesystem>
#include <optional>

#include <QAbstractButton>

namespace shell_test {
namespace {

using namespace program_ids;
using testing_support::Channel;
using testing_support::ChildProcess;

class DictionaryCommandsTest : public ShellTest {
protected:
    // Starts the program with the user dictionary "Words" in its installation.
    void StartWithWords() {
        // A failed assertion here returns from this helper only, not from the test that called it.
        ASSERT_TRUE(Start());
        // The numeric arguments are passed through as given. The test needs a non-null dictionary
        // back, so later lookups by the name "Words" can find it.
        ASSERT_NE(App().GetDictManager().CreateUserDict("Words", 2, CUserDictFile::kEnglishChinese,
                                                        1, 0, 2, ""),
                  nullptr);
    }
    // Chooses "Words" in the dictionary selection of the next dialog.
    void ChooseWords() {
        // The handler is used for the next dialog the services show. It selects and focuses every
        // row whose first column reads "Words", then clicks OK so the command goes on with that
        // choice. If no row matches, OK is clicked with nothing selected.
        services_.HandleDialog([](QDialog& select) {
            auto* list = qobject_cast<CListCtrl*>(GetDlgItem(&select, 1008));
            for (int row = 0; row < list->GetItemCount(); ++row) {
                if (list->GetItemText(row, 0) == "Words") {
                    list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED,
                                       LVIS_SELECTED | LVIS_FOCUSED);
                }
            }
            qobject_cast<QAbstractButton*>(GetDlgItem(&select, IDOK))->click();
        });
    }
    // Runs a command by id through the main frame's command bars. The dialogs and message boxes it
    // raises are answered by what the test queued on services_ before the call.
    void Run(UINT id) { Frame().GetCommandBars().Execute(id); }
};

// The add dialog starts hidden. The first AddToDictionary call fills its fields and shows it. A
// second call while it is open is counted in the queue, which reaches 2, and the fields still hold
// the first entry's "go".
TEST_F(DictionaryCommandsTest, AddToDictionaryQueuesAndShowsTheAddDialog) {
    ASSERT_TRUE(Start());
    // The add dialog exists from start, so it can be looked up before any word is added.
    auto* dialog = MainAppServices::DialogAs<CDictWordEntryAddDlg>(App().m_pAddWordDlg);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(App().AddToDictionary("went;goes", "explained", "go", "p"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(GetDlgItemText(dialog, 1009), "go");
    EXPECT_EQ(GetDlgItemText(dialog, 1010), "explained");
    EXPECT_EQ(GetDlgItemText(dialog, 1015), "p");
    EXPECT_TRUE(App().AddToDictionary("next", "", "", ""));
    EXPECT_EQ(dialog->QueuedCount(), 2);
    EXPECT_EQ(GetDlgItemText(dialog, 1009), "go");
}

TEST_F(DictionaryCommandsTest, BrowsingIsRefusedWhileAnAnalysisCounts) {
    ASSERT_TRUE(Start());
    // The counter is set directly to 1 for one running analysis. It goes back to 0 right after the
    // command, so later steps see no analysis.
    App().m_nRunningAnalyses = 1;
    // The OK answer is queued before the command raises the warning.
    services_.AnswerMessageBox(IDOK);
    Run(ID_BROWSE_DICTIONARY);
    App().m_nRunningAnalyses = 0;
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text,
              Cp936Text("请先停止\"单词分析\"或者\"即时词典\"操作!"));
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("提示"));
    EXPECT_EQ(services_.messageBoxes[0].flags, MB_ICONWARNING);
}

// While the browser is open, its handler checks three things: the title carries the chosen
// dictionary's name, control 1120 is enabled, and this thread holds the dictionary's lock. Once
// Run returns, the lock must be released.
TEST_F(DictionaryCommandsTest, TheBrowserRunsOnTheChosenDictionaryWhileHoldingItsLock) {
    StartWithWords();
    CUserDictFile* words =
        App().GetDictManager().FindUserDict("Words", CDictManager::kDirectionAny);
    ChooseWords();
    services_.HandleDialog([words](QDialog& browser) {
        EXPECT_EQ(browser.windowTitle(), QString::fromUtf8("词典浏览:Words"));
        EXPECT_TRUE(GetDlgItem(&browser, 1120)->isEnabled());
        EXPECT_TRUE(words->IsLockedByCallingThread());
        browser.close();
    });
    Run(ID_BROWSE_DICTIONARY);
    EXPECT_FALSE(words->IsLockedByCallingThread());
}

// A child process opens the same dictionary file and holds its lock. The command must show the
// busy error. No browser handler is queued, so only the message box is answered.
TEST_F(DictionaryCommandsTest, ALockHeldElsewhereIsReportedAndNoBrowserOpens) {
    StartWithWords();
    constexpr std::uint32_t kLocked = 1;
    constexpr std::uint32_t kRelease = 2;
    constexpr int kPatienceMs = 60000; // the command runs into the lock's 3 s timeout meanwhile
    const std::string home = home_;
    // The child's exit code says how it ended: 1 when it could not open or lock the file, 2 when
    // the release signal never came within the patience, 0 when it released on request.
    ChildProcess holder([&home](const Channel& channel) {
        CDictManager manager;
        manager.SetInstallFolder(CString(home + "/"), "quorin.cfg");
        CUserDictFile dict(&manager.Context());
        if (!dict.Open(manager.UserFolder() + "Words.udic") || !dict.Lock()) {
            return 1;
        }
        channel.Send(kLocked);
        const bool told = channel.Expect(kRelease, kPatienceMs);
        dict.UnlockAfterReading();
        return told ? 0 : 2;
    });
    // The command must run only after the child holds the lock; otherwise it could take the lock
    // first and open the browser.
    ASSERT_TRUE(holder.channel().Expect(kLocked, kPatienceMs));
    ChooseWords();
    services_.AnswerMessageBox(IDOK);
    Run(ID_BROWSE_DICTIONARY);
    // The lock is released only after Run has returned, so the command's whole wait sees it held.
    ASSERT_TRUE(holder.channel().Send(kRelease));
    // Exit code 0 confirms the child released on request rather than by timing out.
    EXPECT_EQ(holder.Wait(), 0);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("词典 Words 正被其他程序使用,请稍后再试!"));
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("错误"));
    EXPECT_EQ(services_.messageBoxes[0].flags, MB_ICONERROR);
}

// A word added through the browser's lock is only written out when the browser ends. A size limit
// fixed before that write makes it fail. The failure is reported once as a message, and the lock
// is still released.
TEST_F(DictionaryCommandsTest, AWriteTheBrowsersLockCannotFlushIsSaidWhenItEnds) {
    StartWithWords();
    CUserDictFile* words =
        App().GetDictManager().FindUserDict("Words", CDictManager::kDirectionAny);
    std::optional<FileSizeLimit> limit;
    ChooseWords();
    services_.HandleDialog([&](QDialog& browser) {
        // Written under the browser's lock, flushed when the browser ends.
        CDictWordEntry entry;
        entry.m_strWord = "kiwi";
        entry.m_strExplanation = "fruit";
        bool existed = false;
        EXPECT_TRUE(words->AddWord(entry, existed));
        // The limit is the data file's size after AddWord, before the browser ends. A write that
        // grows the file at close then hits it.
        limit.emplace(std::filesystem::file_size(words->GetDataPath().GetString()));
        browser.close();
    });
    services_.AnswerMessageBox(IDOK);
    Run(ID_BROWSE_DICTIONARY);
    // Resetting the optional drops the limit once the command is done, so later file work in the
    // test runs without it.
    limit.reset();
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text,
              Cp936Text("写入词典 Words 失败：文件超出允许的大小 (File too large)"));
    EXPECT_FALSE(words->IsLockedByCallingThread());
}

} // namespace
} // namespace shell_test
