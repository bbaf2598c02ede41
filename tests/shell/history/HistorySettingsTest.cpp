// The history settings (command 32976) and the multi-file statistics (32962).
#include "engine/stores/HistoryRegist.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/dialogs/WaitDialog.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "seams/CommandIds.h"
#include "shell/history/HistoryDialogs.h"
#include "shell/history/HistorySettingDialog.h"
#include "tests/shell/ShellFixture.h"

#include <atomic>
#include <limits>
#include <thread>
#include <tuple>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace shell_test {
namespace {

using namespace program_ids;

// A word of a history with its two counts.
using Counted = std::tuple<std::string, std::uint32_t, std::uint32_t>;

// Finds a dialog item by id and clicks it; an ASSERT in this void helper only returns from the
// helper, so the calling test goes on.
void Click(QDialog& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

void SelectRow(QDialog& dialog, int row) {
    // Sets both the selected and the focused state of a row in the list with id 1003, without
    // emitting any click or double-click.
    auto* list = qobject_cast<CListCtrl*>(GetDlgItem(&dialog, 1003));
    list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Fills CHistoryRegistDlg and presses OK.
std::function<void(QDialog&)> Register(const char* name, const char* description = "",
                                       bool used = false, bool isDefault = false) {
    // Returns a handler to be queued with HandleDialog. It captures its arguments by value because
    // it runs later, when the registration dialog opens, and it always ends by pressing OK.
    return [=](QDialog& regist) {
        qobject_cast<QLineEdit*>(GetDlgItem(&regist, 1009))->setText(QString::fromUtf8(name));
        SetDlgItemText(&regist, 1008, Cp936Text(description));
        qobject_cast<QCheckBox*>(GetDlgItem(&regist, 1027))->setChecked(used);
        qobject_cast<QCheckBox*>(GetDlgItem(&regist, 1028))->setChecked(isDefault);
        Click(regist, IDOK);
    };
}

class HistorySettingsTest : public ShellTest {
protected:
    // Every test here needs a started shell, and a failed start stops the test in SetUp.
    void SetUp() override { ASSERT_TRUE(Start()); }

    CDictManager& Manager() { return App().GetDictManager(); }

    CHistoryRegist* MakeHistory(const char* name, const std::vector<Counted>& words) {
        // Adds a history through the manager and, when words are given, writes each word's two
        // counts between Lock and Unlock. A null history is reported and returned, and its words
        // are skipped.
        CHistoryRegist* history = Manager().AddHistory(name, "", false, true);
        EXPECT_NE(history, nullptr) << name;
        if (history != nullptr && !words.empty()) {
            EXPECT_TRUE(history->Lock());
            for (const auto& [word, total, files] : words) {
                EXPECT_TRUE(history->AddCounts(CString(word), total, files));
            }
            EXPECT_TRUE(history->Unlock());
        }
        return history;
    }

    // Loads the stored words into m_words and copies them out as tuples in stored order. It then
    // clears m_words, so every call reads the files again and sees what reached the disk.
    static std::vector<Counted> Words(CHistoryRegist& history) {
        EXPECT_TRUE(history.LoadWords());
        std::vector<Counted> words;
        for (const auto& entry : history.m_words) {
            words.emplace_back(entry->m_strWord.str(), entry->m_nTotal, entry->m_nFiles);
        }
        history.m_words.clear();
        return words;
    }

    // Runs the settings dialog: inside acts on it, then it closes.
    void RunSettings(const std::function<void(QDialog&)>& inside) {
        // The queued handler runs when the settings dialog opens: it runs inside, then presses
        // Cancel, so DoModal must return IDCANCEL. inside is captured by reference, which holds
        // because DoModal returns before RunSettings does.
        services_.HandleDialog([&inside](QDialog& dialog) {
            inside(dialog);
            Click(dialog, IDCANCEL);
        });
        CHistorySettingDlg dialog(&Manager());
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    static CListCtrl* List(QDialog& dialog) {
        return qobject_cast<CListCtrl*>(GetDlgItem(&dialog, 1003));
    }

    // A path in the test folder as a plain string.
    std::string Path(const char* name) { return folder_ / name; }
};

TEST_F(HistorySettingsTest, NewAddsAHistoryAndSavesTheList) {
    RunSettings([this](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("历史词频设置"));
        // The registration handler is queued before the click that opens the registration dialog,
        // so it fills in that dialog's fields and presses OK.
        services_.HandleDialog(Register("Reading", "books", true));
        Click(dialog, 1111);
        ASSERT_EQ(List(dialog)->GetItemCount(), 1);
        EXPECT_EQ(List(dialog)->GetItemText(0, 0), "Reading");
        EXPECT_EQ(List(dialog)->GetItemText(0, 1), "books");
        EXPECT_EQ(List(dialog)->GetItemText(0, 2), Cp936Text("使用"));
        // A name that exists, ignoring case, is refused.
        services_.HandleDialog(Register("reading"));
        services_.AnswerMessageBox(IDOK);
        Click(dialog, 1111);
        EXPECT_EQ(List(dialog)->GetItemCount(), 1);
    });
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("历史词频已经已经存在，创建失败!"));
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("错误"));
    // The flags are compared whole, so the warning icon must be the only bit set.
    EXPECT_EQ(services_.messageBoxes[0].flags, MB_ICONWARNING);
    // Reloading the list from disk proves that the new history and its description were saved.
    Manager().LoadHistories();
    ASSERT_NE(Manager().FindHistory("Reading"), nullptr);
    EXPECT_EQ(Manager().FindHistory("Reading")->m_strDescription, "books");
}

TEST_F(HistorySettingsTest, AListThatCannotBeSavedIsReported) {
    // A folder stands where "history.inf" is to be written.
    const CString listPath = Manager().HistoryListPath();
    std::filesystem::create_directories(platform::ToDiskPath(listPath));
    services_.AnswerMessageBox(IDOK);
    RunSettings([this](QDialog& dialog) {
        services_.HandleDialog(Register("Reading"));
        Click(dialog, 1111);
        EXPECT_EQ(List(dialog)->GetItemCount(), 1);
    });
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("无法保存历史词频列表 ") + listPath + "!");
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("错误"));
    EXPECT_EQ(services_.messageBoxes[0].flags, MB_ICONERROR);
}

