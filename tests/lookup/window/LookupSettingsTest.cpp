// The look-up program's own dialogs: the about box, the settings sheet with its online-dictionary
// page, and the word book.
#include "dictui/DictBrowsePanel.h"
#include "dictui/LinkStatic.h"
#include "dictui/PropPageAnalyseGroup.h"
#include "dictui/PropPageGroup.h"
#include "engine/config/DictGroup.h"
#include "engine/stores/UserDictFile.h"
#include "lookup/app/LookupCommandIds.h"
#include "lookup/window/LookupAboutDialog.h"
#include "lookup/window/LookupDictBrowseDialog.h"
#include "lookup/window/OnlineDictPage.h"
#include "platform/base/files/WholeFile.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "suite/WebAddresses.h"
#include "tests/lookup/LookupFixture.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/FileSizeLimit.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace lookup_test {
namespace {

using namespace lookup_ids;
using Action = std::function<void(QDialog&)>;

// The sheet's pages: dictionary, group, look-up groups, capture groups, add-ons, online.
constexpr int kLookUpPage = 2;
// Page indexes count from zero, so 5 is the sixth page in the list above and kLookUpPage, 2, is
// the third; OnlinePage and the group test index the sheet with them.
constexpr int kOnlinePage = 5;

// Clicks the control the way a user would, so the dialog's own handlers run. A missing or
// non-button id fails with the id in the message, but ASSERT only returns from this helper, so the
// caller goes on.
void Press(QWidget& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Row -1 addresses every row in the list-view convention, so all selection and focus is cleared
// first and only the given row ends up selected; without this, an earlier selection would leak
// into the operation.
void Select(CListCtrl* list, int row) {
    list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

// The read's status is dropped, so an unreadable or missing file still gives a value FileState can
// compare instead of failing the test here.
std::string Bytes(const std::string& path) {
    std::string bytes;
    static_cast<void>(platform::ReadWholeFile(CString(path), bytes).IsOk());
    return bytes;
}

// A failed stat gives 0, so two snapshots of a missing file compare equal.
ino_t InodeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A file's bytes and inode: equal when nobody wrote the file.
struct FileState {
    // Bytes catch a rewrite in place, and the inode catches a file replaced by a new one even when
    // its bytes are the same.
    explicit FileState(const std::string& path) : bytes(Bytes(path)), inode(InodeOf(path)) {}
    // The defaulted comparison checks bytes and inode member by member, so any difference in
    // either makes the states unequal.
    bool operator==(const FileState&) const = default;
    std::string bytes;
    ino_t inode;
};

class LookupSettingsTest : public LookupTest {
protected:
    void SetUp() override {
        // The program of an earlier test ended the application's loop on its way out, which
        // would end every modal loop at once; a loop of our own clears that.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        // Returns as soon as the queued zero-delay exit runs, which uses up the leftover quit
        // before Start opens this test's program.
        QCoreApplication::exec();
        // The fakes set next record what the window asks of them (sourceListFills, calls, runs,
        // LocalWords), which the tests read afterwards.
        ASSERT_TRUE(Start());
        Dialog().SetTopPanel(&top);
        Dialog().SetLeftPanel(&left);
        Dialog().SetResultViews(&views);
        CDictOptions& options = Manager().EditOptions();
        // Three records, with the last argument as the used flag: A and C are used and B is not,
        // which is the 1, 0, 1 the cases expect when nothing changes.
        options.ClearOnlineDicts();
        options.AddOnlineDict("A", "https://a.example/::WORD", "first", 1);
        options.AddOnlineDict("B", "https://b.example/::WORD", "second", 0);
        options.AddOnlineDict("C", "https://c.example/::WORD", "third", 1);
        // The sheet reads the file when it opens.
        ASSERT_TRUE(Manager().SaveOptions().IsOk());
    }
    // The program is destroyed after each test, so every SetUp starts a fresh one on freshly saved
    // options.
    void TearDown() override {
        views.finish = true;
        app_.reset();
    }

    CDictManager& Manager() { return App().GetDictManager(); }
    // FileState snapshots of this file show whether a sheet run rewrote the groups.
    std::string GroupPath() const { return home_ + "/group.cfg"; }

    // Runs 32779; action works in the running sheet, which then ends with end; the dialogs that
    // action opens get the nested actions in turn.
    void RunSettings(const std::function<void(CPropertySheet&)>& action, int end,
                     const std::vector<Action>& nested = {}) {
        // Handlers are queued before Run because the sheet is modal and Run returns only once it
        // has closed. The sheet's handler is queued first, then the nested ones for the dialogs
        // the action opens.
        services_.HandleDialog([&](QDialog& shown) {
            auto* sheet = qobject_cast<CPropertySheet*>(&shown);
            ASSERT_NE(sheet, nullptr);
            action(*sheet);
            // IDOK goes through the OK button so the sheet's accept path runs; any other end only
            // rejects, which the tests treat as Cancel.
            if (end == IDOK) {
                Press(shown, IDOK);
            } else {
                shown.reject();
            }
        });
        for (const Action& each : nested) {
            services_.HandleDialog(each);
        }
        // As in Press, a failed ASSERT here returns only from RunSettings.
        ASSERT_TRUE(Run(ID_SETTINGS));
    }

    // The page is made active before use; the "fill only" case shows the list already holds A, B
    // and C at that point. The static_cast relies on index 5 being the online page.
    static CPropPageOnlineDict& OnlinePage(CPropertySheet& sheet) {
        sheet.SetActivePage(kOnlinePage);
        return *static_cast<CPropPageOnlineDict*>(sheet.GetPage(kOnlinePage));
    }

    FakeTopPanel top;
    FakeLeftPanel left;
    FakeResultViews views;
};

// The online page: each operation on the records A (used), B and C (used), with what it leaves
// in the page's records, the rows and the changed flag.
TEST_F(LookupSettingsTest, OnlinePageOperations) {
    // Builds a nested action for the edit dialog: it sets the two fields by id and confirms with
    // OK.
    const auto editor = [](const char* name, const char* url) -> Action {
        return [=](QDialog& dialog) {
            SetDlgItemText(&dialog, 1115, CString(name));
            SetDlgItemText(&dialog, 1116, CString(url));
            Press(dialog, IDOK);
        };
    };
    // Holds what the page must show after the operation: record names, used flags and the changed
    // flag, all read before the sheet is cancelled.
    struct Case {
        const char* name;
        std::function<void(CPropPageOnlineDict&)> operation;
        std::vector<Action> nested;
        std::vector<CString> names;
        std::vector<int> used;
        bool changed;
    };
    // In "second up" row 1 is selected and A, B, C becomes B, A, C, with the flags moving with
    // their records (0, 1, 1) and changed set. "first up" and "last down" act at the ends, so
    // nothing moves and changed stays false.
    const Case cases[] = {
        {"fill only", [](CPropPageOnlineDict&) {}, {}, {"A", "B", "C"}, {1, 0, 1}, false},
        {"first up",
         [](CPropPageOnlineDict& page) {
             Select(page.GetList(), 0);
             Press(page, 1106);
         },
         {},
         {"A", "B", "C"},
         {1, 0, 1},
         false},
        {"last down",
         [](CPropPageOnlineDict& page) {
             Select(page.GetList(), 2);
             Press(page, 1107);
         },
         {},
         {"A", "B", "C"},
         {1, 0, 1},
         false},
        {"second up",
         [](CPropPageOnlineDict& page) {
             Select(page.GetList(), 1);
             Press(page, 1106);
         },
         {},
         {"B", "A", "C"},
         {0, 1, 1},
         true},
        {"delete without asking",
         [](CPropPageOnlineDict& page) {
             Select(page.GetList(), 0);
             Press(page, 1104);
         },
         {},
         {"B", "C"},
         {0, 1},
         true},
        {"delete without a selection",
         [](CPropPageOnlineDict& page) { Press(page, 1104); },
         {},
         {"A", "B", "C"},
         {1, 0, 1},
         false},
        {"new is used, empty texts accepted",
         [](CPropPageOnlineDict& page) { Press(page, 1103); },
         {editor("", "")},
         {"A", "B", "C", ""},
         {1, 0, 1, 1},
         true},
        {"properties",
         [](CPropPageOnlineDict& page) {
             Select(page.GetList(), 1);
             Press(page, 1105);
         },
         {editor("D", "https://d.example/::WORD")},
         {"A", "D", "C"},
         {1, 0, 1},
         true},
        {"untick",
         [](CPropPageOnlineDict& page) { page.GetList()->SetCheck(0, false); },
         {},
         {"A", "B", "C"},
         {0, 0, 1},
         true},
    };
    // Every case opens a new sheet on the same saved options, because cancelling writes nothing
    // back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSettings(
            [&](CPropertySheet& sheet) {
                CPropPageOnlineDict& page = OnlinePage(sheet);
                c.operation(page);
                std::vector<CString> names;
                std::vector<int> used;
                // The page's own records are read, not the options, since Cancel is about to
                // discard them.
                for (const auto& record : page.m_onlineDicts) {
                    names.push_back(record->m_strName);
                    used.push_back(record->m_bUsed);
                }
                EXPECT_EQ(names, c.names);
                EXPECT_EQ(used, c.used);
                EXPECT_EQ(page.m_bChanged, c.changed);
                // This is an ASSERT so that the row loop below never indexes past c.names.
                ASSERT_EQ(page.GetList()->GetItemCount(), static_cast<int>(c.names.size()));
                for (int row = 0; row < page.GetList()->GetItemCount(); ++row) {
                    EXPECT_EQ(page.GetList()->GetItemText(row, 0), c.names[row]);
                    EXPECT_EQ(page.GetList()->GetCheck(row), c.used[row] != 0);
                }
                // Every change fills the list anew, leaving no row selected.
                if (c.changed) {
                    EXPECT_TRUE(page.GetList()->GetSelectedRows().empty());
                }
            },
            IDCANCEL, c.nested);
        // Cancel leaves the options' list.
        ASSERT_EQ(Manager().Options().OnlineDictList.size(), 3u);
        // B still in second place shows that no reorder from the case leaked into the options.
        EXPECT_EQ(Manager().Options().OnlineDictList[1]->m_strName, "B");
    }
}

// With A unticked and OK pressed, the record stays (three entries) but is no longer used.
// CopyOnlineDicts with true returns only used records: B never was used and A no longer is, so C
// alone is offered. The top panel's source list is filled once.
TEST_F(LookupSettingsTest, OkWithAnEntryUncheckedKeepsItButOffersItNoMore) {
    RunSettings([](CPropertySheet& sheet) { OnlinePage(sheet).GetList()->SetCheck(0, false); },
                IDOK);
    ASSERT_EQ(Manager().Options().OnlineDictList.size(), 3u);
    EXPECT_EQ(Manager().Options().OnlineDictList[0]->m_bUsed, 0);
    COnlineDictArray offered;
    Manager().Options().CopyOnlineDicts(offered, true);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->m_strName, "C");
    EXPECT_EQ(top.sourceListFills, 1);
}

