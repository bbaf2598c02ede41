/*
 * Tests the web commands against a parsed document held by a test host: saving a page through a
 * file dialog and a wait dialog, remarking the word at the caret, passing a word to the analyser
 * lists, queuing a word for the dictionary, and deleting remarks through the deletion dialog, the
 * toolbox and the removal wait dialog. Scripted UI services answer each file dialog, dialog and
 * message box in the order the test queues the answers, and they record each request. Each test
 * opens a page with Open and places a selection or a caret before it calls a command.
 */
#include "web/commands/WebCommands.h"

#include "engine/support/AppLog.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/widgets/DialogItem.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/dialogs/SaveHtmlWaitDialog.h"
#include "seams/MainAppServices.h"
#include "tests/support/HttpServerFixture.h"
#include "tests/support/ui/ScriptedUiServices.h"
#include "tests/web/NullAnalyzerPane.h"
#include "tests/web/WebTestFixture.h"

#include <filesystem>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>

using namespace web;
using platform::html::Document;
using platform::html::TextRange;
using web_test::Cp;
using web_test::TestHost;

namespace {

const platform::HttpGlobalScope kHttp;

// Precondition: the dialog has an item with this id and it is a button, since the cast result is
// used as is.
void Press(QDialog& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

// Same precondition as Press: the item must exist and be a button.
bool Checked(QDialog& dialog, int id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->isChecked();
}

// The application as the commands see it: records what is queued for the dictionary.
class TestApplication : public MainAppServices {
public:
    explicit TestApplication(CDictManager& manager) : manager_(manager) {}
    CDictManager& GetDictManager() override { return manager_; }
    CAppLog& GetLog() override { return log_; }
    bool AddToDictionary(const CString& word, const CString&, const CString&,
                         const CString&) override {
        queued.push_back(word);
        // Reports success every time, so a command goes on as if the word was added.
        return true;
    }
    CDocument* OpenWebPage(const CString&) override { return nullptr; }
    void AddUrlHistory(const CString&) override {}
    QComboBox* GetAddressCombo() override { return nullptr; }
    AnalyzerPane* GetActiveAnalyzerView() override { return nullptr; }
    CDocTemplate* GetWebTemplate() override { return nullptr; }
    void SetFocusedSource(SourceView*) override {}
    const CString& GetInstallationFolder() const override { return folder_; }
    CString GetFavoritesFolder() const override { return {}; }
    void OnFavoriteAdded(const CString&) override {}

    std::vector<CString> queued;

private:
    CDictManager& manager_;
    CAppLog log_;
    CString folder_;
};

// The analyser pane below a web view: records the words it is asked to find.
class ListsPane : public web_test::NullAnalyzerPane {
public:
    void FindWordInLists(const CString& word) override { found.push_back(word); }

    std::vector<CString> found;
};

class WebCommandsTest : public web_test::WebInstallation {
protected:
    // Replaces the fixture's document and hands it to the host, so that later commands through
    // engine act on the new page.
    void Open(const std::string& page) {
        document = Document::parse(platform::Utf8ToUtf16(page));
        host.SetDocument(document);
    }

    // Selects the first occurrence of text in the body; the test fails if it is absent.
    void Select(std::u16string_view text) {
        TextRange range = *document->createBodyRange();
        ASSERT_TRUE(range.findText(text));
        range.select();
    }

    // Collapses a body range to its start, then moves its start right, leaving a caret that many
    // characters into the body text. For example, Caret(6) in "say Apple now" sits inside "Apple".
    void Caret(int characters) {
        TextRange range = *document->createBodyRange();
        range.setEndPoint(platform::html::EndPoint::EndToStart, range);
        range.moveStart(platform::html::Unit::Character, characters);
        range.select();
    }

    std::string Text() { return platform::Utf16ToUtf8(document->bodyText()); }

    ScriptedUiServices services;
    TestHost host;
    std::shared_ptr<Document> document;
    // Declared after host, so host is constructed before the engine that is built from it.
    HtmlRemarkEngine engine{host, Services(), BrowseViewVariant()};
    remark::RemovalWait removal{nullptr};
};

// The pages saved here hold a picture on the local server's silent address, so that the save
// is still downloading when its wait dialog starts waiting for the user.
TEST_F(WebCommandsTest, SavePageAsksForTheFileAndReportsAFailure) {
    HttpServerFixture server;
    ASSERT_TRUE(server.running());
    // The title holds characters a file name cannot take; the file dialog is expected to propose
    // it stripped to "abc".
    Open("<html><head><title>a/b:c?</title></head><body><img src=\"" + server.Url("silent") +
         "\"></body></html>");
    // An address that is not a file URL gives a proposed name with no folder.
    host.address = "about:blank";
    PageSaveLimits limits;
    // Caps resource downloads at 3 seconds, so the picture on the silent address cannot hold the
    // save longer than that.
    limits.resource.totalTimeoutMs = 3000;
    TemporaryFolder target;
    CSaveHtmlWaitDlg wait;

    // Answering with no file cancels the file dialog, so the save ends with DialogCancelled.
    services.AnswerFile(std::nullopt);
    EXPECT_EQ(SaveWebPage(host, wait, nullptr, limits), SaveWebPageOutcome::DialogCancelled);
    ASSERT_EQ(services.fileDialogs.size(), 1u);
    const FileDialogRequest& request = services.fileDialogs[0];
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.initialName, CString("abc"));
    EXPECT_EQ(request.defaultExtension, CString("htm"));
    EXPECT_EQ(request.filter, Cp("文本文件 (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||"));
    EXPECT_TRUE(request.overwritePrompt);

    // A page from the disk is proposed in its own folder.
    host.address = "file:///home/u/saved%20pages/page.htm";
    // The %20 in the file URL is decoded, and the name from the title is placed in that folder:
    // "/home/u/saved pages/abc".
    services.AnswerFile(std::nullopt);
    EXPECT_EQ(SaveWebPage(host, wait, nullptr, limits), SaveWebPageOutcome::DialogCancelled);
    ASSERT_EQ(services.fileDialogs.size(), 2u);
    EXPECT_EQ(services.fileDialogs[1].initialName, CString("/home/u/saved pages/abc"));
    host.address = "about:blank";

    services.AnswerFile(CString(target / "abc.htm"));
    // The wait dialog handler does nothing, so the save runs to its end.
    services.HandleDialog([](QDialog&) {});
    EXPECT_EQ(SaveWebPage(host, wait, nullptr, limits), SaveWebPageOutcome::Saved);
    EXPECT_TRUE(std::filesystem::exists(target / "abc.htm"));
    EXPECT_TRUE(services.messageBoxes.empty());

    // Cancel: no page, no message.
    services.AnswerFile(CString(target / "cancelled.htm"));
    // Rejecting the wait dialog stops the save. This call passes no limits argument.
    services.HandleDialog([](QDialog& shown) { shown.reject(); });
    EXPECT_EQ(SaveWebPage(host, wait, nullptr), SaveWebPageOutcome::Stopped);
    EXPECT_FALSE(std::filesystem::exists(target / "cancelled.htm"));
    EXPECT_TRUE(services.messageBoxes.empty());

    // A folder standing at the target path makes the write fail. The command reports this in one
    // error box and leaves the folder in place.
    std::filesystem::create_directory(target / "taken.htm");
    services.AnswerFile(CString(target / "taken.htm"));
    services.HandleDialog([](QDialog&) {});
    services.AnswerMessageBox(IDOK);
    EXPECT_EQ(SaveWebPage(host, wait, nullptr, limits), SaveWebPageOutcome::Failed);
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text,
              Cp("保存网页失败!\n无法写入文件 " + std::string(target / "taken.htm") +
                 "：这是文件夹，不是文件 (Is a directory)"));
    EXPECT_EQ(services.messageBoxes[0].caption, Cp("错误"));
    EXPECT_EQ(services.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(std::filesystem::is_directory(target / "taken.htm"));
}

TEST_F(WebCommandsTest, RemarkCurrentWordOnOkOnly) {
    CRemarkSettingDialog styles(&manager);
    CDialogWordRemark dialog(&styles);
    Open("<p>say Apple now</p>");
    // The caret lies inside "Apple"; the dialog's field shows the word with its lookup form in
    // parentheses.
    Caret(6);
    EXPECT_TRUE(CanRemarkCurrentWord(engine));
    services.HandleDialog([](QDialog& shown) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(GetDlgItem(&shown, 1153))->text(), "Apple(apple)");
        shown.reject();
    });
    // Rejected, so the page text must stay as it was.
    RemarkCurrentWord(engine, dialog, nullptr);
    EXPECT_EQ(Text(), "say Apple now");

    services.HandleDialog([](QDialog& shown) { Press(shown, IDOK); });
    // Accepted this time, so the remark is pasted after the word.
    RemarkCurrentWord(engine, dialog, nullptr);
    EXPECT_EQ(Text(), "say Apple[n.apple] now");

    // The caret sits between two non-breaking spaces, with no word under it, so the command is
    // unavailable.
    Open("<p>a&nbsp;&nbsp;b</p>");
    Caret(2);
    EXPECT_FALSE(CanRemarkCurrentWord(engine));
}