TEST_F(HistorySettingsTest, NamesThatCannotBeFileNamesAreReported) {
    // A name with a slash and the name .. cannot be file names: each attempt shows one error box
    // and adds neither a row nor a history.
    for (const char* name : {"a/b", ".."}) {
        RunSettings([this, name](QDialog& dialog) {
            services_.HandleDialog(Register(name));
            services_.AnswerMessageBox(IDOK);
            Click(dialog, 1111);
            EXPECT_EQ(List(dialog)->GetItemCount(), 0);
        });
    }
    ASSERT_EQ(services_.messageBoxes.size(), 2u);
    for (const auto& shown : services_.messageBoxes) {
        EXPECT_EQ(shown.text, Cp936Text("无法创建历史词频，名称不能用作文件名或文件无法创建!"));
        EXPECT_EQ(shown.flags, MB_ICONERROR);
    }
    EXPECT_TRUE(Manager().Histories().empty());
}

TEST_F(HistorySettingsTest, ANewHistoryForCountingWhoseNameCannotBeAFileIsReportedAndNotAdded) {
    // The choice dialog: its handler clicks 1116, which opens the registration dialog queued next,
    // and then ends the choice dialog with Cancel.
    CSelectHistoryDlg dialog(&Manager());
    services_.HandleDialog([](QDialog& select) {
        Click(select, 1116);
        static_cast<CDialog&>(select).EndDialog(IDCANCEL);
    });
    services_.HandleDialog(Register("a/b"));
    services_.AnswerMessageBox(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("错误"));
    EXPECT_TRUE(Manager().Histories().empty());
    // No history was made, so none is chosen.
    EXPECT_EQ(dialog.m_pChosenHistory, nullptr);
}

