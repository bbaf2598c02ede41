/*
 * Tests folder statistics: the settings dialog's defaults and checks, and a statistics window
 * without its frame. That window is a CStatFileEditView log above a CWordAnalyzerView bound as a
 * statistics-log source. The fixture writes two texts into a folder and supplies the settings and
 * history through service callbacks, so StartFolderStatistics shows no dialogs of its own.
 * RunStatistics starts the count from inside the wait dialog's modal loop, then pumps events until
 * counting stops. The tests check the log lines, the history list, saving the log document and the
 * log's lack of undo.
 */
#include "analysis/views/StatFileDoc.h"
#include "analysis/views/StatFileSettingDialog.h"
#include "analysis/views/StatFileWaitDialog.h"
#include "analysis/views/WordAnalyzerView.h"
#include "engine/stores/HistoryListFile.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/analysis/AnalysisInstallation.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Looks up the dialog's control by numeric id and clicks it as a push button.
void Click(QDialog& dialog, int id) {
    qobject_cast<QPushButton*>(GetDlgItem(&dialog, id))->click();
}

QLineEdit* Edit(QDialog& dialog, int id) {
    return qobject_cast<QLineEdit*>(GetDlgItem(&dialog, id));
}

TEST(StatFileSettingDlgTest, AnEmptyFieldKeepsTheDialogOpen) {
    ScriptedUiServices services;
    CStatFileSettingDlg dialog;
    // The OK answers the error message from the first, empty submit; the folder answers the browse
    // request.
    services.AnswerMessageBox(IDOK);
    services.AnswerFolder(CString("/data/texts"));
    services.HandleDialog([](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle().toStdString(), "多文件统计历史词频");
        EXPECT_EQ(Edit(shown, 1008)->text().toStdString(), "*.txt;*.srt;*.htm;*.html;*.mht");
        EXPECT_FALSE(qobject_cast<QCheckBox*>(GetDlgItem(&shown, 1027))->isChecked());
        EXPECT_TRUE(qobject_cast<QCheckBox*>(GetDlgItem(&shown, 1028))->isChecked());
        Click(shown, IDOK); // no folder: the message, and the dialog stays
        EXPECT_TRUE(shown.isVisible());
        // Id 2112 opens the folder chooser. Its scripted answer "/data/texts" lands in field 1009
        // with a trailing slash added.
        Click(shown, 2112);
        EXPECT_EQ(Edit(shown, 1009)->text().toStdString(), "/data/texts/");
        // The test expects 1027, checked here, to give subFolders true, and 1028, checked by
        // default, to give skipCounted true.
        qobject_cast<QCheckBox*>(GetDlgItem(&shown, 1027))->setChecked(true);
        Click(shown, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(services.messageBoxes.size(), 1U);
    EXPECT_EQ(Utf8(services.messageBoxes[0].text), "请输入路径和文件类型");
    EXPECT_EQ(Utf8(services.messageBoxes[0].caption), "错误");
    EXPECT_EQ(Utf8(services.folderDialogTitles.at(0)), "选择目录");
    const FolderStatisticsSettings settings = dialog.GetSettings();
    EXPECT_EQ(settings.folder.str(), "/data/texts/");
    EXPECT_TRUE(settings.subFolders);
    EXPECT_TRUE(settings.skipCounted);
}

// A statistics window without its frame: the log view above an analyser in statistics mode over
// the analysis installation, a folder of two texts and a history "Reading".
class StatisticsWindowTest : public ::testing::Test {
protected:
    StatisticsWindowTest() {
        document.m_bAutoDelete = false;
        installation.manager.EditOptions().CheckHistory = 1;
        EXPECT_TRUE(installation.manager.OpenHistoryList());
        history = installation.manager.AddHistory("Reading", "", false, true);
        // a.txt holds two words and b.txt one, which gives the "(2)" and "(1)" in the log.
        folder = installation.folder.Prefix() + "texts/";
        std::filesystem::create_directory(folder);
        for (const auto& [name, text] : {std::pair{"a.txt", "apple tree"}, {"b.txt", "banana"}}) {
            EXPECT_TRUE(platform::WriteWholeFile(CString(folder + name), text).IsOk());
        }
        CCreateContext context;
        context.m_pCurrentDoc = &document;
        // The log and analyser are raw heap objects, and the destructor deletes the analyser first
        // because it holds a pointer to the log.
        log = new CStatFileEditView;
        EXPECT_TRUE(log->Create(nullptr, &context));
        CWordAnalyzerView::Services analyzerServices;
        analyzerServices.manager = &installation.manager;
        analyzerServices.runningAnalyses = &running;
        analyzerServices.statFileWaitDialog = [this] { return &wait; };
        analyzerServices.folderStatisticsSettings = [this] {
            FolderStatisticsSettings settings;
            settings.folder = CString(folder);
            settings.fileTypes = "*.txt";
            return settings;
        };
        analyzerServices.folderStatisticsHistory = [this] { return history; };
        analyzer = new CWordAnalyzerView;
        analyzer->SetServices(analyzerServices);
        EXPECT_TRUE(analyzer->Create(nullptr, &context));
        // In statistics mode the analyser is given no frame.
        analyzer->SetSource(SourceKind::StatisticsLog, false, log, nullptr);
        log->SetAnalyzerPane(analyzer);
    }

    ~StatisticsWindowTest() override {
        delete analyzer;
        delete log;
    }

    // As the application runs it: the wait dialog's run begins, then the window starts counting.
    void RunStatistics() {
        wait.State().Reset();
        // singleShot with 0 posts the start into the event loop that DoModal runs, so the wait
        // dialog's run has already begun when counting starts.
        QTimer::singleShot(0, &wait, [this] { analyzer->StartFolderStatistics(); });
        services.HandleDialogIfShown([](QDialog&) {});
        wait.DoModal();
        QElapsedTimer timer;
        timer.start();
        while (analyzer->IsCounting() && timer.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_FALSE(analyzer->IsCounting());
        EXPECT_EQ(running.load(), 0);
    }

    ScriptedUiServices services;
    AnalysisInstallation installation;
    CHistoryRegist* history = nullptr;
    std::string folder;
    std::atomic<int> running{0};
    CStatFileWaitDlg wait;
    CStatFileDoc document;
    CStatFileEditView* log = nullptr;
    CWordAnalyzerView* analyzer = nullptr;
};

TEST_F(StatisticsWindowTest, TheLogShowsEachFileAndIsSavedAsItStands) {
    RunStatistics();
    const std::string expected = folder + "a.txt  (2)\r\n" + folder + "b.txt  (1)\r\n";
    EXPECT_EQ(Utf8(log->GetLogText()), expected);
    EXPECT_TRUE(installation.manager.HistoryListFile()->Contains(CString(folder + "b.txt")));

    // A second run starts a new log: both files are skipped now.
    RunStatistics();
    // Both files are already in the history list, so each is logged as skipped, and the log holds
    // only this run's lines.
    EXPECT_EQ(Utf8(log->GetLogText()), folder + "a.txt  (跳过)\r\n" + folder + "b.txt  (跳过)\r\n");

    // Closing never asks; Save As writes the log's bytes.
    document.SetModifiedFlag(true);
    // Although the document is marked modified, closing returns true without any message box.
    EXPECT_TRUE(document.SaveModified());
    EXPECT_TRUE(services.messageBoxes.empty());
    const CString saved(installation.folder.Prefix() + "log.txt");
    ASSERT_TRUE(document.OnSaveDocument(saved));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(saved, bytes).IsOk());
    EXPECT_EQ(bytes, log->GetLogText().str());

    // A folder in place of the file: the message, false, and the folder stays.
    services.AnswerMessageBox(IDOK);
    // Saving onto a directory path fails with an error message box and leaves the directory in
    // place.
    EXPECT_FALSE(document.OnSaveDocument(CString(folder)));
    ASSERT_EQ(services.messageBoxes.size(), 1U);
    EXPECT_EQ(Utf8(services.messageBoxes[0].caption), "错误");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(StatisticsWindowTest, TheLogIsNotUndoable) {
    log->AppendLog("one\r\n");
    log->AppendLog("two\r\n");
    EXPECT_EQ(log->GetLogText().str(), "one\r\ntwo\r\n");
    EXPECT_FALSE(log->findChild<QPlainTextEdit*>()->document()->isUndoAvailable());
    // Clearing the log leaves it empty.
    log->ClearLog();
    EXPECT_TRUE(log->GetLogText().IsEmpty());
}

} // namespace
