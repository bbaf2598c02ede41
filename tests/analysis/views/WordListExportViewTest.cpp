/*
 * Tests CWordListView's export. OnExport first shows a settings dialog whose format combo picks
 * text or web output, then a save dialog whose extension and filter follow that format, then
 * writes the checked rows of the page on show. ScriptedUiServices answers both dialogs in that
 * order and records the save dialog and any message box. Output is read back with CTextFileIO, and
 * failures are checked through a message box that names the path and the system's reason.
 */
#include "analysis/views/ExportSettingDialog.h"
#include "analysis/views/WordListView.h"
#include "engine/support/TextFileIO.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "tests/support/TextHelpers.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the file's text as CTextFileIO reads it. A read failure fails the test and returns
// whatever m_strText then holds.
std::string FileBytes(const std::string& path) {
    CTextFileIO file;
    EXPECT_TRUE(file.ReadFile(CString(path)).IsOk()) << path;
    return file.m_strText.str();
}

class WordListExportViewTest : public ::testing::Test {
protected:
    WordListExportViewTest() {
        page.Create(nullptr, nullptr);
        // Export output starts with the page name, which shows up as the bracketed P heading in
        // the expected text.
        page.SetPageName("P");
    }

    // The view gets raw pointers while records keeps ownership. Word i is "w" plus two digits and
    // its count is i, so w25 has count 25.
    void Fill(int count) {
        WordRows rows;
        for (int i = 0; i < count; ++i) {
            auto record = std::make_unique<CWordEntry>();
            record->m_strWord.Format("w%02d", i);
            record->m_nCount = i;
            rows.push_back(record.get());
            records.push_back(std::move(record));
        }
        page.SetRows(std::move(rows));
        page.ShowPage();
    }

    void CheckAll() {
        // Only the list control's items are checked, so only rows of the page on show.
        for (int item = 0; item < page.GetListCtrl()->GetItemCount(); ++item) {
            page.GetListCtrl()->SetCheck(item, true);
        }
    }

    // Answers the settings dialog with a format, or cancels it.
    void AnswerSettings(std::optional<const char*> format) {
        // Before answering, the handler checks that control 1027 is disabled and that the combo
        // starts on its default format entry.
        services.HandleDialog([format](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "导出设置");
            EXPECT_FALSE(GetDlgItem(&dialog, 1027)->isEnabled());
            auto* combo = qobject_cast<QComboBox*>(GetDlgItem(&dialog, 1062));
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->currentText().toStdString(), "网页格式");
            // With nullopt the dialog is cancelled, and the export must end before any save
            // dialog.
            if (!format) {
                qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDCANCEL))->click();
                return;
            }
            combo->setCurrentText(QString::fromUtf8(*format));
            qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK))->click();
        });
    }

    // One save dialog was shown, for that extension and filter, asking before it overwrites.
    void ExpectSaveDialog(const char* extension, const char* filter) {
        ASSERT_EQ(services.fileDialogs.size(), 1U);
        EXPECT_FALSE(services.fileDialogs[0].open);
        EXPECT_EQ(services.fileDialogs[0].defaultExtension.str(), extension);
        EXPECT_EQ(services.fileDialogs[0].filter, Cp936Text(filter));
        EXPECT_TRUE(services.fileDialogs[0].overwritePrompt);
    }

    std::string Target(const char* name) const { return folder.filePath(name).toStdString(); }

    ScriptedUiServices services;
    CWordListView page;
    std::vector<std::unique_ptr<CWordEntry>> records;
    QTemporaryDir folder;
};

// Only the rows of the page on show are exported, at most the page size.
TEST_F(WordListExportViewTest, PageExportWritesTheShownCheckedRowsAsText) {
    // With a page size of 25 and 60 rows, the next page shows rows 25 to 49. Item 1 on that page
    // is w26, which is why the expected text skips i == 26.
    page.SetPageSize(25);
    Fill(60);
    page.OnNextPage();
    CheckAll();
    page.GetListCtrl()->SetCheck(1, false);
    AnswerSettings("文本格式");
    services.AnswerFile(CString(Target("out.txt")));
    page.OnExport();
    ExpectSaveDialog("txt", "文本文件 (*.txt)|*.txt|All Files (*.*)|*.*||");
    std::string expected = "【P】\r\n单词\t解释\t次数\t\r\n"; // UTF-8, as plain text is
    for (int i = 25; i < 50; ++i) {
        if (i != 26) {
            // Each row is the word, an empty explanation and the count, each followed by a tab,
            // then CRLF.
            expected += "w" + std::to_string(i) + "\t\t" + std::to_string(i) + "\t\r\n";
        }
    }
    EXPECT_EQ(FileBytes(Target("out.txt")), expected);
}

TEST_F(WordListExportViewTest, HtmlExportAsksForAnHtmFile) {
    Fill(1);
    CheckAll();
    AnswerSettings("网页格式");
    services.AnswerFile(CString(Target("out.htm")));
    page.OnExport();
    ExpectSaveDialog("htm", "网页文件 (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||");
    const std::string html = FileBytes(Target("out.htm"));
    EXPECT_NE(html.find("<th class=\"DictWord\">w00 </th><td></td><td>0</td>"), std::string::npos);
}

TEST_F(WordListExportViewTest, CancelInEitherDialogWritesNothing) {
    Fill(2);
    AnswerSettings(std::nullopt);
    page.OnExport();
    EXPECT_TRUE(services.fileDialogs.empty());
    AnswerSettings("文本格式");
    // Cancelling the save dialog still counts one dialog shown, and the folder must stay empty.
    services.AnswerFile(std::nullopt);
    page.OnExport();
    EXPECT_EQ(services.fileDialogs.size(), 1U);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// A file that cannot be written is reported with the reason in Chinese; a folder where the file
// should go stays as it was.
TEST_F(WordListExportViewTest, AFailedWriteIsReportedWithItsReason) {
    Fill(1);
    // taken.txt is a folder with a file inside, and plain is a regular file, so plain/out.txt runs
    // through a file where a folder is needed.
    const std::string taken = Target("taken.txt");
    std::filesystem::create_directory(taken);
    std::ofstream(taken + "/inside") << "kept";
    std::ofstream(Target("plain")) << "a file";
    // Three failures: a folder at the target, a name the /proc file system refuses, and a path
    // through a regular file. Each reason is Chinese text followed by the system message in
    // parentheses.
    const struct {
        std::string target;
        const char* reason;
    } cases[] = {
        {taken, "这是文件夹，不是文件 (Is a directory)"},
        {"/proc/wordlist.htm", "文件或文件夹不存在 (No such file or directory)"},
        {Target("plain/out.txt"), "文件或文件夹已存在 (File exists)"},
    };
    for (const auto& c : cases) {
        // Each round starts with no recorded message box and queues one answer for the single
        // error box expected.
        services.messageBoxes.clear();
        AnswerSettings("文本格式");
        services.AnswerFile(CString(c.target));
        services.AnswerMessageBox(IDOK);
        page.OnExport();
        ASSERT_EQ(services.messageBoxes.size(), 1U) << c.target;
        EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("错误"));
        EXPECT_EQ(services.messageBoxes[0].text, Cp936Text("无法写入文件 ") + c.target.c_str() +
                                                     Cp936Text("：") + Cp936Text(c.reason));
    }
    // The failed write into the folder's path leaves the file inside it untouched.
    EXPECT_EQ(FileBytes(taken + "/inside"), "kept");
}

} // namespace