TEST_F(HistorySettingsTest, ModifyKeepsTheNameAndSetsDescriptionAndFlags) {
    MakeHistory("Reading", {});
    RunSettings([this](QDialog& dialog) {
        // With no row selected, clicking 1112 opens no dialog, so the handler queued below waits
        // for the second click.
        Click(dialog, 1112); // no selection: nothing
        SelectRow(dialog, 0);
        services_.HandleDialog([](QDialog& regist) {
            // The name field is read-only when modifying. setText still changes its text, yet the
            // row keeps the old name, so the name is not taken from the field.
            auto* name = qobject_cast<QLineEdit*>(GetDlgItem(&regist, 1009));
            EXPECT_TRUE(name->isReadOnly());
            EXPECT_EQ(name->text(), "Reading");
            EXPECT_TRUE(qobject_cast<QCheckBox*>(GetDlgItem(&regist, 1027))->isChecked());
            name->setText("Renamed");
            SetDlgItemText(&regist, 1008, "new");
            qobject_cast<QCheckBox*>(GetDlgItem(&regist, 1028))->setChecked(true);
            Click(regist, IDOK);
        });
        Click(dialog, 1112);
        EXPECT_EQ(List(dialog)->GetItemText(0, 0), "Reading");
        EXPECT_EQ(List(dialog)->GetItemText(0, 2), Cp936Text("使用,默认"));
        // A double-click on a row modifies too.
        SelectRow(dialog, 0);
        services_.HandleDialog([](QDialog& regist) {
            EXPECT_EQ(GetDlgItemText(&regist, 1008), "new");
            Click(regist, IDCANCEL);
        });
        // The double-click is emitted straight as the list's signal; its handler only reads the
        // saved description and cancels.
        emit List(dialog)->rowDoubleClicked(0);
    });
    ASSERT_EQ(Manager().Histories().size(), 1u);
    EXPECT_EQ(Manager().Histories()[0]->m_strName, "Reading");
    EXPECT_EQ(Manager().Histories()[0]->m_strDescription, "new");
    // The description and the default flag set through the dialog reach the manager's history
    // object, while its name stays.
    EXPECT_EQ(Manager().Histories()[0]->m_bDefault, 1);
}

TEST_F(HistorySettingsTest, EmptyAndDeleteAskFirst) {
    // The data path is read now because the history is deleted later in the test.
    CHistoryRegist* history = MakeHistory("Reading", {{"apple", 2, 1}});
    const CString dataPath = history->GetDataPath();
    // The steps run in order: an empty refused, an empty accepted, then a delete refused. 1119
    // empties, since the words vanish after Yes, and 1115 deletes, since the row vanishes after
    // Yes.
    const struct {
        int button;
        const char* prompt;
        int answer;
    } steps[] = {
        {1119, "是否要清空选择的历史词频?", IDNO},
        {1119, "是否要清空选择的历史词频?", IDYES},
        {1115, "是否要删除选择的历史词频?", IDNO},
    };
    RunSettings([&](QDialog& dialog) {
        SelectRow(dialog, 0);
        for (const auto& step : steps) {
            services_.AnswerMessageBox(step.answer);
            Click(dialog, step.button);
            // After the refused empty the words are still there.
            if (step.answer == IDNO && step.button == 1119) {
                EXPECT_EQ(Words(*history), (std::vector<Counted>{{"apple", 2, 1}}));
            }
        }
        // After the accepted empty the words are gone but the row remains; a final Yes to delete
        // removes the row, making four boxes in all.
        EXPECT_TRUE(Words(*history).empty());
        EXPECT_EQ(List(dialog)->GetItemCount(), 1);
        services_.AnswerMessageBox(IDYES);
        Click(dialog, 1115);
        EXPECT_EQ(List(dialog)->GetItemCount(), 0);
    });
    // Only the first three boxes are compared by text; the fourth is the accepted delete.
    ASSERT_EQ(services_.messageBoxes.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(services_.messageBoxes[i].text, Cp936Text(steps[i].prompt));
        EXPECT_EQ(services_.messageBoxes[i].caption, Cp936Text("提示"));
        EXPECT_EQ(services_.messageBoxes[i].flags, MB_ICONQUESTION | MB_YESNO);
    }
    EXPECT_TRUE(Manager().Histories().empty());
    // Deleting removes the data file and drops the history from the saved list too, as the reload
    // shows.
    EXPECT_FALSE(std::filesystem::exists(platform::ToDiskPath(dataPath)));
    Manager().LoadHistories();
    EXPECT_TRUE(Manager().Histories().empty());
}

TEST_F(HistorySettingsTest, TheSettingsColumnShowsTheFlags) {
    const struct {
        const char* name;
        bool used;
        bool isDefault;
        const char* shown;
    } cases[] = {{"both", true, true, "使用,默认"},
                 {"used", true, false, "使用"},
                 {"default", false, true, "默认"},
                 {"none", false, false, ""}};
    for (const auto& each : cases) {
        CHistoryRegist* history = MakeHistory(each.name, {});
        // The flags are set straight on the objects after creation; the dialog shows them when it
        // fills its list.
        history->m_bUsed = each.used ? 1 : 0;
        history->m_bDefault = each.isDefault ? 1 : 0;
    }
    RunSettings([&](QDialog& dialog) {
        // The first two columns have fixed widths of 100 and 250, and the list selects whole rows.
        EXPECT_EQ(List(dialog)->columnWidth(0), 100);
        EXPECT_EQ(List(dialog)->columnWidth(1), 250);
        EXPECT_TRUE(List(dialog)->GetExtendedStyle() & LVS_EX_FULLROWSELECT);
        ASSERT_EQ(List(dialog)->GetItemCount(), 4);
        // Rows follow creation order, each showing its flags joined by a comma, or nothing when
        // neither is set.
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(List(dialog)->GetItemText(row, 2), Cp936Text(cases[row].shown)) << row;
        }
    });
}

