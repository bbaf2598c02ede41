/*
 * Exercises the web edit view, its search on the page's model, and its formatting-command table.
 * EditViewTest writes a page into a temporary folder, opens it into a CMyHtmlEditDoc and
 * CMyHtmlEditView, optionally inside a child window that holds font boxes, and waits for the
 * page's first model snapshot. The tests then switch browse mode off, select text with a page
 * script, and run commands. Each test checks the live page's HTML, the refreshed states, the
 * document's modified flag, the saved bytes or the find dialog. Select ends with Sync, so
 * RefreshStates and GetStates see the new selection. ModelSearchTest drives ModelSearch directly
 * on a parsed Document, and the EditCommandsTest cases check id lookup and CSS value parsing.
 */
#include "platform/base/files/WholeFile.h"
#include "platform/html/TextRange.h"
#include "platform/ui/dialogs/FindReplaceDialog.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebViewRules.h"
#include "seams/CommandIds.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/web/WebViewTestSupport.h"
#include "web/views/EditCommands.h"
#include "web/views/ModelSearch.h"
#include "web/views/MyHtmlEditDoc.h"
#include "web/views/MyHtmlEditView.h"
#include "web/views/ViewPage.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using namespace program_ids;
using namespace web_views_test;
using platform::html::Document;
using platform::html::TextRange;
using web_test::Cp;

namespace {

// An edit view of a document opened from a file, as the web template opens it in edit mode.
class EditViewTest : public WebViewTest {
protected:
    // Opens the file in a new edit view (inside the frame when given) and waits for its page's
    // model.
    void Open(const std::filesystem::path& file, QWidget* parent = nullptr) {
        app.m_bWebEditMode = true;
        document = new CMyHtmlEditDoc(app);
        ASSERT_TRUE(document->OnOpenDocument(CString(file.string())));
        document->SetPathName(CString(file.string()), false);
        view = std::make_unique<CMyHtmlEditView>(app);
        CCreateContext context;
        context.m_pCurrentDoc = document;
        // The creation context names the document, so the view is tied to it from creation; the
        // document is not deleted by the fixture.
        view->Create(parent, &context);
        Show(*view);
        // The analyser pane reads the view's page as its web-page source before the first update,
        // so it is ready when the model arrives.
        pane.SetSource(SourceKind::WebPage, true, view.get(), &frame);
        // The analyser below the view is one of the document's views, as in a document window.
        document->AddView(&pane);
        // The spy is made before OnInitialUpdate, so a snapshot taken during that call is still
        // counted.
        QSignalSpy snapshot(&view->GetPage().mirror(), &platform::webhost::LivePage::snapshotTaken);
        view->OnInitialUpdate();
        // Waits up to 15 seconds for the first snapshot; an ASSERT here returns from Open only.
        ASSERT_TRUE(snapshot.wait(15000)) << "no model of the page";
    }

