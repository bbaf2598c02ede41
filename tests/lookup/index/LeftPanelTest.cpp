#include "engine/stores/UserDictFile.h"
#include "lookup/index/IndexSource.h"
#include "lookup/index/LeftPaneWnd.h"
#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinManager.h"
#include "lookup/skin/SkinTab.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/OwnerDataList.h"
#include "tests/engine/InstallationFixture.h"
#include "tests/support/ProcessHelpers.h"
#include "tests/support/ui/EventWait.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::Channel;
using testing_support::ChildProcess;

constexpr std::uint32_t kHeld = 1;
constexpr std::uint32_t kRelease = 2;
constexpr std::uint32_t kAdded = 3;

// The panel's window: records what the panel asks of it.
class FakeHost : public IndexPanelHost {
public:
    void ShowIndexEntry(CDictFile& dictionary, const CString& word) override {
        calls.push_back("entry " + dictionary.GetName().str() + " " + word.str());
    }
    void LookUpWord(const CString& word) override { calls.push_back("look up " + word.str()); }

    std::vector<std::string> calls;
};

CString Numbered(const char* prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%03d", prefix, i);
    return text;
}

std::vector<std::pair<CString, CString>> NumberedEntries(const char* prefix, int count) {
    std::vector<std::pair<CString, CString>> entries;
    for (int i = 0; i < count; ++i) {
        entries.emplace_back(Numbered(prefix, i), "x");
    }
    return entries;
}

// Counts the page reads of the source it wraps; the count outlives the panel that owns it.
class CountingSource : public IndexSource {
public:
    CountingSource(std::unique_ptr<IndexSource> inner, std::vector<std::pair<int, int>>& pages)
        : inner_(std::move(inner)), pages_(pages) {}
    int Prepare() override { return inner_->Prepare(); }
    int ReadPage(int first, int count, std::vector<CString>& words) override {
        pages_.emplace_back(first, count);
        return inner_->ReadPage(first, count, words);
    }
    int Locate(const CString& word) override { return inner_->Locate(word); }
    CDictFile* EntryDictionary() override { return inner_->EntryDictionary(); }

private:
    std::unique_ptr<IndexSource> inner_;
    std::vector<std::pair<int, int>>& pages_;
};

// 100,000 rows "r000000"... made up as they are asked for.
class LargeSource : public IndexSource {
public:
    static constexpr int kRows = 100000;
    int Prepare() override { return kRows; }
    int ReadPage(int first, int count, std::vector<CString>& words) override {
        words.clear();
        for (int row = first; row < first + count && row < kRows; ++row) {
            char text[16];
            std::snprintf(text, sizeof text, "r%06d", row);
            words.emplace_back(text);
        }
        return kRows;
    }
    int Locate(const CString&) override { return -1; }
    CDictFile* EntryDictionary() override { return nullptr; }
};

// A user dictionary of the installation at prefix, opened and locked as another process of the
// suite does it.
struct LockedElsewhere {
    LockedElsewhere(const std::string& prefix, const std::string& name) {
        manager.SetInstallFolder(prefix.c_str(), "quorin.cfg");
        locked = dict.Open((prefix + "User/" + name + ".udic").c_str()) && dict.Lock();
    }

    CDictManager manager;
    CUserDictFile dict{&manager.Context()};
    bool locked = false;
};

// An installation with an English system dictionary "English" (60 words w000...), a user
// dictionary of the same name, a Chinese system dictionary "Chinese", a user-only dictionary
// "Notes" with a dead record and a user-only dictionary "Big" of 300 words.
class LeftPanelTest : public InstallationFixture {
protected:
    LeftPanelTest() {
        AddDict("Dict", "english.dic", "English", 1, NumberedEntries("w", 60));
        AddDict("Dict", "chinese.dic", "Chinese", 2,
                {{Cp936Text("人"), "x"},
                 {Cp936Text("中"), "x"},
                 {Cp936Text("中国"), "x"},
                 {Cp936Text("大"), "x"}});
        AddUserDict("User", "English", 1, {{"yak", "x"}, {"zebra", "x"}});
        AddUserDict("User", "Notes", 1, {{"alpha", "x"}, {"beta", "x"}, {"gamma", "x"}});
        AddUserDict("User", "Big", 1, NumberedEntries("b", 300));
        Load();
        CUserDictFile* notes = manager.FindUserDict("Notes", 0);
        EXPECT_TRUE(notes->Lock());
        EXPECT_TRUE(notes->DeleteWord("beta"));
        EXPECT_TRUE(notes->Unlock());
    }