// The online list is emptied and saved first, so OK on an untouched sheet finds nothing to write.
// The left panel still reloads once, and the top panel's list is not filled again.
TEST_F(LookupSettingsTest, OkWithNothingChangedWritesNoFile) {
    Manager().EditOptions().ClearOnlineDicts();
    ASSERT_TRUE(Manager().SaveOptions().IsOk());
    const FileState options(ConfigPath());
    const FileState groups(GroupPath());
    RunSettings([](CPropertySheet&) {}, IDOK);
    EXPECT_TRUE(FileState(ConfigPath()) == options);
    EXPECT_TRUE(FileState(GroupPath()) == groups);
    EXPECT_EQ(left.calls, (std::vector<std::string>{"reload"}));
    EXPECT_EQ(top.sourceListFills, 0);
}

// Setting the look-up page's name string to one group's name changes only the options file. The
// app then holds exactly that group.
TEST_F(LookupSettingsTest, ANewLookUpGroupRewritesOnlyTheOptionsAndResolves) {
    ASSERT_TRUE(Manager().SaveOptions().IsOk());
    ASSERT_GE(Manager().Groups().size(), 2u);
    // The sheet reads the groups again: their objects are new then.
    const CString second = Manager().Groups()[1]->m_strName;
    const FileState options(ConfigPath());
    const FileState groups(GroupPath());
    RunSettings(
        [&](CPropertySheet& sheet) {
            // A page never shown passes its names through.
            static_cast<CPropPageAnalyseGroup*>(sheet.GetPage(kLookUpPage))->m_strGroupNames =
                second + "|";
        },
        IDOK);
    EXPECT_FALSE(FileState(ConfigPath()) == options);
    EXPECT_TRUE(FileState(GroupPath()) == groups);
    ASSERT_EQ(App().m_lookUpGroups.size(), 1u);
    EXPECT_EQ(App().m_lookUpGroups[0]->m_strName, Manager().Groups()[1]->m_strName);
    // Comparing pointers shows the app resolved the name to the manager's newly read object and
    // did not keep one from before the sheet.
    EXPECT_EQ(App().m_lookUpGroups[0], Manager().Groups()[1].get());
}