    // Binary mode writes the bytes unchanged, and the temporary stream is closed at the end of the
    // statement, so the file is complete before its path is returned.
    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = folder.Path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Selects the text in the page (from its start through the end of the second text, when
    // given) and waits until the model has the selection.
    void Select(const char* text, const char* through = nullptr) {
        // As a reader selects with the mouse: the page's window is activated and the page takes
        // the focus. Its first focus puts a caret at the start of an editable page, over a
        // selection made before it; the focus the view took before its page was shown can be lost.
        view->activateWindow();
        view->setFocus();
        // Polls the page itself, because a selection made before the page has the focus would be
        // replaced by the first-focus caret.
        ASSERT_TRUE(ProcessEventsUntil([this] {
            return RunPageScript(view->GetPage(), QStringLiteral("document.hasFocus()")).toBool();
        })) << "the page never had the focus";
        // With no second text both entries are the same, so the range covers just the first
        // occurrence: Select("old") selects characters 1 to 4 of the text node "bold".
        const QJsonArray texts{QString::fromUtf8(text),
                               QString::fromUtf8(through != nullptr ? through : text)};
        // The two texts go in as JSON, and the array's brackets are cut off, so they arrive as two
        // escaped string arguments, for example "old","old". If either text is missing, the script
        // returns and the old selection stays.
        RunPageScript(
            view->GetPage(),
            QStringLiteral("(function (first, last) {"
                           "  function find(t) { var w = document.createTreeWalker(document.body,"
                           "      NodeFilter.SHOW_TEXT); var n;"
                           "    while ((n = w.nextNode())) { var i = n.data.indexOf(t);"
                           "      if (i >= 0) { return [n, i]; } } return null; }"
                           "  var a = find(first), b = find(last); if (!a || !b) { return; }"
                           "  var r = document.createRange(); r.setStart(a[0], a[1]);"
                           "  r.setEnd(b[0], b[1] + last.length);"
                           "  getSelection().removeAllRanges(); getSelection().addRange(r); })(%1)")
                .arg(QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1)));
        // Waits for the model, because RefreshStates reads the model and not the live page.
        Sync(*view);
    }

    // Reads the live page's HTML, which can run ahead of the model until the next Sync.
    QString BodyHtml() {
        return RunPageScript(view->GetPage(), QStringLiteral("document.body.innerHTML")).toString();
    }

    // Opens the file in a document window whose format bar has the font boxes: a face list and
    // the sizes as the window fills them.
    void OpenInWindow(const std::filesystem::path& file) {
        // Created before the view, and destroyed after it because members are destroyed in reverse
        // order of declaration.
        window = std::make_unique<CMDIChildWnd>();
        nameBox = new QComboBox(window.get());
        nameBox->setObjectName(QStringLiteral("32652"));
        nameBox->setEditable(true);
        // Only these two faces are listed; the test pages also use "Unlisted" and "Verd" to reach
        // the not-found and prefix cases.
        nameBox->addItems({QStringLiteral("Courier New"), QStringLiteral("Verdana")});
        sizeBox = new QComboBox(window.get());
        sizeBox->setObjectName(QStringLiteral("32653"));
        sizeBox->setEditable(true);
        // Fills levels 1 to 7 with their names; the tests expect, for example, level 3 to read "3
        // (12pt)" and level 5 to read "5 (18pt)".
        for (int size = 1; size <= 7; ++size) {
            sizeBox->addItem(ToQString(platform::webhost::FontSizeName(size)));
        }
        window->resize(800, 600);
        window->show();
        // The view is created as a child of the window that holds the boxes.
        Open(file, window.get());
    }

    template <class Control>
    static Control* DialogControl(int id) {
        return qobject_cast<Control*>(GetDlgItem(CFindReplaceDialog::Instance(), id));
    }