TEST_F(HistorySettingsTest, AnExportImportedUnderANewNameGivesTheSameWordsAndCounts) {
    // 4294967295 is the largest 32-bit unsigned value, so the export must print it whole and the
    // import must read it back without overflow.
    const std::vector<Counted> words = {{"apple", 3, 2}, {"Banana", 4294967295U, 1}, {"zoo", 1, 1}};
    MakeHistory("Reading", words);
    const std::string exported = Path("reading.txt");
    // Two file answers name the same file: the first for the export's save dialog, the second for
    // the import's open dialog.
    services_.AnswerFile(CString(exported));
    services_.AnswerFile(CString(exported));
    RunSettings([this](QDialog& dialog) {
        SelectRow(dialog, 0);
        // 1114 exports the selected history; 1113 imports into a history named through the
        // registration dialog queued just before it.
        Click(dialog, 1114);
        services_.HandleDialog(Register("Copy", "copied"));
        Click(dialog, 1113);
        EXPECT_EQ(List(dialog)->GetItemCount(), 2);
    });
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(CString(exported), bytes).IsOk());
    // The export is a header line in code page 936, then one line per word with its two counts,
    // tab-separated and CRLF-terminated, in stored order.
    EXPECT_EQ(bytes, platform::Utf8ToCp936("[单词]\t[历史总次数]\t[历史文件次数]\r\n") +
                         "apple\t3\t2\r\nBanana\t4294967295\t1\r\nzoo\t1\t1\r\n");
    // The save dialog prompts before overwriting and adds txt; the open dialog needs an existing
    // file and also offers all files.
    ASSERT_EQ(services_.fileDialogs.size(), 2u);
    EXPECT_FALSE(services_.fileDialogs[0].open);
    EXPECT_TRUE(services_.fileDialogs[0].overwritePrompt);
    EXPECT_EQ(services_.fileDialogs[0].defaultExtension, "txt");
    EXPECT_EQ(services_.fileDialogs[0].filter, Cp936Text("文本文件 (*.txt)|*.txt"));
    EXPECT_TRUE(services_.fileDialogs[1].open);
    EXPECT_TRUE(services_.fileDialogs[1].fileMustExist);
    EXPECT_EQ(services_.fileDialogs[1].filter,
              Cp936Text("文本文件 (*.txt)|*.txt|All Files (*.*)|*.*||"));
    CHistoryRegist* copy = Manager().FindHistory("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_strDescription, "copied");
    EXPECT_EQ(Words(*copy), words);
}

TEST_F(HistorySettingsTest, ImportingIntoAnExistingHistoryAddsOrReplacesByTheAnswer) {
    const std::string file = Path("more.txt");
    // The import file has LF line ends and no header line.
    ASSERT_TRUE(platform::WriteWholeFile(CString(file), "apple\t1\t1\nnew\t5\t2\n").IsOk());
    const struct {
        int answer;
        std::vector<Counted> expected;
    } cases[] = {
        {IDYES, {{"apple", 4, 3}, {"new", 5, 2}, {"old", 1, 1}}},
        {IDNO, {{"apple", 1, 1}, {"new", 5, 2}}},
        {IDCANCEL, {{"apple", 3, 2}, {"old", 1, 1}}},
    };
    for (const auto& each : cases) {
        // Each case gets a fresh history with the same words, deleted at the end of the loop so
        // the next case starts alike.
        CHistoryRegist* history = MakeHistory("Kept", {{"apple", 3, 2}, {"old", 1, 1}});
        history->m_strDescription = "mine";
        services_.AnswerFile(CString(file));
        services_.AnswerMessageBox(each.answer);
        RunSettings([this](QDialog& dialog) {
            // An existing history never takes the dialog's description and flags.
            services_.HandleDialog(Register("kept", "theirs", false, true));
            Click(dialog, 1113);
        });
        EXPECT_EQ(Words(*history), each.expected) << each.answer;
        EXPECT_EQ(history->m_strDescription, "mine");
        // m_bDefault stays 0 although the dialog asked for default.
        EXPECT_EQ(history->m_bDefault, 0);
        ASSERT_TRUE(Manager().DeleteHistory("Kept"));
    }
    // Every case was asked the same question with Yes, No and Cancel and a question icon.
    for (const auto& shown : services_.messageBoxes) {
        EXPECT_EQ(shown.text, Cp936Text("历史词频已经已经存在，是否保留原来历史词频数据?"));
        EXPECT_EQ(shown.caption, Cp936Text("提示"));
        EXPECT_EQ(shown.flags, MB_ICONQUESTION | MB_YESNOCANCEL);
    }
}