// Even after a change on the online page, Cancel leaves both files as they were; the left panel
// still reloads its index lists once.
TEST_F(LookupSettingsTest, CancelReloadsTheIndexListsAndWritesNothing) {
    ASSERT_TRUE(Manager().SaveOptions().IsOk());
    const FileState options(ConfigPath());
    const FileState groups(GroupPath());
    RunSettings([](CPropertySheet& sheet) { OnlinePage(sheet).GetList()->SetCheck(0, false); },
                IDCANCEL);
    EXPECT_EQ(left.calls, (std::vector<std::string>{"reload"}));
    EXPECT_TRUE(FileState(ConfigPath()) == options);
    EXPECT_TRUE(FileState(GroupPath()) == groups);
}

// A second manager on the same folder saves an extra group before the sheet opens. The sheet must
// list it, and afterwards each of the app's look-up groups must resolve by name to the manager's
// current object.
TEST_F(LookupSettingsTest, TheSheetShowsAGroupTheMainProgramSavedMeanwhile) {
    CDictManager mainProgram;
    ASSERT_TRUE(mainProgram.SetInstallFolder(CString(home_), "quorin.cfg"));
    // The existing groups are loaded before appending, so the save keeps them next to the new one.
    mainProgram.LoadGroups();
    auto added = std::make_unique<CDictGroup>();
    added->m_strName = Cp936Text("主程序的组");
    added->m_dictNames = {"CAPEN"};
    DictManagerTestAccess::Groups(mainProgram).push_back(std::move(added));
    ASSERT_TRUE(mainProgram.SaveGroups().IsOk());
    std::vector<CString> shown;
    RunSettings(
        [&](CPropertySheet& sheet) {
            for (const auto& listed : static_cast<CPropPageGroup*>(sheet.GetPage(1))->GetGroups()) {
                shown.push_back(listed->m_strName);
            }
        },
        IDCANCEL);
    EXPECT_NE(std::find(shown.begin(), shown.end(), Cp936Text("主程序的组")), shown.end());
    for (const CDictGroup* group : App().m_lookUpGroups) {
        EXPECT_EQ(Manager().FindGroup(group->m_strName), group);
    }
}

