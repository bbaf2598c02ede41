/*
 * Tests how the fixture application creates, opens, shows, saves and closes documents: numbering
 * of new documents, reuse of an already open path, template matching by extension, failure when a
 * registered class is missing, the save question on closing, save-as, several frames on one
 * document, the open dialog's filter and closing the main frame. Each test drives the application
 * or its commands and then checks the template's document list, the workspace's sub-windows and
 * tabs, the message boxes and file dialogs recorded by services_, and the TestDocument::destroyed
 * counter.
 */
#include "platform/base/files/Path.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/RecentFileList.h"
#include "platform/ui/commands/CmdTarget.h"
#include "platform/ui/text/FrameworkText.h"
#include "platform/ui/text/ShownName.h"
#include "platform/ui/text/WidgetText.h"
#include "tests/platform/ui/DocViewFixture.h"
#include "tests/support/ui/EventWait.h"

#include <QApplication>
#include <QMdiArea>
#include <QTabBar>

namespace docview_test {
namespace {

class DocumentTest : public DocViewFixture {
protected:
    // Closes the frame as its close box does and lets the closed frame go.
    static void CloseBox(CMDIChildWnd* frame) {
        // Posted deferred deletions are carried out at once, so the checks that follow already see
        // the closed frame and its document gone.
        frame->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Zero when the workspace has no tab bar.
    int Tabs() const {
        const QTabBar* tabs = Workspace()->findChild<QTabBar*>();
        return tabs != nullptr ? tabs->count() : 0;
    }
};

// Each new document takes the template's default name plus a running number, 1 then 2, and the
// newest frame is active.
TEST_F(DocumentTest, NewDocumentsAreNumberedAndEachGetsItsTab) {
    app_->OnFileNew();
    app_->OnFileNew();
    const std::vector<CDocument*>& documents = textTemplate_->GetDocuments();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0]->GetTitle(), "Ruvo Vedazuru1");
    EXPECT_EQ(documents[1]->GetTitle(), "Ruvo Vedazuru2");
    EXPECT_EQ(Workspace()->subWindowList().size(), 2);
    EXPECT_EQ(Tabs(), 2);
    EXPECT_EQ(frame_->MDIGetActive()->windowTitle(), QStringLiteral("Ruvo Vedazuru2"));
    // Each view had its initial update once.
    EXPECT_EQ(ActiveView()->initialUpdates, 1);
}

// Opening the same path returns the first document and reactivates its frame without a new frame;
// a path differing only in case counts as another file.
TEST_F(DocumentTest, APathOpenedTwiceActivatesItsFirstFrame) {
    CDocument* first = app_->OpenDocumentFile("/tmp/a.txt");
    ASSERT_NE(first, nullptr);
    CMDIChildWnd* firstFrame = frame_->MDIGetActive();
    CDocument* second = app_->OpenDocumentFile("/tmp/b.txt");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(frame_->MDIGetActive(), firstFrame);

    EXPECT_EQ(app_->OpenDocumentFile("/tmp/a.txt"), first);
    EXPECT_EQ(frame_->MDIGetActive(), firstFrame);
    EXPECT_EQ(textTemplate_->GetDocuments().size(), 2u);
    EXPECT_EQ(Workspace()->subWindowList().size(), 2);
    // Another case is another file.
    EXPECT_NE(app_->OpenDocumentFile("/tmp/A.txt"), first);
}

// A tab that is left keeps the size of its view, also after the window was resized: a view of a
// new width would lay its whole text out anew.
TEST_F(DocumentTest, ALeftTabKeepsTheSizeOfItsView) {
    // Shown and sized so the workspace viewport has a real size to compare the view against.
    frame_->resize(900, 600);
    frame_->show();
    app_->OnFileNew();
    CMDIChildWnd* firstFrame = frame_->MDIGetActive();
    TestView* first = ActiveView();
    ASSERT_NE(first, nullptr);
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"another tab", [&] { app_->OnFileNew(); }},
        {"back to the first", [&] { firstFrame->ActivateFrame(); }},
        {"the window resized, then a third tab",
         [&] {
             frame_->resize(1000, 700);
             // Waits for the resize to reach the first view before the third tab opens, so the
             // check after the step concerns the new tab.
             ASSERT_TRUE(ProcessEventsUntil(
                 [&] { return first->size() == Workspace()->viewport()->size(); }));
             app_->OnFileNew();
         }},
    };
    // After each step pending events run, then the first view must still match the viewport.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QApplication::processEvents();
        EXPECT_EQ(first->size(), Workspace()->viewport()->size());
    }
    // The first frame ends as a tab left behind, not the active one.
    EXPECT_NE(frame_->MDIGetActive(), firstFrame);
}

