// "标注选中" of the analyser's word list when the document window's upper view is a web page: the
// checked rows' words are annotated in the live page, through the word list's context menu.
#include "analysis/views/WordAnalyzerView.h"
#include "platform/ui/commands/CmdTarget.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "platform/webhost/LivePage.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "seams/CommandIds.h"
#include "tests/support/ui/EventWait.h"
#include "tests/web/WebViewTestSupport.h"
#include "web/views/MyHtmlEditDoc.h"
#include "web/views/MyHtmlEditView.h"
#include "web/views/MyHtmlView.h"
#include "web/views/ViewPage.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace program_ids;
using namespace web_views_test;
using web_test::Cp;

namespace {

// The operation column of a word list: "标注|词典|…".
constexpr int kOperationColumn = 5;

// apple appears twice, once before a period, and world, pie and Hello once each, so the expected
// remark counts follow from this text.
const char* const kPage = "<p>An apple pie.</p><p>Hello world, apple.</p>";

// Assumes the control with that id is a button and clicks it.
void Press(QDialog& dialog, int id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

class WebWordListRemarkTest : public WebViewTest {
protected:
    WebWordListRemarkTest() {
        manager.EditOptions().PageNum = 50; // the rows a word list shows at once
        app.m_pRemarkSettingDlg = std::unique_ptr<QDialog>(new CRemarkSettingDialog(&manager));
        app.m_pRemarkWaitDlg = std::unique_ptr<QDialog>(new CRemarkWaitDlg);
        // The services point the analyser at the fixture's manager, groups and analysis counter,
        // and at the app's annotation flag and groups. The dialogs are fetched through lambdas, so
        // each call gets whatever dialog the app holds at that time.
        CWordAnalyzerView::Services analyzerServices;
        analyzerServices.manager = &manager;
        analyzerServices.groups = groups;
        analyzerServices.runningAnalyses = &running;
        analyzerServices.remarking = &app.m_bRemarking;
        analyzerServices.remarkGroups = &app.m_remarkGroups;
        analyzerServices.remarkWaitDialog = [this] {
            return MainAppServices::DialogAs<CRemarkWaitDlg>(app.m_pRemarkWaitDlg);
        };
        analyzerServices.remarkStyleDialog = [this] {
            return MainAppServices::DialogAs<CRemarkSettingDialog>(app.m_pRemarkSettingDlg);
        };
        analyzer.SetServices(analyzerServices);
        // Created without parent or context, then resized and shown so the word list has visible
        // rows for the right-click in ChooseFromContextMenu.
        EXPECT_TRUE(analyzer.Create(nullptr, nullptr));
        analyzer.resize(600, 300);
        analyzer.show();
    }

    ~WebWordListRemarkTest() override {
        // Gives the source view the base fixture's pane back, as Open does, so no view is left
        // attached to this analyser.
        if (source != nullptr) {
            source->SetAnalyzerPane(&pane);
        }
    }

    // The page in a browse view, or in an edit view opened from a file and switched to editing;
    // the analyser below it has analysed the page.
    void Open(bool editView) {
        // Open runs more than once in one test, so the previous source is first detached from the
        // analyser.
        if (source != nullptr) {
            source->SetAnalyzerPane(&pane);
        }
        if (editView) {
            const std::filesystem::path file = folder.Path() / "page.htm";
            std::ofstream(file, std::ios::binary) << kPage;
            app.m_bWebEditMode = true;
            auto* document = new CMyHtmlEditDoc(app); // deleted with its view
            ASSERT_TRUE(document->OnOpenDocument(CString(file.string())));
            document->SetPathName(CString(file.string()), false);
            auto view = std::make_unique<CMyHtmlEditView>(app);
            CCreateContext context;
            context.m_pCurrentDoc = document;
            view->Create(nullptr, &context);
            Show(*view);
            // The spy is made before OnInitialUpdate so a snapshot taken during that call is not
            // missed; up to 15 s are allowed for the page's model.
            QSignalSpy snapshot(&view->GetPage().mirror(),
                                &platform::webhost::LivePage::snapshotTaken);
            view->OnInitialUpdate();
            ASSERT_TRUE(snapshot.wait(15000)) << "no model of the page";
            // Toggling from the start state must leave m_bDesignMode at 1 once RefreshStates
            // succeeds.
            view->OnToggleBrowseMode();
            ASSERT_TRUE(view->RefreshStates());
            ASSERT_EQ(view->m_bDesignMode, 1);
            // Replacing editPage destroys an edit view opened by an earlier call.
            editPage = std::move(view);
            source = editPage.get();
        } else {
            Show(browsePage);
            Load(browsePage, QString::fromUtf8(kPage));
            source = &browsePage;
        }
        // The analyser is given the chosen view, and the view reports to the analyser, before
        // analysis starts. The test waits up to 10 s for the analysis to end and needs a first
        // word-list page with rows.
        analyzer.SetSource(SourceKind::WebPage, editView, source, &frame);
        source->SetAnalyzerPane(&analyzer);
        analyzer.StartAnalysis(0);
        ASSERT_TRUE(ProcessEventsUntil([this] { return !analyzer.IsAnalysing(); }, 10000));
        page = analyzer.GetPageView(0);
        ASSERT_NE(page, nullptr);
        ASSERT_GT(page->GetRows().size(), 0u);
    }

    // Ticks exactly the rows of the words.
    void Check(std::initializer_list<const char*> words) {
        // Unticks every row first so only the given words end up checked; a word without a row
        // fails the test.
        CListCtrl* list = page->GetListCtrl();
        for (int item = 0; item < list->GetItemCount(); ++item) {
            list->SetCheck(item, false);
        }
        for (const char* word : words) {
            const int row = page->FindRow(CString(word));
            ASSERT_GE(row, 0) << word;
            list->SetCheck(row, true);
        }
    }

    bool Enabled() {
        // Runs the command's update handler against the word list view; a handler that leaves
        // enabled unset counts as disabled.
        CCmdUI state(ID_REMARK_CHECKED);
        state.DoUpdate(page, true);
        return state.enabled.value_or(false);
    }

    // Right-clicks the word list's first row and chooses "标注选中(&M)" when it is enabled (the
    // command runs as the menu closes); gives whether it was.
    std::optional<bool> ChooseFromContextMenu() {
        // Stays empty when no menu opens or the menu lacks the expected item.
        std::optional<bool> enabled;
        // Fires in the menu's own loop; gone with this call when no menu opened.
        QTimer chooser;
        // A zero-delay timer started before the right-click fires inside the menu's own event
        // loop, after the menu is up.
        chooser.setSingleShot(true);
        QObject::connect(&chooser, &QTimer::timeout, [&enabled] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            QAction* action = menu->findChild<QAction*>(ControlName(ID_REMARK_CHECKED));
            if (action == nullptr || action->text() != QStringLiteral("标注选中(&M)")) {
                menu->close();
                return;
            }
            enabled = action->isEnabled();
            // Return on the active action triggers the command, which runs as the menu closes and
            // before mouseClick returns.
            if (*enabled) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
        chooser.start(0);
        CListCtrl* list = page->GetListCtrl();
        QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                          list->visualItemRect(list->topLevelItem(0)).center());
        return enabled;
    }

    QString PageText() { return WebViewTest::PageText(*source); }

    // Whether the word's row carries the mark "标注".
    bool Marked(const char* word) {
        const CString operations =
            page->GetListCtrl()->GetItemText(page->FindRow(CString(word)), kOperationColumn);
        // Find must return 0: the mark has to open the column's text, not merely occur in it.
        return operations.Find(Cp("标注")) == 0;
    }

    // Counts the analyses running, shared with the analyser through its services.
    std::atomic<int> running{0};
    CWordAnalyzerView analyzer;
    CMyHtmlView browsePage{app};
    std::unique_ptr<CMyHtmlEditView> editPage;
    // The view Open last chose: browsePage or the view owned by editPage.
    LivePageView* source = nullptr;
    CWordListView* page = nullptr;
};

TEST_F(WebWordListRemarkTest, TheCheckedRowsWordsAreAnnotatedInThePage) {
    for (const bool editView : {false, true}) {
        SCOPED_TRACE(editView ? "edit view" : "browse view");
        Open(editView);
        Check({"apple", "world"});
        EXPECT_TRUE(Enabled());
        bool remarkingInDialog = false;
        // Records the annotation flag while the dialog is up and confirms the dialog with OK.
        services.HandleDialog([this, &remarkingInDialog](QDialog& shown) {
            remarkingInDialog = app.m_bRemarking;
            Press(shown, IDOK);
        });
        EXPECT_EQ(ChooseFromContextMenu(), std::optional<bool>(true));
        EXPECT_TRUE(remarkingInDialog);
        EXPECT_FALSE(app.m_bRemarking);

        // Both forms of apple and world annotated, the unchecked words not, in the page itself.
        const QString text = PageText();
        EXPECT_EQ(text.count(QStringLiteral("apple[")), 2) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("world["))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("pie["))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Hello["))) << text.toStdString();
        Sync(*source);
        // After Sync, the mirror's model of the page must equal the live page.
        EXPECT_EQ(source->GetPage().mirror().ModelDump(), source->GetPage().mirror().PageDump());

        // The annotated words' rows now carry the mark in the operation column; pie's row does
        // not.
        EXPECT_TRUE(Marked("apple"));
        EXPECT_TRUE(Marked("world"));
        EXPECT_FALSE(Marked("pie"));
    }
}

TEST_F(WebWordListRemarkTest, WithoutCheckedRowsOrWithTheStyleCancelledNothingChanges) {
    Open(false);
    Check({});
    EXPECT_FALSE(Enabled());
    int dialogs = 0;
    services.HandleDialog([&dialogs](QDialog& shown) {
        ++dialogs;
        shown.reject();
    });
    // The item is in the menu but disabled, and no dialog opens.
    EXPECT_EQ(ChooseFromContextMenu(), std::optional<bool>(false));
    EXPECT_EQ(dialogs, 0);

    Check({"apple"});
    EXPECT_TRUE(Enabled());
    const QString before = PageText();
    // The dialog is rejected this time: the page, the flag and the row's mark stay as they were.
    EXPECT_EQ(ChooseFromContextMenu(), std::optional<bool>(true));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(app.m_bRemarking);
    EXPECT_EQ(PageText(), before);
    EXPECT_FALSE(Marked("apple"));
}

} // namespace