    // A panel over the options' names, 200 x height, filled.
    std::unique_ptr<CLeftPaneWnd> MakePanel(const char* english, const char* chinese,
                                            CLeftPaneWnd::SourceMaker maker = {},
                                            int height = 200) {
        manager.EditOptions().GDEnIndex = english;
        manager.EditOptions().GDChIndex = chinese;
        auto panel = std::make_unique<CLeftPaneWnd>(manager, host_, skins_, look_, maker);
        panel->resize(200, height);
        panel->InitIndexLists();
        panel->ReloadIndexLists();
        return panel;
    }

    static COwnerDataList* List(const CLeftPaneWnd& panel, int id) {
        return static_cast<COwnerDataList*>(GetDlgItem(&panel, id));
    }
    // The text a row shows (read as the list draws it), in UTF-8.
    static std::string Text(COwnerDataList* list, int row) {
        return list->model()->index(row, 0).data().toString().toStdString();
    }
    static void Click(COwnerDataList* list, int row) {
        const QModelIndex index = list->model()->index(row, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    CLookAndFeel look_;
    CSkinManager skins_{look_, nullptr};
    FakeHost host_;
};

TEST_F(LeftPanelTest, EachListTakesItsRowsFromOneSource) {
    struct Case {
        const char* what;
        const char* english;
        const char* chinese;
        int list;
        int rows;
        std::vector<std::string> firstTexts;
    };
    const Case cases[] = {
        {"system only", "", "Chinese", 1163, 4, {"大", "人", "中", "中国"}},
        {"user only", "Notes", "", 1162, 3, {"alpha", "beta", "gamma"}},
        {"both of one name", "English", "", 1162, 60, {"w000", "w001", "w002"}},
        {"nothing", "Nothing", "", 1162, 0, {}},
        {"wrong direction", "", "Notes", 1163, 0, {}},
    };
    for (const Case& test : cases) {
        auto panel = MakePanel(test.english, test.chinese);
        COwnerDataList* list = List(*panel, test.list);
        ASSERT_EQ(list->GetItemCount(), test.rows) << test.what;
        for (size_t row = 0; row < test.firstTexts.size(); ++row) {
            EXPECT_EQ(Text(list, static_cast<int>(row)), test.firstTexts[row])
                << test.what << " " << row;
        }
    }
    // The last row of the system dictionary, where the user dictionary of its name has none.
    auto panel = MakePanel("English", "");
    EXPECT_EQ(Text(List(*panel, 1162), 59), "w059");
    // A reload after the option changed to a missing name.
    manager.EditOptions().GDEnIndex = "Gone";
    panel->ReloadIndexLists();
    EXPECT_EQ(List(*panel, 1162)->GetItemCount(), 0);
}

// Only the rows drawn are read, a page at a time, never past the end.
TEST_F(LeftPanelTest, AListReadsOnlyThePagesItDraws) {
    std::vector<std::pair<int, int>> pages;
    std::vector<std::pair<int, int>> chinesePages;
    auto panel = MakePanel("large", "", [&](const CString&, std::int32_t direction) {
        return std::make_unique<CountingSource>(std::make_unique<LargeSource>(),
                                                direction == 0 ? pages : chinesePages);
    });
    COwnerDataList* list = List(*panel, 1162);
    ASSERT_EQ(list->GetItemCount(), LargeSource::kRows);
    EXPECT_TRUE(pages.empty()); // the fill reads no row
    panel->resize(200, 30 * list->sizeHintForRow(0) + 2);
    panel->grab();
    EXPECT_EQ(list->GetCountPerPage(), 30);
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_EQ(pages[0].first, 0);
    EXPECT_LE(pages[0].second, IndexRows::kPageRows);
    EXPECT_EQ(Text(list, 29), "r000029");

    pages.clear();
    list->scrollToBottom();
    panel->grab();
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_EQ(pages[0].first + pages[0].second, LargeSource::kRows);
    EXPECT_EQ(Text(list, LargeSource::kRows - 1), "r099999");
    EXPECT_EQ(Text(list, LargeSource::kRows), "");
    EXPECT_EQ(pages.size(), 1U);
}

TEST_F(LeftPanelTest, LocatingAWordScrollsItsRowToTheTopAndSelectsNothing) {
    struct Case {
        const char* text;
        const char* chinese; // the Chinese index option
        int list;
        int row; // -1: the list does not scroll
    };
    const Case cases[] = {
        {"w020", "Chinese", 1162, 20}, // an exact word
        {"w03", "Chinese", 1162, 30},  // a prefix: its would-be row
        {"zzz", "Chinese", 1162, 59},  // past the end: the last row
        {"中", "Chinese", 1163, -1},   // Chinese text: tab 1 (its four rows all fit)
        {"中", "Nothing", 1163, -1},   // no Chinese source: the tab only
    };
    for (const Case& test : cases) {
        host_.calls.clear();
        auto panel = MakePanel("English", test.chinese, {}, 150);
        panel->show();
        auto* tab = static_cast<CSkinTab*>(GetDlgItem(panel.get(), CLeftPaneWnd::kTabStripId));
        QSignalSpy tabChanges(tab, &CSkinTab::tabChanged);
        panel->LocateWord(Cp936Text(test.text));
        QApplication::processEvents();
        COwnerDataList* list = List(*panel, test.list);
        EXPECT_EQ(tab->GetCurSel(), test.list == 1163 ? 1 : 0) << test.text;
        EXPECT_TRUE(list->isVisible()) << test.text;
        EXPECT_FALSE(List(*panel, test.list == 1162 ? 1163 : 1162)->isVisible()) << test.text;
        if (test.row == 59) {
            // The last rows cannot come to the top: the list ends at the bottom.
            EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
            EXPECT_EQ(list->GetTopIndex() + list->GetCountPerPage() - 1, 59) << test.text;
        } else {
            EXPECT_EQ(list->GetTopIndex(), std::max(0, test.row)) << test.text;
        }
        EXPECT_FALSE(list->selectionModel()->hasSelection()) << test.text;
        EXPECT_TRUE(host_.calls.empty()) << test.text;
        EXPECT_EQ(tabChanges.count(), 0) << test.text;
    }
}

TEST_F(LeftPanelTest, AUserFocusShowsTheSystemEntryAndADoubleClickLooksTheWordUp) {
    auto panel = MakePanel("English", "Chinese");
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    COwnerDataList* list = List(*panel, 1162);
    // Tabbing into the list makes its first row current; that shows nothing.
    panel->activateWindow();
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(list->currentIndex().isValid());
    EXPECT_TRUE(host_.calls.empty());
    Click(list, 2);
    EXPECT_EQ(host_.calls, std::vector<std::string>{"entry English w002"});
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(host_.calls.back(), "entry English w003");
    host_.calls.clear();
    const QModelIndex row1 = list->model()->index(1, 0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row1).center());
    EXPECT_EQ(host_.calls.back(), "look up w001");

    // A list of a user dictionary only shows nothing on focus.
    host_.calls.clear();
    auto notes = MakePanel("Notes", "");
    notes->show();
    Click(List(*notes, 1162), 2);
    EXPECT_TRUE(host_.calls.empty());
}

TEST_F(LeftPanelTest, AClickOnTheSecondTabShowsTheChineseListOnly) {
    auto panel = MakePanel("English", "Chinese");
    panel->show();
    auto* tab = static_cast<CSkinTab*>(GetDlgItem(panel.get(), CLeftPaneWnd::kTabStripId));
    QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(15, 33 + 16));
    EXPECT_EQ(tab->GetCurSel(), 1);
    // The tab's notice and the relayout it asks for both come through the event queue.
    EXPECT_TRUE(ProcessEventsUntil([&] { return List(*panel, 1163)->isVisible(); }));
    EXPECT_FALSE(List(*panel, 1162)->isVisible());
}