    std::unique_ptr<CMDIChildWnd> window; // before the view: it outlives it
    QComboBox* nameBox = nullptr;
    QComboBox* sizeBox = nullptr;
    CMyHtmlEditDoc* document = nullptr; // deleted with its view
    std::unique_ptr<CMyHtmlEditView> view;
};

TEST_F(EditViewTest, TheOpenedPageIsReadOnlyUntilBrowseModeIsSwitchedOff) {
    Open(WriteFile("page.htm", "<html><head><title>Notes</title></head>"
                               "<body><p>plain <b>bold</b></p></body></html>"));
    // The title is polled for up to 30 seconds; it is the page's title after the prefix "网页编辑:",
    // converted to the code page.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return document->GetTitle() == Cp("网页编辑:Notes"); }, 30000))
        << "title " << web_test::U8(document->GetTitle());
    // A freshly opened page is in browse mode: bold is disabled and the browse-mode item is
    // checked.
    EXPECT_FALSE(UpdateOf(*view, ID_FORMAT_BOLD).enabled);
    EXPECT_EQ(UpdateOf(*view, ID_TOGGLE_BROWSE_MODE).check, 1);

    view->OnToggleBrowseMode();
    // States are read only after a successful refresh; without it, GetStates still holds the
    // values from before the toggle.
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_TRUE(view->GetStates().designMode);
    EXPECT_TRUE(UpdateOf(*view, ID_FORMAT_BOLD).enabled);
    EXPECT_EQ(UpdateOf(*view, ID_TOGGLE_BROWSE_MODE).check, 0);

    // The caret in bold text checks the bold button.
    Select("old");
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_EQ(UpdateOf(*view, ID_FORMAT_BOLD).check, 1);
    Select("plain");
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_EQ(UpdateOf(*view, ID_FORMAT_BOLD).check, 0);

    // Toggling again returns to browse mode and disables formatting once more.
    view->OnToggleBrowseMode();
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_FALSE(view->GetStates().designMode);
    EXPECT_FALSE(UpdateOf(*view, ID_FORMAT_BOLD).enabled);
}

// The first page opens for reading at the zoom option (5 counts as 4); a later page opens for
// editing at the zoom the view has.
TEST_F(EditViewTest, LaterPagesOpenForEditingAndKeepTheZoom) {
    // The zoom option is 5, which is expected to act as level 4 for the first page.
    manager.EditOptions().HtmlFontSize = 5;
    Open(WriteFile("first.htm", "<p>first</p>"));
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_FALSE(view->GetStates().designMode);
    EXPECT_DOUBLE_EQ(view->GetPage().zoomFactor(), platform::webhost::ZoomFactorOfLevel(4));

    // The view's zoom is changed by hand, so the second page can show whether it keeps the zoom or
    // resets it.
    view->GetPage().setZoomFactor(platform::webhost::ZoomFactorOfLevel(1));
    // The spy is made before Navigate, so the second page's snapshot is not missed.
    QSignalSpy snapshot(&view->GetPage().mirror(), &platform::webhost::LivePage::snapshotTaken);
    view->Navigate(CString(WriteFile("second.htm", "<p>second</p>").string()));
    ASSERT_TRUE(snapshot.wait(15000)) << "no model of the second page";
    // Design mode can be applied after the snapshot, so it is polled for up to 10 seconds.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return view->RefreshStates() && view->GetStates().designMode; }, 10000))
        << "the second page is not in design mode";
    EXPECT_EQ(view->m_bDesignMode, 1);
    EXPECT_DOUBLE_EQ(view->GetPage().zoomFactor(), platform::webhost::ZoomFactorOfLevel(1));
}

TEST_F(EditViewTest, FormattingCommandsEditThePageAndMarkTheDocumentModified) {
    Open(WriteFile("page.htm", "<p>H2O and x2</p>"));
    view->OnToggleBrowseMode();
    // Switching browse mode off is not an edit by itself.
    EXPECT_FALSE(document->IsModified());

    // 32614 reads "下标": it sets subscript, as the rich-text view does.
    Select("2O");
    Select("2");
    // Subscript wraps only the selected "2", so the body reads H<sub>2</sub>O.
    view->OnFormatCommand(ID_SUBSCRIPT);
    EXPECT_TRUE(BodyHtml().contains(QStringLiteral("H<sub>2</sub>O")));

    Select("x2");
    // The size is given as the box's text, and "5 (18pt)" is expected to set level 5.
    view->OnFontSize(CString("5 (18pt)"));
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_EQ(view->GetStates().fontSize, 5);
    // The colour answer is queued before OnFontColor asks for it.
    services.AnswerColor(RGB(255, 0, 0));
    view->OnFontColor();
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_EQ(view->GetStates().foreColor, RGB(255, 0, 0));
    // The size is expected to appear as a size attribute in the HTML.
    EXPECT_TRUE(BodyHtml().contains(QStringLiteral("size=\"5\"")));
    EXPECT_TRUE(document->IsModified());

    // A link asks for its address.
    Select("and");
    // The address is queued before the command asks for it.
    services.AnswerText(CString("https://example.test/"));
    // 32606 is the createLink entry in the command table tested below; it asks exactly one text
    // question.
    view->OnFormatCommand(32606);
    ASSERT_EQ(services.textQuestions.size(), 1u);
    EXPECT_EQ(services.textQuestions[0].caption, Cp("插入超链接"));
    EXPECT_TRUE(BodyHtml().contains(QStringLiteral("<a href=\"https://example.test/\">and</a>")))
        << BodyHtml().toStdString();

    // The model has every edit before the next command.
    Sync(*view);
    // Formatting adds tags only, so the model's body text equals the original text.
    EXPECT_EQ(view->GetHost().GetDocument()->bodyText(), u"H2O and x2")
        << BodyHtml().toStdString() << "\n"
        << platform::Utf16ToUtf8(view->GetHost().GetDocument()->serialize());
}

TEST_F(EditViewTest, AnAnnotationLeavesTheDocumentUnmodified) {
    Open(WriteFile("page.htm", "<p>An apple a day.</p>"));
    view->OnToggleBrowseMode();
    ASSERT_TRUE(view->RefreshStates());
    web_test::TestMonitor monitor;
    // The fixture's remark groups are installed before annotating.
    app.m_remarkGroups = groups;
    // The remarks add bracketed text to the page, yet the document must stay unmodified.
    view->GetEngine().RemarkSource(false, monitor);
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_TRUE(PageText(*view).contains(QStringLiteral("apple")));
    EXPECT_TRUE(PageText(*view).contains(QStringLiteral("[")));
    EXPECT_FALSE(document->IsModified());
}

TEST_F(EditViewTest, SavingWritesTheEditedPageInTheCodePage) {
    // The page holds a two-byte, a three-byte and a four-byte UTF-8 character, to test conversion
    // into the code page.
    const std::filesystem::path path = WriteFile(
        "page.htm", "<html><head><meta charset=\"utf-8\"><title>t</title></head>"
                    "<body><p>caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80</p></body></html>");
    Open(path);
    view->OnToggleBrowseMode();
    Select("caf");
    view->ExecCommand("bold");
    // Saves to the opened path without asking for a name.
    ASSERT_TRUE(document->DoFileSave());
    std::string saved;
    ASSERT_TRUE(platform::ReadWholeFile(CString(path.string()), saved).IsOk());
    EXPECT_NE(saved.find("<b>caf</b>"), std::string::npos) << saved;
    // The meta charset is rewritten to gbk, matching the bytes that are written.
    EXPECT_NE(saved.find("<head><meta charset=\"gbk\"><title>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\xD6\xD0"), std::string::npos) << "中 in code page 936";
    // The four-byte character has no code-page form, so it is written as a numeric character
    // reference.
    EXPECT_NE(saved.find("&#128512;"), std::string::npos) << "a character outside the code page";
    // A successful save clears the modified flag.
    EXPECT_FALSE(document->IsModified());

    // A file that cannot be written (a folder took its place): the message with the file and the
    // reason, still modified.
    Select("caf");
    // A second edit makes the document modified again before the failing save.
    view->ExecCommand("italic");
    ASSERT_TRUE(view->RefreshStates());
    std::filesystem::remove(path);
    // A folder with the file's name makes the write fail.
    std::filesystem::create_directory(path);
    // The message box's answer is queued before the save shows it.
    services.AnswerMessageBox(IDOK);
    EXPECT_FALSE(document->DoFileSave());
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text, Cp("保存网页失败!\n无法写入文件 " + path.string() +
                                                "：这是文件夹，不是文件 (Is a directory)"));
    // A failed save leaves the document modified.
    EXPECT_TRUE(document->IsModified());
}