// TestDocument refuses files ending in ".bin": no frame is added and the active frame stays the
// middle one rather than the last opened.
TEST_F(DocumentTest, ARefusedFileLeavesTheActiveFrameActive) {
    for (const char* path : {"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt"}) {
        ASSERT_NE(app_->OpenDocumentFile(path), nullptr);
    }
    // Index 1 is the second frame opened, taking the list in creation order.
    CMDIChildWnd* middle = dynamic_cast<CMDIChildWnd*>(Workspace()->subWindowList()[1]);
    frame_->MDIActivate(middle);
    ASSERT_EQ(frame_->MDIGetActive(), middle);

    EXPECT_EQ(app_->OpenDocumentFile("/tmp/data.bin"), nullptr);
    EXPECT_EQ(Workspace()->subWindowList().size(), 3);
    EXPECT_EQ(frame_->MDIGetActive(), middle);
}

// An open path gives yesAlreadyOpen and sets match; the extension matches in any case ("b.TXT");
// another extension, or a name with no extension ("txt"), gives yesAttemptForeign with no match.
TEST_F(DocumentTest, TemplatesMatchByExtensionAndOpenDocument) {
    ASSERT_NE(app_->OpenDocumentFile("/tmp/open.txt"), nullptr);
    struct MatchCase {
        const char* path;
        CDocTemplate::Confidence confidence;
    };
    const MatchCase cases[] = {
        {"/tmp/open.txt", CDocTemplate::yesAlreadyOpen},
        {"/tmp/b.TXT", CDocTemplate::yesAttemptNative},
        {"/tmp/b.rtf", CDocTemplate::yesAttemptForeign},
        {"/tmp/txt", CDocTemplate::yesAttemptForeign},
    };
    for (const MatchCase& c : cases) {
        CDocument* match = nullptr;
        EXPECT_EQ(textTemplate_->MatchDocType(c.path, match), c.confidence) << c.path;
        EXPECT_EQ(match != nullptr, c.confidence == CDocTemplate::yesAlreadyOpen) << c.path;
    }
}

// Each case names one class that is not registered; opening must fail with one failure message and
// leave no document, frame or tab.
TEST_F(DocumentTest, AMissingClassLeavesNoDocumentOrTab) {
    struct MissingCase {
        const char* document;
        const char* frame;
        const char* view;
    };
    const MissingCase cases[] = {
        {"NoSuchDocument", "TestChildFrame", "TestView"},
        {"TestDocument", "NoSuchFrame", "TestView"},
        {"TestDocument", "TestChildFrame", "NoSuchView"},
    };
    for (const MissingCase& c : cases) {
        // Id 130 with the text template's document string; each broken template stays added to the
        // application.
        auto* broken = new TestTemplate(130, kTextDocString, c.document, c.frame, c.view);
        app_->AddDocTemplate(broken);
        services_.AnswerMessageBox(IDOK);
        EXPECT_EQ(broken->OpenDocumentFile("/tmp/a.txt"), nullptr);
        ASSERT_EQ(services_.messageBoxes.size(), 1u);
        EXPECT_EQ(services_.messageBoxes.back().text,
                  LoadFrameworkText(FrameworkText::FailedToCreateDocument));
        services_.messageBoxes.clear();
        EXPECT_TRUE(broken->GetDocuments().empty());
        EXPECT_TRUE(Workspace()->subWindowList().isEmpty());
        EXPECT_EQ(Tabs(), 0);
    }
    // Two, not three: the cases with a missing frame or view created a TestDocument and destroyed
    // it, while the missing document class created none.
    EXPECT_EQ(TestDocument::destroyed, 2);
}