// Another process holds the dictionary mutex: the rows drawn meanwhile are empty after one short
// wait in all, and fill once it lets go.
TEST_F(LeftPanelTest, RowsOfALockedUserDictionaryShowEmptyAndFillLater) {
    std::vector<std::pair<int, int>> pages;
    auto panel = MakePanel("Notes", "", [&](const CString& name, std::int32_t direction) {
        return std::make_unique<CountingSource>(MakeDictIndexSource(manager, name, direction),
                                                pages);
    });
    COwnerDataList* list = List(*panel, 1162);
    ASSERT_EQ(list->GetItemCount(), 3);
    const std::string prefix = folder.Prefix();
    ChildProcess holder([&prefix](const Channel& channel) {
        LockedElsewhere notes(prefix, "Notes");
        if (!notes.locked) {
            return 1;
        }
        const bool released = channel.Send(kHeld) && channel.Expect(kRelease);
        static_cast<void>(notes.dict.Unlock());
        return released ? 0 : 2;
    });
    ASSERT_TRUE(holder.channel().Expect(kHeld));
    pages.clear();
    panel->grab();
    EXPECT_EQ(pages.size(), 1U); // one attempt for every row drawn
    EXPECT_EQ(Text(list, 0), "");
    EXPECT_EQ(Text(list, 2), "");
    EXPECT_EQ(pages.size(), 1U);
    ASSERT_TRUE(holder.channel().Send(kRelease));
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return Text(list, 0) == "alpha"; }));
    EXPECT_EQ(Text(list, 2), "gamma");
}