TEST_F(EditViewTest, SaveAsShowsTheNewFileAsTheAddress) {
    const std::filesystem::path old = WriteFile("old.htm", "<p>page</p>");
    Open(old);
    const QString oldAddress = QUrl::fromLocalFile(QString::fromStdString(old)).toString();
    // After opening, the address box shows the file's URL.
    ASSERT_TRUE(ProcessEventsUntil([&] { return app.address.currentText() == oldAddress; }))
        << app.address.currentText().toStdString();

    const std::filesystem::path renamed = folder.Path() / "new.htm";
    // DoSave with an empty name asks for a file, and the queued answer supplies new.htm.
    services.AnswerFile(CString(renamed.string()));
    ASSERT_TRUE(document->DoSave(CString()));
    ASSERT_TRUE(std::filesystem::exists(renamed));
    const QString newAddress = QUrl::fromLocalFile(QString::fromStdString(renamed)).toString();
    // The title, the address box and the view's location all move to the new file.
    EXPECT_EQ(document->GetTitle(), CString("new.htm"));
    EXPECT_EQ(app.address.currentText(), newAddress);
    EXPECT_EQ(ToQString(view->GetLocationURL()), newAddress);

    // Another page shows its own address.
    const std::filesystem::path other = WriteFile("other.htm", "<p>other</p>");
    // Waits for loadFinished rather than a snapshot, since only the location is checked.
    QSignalSpy loaded(&view->GetPage(), &QWebEnginePage::loadFinished);
    view->Navigate(CString(other.string()));
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_EQ(ToQString(view->GetLocationURL()),
              QUrl::fromLocalFile(QString::fromStdString(other)).toString());
}