// The sheet replaces the dictionary objects: no look-up runs while it is open, and the last word
// asked meanwhile goes once it is gone.
TEST_F(LookupSettingsTest, ALookUpAskedWhileTheSheetIsOpenGoesWhenItCloses) {
    views.finish = true;
    RunSettings(
        [&](CPropertySheet&) {
            // While the sheet is open the window counts as busy, so neither request reaches the
            // views (runs stays 0).
            EXPECT_TRUE(Dialog().IsLookUpBusy());
            Dialog().DispatchLookUp("apple");
            Dialog().DispatchLookUp("pear");
            EXPECT_EQ(views.runs, 0);
        },
        IDCANCEL);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Dialog().IsLookUpBusy(); }));
    // Only the last request runs after the sheet closes: "apple" is dropped and "pear" is looked
    // up once.
    EXPECT_EQ(views.LocalWords(), std::vector<CString>{"pear"});
}

TEST_F(LookupSettingsTest, AboutBoxTextsTargetsAndTooltips) {
    services_.HandleDialog([](QDialog& shown) {
        auto* about = qobject_cast<lookup::CAboutDlg*>(&shown);
        ASSERT_NE(about, nullptr);
        // The sample skin's "CAboutDlg" entry translates the texts.
        EXPECT_EQ(about->windowTitle(), QString::fromUtf8("关于 Tambel"));
        EXPECT_EQ(about->m_pProductName->text(), QString::fromUtf8("Tambel词典.Net"));
        EXPECT_EQ(about->m_pVersion->text(), QString::fromUtf8("版本:V0.2 Beta 1"));
        struct Link {
            CLinkStatic* link;
            const char* text;
            const char* target;
        };
        for (const Link& l :
             {Link{about->m_pMailLink, "给作者发邮件", suite_web::Addresses().mail.c_str()},
              Link{about->m_pHomeLink, "访问作者主页", suite_web::Addresses().home.c_str()}}) {
            // Each link must point at the suite's configured mail or home address.
            EXPECT_EQ(l.link->GetURL(), l.target);
            auto* tip = l.link->findChild<QLabel*>(QStringLiteral("1001"));
            ASSERT_NE(tip, nullptr);
            EXPECT_EQ(tip->text(), QString::fromUtf8(l.text) + " (" + l.target + ")");
            // Hovered, the link shows its own tooltip whole, green on black, and no other.
            QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), l.link->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(l.link, &hover);
            // Hovering must not raise the standard Qt tooltip; the link's own child label, named
            // "1001", shows instead.
            EXPECT_FALSE(QToolTip::isVisible()) << l.text;
            ASSERT_TRUE(tip->isVisible()) << l.text;
            // The label must be at least as wide as its text's advance, so the text is not
            // clipped.
            EXPECT_GE(tip->width(), tip->fontMetrics().horizontalAdvance(tip->text())) << l.text;
            const QImage tipImage = tip->grab().toImage();
            // The pixel at (1, 1) checks the black background.
            EXPECT_EQ(QColor(tipImage.pixel(1, 1)), QColor(Qt::black)) << l.text;
            tip->hide();
        }
        // The product name comes back at every show.
        about->m_pProductName->setText("changed");
        // Hiding and showing again must restore the translated product name over the "changed"
        // text.
        about->hide();
        about->show();
        EXPECT_EQ(about->m_pProductName->text(), QString::fromUtf8("Tambel词典.Net"));
        Press(shown, IDOK);
    });
    ASSERT_TRUE(Run(ID_APP_ABOUT));
}