TEST_F(HistorySettingsTest, AnImportFileThatCannotBeReadChangesNothingEvenAfterNo) {
    CHistoryRegist* history = MakeHistory("Kept", {{"apple", 3, 2}});
    const std::string missing = Path("missing.txt");
    // The file does not exist. No would replace the words, but the file cannot be read, so nothing
    // changes and a second box names the unreadable path.
    services_.AnswerFile(CString(missing));
    services_.AnswerMessageBox(IDNO);
    services_.AnswerMessageBox(IDOK);
    RunSettings([this](QDialog& dialog) {
        services_.HandleDialog(Register("Kept"));
        Click(dialog, 1113);
    });
    EXPECT_EQ(Words(*history), (std::vector<Counted>{{"apple", 3, 2}}));
    ASSERT_EQ(services_.messageBoxes.size(), 2u);
    EXPECT_EQ(services_.messageBoxes[1].text, Cp936Text("无法读取文件 ") + CString(missing) + "!");
    EXPECT_EQ(services_.messageBoxes[1].caption, Cp936Text("错误"));
}

TEST_F(HistorySettingsTest, WhileAnotherThreadHoldsTheHistoryNothingChangesAndEachIsReported) {
    CHistoryRegist* history = MakeHistory("Kept", {{"apple", 3, 2}});
    const std::string file = Path("more.txt");
    ASSERT_TRUE(platform::WriteWholeFile(CString(file), "apple\t1\t1\n").IsOk());
    const std::string exported = Path("out.txt");
    std::atomic<bool> held = false;
    std::atomic<bool> done = false;
    // Another thread locks the history and holds it until done is set. The main thread waits for
    // held before opening the dialog, so every action finds the history locked.
    std::thread holder([&] {
        EXPECT_TRUE(history->Lock());
        held = true;
        while (!done) {
            std::this_thread::yield();
        }
        EXPECT_TRUE(history->Unlock());
    });
    while (!held) {
        std::this_thread::yield();
    }
    // The answers follow the expected boxes: Yes to the empty question and OK to its lock error,
    // then the export file and OK to its lock error, then the import file, No to keeping the
    // counts and OK to its lock error. That makes the lock errors boxes 1, 2 and 4, five boxes in
    // all.
    services_.AnswerMessageBox(IDYES); // empty?
    services_.AnswerMessageBox(IDOK);
    services_.AnswerFile(CString(exported));
    services_.AnswerMessageBox(IDOK);
    services_.AnswerFile(CString(file));
    services_.AnswerMessageBox(IDNO); // keep the counts? No: empty first
    services_.AnswerMessageBox(IDOK);
    RunSettings([this](QDialog& dialog) {
        SelectRow(dialog, 0);
        Click(dialog, 1119);
        Click(dialog, 1114);
        services_.HandleDialog(Register("Kept"));
        Click(dialog, 1113);
    });
    // The holder is released only after the dialog has closed, and it is joined before the words
    // are checked.
    done = true;
    holder.join();
    EXPECT_EQ(Words(*history), (std::vector<Counted>{{"apple", 3, 2}}));
    // A locked history exports nothing, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(exported));
    const CString locked = Cp936Text("历史词频 Kept 正被其他程序使用,请稍后再试!");
    ASSERT_EQ(services_.messageBoxes.size(), 5u);
    for (const size_t i : {1u, 2u, 4u}) {
        EXPECT_EQ(services_.messageBoxes[i].text, locked) << i;
        EXPECT_EQ(services_.messageBoxes[i].caption, Cp936Text("错误")) << i;
        EXPECT_EQ(services_.messageBoxes[i].flags, MB_ICONERROR) << i;
    }
}