TEST_F(EditViewTest, AnArchiveIsSavedAsAPageOfItsOwn) {
    // A single-part multipart/related archive with the boundary "b" and one HTML part.
    const std::string archive = "MIME-Version: 1.0\r\n"
                                "Content-Type: multipart/related; boundary=\"b\"\r\n\r\n"
                                "--b\r\nContent-Type: text/html\r\n"
                                "Content-Location: http://example.test/\r\n\r\n"
                                "<html><body><p>archived page</p></body></html>\r\n--b--\r\n";
    const std::filesystem::path path = WriteFile("page.mht", archive);
    Open(path);
    const std::filesystem::path page = folder.Path() / "page.htm";
    services.AnswerFile(CString(page.string()));
    // Saving the archive asks for a file: one dialog, proposing page.htm beside it.
    ASSERT_TRUE(document->DoFileSave());
    ASSERT_EQ(services.fileDialogs.size(), 1u);
    EXPECT_EQ(services.fileDialogs[0].initialName, CString((folder.Path() / "page.htm").string()));
    std::string kept;
    ASSERT_TRUE(platform::ReadWholeFile(CString(path.string()), kept).IsOk());
    // The archive is left byte for byte as it was.
    EXPECT_EQ(kept, archive);
    std::string written;
    ASSERT_TRUE(platform::ReadWholeFile(CString(page.string()), written).IsOk());
    EXPECT_NE(written.find("archived page"), std::string::npos);
    // The document now points at the written page, so later saves go there.
    EXPECT_EQ(document->GetPathName(), CString(page.string()));
}