class WordBookTest : public LookupSettingsTest {
protected:
    void SetUp() override {
        LookupSettingsTest::SetUp();
        // Creates user dictionary "UA" under home/User. ReloadDicts makes the manager pick it up,
        // and the ASSERT confirms FindUserDict now finds it.
        CUserDictFile dict(&Manager().Context());
        ASSERT_TRUE(dict.Create(CString(home_ + "/User/"), "UA", 2, 0, 1, 0, 2, ""));
        Manager().ReloadDicts();
        ASSERT_NE(Manager().FindUserDict("UA", CDictManager::kDirectionAny), nullptr);
    }
    // The dictionary chooser picks "UA".
    void ChooseUA() {
        // Selects the row named "UA" and confirms. If no row matched, OK would be pressed with
        // nothing selected.
        services_.HandleDialog([](QDialog& select) {
            auto* list = qobject_cast<CListCtrl*>(GetDlgItem(&select, 1008));
            ASSERT_NE(list, nullptr);
            for (int row = 0; row < list->GetItemCount(); ++row) {
                if (list->GetItemText(row, 0) == "UA") {
                    Select(list, row);
                }
            }
            Press(select, IDOK);
        });
    }
};

TEST_F(WordBookTest, TheSkinnedBrowserRunsBusyAndKeepsItsListInside) {
    ChooseUA();
    services_.HandleDialog([&](QDialog& shown) {
        auto* browser = qobject_cast<lookup::CDictBrowseDlg*>(&shown);
        ASSERT_NE(browser, nullptr);
        // The word book runs with look-ups held off; the check after Run shows the hold ends when
        // the browser closes.
        EXPECT_TRUE(Dialog().IsLookUpBusy());
        EXPECT_EQ(browser->windowTitle(), QString::fromUtf8("词典浏览:UA"));
        QWidget* list = GetDlgItem(browser, 1117);
        ASSERT_NE(list, nullptr);
        // The list's top-left corner at the start is the reference the loop checks after each
        // resize.
        const QPoint topLeft = list->mapTo(browser->Client(), QPoint(0, 0));
        for (const QSize size : {QSize(500, 400), QSize(800, 300), QSize(420, 600)}) {
            browser->resize(size);
            QCoreApplication::processEvents();
            const QSize client = browser->Client()->size();
            const QRect panel = browser->Panel()->geometry();
            EXPECT_EQ(list->mapTo(browser->Client(), QPoint(0, 0)), topLeft);
            EXPECT_EQ(list->mapTo(browser->Client(), QPoint(list->width(), 0)).x(),
                      client.width() - lookup::CDictBrowseDlg::kEdgeDistance);
            // QRect::bottom() is top + height - 1, so the + 1 gives the panel's bottom edge. That
            // edge must sit kEdgeDistance above the client's bottom, as the list's right edge sits
            // kEdgeDistance from the client's right.
            EXPECT_EQ(panel.bottom() + 1, client.height() - lookup::CDictBrowseDlg::kEdgeDistance);
        }
        shown.reject();
    });
    ASSERT_TRUE(Run(ID_WORD_BOOK));
    EXPECT_FALSE(Dialog().IsLookUpBusy());
}