// Another process adds ten words: the next page read raises the count and shows them.
TEST_F(LeftPanelTest, ARowCountFollowsWordsThatAnotherProcessAdded) {
    auto panel = MakePanel("Big", "");
    COwnerDataList* list = List(*panel, 1162);
    panel->grab();
    ASSERT_EQ(list->GetItemCount(), 300);
    const std::string prefix = folder.Prefix();
    ChildProcess adder([&prefix](const Channel& channel) {
        LockedElsewhere big(prefix, "Big");
        if (!big.locked) {
            return 1;
        }
        for (int i = 0; i < 10; ++i) {
            CDictWordEntry entry;
            entry.m_strWord = Numbered("c", i);
            entry.m_strExplanation = "x";
            bool existed = false;
            if (!big.dict.AddWord(entry, existed)) {
                return 2;
            }
        }
        return big.dict.Unlock() && channel.Send(kAdded) ? 0 : 3;
    });
    ASSERT_TRUE(adder.channel().Expect(kAdded));
    EXPECT_EQ(adder.Wait(), 0);
    list->scrollToBottom();
    panel->grab();
    QApplication::processEvents();
    EXPECT_EQ(list->GetItemCount(), 310);
    EXPECT_EQ(Text(list, 309), "c009");
}

// The settings sheet deletes the dictionary a list shows and reloads the manager's lists while the
// panel paints behind it; the next reload leaves the list empty.
TEST_F(LeftPanelTest, ADeletedDictionaryIsNeverReadAndReloadsToNoRows) {
    auto panel = MakePanel("English", "Chinese");
    panel->show();
    auto* tab = static_cast<CSkinTab*>(GetDlgItem(panel.get(), CLeftPaneWnd::kTabStripId));
    tab->SetCurSel(1);
    panel->resize(200, 201);
    COwnerDataList* list = List(*panel, 1163);
    panel->grab();
    ASSERT_EQ(Text(list, 2), "中");
    ASSERT_TRUE(manager.DeleteDict("Chinese", CDictManager::DictKind::System));
    manager.ReloadDicts();
    panel->grab();
    Click(list, 2);
    panel->LocateWord(Cp936Text("中国"));
    list->scrollToBottom();
    panel->grab();
    EXPECT_TRUE(host_.calls.empty());
    panel->ReloadIndexLists();
    EXPECT_EQ(list->GetItemCount(), 0);
    panel->grab();
}

} // namespace