TEST_F(HistorySettingsTest, AHistoryWhoseFilesAreDamagedExportsNothing) {
    const struct {
        std::uintmax_t cut; // bytes cut from the end of the data file
        const char* message;
    } cases[] = {
        // The index still names the word, but the end of its record is gone and what is left holds
        // no whole record: the files are left as they are and do not open. A cut of one to three
        // bytes leaves bytes that read as a shorter word's record; the index names it longer.
        {1, "无法打开历史词频 Kept 的文件!"},
        {2, "无法打开历史词频 Kept 的文件!"},
        {3, "无法打开历史词频 Kept 的文件!"},
        {5, "无法打开历史词频 Kept 的文件!"},
        // Nothing of the data file is left: the files do not open.
        {std::numeric_limits<std::uintmax_t>::max(), "无法打开历史词频 Kept 的文件!"},
    };
    // Each case makes the history and saves the list so the command's reload finds it. It then
    // shortens the data file by cut bytes, and a cut at least the file's size empties it.
    for (const auto& each : cases) {
        CHistoryRegist* history = MakeHistory("Kept", {{"apple", 3, 2}});
        ASSERT_TRUE(Manager().SaveHistoryList());
        const std::string data = platform::ToDiskPath(history->GetDataPath());
        const std::uintmax_t size = std::filesystem::file_size(data);
        // The cut < size test keeps the subtraction from wrapping; with the maximum value, size -
        // cut would wrap, so the file is cut to 0 instead.
        std::filesystem::resize_file(data, each.cut < size ? size - each.cut : 0);
        const std::string exported = Path("out.txt");
        services_.AnswerFile(CString(exported));
        services_.AnswerMessageBox(IDOK);
        // The command reloads the histories, so the damaged files are read afresh.
        services_.HandleDialog([](QDialog& dialog) {
            SelectRow(dialog, 0);
            Click(dialog, 1114);
            Click(dialog, IDCANCEL);
        });
        // Running the command rather than the dialog class makes the reload happen, so the damaged
        // files are read.
        Frame().GetCommandBars().Execute(ID_HISTORY_SETTINGS);
        EXPECT_FALSE(std::filesystem::exists(exported)) << each.cut;
        ASSERT_FALSE(services_.messageBoxes.empty()) << each.cut;
        // Only the last box is compared; any earlier ones go unchecked.
        EXPECT_EQ(Utf8(services_.messageBoxes.back().text), each.message) << each.cut;
        ASSERT_TRUE(Manager().DeleteHistory("Kept"));
    }
}

TEST_F(HistorySettingsTest, TheCommandIsRefusedWhileAnAnalysisRunsAndForgetsTheChosenHistory) {
    // One running analysis is enough to refuse the command with a warning; the count is reset
    // right after.
    App().m_nRunningAnalyses = 1;
    services_.AnswerMessageBox(IDOK);
    Frame().GetCommandBars().Execute(ID_HISTORY_SETTINGS);
    App().m_nRunningAnalyses = 0;
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("正在查找词典,请稍后再执行此操作!"));
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("提示"));
    EXPECT_EQ(services_.messageBoxes[0].flags, MB_ICONWARNING);

    // A history is chosen before the command runs; opening the settings clears the choice but
    // keeps the history itself.
    App().m_pChosenHistory = MakeHistory("Reading", {});
    ASSERT_TRUE(Manager().SaveHistoryList());
    services_.HandleDialog([](QDialog& dialog) {
        EXPECT_EQ(qobject_cast<CListCtrl*>(GetDlgItem(&dialog, 1003))->GetItemCount(), 1);
        Click(dialog, IDCANCEL);
    });
    Frame().GetCommandBars().Execute(ID_HISTORY_SETTINGS);
    EXPECT_EQ(App().m_pChosenHistory, nullptr);
    EXPECT_NE(Manager().FindHistory("Reading"), nullptr);
}

// Runs one update pass for the statistics command on the frame; a command that no handler updated
// counts as disabled.
bool StatisticsEnabled(CMainFrame& frame) {
    CCmdUI state(ID_MULTI_FILE_STATISTICS);
    state.DoUpdate(&frame, true);
    return state.enabled.value_or(false);
}

TEST_F(HistorySettingsTest, MultiFileStatisticsWaitsForItsDialogs) {
    // Without the two statistics dialog classes registered, the command is disabled.
    EXPECT_FALSE(StatisticsEnabled(Frame()));
}