TEST_F(WordBookTest, EscapeWithAnUnsavedChangeAsksThroughTheSharedContent) {
    ChooseUA();
    services_.HandleDialog([&](QDialog& browser) {
        // This handler serves the entry dialog that the press on 1120 opens. It adds "kiwi", which
        // leaves the dictionary with an unsaved change.
        services_.HandleDialog([](QDialog& entry) {
            SetDlgItemText(&entry, 1127, CString("kiwi"));
            SetDlgItemText(&entry, 1128, CString("fruit"));
            Press(entry, IDOK);
        });
        Press(browser, 1120);
        // Answering Cancel to the save question keeps the browser open, as the next check shows;
        // the second Escape, answered No, closes it without saving.
        services_.AnswerMessageBox(IDCANCEL);
        QTest::keyClick(&browser, Qt::Key_Escape);
        EXPECT_TRUE(browser.isVisible());
        services_.AnswerMessageBox(IDNO);
        QTest::keyClick(&browser, Qt::Key_Escape);
    });
    ASSERT_TRUE(Run(ID_WORD_BOOK));
    ASSERT_EQ(services_.messageBoxes.size(), 2u);
    // Two boxes in all, one per Escape, and the first asks whether to save the changed dictionary.
    EXPECT_EQ(Utf8(services_.messageBoxes[0].text), "词典已经修改，是否保存?");
}

TEST_F(WordBookTest, AWriteTheBrowsersLockCannotFlushIsSaidWhenItEnds) {
    CUserDictFile* store = Manager().FindUserDict("UA", CDictManager::kDirectionAny);
    std::optional<FileSizeLimit> limit;
    ChooseUA();
    services_.HandleDialog([&](QDialog& browser) {
        // Written under the browser's lock, flushed when the browser ends.
        CDictWordEntry entry;
        entry.m_strWord = "kiwi";
        entry.m_strExplanation = "fruit";
        bool existed = false;
        EXPECT_TRUE(store->AddWord(entry, existed));
        // The size cap is set to the file's size just after AddWord. The flush that runs when the
        // browser ends must grow the file, so it fails with the "File too large" error shown
        // below.
        limit.emplace(std::filesystem::file_size(store->GetDataPath().GetString()));
        browser.reject();
    });
    services_.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Run(ID_WORD_BOOK));
    // The cap is lifted right after Run so that later file writes in the test are not limited.
    limit.reset();
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(Utf8(services_.messageBoxes[0].text),
              "写入词典 UA 失败：文件超出允许的大小 (File too large)");
    // The dictionary's lock must be released even though the flush failed.
    EXPECT_FALSE(store->IsLockedByCallingThread());
}

} // namespace
} // namespace lookup_test