TEST_F(WebCommandsTest, FindInWordListTakesOneTrimmedWord) {
    struct Case {
        int start, end; // the selection in "say Apple now\tthen\r\nend", a caret when equal
        bool editView;
        const char* found; // the word the pane is asked for, or null
    };
    // Traced over the text (0 = 's'): {3,10} selects " Apple ", which is trimmed to "Apple";
    // {14,19} ends after the line's last char and is trimmed to "then"; {10,18} "now\tthen" is
    // passed whole in the browse view but yields nothing in the edit view; {0,9} holds two words;
    // {14,22} reaches past the line break; {9,10} is a blank only.
    const Case cases[] = {
        {6, 6, false, "Apple"},       {3, 10, false, "Apple"}, {14, 19, false, "then"},
        {10, 18, false, "now\tthen"}, {10, 18, true, nullptr}, {0, 9, false, nullptr},
        {14, 22, false, nullptr},     {9, 10, false, nullptr},
    };
    Open("<pre>say Apple now\tthen\r\nend</pre>");
    for (const Case& c : cases) {
        TextRange range = *document->createBodyRange();
        range.setEndPoint(platform::html::EndPoint::EndToStart, range);
        range.moveEnd(platform::html::Unit::Character, c.end);
        range.moveStart(platform::html::Unit::Character, c.start);
        range.select();
        ListsPane pane;
        FindCurrentWordInLists(engine, &pane, c.editView);
        EXPECT_EQ(pane.found, c.found ? std::vector<CString>{c.found} : std::vector<CString>{})
            << c.start << "-" << c.end << " " << c.editView;
    }
    // Called with a null pane so the test checks that the call returns.
    FindCurrentWordInLists(engine, nullptr, false);
}