// The statistics dialogs as fixtures: a settings dialog with OK and Cancel, and a wait dialog.
class FixtureSettingsDlg : public CDialog {
public:
    // Holds only an OK and Cancel row, which is enough for the command to go on or stop.
    FixtureSettingsDlg() { (new QVBoxLayout(this))->addLayout(OkCancelRow(this)); }
};

class FixtureWaitDlg : public CWaitDialog {
public:
    // A wait dialog with one progress bar registered as control 1010.
    FixtureWaitDlg() { SetControlId(new QProgressBar(this), 1010); }
};

class MultiFileStatisticsTest : public ShellTest {
protected:
    // The dialog classes are registered before any Start, so the command is enabled. The
    // destructor first destroys the app, which holds a wait dialog made from them, and then
    // unregisters them.
    MultiFileStatisticsTest() {
        UiClassRegistry::Instance().RegisterDialog(
            "CStatFileSettingDlg", [] { return static_cast<QDialog*>(new FixtureSettingsDlg); });
        UiClassRegistry::Instance().RegisterDialog(
            "CStatFileWaitDlg", [] { return static_cast<QDialog*>(new FixtureWaitDlg); });
    }
    ~MultiFileStatisticsTest() override {
        app_.reset();
        UiClassRegistry::Instance().Unregister("CStatFileSettingDlg");
        UiClassRegistry::Instance().Unregister("CStatFileWaitDlg");
    }

    // Counts the document windows made from the statistics template.
    size_t StatisticsFrames() {
        size_t count = 0;
        for (CMDIChildWnd* frame : Frames()) {
            count += frame->GetDocTemplate()->GetResourceId() == IDR_STATTYPE ? 1 : 0;
        }
        return count;
    }
};

TEST_F(MultiFileStatisticsTest, CancelInEitherDialogOpensNothing) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(StatisticsEnabled(Frame()));
    CHistoryRegist* history = App().GetDictManager().AddHistory("Reading", "", false, true);
    ASSERT_NE(history, nullptr);
    // Cancel in the settings, then OK there and Cancel in the choice of history.
    services_.HandleDialog([](QDialog& statSettings) { Click(statSettings, IDCANCEL); });
    Frame().GetCommandBars().Execute(ID_MULTI_FILE_STATISTICS);
    services_.HandleDialog([](QDialog& statSettings) { Click(statSettings, IDOK); });
    services_.HandleDialog([](QDialog& select) {
        EXPECT_EQ(select.windowTitle(), QString::fromUtf8("选择历史词频"));
        Click(select, IDCANCEL);
    });
    Frame().GetCommandBars().Execute(ID_MULTI_FILE_STATISTICS);
    EXPECT_EQ(StatisticsFrames(), 0u);
    EXPECT_EQ(App().m_pChosenHistory, nullptr);
}

TEST_F(MultiFileStatisticsTest, OkCountsIntoTheChosenHistoryBesideTheWaitDialog) {
    ASSERT_TRUE(Start());
    CHistoryRegist* history = App().GetDictManager().AddHistory("Reading", "", false, true);
    ASSERT_NE(history, nullptr);
    auto* wait = MainAppServices::DialogAs<CWaitDialog>(App().m_pStatFileWaitDlg);
    ASSERT_NE(wait, nullptr);
    // The wait state is stopped beforehand, so the handler's not-stopped check shows that a new
    // run clears it.
    wait->State().Stop(); // a stop of an earlier run is cleared
    int waitRuns = 0;
    services_.HandleDialog([](QDialog& statSettings) { Click(statSettings, IDOK); });
    services_.HandleDialog([](QDialog& select) {
        SelectRow(select, 0);
        Click(select, IDOK);
    });
    // The wait dialog runs application-modal once the history is chosen and the statistics window
    // is made; FinishWork called from its handler ends it.
    services_.HandleDialog([&](QDialog& dialog) {
        ++waitRuns;
        EXPECT_EQ(&dialog, wait);
        EXPECT_FALSE(wait->State().IsStopped());
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(App().m_pChosenHistory, history);
        EXPECT_EQ(StatisticsFrames(), 1u);
        wait->FinishWork();
    });
    Frame().GetCommandBars().Execute(ID_MULTI_FILE_STATISTICS);
    // The wait dialog ran once, and the statistics window stays open after it.
    EXPECT_EQ(waitRuns, 1);
    EXPECT_EQ(StatisticsFrames(), 1u);
}