TEST_F(EditViewTest, TheFontBoxesFollowTheSelection) {
    OpenInWindow(WriteFile("page.htm",
                           "<p style=\"font-family: Verdana\"><font size=5>large</font> middle "
                           "<font face=\"Courier New\">fixed</font> <font face=Unlisted>odd</font> "
                           "<font face=Verd>short</font></p>"));
    // The boxes work in design mode only.
    ASSERT_TRUE(view->RefreshStates());
    // In browse mode both boxes are disabled.
    EXPECT_FALSE(nameBox->isEnabled());
    EXPECT_FALSE(sizeBox->isEnabled());
    view->OnToggleBrowseMode();
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_TRUE(nameBox->isEnabled());
    EXPECT_TRUE(sizeBox->isEnabled());
    // Each case starts from the boxes the case before left: a face not in the list leaves the
    // name box as it is, a name is found by the start of an item.
    struct Case {
        // The start text of the selection.
        const char* selected;
        const char* through; // the selection's end, when another text
        // The expected name box text.
        const char* face;
        // The expected size box text; "" means no item is current.
        const char* size;
    } cases[] = {
        {"large", nullptr, "Verdana", "5 (18pt)"},
        {"middle", nullptr, "Verdana", "3 (12pt)"},
        {"fixed", nullptr, "Courier New", "3 (12pt)"},
        {"odd", nullptr, "Courier New", "3 (12pt)"},
        {"short", nullptr, "Verdana", "3 (12pt)"},
        // Sizes 5 and 3: no size.
        {"ge", "mid", "Verdana", ""},
        // Verdana and Courier New: no face, the box as it was.
        {"fixed", nullptr, "Courier New", "3 (12pt)"},
        {"middle", "fix", "Courier New", "3 (12pt)"},
    };
    // The expected values trace the cases: "middle" inherits Verdana and the default size 3. "odd"
    // has an unlisted face, so the box keeps "Courier New". "Verd" matches the start of "Verdana".
    // A span over sizes 5 and 3 leaves no size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        Select(c.selected, c.through);
        ASSERT_TRUE(view->RefreshStates());
        EXPECT_EQ(nameBox->currentText(), QString::fromUtf8(c.face));
        EXPECT_EQ(sizeBox->currentText(), QString::fromUtf8(c.size));
        // For "", findText returns -1, so the size box must have no current item at all.
        EXPECT_EQ(sizeBox->currentIndex(), sizeBox->findText(QString::fromUtf8(c.size)));
    }

    // A size chosen in the box is set on the selection.
    Select("large");
    // Emitting the signal acts as if a user had picked the item.
    emit sizeBox->textActivated(QStringLiteral("3 (12pt)"));
    ASSERT_TRUE(view->RefreshStates());
    EXPECT_EQ(view->GetStates().fontSize, 3);
    EXPECT_EQ(sizeBox->currentText(), QStringLiteral("3 (12pt)"));
}

TEST_F(EditViewTest, ASecondReplaceLeavesTheOpenDialogAsItStands) {
    Open(WriteFile("page.htm", "<p>one two one three one</p>"));
    view->OnToggleBrowseMode();
    Select("two");
    view->OnEditReplace();
    CFindReplaceDialog* dialog = CFindReplaceDialog::Instance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->IsReplaceMode());
    // Replace starts with the selected text "two" in item 1152.
    EXPECT_EQ(DialogControl<QLineEdit>(1152)->text(), QStringLiteral("two"));

    DialogControl<QLineEdit>(1152)->setText(QStringLiteral("one"));
    // OK searches for "one" from the selection "two", selecting the second "one".
    DialogControl<QPushButton>(IDOK)->click();
    DialogControl<QLineEdit>(1153)->setText(QStringLiteral("1"));

    // Nothing changes: the same dialog, the typed texts, the search where it stands.
    view->OnEditReplace();
    EXPECT_EQ(CFindReplaceDialog::Instance(), dialog);
    EXPECT_EQ(DialogControl<QLineEdit>(1152)->text(), QStringLiteral("one"));
    EXPECT_EQ(DialogControl<QLineEdit>(1153)->text(), QStringLiteral("1"));
    EXPECT_FALSE(document->IsModified());
    // Button 1024 replaces the selected second "one" with "1" and then selects the next "one".
    DialogControl<QPushButton>(1024)->click();
    Sync(*view);
    EXPECT_EQ(PageText(*view), QStringLiteral("one two 1 three one"));
    EXPECT_EQ(view->GetPage().selectedText(), QStringLiteral("one"));
    EXPECT_TRUE(document->IsModified()) << "a replacement is an edit";
    dialog->hide();
}