// IDYES saves to the document's path and closes, IDNO closes without saving, IDCANCEL keeps the
// frame.
TEST_F(DocumentTest, ClosingAModifiedDocumentAsksToSave) {
    struct CloseCase {
        int answer;
        bool closes;
        std::vector<std::string> saved;
    };
    const CloseCase cases[] = {
        {IDYES, true, {"/tmp/a.txt"}},
        {IDNO, true, {}},
        {IDCANCEL, false, {}},
    };
    for (const CloseCase& c : cases) {
        auto* document = dynamic_cast<TestDocument*>(app_->OpenDocumentFile("/tmp/a.txt"));
        ASSERT_NE(document, nullptr);
        document->SetModifiedFlag();
        std::vector<std::string> saved;
        // The counter is static and grows over the cases, so each case compares against its start.
        const int destroyedBefore = TestDocument::destroyed;
        services_.AnswerMessageBox(c.answer);
        CloseBox(frame_->MDIGetActive());
        ASSERT_EQ(services_.messageBoxes.size(), 1u);
        EXPECT_EQ(services_.messageBoxes.back().text,
                  FormatFrameworkText(FrameworkText::AskToSave, "/tmp/a.txt"));
        services_.messageBoxes.clear();
        EXPECT_EQ(TestDocument::destroyed - destroyedBefore, c.closes ? 1 : 0) << c.answer;
        EXPECT_EQ(Workspace()->subWindowList().size(), c.closes ? 0 : 1) << c.answer;
        // After a cancel the flag is cleared so the second close passes without a question and the
        // next case starts empty.
        if (!c.closes) {
            EXPECT_TRUE(document->saved.empty());
            document->SetModifiedFlag(false);
            CloseBox(frame_->MDIGetActive());
        }
    }
    // An unmodified document closes without asking.
    ASSERT_NE(app_->OpenDocumentFile("/tmp/b.txt"), nullptr);
    CloseBox(frame_->MDIGetActive());
    EXPECT_TRUE(services_.messageBoxes.empty());
    EXPECT_TRUE(Workspace()->subWindowList().isEmpty());
}

// A name that the code page cannot hold (here a Korean one) shows by one rule in the title, the
// tab, the question on closing and the recent files.
TEST_F(DocumentTest, ANameOutsideTheCodePageShowsTheSameEverywhere) {
    // The document keeps the full path; the title, frame, tab, recent-file entry and save question
    // each show every character the code page cannot hold as one box.
    const CString path = platform::FromDiskPath("/tmp/\xED\x95\x9C\xEA\xB5\xAD.txt");
    CDocument* document = app_->OpenDocumentFile(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), path);
    const CString shown = Cp936Text("□□.txt");
    EXPECT_EQ(document->GetTitle(), shown);
    EXPECT_EQ(frame_->MDIGetActive()->windowTitle(), ToQString(shown));
    EXPECT_EQ(Workspace()->findChild<QTabBar*>()->tabText(0), ToQString(shown));
    // Running the update for the first recent-file command on the application gives its menu text,
    // "&1 " before the shown path.
    CCmdUI recent(ID_FILE_MRU_FILE1);
    recent.DoUpdate(app_.get(), true);
    EXPECT_EQ(recent.text, "&1 " + Cp936Text("/tmp/□□.txt"));
    document->SetModifiedFlag();
    services_.AnswerMessageBox(IDNO);
    CloseBox(frame_->MDIGetActive());
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text,
              FormatFrameworkText(FrameworkText::AskToSave, Cp936Text("/tmp/□□.txt")));
}

// A document without a path asks for one on Save: the suggested name is the title cut at the colon
// with the template's extension, "c:notes" giving "c.txt"; after saving, the path, title and first
// recent file follow the chosen file.
TEST_F(DocumentTest, SavingWithoutAPathAsksForOneFromTheTitle) {
    app_->OnFileNew();
    auto* document = dynamic_cast<TestDocument*>(textTemplate_->GetDocuments().front());
    document->SetTitle("c:notes");
    document->SetModifiedFlag();
    const CString chosen(folder_ / "notes.txt");
    services_.AnswerFile(chosen);
    EXPECT_TRUE(document->RouteCommand(ID_FILE_SAVE));
    ASSERT_EQ(services_.fileDialogs.size(), 1u);
    const FileDialogRequest& request = services_.fileDialogs.front();
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.initialName, "c.txt");
    EXPECT_EQ(request.defaultExtension, "txt");
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(document->saved, std::vector<std::string>{chosen.str()});
    EXPECT_EQ(document->GetPathName(), chosen);
    EXPECT_EQ(document->GetTitle(), "notes.txt");
    EXPECT_EQ((*app_->GetRecentFileList())[0], chosen);

    // Cancelling the dialog of "save as" saves nothing.
    services_.AnswerFile(std::nullopt);
    // An empty path makes DoSave ask again; the cancelled dialog returns false and nothing more is
    // saved.
    EXPECT_FALSE(document->DoSave(CString()));
    EXPECT_EQ(document->saved.size(), 1u);
}