// Whether "CheckHistory" is on or off, the histories made before a restart are listed as soon as
// the window shows, and a history dialog opened then keeps its histories through the rest of the
// start.
TEST_F(MultiFileStatisticsTest, HistoriesOfTheLastRunAreListedAtOnceAndStayThroughTheStart) {
    ASSERT_TRUE(Start());
    ASSERT_NE(App().GetDictManager().AddHistory("Reading", "", false, true), nullptr);
    ASSERT_TRUE(App().GetDictManager().SaveHistoryList());
    app_.reset();
    // Each pass covers one CheckHistory setting and one of the two commands, with a fresh start.
    // The handler waits until the start has loaded and checks that the one saved history is
    // listed. It also checks that the row's item data is the same object the manager finds
    // afterwards.
    for (const bool checkHistory : {false, true}) {
        EditOptions([checkHistory](CDictOptions& options, ConfigOthersTexts&) {
            options.CheckHistory = checkHistory ? 1 : 0;
        });
        for (const UINT command : {ID_MULTI_FILE_STATISTICS, ID_HISTORY_SETTINGS}) {
            SCOPED_TRACE(testing::Message() << checkHistory << " " << command);
            ASSERT_TRUE(Start());
            if (command == ID_MULTI_FILE_STATISTICS) {
                services_.HandleDialog([](QDialog& statSettings) { Click(statSettings, IDOK); });
            }
            int listed = 0;
            // Set inside the handler; both values are checked after the command returns.
            bool held = false; // the row's history is the one the manager lists
            services_.HandleDialog([&](QDialog& dialog) {
                EXPECT_TRUE(RunLoopUntil([this] { return Frame().IsStartLoaded(); }));
                auto* list = qobject_cast<CListCtrl*>(GetDlgItem(&dialog, 1003));
                listed = list->GetItemCount();
                held = listed == 1 && reinterpret_cast<CHistoryRegist*>(list->GetItemData(0)) ==
                                          App().GetDictManager().FindHistory("Reading");
                Click(dialog, IDCANCEL);
            });
            Frame().GetCommandBars().Execute(command);
            EXPECT_EQ(listed, 1);
            EXPECT_TRUE(held);
            // Each start is torn down, so the next pass starts again from the saved files.
            app_.reset();
        }
    }
}

// A pane whose counting ends at once, on the GUI thread, before the wait dialog could show it.
class FinishingPane : public FixturePane {
public:
    // Ends the wait dialog's work synchronously on the GUI thread as soon as counting starts.
    explicit FinishingPane(CWaitDialog* wait) : wait_(wait) {}
    void StartFolderStatistics() override { wait_->FinishWork(); }

private:
    CWaitDialog* wait_;
};

TEST_F(MultiFileStatisticsTest, AnEndOfTheCountingOrAFailedOpenEndsTheWaitDialog) {
    ASSERT_TRUE(Start());
    ASSERT_NE(App().GetDictManager().AddHistory("Reading", "", false, true), nullptr);
    auto* wait = MainAppServices::DialogAs<CWaitDialog>(App().m_pStatFileWaitDlg);
    // The analyzer view class is replaced so that counting ends at once.
    UiClassRegistry::Instance().RegisterView(
        "CWordAnalyzerView", [wait] { return static_cast<CView*>(new FinishingPane(wait)); });
    const auto choose = [this] {
        services_.HandleDialog([](QDialog& statSettings) { Click(statSettings, IDOK); });
        services_.HandleDialog([](QDialog& select) {
            SelectRow(select, 0);
            Click(select, IDOK);
        });
    };
    // No action for the wait dialog: the scripted services would fail a dialog left waiting.
    choose();
    Frame().GetCommandBars().Execute(ID_MULTI_FILE_STATISTICS);
    EXPECT_EQ(StatisticsFrames(), 1u);
    EXPECT_FALSE(wait->isVisible());

    // Without the statistics document class the open fails and an error box is answered OK. No new
    // window is added, and the wait dialog stays hidden.
    UiClassRegistry::Instance().Unregister("CStatFileDoc");
    choose();
    services_.AnswerMessageBox(IDOK); // the missing document class
    Frame().GetCommandBars().Execute(ID_MULTI_FILE_STATISTICS);
    EXPECT_EQ(StatisticsFrames(), 1u);
    EXPECT_FALSE(wait->isVisible());
}

} // namespace
} // namespace shell_test