TEST_F(WebCommandsTest, AddToDictionaryTakesTheCurrentWordAlsoWhenEmpty) {
    TestApplication application(manager);
    Open("<p>say Apple&nbsp;&nbsp;now</p>");
    Caret(5);
    // Caret 5 is inside "Apple"; caret 10 lies between the two non-breaking spaces, where there is
    // no word, yet an empty string is still queued.
    AddCurrentWordToDictionary(engine, application);
    Caret(10);
    AddCurrentWordToDictionary(engine, application);
    EXPECT_EQ(application.queued, (std::vector<CString>{"Apple", ""}));
}

TEST_F(WebCommandsTest, DeleteRemarksPresetsTheScopeAndRunsEitherBranch) {
    CDlgDelRemarkNavigation toolbox;
    using web_test::Remark;
    // Each Remark call adds a remark that reads in brackets, as "[x]"; "[d]" is the page's own
    // text and must survive every deletion.
    Open("<p>a " + Remark("x") + " <u>b</u>ee " + Remark("y") + " c " + Remark("z") + " [d]</p>");
    Select(u"[x]");
    // With a selection over a remark, the dialog opens with one scope choice checked; with a
    // caret, below, the other is checked.
    services.HandleDialog([](QDialog& shown) {
        EXPECT_TRUE(Checked(shown, 1177));
        EXPECT_FALSE(Checked(shown, 1176));
        Press(shown, 1175);
    });
    // Only the selected remark goes, and the toolbox stays hidden after this branch.
    DeleteRemarks(engine, toolbox, removal, nullptr);
    EXPECT_EQ(Text(), "a bee [y] c [z] [d]");
    EXPECT_FALSE(toolbox.isVisible());

    Caret(1);
    services.HandleDialog([](QDialog& shown) {
        EXPECT_TRUE(Checked(shown, 1176));
        Press(shown, 1174);
    });
    // This branch opens the toolbox over the whole document and selects the first remark after the
    // caret, which is "[y]" now that "[x]" is gone.
    DeleteRemarks(engine, toolbox, removal, nullptr);
    EXPECT_TRUE(toolbox.isVisible());
    EXPECT_EQ(toolbox.m_bWholeDocument, 1);
    EXPECT_EQ(platform::Utf16ToUtf8(document->createSelectionRange()->text()), "[y]");

    WebRemarkNavigation navigation(engine, removal);
    // Deleting the current remark moves the selection on to the next one, "[z]".
    EXPECT_TRUE(navigation.DeleteCurrentRemark(toolbox));
    EXPECT_EQ(platform::Utf16ToUtf8(document->createSelectionRange()->text()), "[z]");
    // Returns false once no remark is left in scope to show. After this, no "<u>" is left in the
    // body, including the one written in the page source.
    EXPECT_FALSE(navigation.DeleteAllRemarksInScope(toolbox));
    EXPECT_EQ(Text(), "a bee c [d]");
    EXPECT_EQ(platform::Utf16ToUtf8(document->body()->innerHTML()).find("<u>"), std::string::npos);
}