TEST_F(EditViewTest, ReplaceAllEditsThePageAndEndsTheDialog) {
    struct Case {
        const char* find;
        const char* page; // after replacing by "b"
        bool modified;
    } cases[] = {
        {"a", "b bb c", true},
        {"x", "a aa c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        // Each case opens a fresh page; reassigning the view destroys the previous one.
        Open(WriteFile("page.htm", "<p>a aa c</p>"));
        view->OnToggleBrowseMode();
        view->OnEditReplace();
        CFindReplaceDialog* dialog = CFindReplaceDialog::Instance();
        ASSERT_NE(dialog, nullptr);
        DialogControl<QLineEdit>(1152)->setText(QString::fromUtf8(c.find));
        DialogControl<QLineEdit>(1153)->setText(QStringLiteral("b"));
        // Button 1025 replaces every match. For "a" the page becomes "b bb c" and is modified. For
        // "x" nothing matches, so the page is unchanged and unmodified. Either way the dialog
        // hides.
        DialogControl<QPushButton>(1025)->click();
        Sync(*view);
        EXPECT_EQ(PageText(*view), QString::fromUtf8(c.page));
        EXPECT_EQ(document->IsModified(), c.modified);
        EXPECT_FALSE(dialog->isVisible());
    }
}

// The one find dialog of the program, open for finding in this page or for another document,
// becomes this page's replace dialog.
TEST_F(EditViewTest, ReplaceTakesOverTheFindDialog) {
    Open(WriteFile("page.htm", "<p>one two one</p>"));
    view->OnToggleBrowseMode();
    QObject otherDocument;
    // A separate model with its own search, so the dialog can be opened for another document.
    web_test::TestHost otherPage(Document::parse(u"<p>x</p>"));
    ModelSearch otherSearch(otherPage);
    struct Case {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"find in this page", [this] { view->OnEditFind(); }},
        {"replace in another document",
         [&] { CFindReplaceDialog::Show(nullptr, &otherDocument, &otherSearch, true, "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select("two");
        c.open();
        view->OnEditReplace();
        CFindReplaceDialog* dialog = CFindReplaceDialog::Instance();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsReplaceMode());
        // Whatever held the dialog before, replace takes this page's selection "two" into item
        // 1152.
        EXPECT_EQ(DialogControl<QLineEdit>(1152)->text(), QStringLiteral("two"));
        DialogControl<QLineEdit>(1152)->setText(QStringLiteral("one"));
        DialogControl<QPushButton>(IDOK)->click();
        Sync(*view);
        // Selecting "one" in this page shows the dialog now searches here, not in the other model.
        EXPECT_EQ(view->GetPage().selectedText(), QStringLiteral("one"));
        dialog->hide();
    }
}

// Find and replace run on the page's model.
class ModelSearchTest : public ::testing::Test {
protected:
    void Open(const char16_t* html) {
        document = Document::parse(html);
        // The host must hold the document before searching; search is declared last, so it is
        // built after the host.
        host.SetDocument(document);
    }
    std::u16string Selected() {
        std::optional<TextRange> selection = document->createSelectionRange();
        // No selection gives an empty string.
        return selection ? selection->text() : std::u16string();
    }

    web_test::TestHost host;
    std::shared_ptr<Document> document;
    ModelSearch search{host};
};

TEST_F(ModelSearchTest, ReplaceAll) {
    struct Case {
        const char16_t* page;
        bool wholeWord;
        const char16_t* result;
        int count;
    } cases[] = {
        {u"<p>aaa</p>", false, u"bbb", 3},
        {u"<p>a aa</p>", true, u"b aa", 1},
        {u"<p>A <i>a</i></p>", false, u"b b", 2},
        {u"<p>none</p>", false, u"none", 0},
    };
    // Each case re-parses into the same host. A match is found inside other matches' neighbours
    // ("aaa" gives 3), case-insensitively by default, and across elements ("A <i>a</i>" gives 2).
    // Whole-word matching skips the "a"s inside "aa".
    for (const Case& c : cases) {
        Open(c.page);
        platform::SearchOptions options;
        options.wholeWord = c.wholeWord;
        EXPECT_EQ(search.ReplaceAll(u"a", u"b", options, nullptr), c.count);
        EXPECT_EQ(document->bodyText(), c.result);
    }
}

TEST_F(ModelSearchTest, FindNextWrapsToTheTopAndAMissLeavesTheSelection) {
    Open(u"<p>one two one three</p>");
    platform::SearchOptions options;
    // The first two finds select the first and second "one".
    ASSERT_TRUE(search.FindNext(u"one", options));
    ASSERT_TRUE(search.FindNext(u"one", options));
    std::optional<TextRange> second = document->createSelectionRange();
    // The third find passes the end and wraps to the first "one", which lies outside the second
    // match.
    ASSERT_TRUE(search.FindNext(u"one", options));
    std::optional<TextRange> wrapped = document->createSelectionRange();
    EXPECT_EQ(Selected(), u"one");
    EXPECT_FALSE(second->inRange(*wrapped));

    // A miss returns false and leaves both the selection and the text unchanged.
    EXPECT_FALSE(search.FindNext(u"four", options));
    EXPECT_EQ(Selected(), u"one");
    EXPECT_EQ(document->bodyText(), u"one two one three");

    // Replace changes only a selection that is the text.
    EXPECT_TRUE(search.ReplaceSelection(u"ONE", u"1", options));
    EXPECT_EQ(document->bodyText(), u"1 two one three");
    options.matchCase = true;
    ASSERT_TRUE(search.FindNext(u"one", options));
    // With matchCase, the selected "one" differs from "ONE", so nothing is replaced and false is
    // returned.
    EXPECT_FALSE(search.ReplaceSelection(u"ONE", u"1", options));
    // The search flushed its changes to the host at least once.
    EXPECT_GT(host.flushes, 0);
}

TEST(EditCommandsTest, FormattingIdsRunTheirCommands) {
    struct Case {
        UINT id;
        const char* name;
        // Whether the command reports an on/off state for its button.
        bool latched;
    } cases[] = {
        {32600, "underline", true},   {32602, "bold", true},         {32606, "createLink", false},
        {32609, "indent", false},     {32612, "insertImage", false}, {32614, "subscript", true},
        {32615, "superscript", true},
    };
    for (const Case& c : cases) {
        const web::FormatCommand* command = web::FindFormatCommand(c.id);
        ASSERT_NE(command, nullptr) << c.id;
        EXPECT_STREQ(command->name, c.name);
        EXPECT_EQ(command->showsLatchedState, c.latched);
    }
    // Ids between and after the table's entries have no command.
    for (UINT id : {32607u, 32613u, 32616u, 32650u}) {
        EXPECT_EQ(web::FindFormatCommand(id), nullptr) << id;
    }
}

TEST(EditCommandsTest, PageValues) {
    // Alpha is dropped, short hex is doubled per digit, components above 255 are rejected, and
    // colour names are not parsed.
    EXPECT_EQ(web::ParseCssColor("rgb(255, 0, 0)"), RGB(255, 0, 0));
    EXPECT_EQ(web::ParseCssColor("rgba(1, 2, 3, 0.5)"), RGB(1, 2, 3));
    EXPECT_EQ(web::ParseCssColor("#70ada9"), RGB(0x70, 0xAD, 0xA9));
    EXPECT_EQ(web::ParseCssColor("#f00"), RGB(255, 0, 0));
    EXPECT_EQ(web::ParseCssColor("rgb(256, 0, 0)"), std::nullopt);
    EXPECT_EQ(web::ParseCssColor("red"), std::nullopt);
    // Quotes are stripped and the remaining families after the first comma are dropped.
    EXPECT_EQ(web::FirstFontFamily(CString("\"Times New Roman\", serif")),
              CString("Times New Roman"));
    EXPECT_EQ(web::FirstFontFamily(CString("Arial")), CString("Arial"));
}

} // namespace