// A second frame on one document numbers the titles ":1" and ":2"; only closing the last frame
// ends the document.
TEST_F(DocumentTest, ADocumentGoesWithItsLastView) {
    auto* document = dynamic_cast<TestDocument*>(app_->OpenDocumentFile("/tmp/a.txt"));
    ASSERT_NE(document, nullptr);
    CMDIChildWnd* firstFrame = frame_->MDIGetActive();
    CMDIChildWnd* secondFrame = textTemplate_->CreateNewFrame(document);
    ASSERT_NE(secondFrame, nullptr);
    textTemplate_->InitialUpdateFrame(secondFrame, document);
    EXPECT_EQ(firstFrame->windowTitle(), QStringLiteral("a.txt:1"));
    EXPECT_EQ(secondFrame->windowTitle(), QStringLiteral("a.txt:2"));

    // Not the last frame: no question even when modified.
    document->SetModifiedFlag();
    // The modified document still has a view in the first frame, so no question is asked and the
    // remaining title loses its number.
    CloseBox(secondFrame);
    EXPECT_TRUE(services_.messageBoxes.empty());
    EXPECT_EQ(TestDocument::destroyed, 0);
    EXPECT_EQ(firstFrame->windowTitle(), QStringLiteral("a.txt"));

    firstFrame->DestroyWindow();
    EXPECT_EQ(TestDocument::destroyed, 1);
    EXPECT_TRUE(textTemplate_->GetDocuments().empty());
}

// The open command asks for an existing file with a filter of the template's name and pattern
// followed by the all-files entry, then opens the chosen path.
TEST_F(DocumentTest, OpenAsksForAFileAmongTheTemplatesFilters) {
    services_.AnswerFile(CString("/tmp/chosen.txt"));
    frame_->GetCommandBars().Action(ID_FILE_OPEN)->trigger();
    ASSERT_EQ(services_.fileDialogs.size(), 1u);
    const FileDialogRequest& request = services_.fileDialogs.front();
    EXPECT_TRUE(request.open);
    EXPECT_TRUE(request.fileMustExist);
    EXPECT_EQ(request.filter, "\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE(*.txt)|*.txt|" +
                                  LoadFrameworkText(FrameworkText::AllFilesFilter) + "|*.*||");
    ASSERT_EQ(textTemplate_->GetDocuments().size(), 1u);
    EXPECT_EQ(textTemplate_->GetDocuments().front()->GetPathName(), "/tmp/chosen.txt");
}

// Closing the main frame asks for each modified document in order, the first and the third.
TEST_F(DocumentTest, ClosingTheMainFrameAsksForEveryModifiedDocument) {
    frame_->show();
    for (const char* path : {"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt"}) {
        ASSERT_NE(app_->OpenDocumentFile(path), nullptr);
    }
    std::vector<CDocument*> documents = textTemplate_->GetDocuments();
    documents[0]->SetModifiedFlag();
    documents[2]->SetModifiedFlag();

    // Cancel at the second question: the program goes on with every document.
    services_.AnswerMessageBox(IDNO);
    services_.AnswerMessageBox(IDCANCEL);
    EXPECT_FALSE(frame_->close());
    EXPECT_EQ(services_.messageBoxes.size(), 2u);
    EXPECT_EQ(textTemplate_->GetDocuments().size(), 3u);
    services_.messageBoxes.clear();

    // Two IDYES answers save both and let the frame close, destroying all three documents.
    services_.AnswerMessageBox(IDYES);
    services_.AnswerMessageBox(IDYES);
    EXPECT_TRUE(frame_->close());
    EXPECT_EQ(services_.messageBoxes.size(), 2u);
    EXPECT_TRUE(textTemplate_->GetDocuments().empty());
    EXPECT_EQ(TestDocument::destroyed, 3);
}

} // namespace
} // namespace docview_test