// "删除全部", from the deletion dialog and from the toolbox, runs under the view's removal wait
// dialog, shown before anything is removed; its stop button stops it, and what was not deleted
// yet stays (stopped at once: everything).
TEST_F(WebCommandsTest, DeletingAllRunsUnderTheRemovalWaitDialog) {
    struct Case {
        bool fromToolbox;
        bool stop;
        const char* left;
    };
    using web_test::Remark;
    for (const Case& c : {Case{false, false, "a b c"}, Case{true, false, "a b c"},
                          Case{false, true, "a [x] b [y] c"}}) {
        bool remarking = false;
        // The test expects remarking to be true while the wait dialog is visible and false once
        // the deletion returns.
        remark::RemovalWait wait(nullptr, &remarking);
        CDlgDelRemarkNavigation toolbox;
        toolbox.Create();
        WebRemarkNavigation navigation(engine, wait);
        toolbox.SetTargetFinder([&navigation]() -> RemarkNavigationTarget* { return &navigation; });
        Open("<p>a " + Remark("x") + " b " + Remark("y") + " c</p>");
        const std::string before = Text();
        bool shownBeforeRemoval = false;
        bool busy = false;
        // A zero-interval timer fires on each pass of the event loop while the dialogs run. It
        // records whether the wait dialog was visible before any text changed, and in the stopping
        // case it presses stop at once.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (wait.Dialog().isVisible()) {
                busy = remarking;
                shownBeforeRemoval = shownBeforeRemoval || Text() == before;
                if (c.stop) {
                    Press(wait.Dialog(), IDOK); // "停止删除"
                }
            }
        });
        watch.start(0);
        if (c.fromToolbox) {
            services.HandleDialog([](QDialog& shown) { Press(shown, 1174); });
            DeleteRemarks(engine, toolbox, wait, nullptr);
            Press(toolbox, 1179); // the toolbox's "删除全部"
        } else {
            services.HandleDialog([](QDialog& shown) { Press(shown, 1175); });
            DeleteRemarks(engine, toolbox, wait, nullptr);
        }
        watch.stop();
        EXPECT_EQ(Text(), c.left) << c.fromToolbox << c.stop;
        EXPECT_TRUE(shownBeforeRemoval) << c.fromToolbox << c.stop;
        EXPECT_TRUE(busy);
        EXPECT_FALSE(remarking);
        EXPECT_FALSE(wait.Dialog().isVisible());
        EXPECT_EQ(wait.Dialog().windowTitle(), QString::fromUtf8("正在删除标注..."));
        EXPECT_EQ(GetDlgItem(&wait.Dialog(), IDOK)->property("text").toString(),
                  QString::fromUtf8("停止删除"));
        toolbox.ShowOrHide(false);
    }
}

} // namespace
