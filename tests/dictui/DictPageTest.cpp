/*
 * Drives the options sheet's dictionary page through the shared sheet fixture, and checks listing,
 * creation, export, deletion, compaction and the import wizard against the manager's dictionaries
 * and the files in the test folder. Each test opens the sheet with OnDictPage, acts on the page in
 * the first callback, and answers any dialogs the page opens with the nested actions, in the order
 * they appear. Message boxes and file dialogs go through the scripted services. Their answers must
 * be queued before the page asks, and their records are checked afterwards. Stored words are read
 * back under a ScopedStoreLock on the user dictionary.
 */
#include "dictui/ImportWizard.h"
#include "dictui/PropPageDict.h"
#include "dictui/core/DictRules.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/files/WholeFile.h"
#include "tests/dictui/OptionsSheetFixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Control ids on the page, passed to Press and ListOf. In the list named by kListId, column 0
// holds the dictionary name, column 1 the type text and column 2 the version text.
constexpr int kListId = 1065;
constexpr int kNewId = 1066;
constexpr int kImportId = 1067;
constexpr int kExportId = 1068;
constexpr int kDeleteId = 1069;
constexpr int kCompressId = 1070;

class DictPageTest : public OptionsSheetTest {
protected:
    // Runs the sheet on the dictionary page; action gets the page.
    void OnDictPage(const std::function<void(QWidget& page)>& action,
                    const std::vector<Action>& nested = {}) {
        // Page index 0 is the dictionary page. The sheet closes with IDCANCEL after action
        // returns, so the effects the tests check happen while the page runs.
        RunSheet(
            0, [&](QDialog&) { action(*pages[0]); }, IDCANCEL, nested);
    }

    CListCtrl* List(QWidget& page) const { return ListOf(page, kListId); }

    // The row of the dictionary with that name and kind.
    int RowOf(QWidget& page, const char* name, bool user) {
        const auto* list = List(page);
        for (int row = 0; row < list->GetItemCount(); ++row) {
            // A row counts as a user row when its column 1 text contains the user marker. This
            // lets a system and a user dictionary of one name, as in the delete test, resolve to
            // different rows.
            const bool userRow = list->GetItemText(row, 1).Find(Cp936Text("(用户)")) >= 0;
            if (list->GetItemText(row, 0) == name && userRow == user) {
                return row;
            }
        }
        // A non-fatal failure: the test goes on with -1, and any later check on that row fails as
        // well.
        ADD_FAILURE() << "no row " << name;
        return -1;
    }

    CUserDictFile* User(const char* name) {
        // Null when the manager has no user dictionary of that name. Tests use it both to reach a
        // dictionary and to prove one is absent.
        return manager.FindUserDict(name, CDictManager::kDirectionAny);
    }

    // Each word gets the explanation "text of <word>", which the import tests use to tell original
    // entries from imported ones. The store lock is held for the whole loop and released when the
    // helper returns.
    void AddWords(const char* name, const std::vector<std::string>& words) {
        CUserDictFile* dict = User(name);
        ASSERT_NE(dict, nullptr);
        ScopedStoreLock lock(*dict);
        for (const std::string& word : words) {
            CDictWordEntry entry;
            entry.m_strWord = word;
            entry.m_strExplanation = "text of " + word;
            bool existed = false;
            // A failed add ends the helper at once through the fatal assertion. The existed flag
            // is not looked at.
            ASSERT_TRUE(dict->AddWord(entry, existed));
        }
    }

    // Path of a file in the User folder under the test folder, where user dictionary files are
    // looked for.
    fs::path UserFile(const std::string& name) const { return folder.Path() / "User" / name; }
};

TEST_F(DictPageTest, ListsSystemDictionariesFirstWithTypeAndVersion) {
    CUserDictFile extra(&manager.Context());
    // UC is created with 40000 as one of its version arguments; the row check below shows how that
    // value is displayed.
    ASSERT_TRUE(extra.Create(manager.UserFolder(), "UC", 2, 0, 1, 40000, 2, ""));
    OnDictPage([&](QWidget& page) {
        std::vector<CString> expected;
        // Expected order: every system dictionary in the manager's order, then every user
        // dictionary.
        for (const auto& dict : manager.SystemDicts()) {
            expected.push_back(dict->GetName());
        }
        for (const auto& dict : manager.UserDicts()) {
            expected.push_back(dict->GetName());
        }
        EXPECT_EQ(Column(List(page), 0), expected);
        const int ua = RowOf(page, "UA", true);
        EXPECT_EQ(List(page)->GetItemText(ua, 1), Cp936Text("英汉词典(用户)"));
        EXPECT_EQ(List(page)->GetItemText(ua, 2), CString("V1.0"));
        // The expected minor part equals 40000 read as a signed 16-bit number: 40000 - 65536 =
        // -25536.
        EXPECT_EQ(List(page)->GetItemText(RowOf(page, "UC", true), 2), CString("V1.-25536"));
        // System rows show the file's own type name in column 1, with no user marker.
        EXPECT_EQ(List(page)->GetItemText(RowOf(page, "N1", false), 1),
                  manager.FindDictFile("N1", CDictManager::kDirectionAny)->GetTypeName());
    });
}

TEST_F(DictPageTest, NewDictionaryTakesTheTypeOfItsText) {
    const struct {
        const char* name;
        const char* type;
        int expected;
    } cases[] = {{"Chinese", "汉英词典", 2}, {"Other", "xyz", 1}};
    for (const auto& test : cases) {
        // New opens a dialog, which the nested action fills through 1072 and 1073 and then
        // accepts. In both cases the new dictionary starts at major version 1.
        OnDictPage([&](QWidget& page) { Press(page, kNewId); }, {[&](QDialog& dialog) {
                       SetDlgItemText(&dialog, 1072, CString(test.name));
                       SetDlgItemText(&dialog, 1073, Cp936Text(test.type));
                       Press(dialog, IDOK);
                   }});
        ASSERT_NE(User(test.name), nullptr) << test.name;
        EXPECT_EQ(User(test.name)->GetType(), test.expected) << test.name;
        EXPECT_EQ(User(test.name)->GetMajorVersion(), 1);
    }
}

TEST_F(DictPageTest, NewDictionaryRefusesNamesInUseAndNamesThatCannotBeFiles) {
    // An empty Stray.udix with no Stray.udic beside it is enough for the name Stray to count as
    // taken.
    ASSERT_TRUE(platform::WriteWholeFile(CString((UserFile("Stray.udix")).string()), "").IsOk());
    const CString taken = Cp936Text("该词典名已被使用，请重新填写!");
    // Names are compared without case, so "ua" hits UA. "a/b", "..", a 65-character name and the
    // empty name are refused with a different message, because they are not usable file names.
    const struct {
        std::string name;
        CString message;
    } cases[] = {
        {"ua", taken},
        {"Stray", taken},
        {"a/b", dictui::InvalidDictNameText()},
        {"..", dictui::InvalidDictNameText()},
        {std::string(65, 'x'), dictui::InvalidDictNameText()},
        {"", dictui::InvalidDictNameText()},
    };
    for (const auto& test : cases) {
        // Each refusal shows exactly one message box, which this OK answers, and leaves the New
        // dialog open.
        services.AnswerMessageBox(IDOK);
        OnDictPage([&](QWidget& page) { Press(page, kNewId); }, {[&](QDialog& dialog) {
                       // Past the edit's own limit, as a paste of a longer name would be.
                       qobject_cast<QLineEdit*>(GetDlgItem(&dialog, 1072))->setMaxLength(100);
                       SetDlgItemText(&dialog, 1072, CString(test.name));
                       Press(dialog, IDOK);
                       EXPECT_TRUE(dialog.isVisible());
                       // The dialog stays open after a refusal, so it is rejected here to end the
                       // nested action.
                       dialog.reject();
                   }});
        ASSERT_FALSE(services.messageBoxes.empty());
        EXPECT_EQ(services.messageBoxes.back().text, test.message) << test.name;
    }
    // A refused name creates no data file, not even for the Stray name whose index file exists.
    EXPECT_FALSE(fs::exists(UserFile("Stray.udic")));
}

TEST_F(DictPageTest, ExportAsksOnceForTheUserDictionaryAndWritesItsText) {
    // UA gets two words, so its exported text is not empty.
    AddWords("UA", {"alpha", "beta"});
    const std::string target = (folder.Path() / "out").string(); // ".txt" is added
    // The save dialog's answer is queued before the page asks for it.
    services.AnswerFile(CString(target));
    OnDictPage(
        [&](QWidget& page) {
            // N1 is a system dictionary and UA a user one. Only UA leads to a save dialog, and
            // exactly one is asked for.
            Select(List(page), {RowOf(page, "N1", false), RowOf(page, "UA", true)});
            Press(page, kExportId);
        },
        {[&](QDialog& dialog) {
            // In the export dialog, 1075 is clicked before OK. The file is then compared with what
            // ExportText gives for argument 2.
            qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, 1075))->click();
            Press(dialog, IDOK);
        }});
    ASSERT_EQ(services.fileDialogs.size(), 1U);
    EXPECT_EQ(services.fileDialogs[0].title, CString("UA") + Cp936Text(" 另存为"));
    CString expected;
    {
        ScopedStoreLock lock(*User("UA"));
        // The expected text is read under the store lock, just as AddWords writes under it.
        ASSERT_TRUE(User("UA")->ExportText(2, expected));
    }
    std::string written;
    // The page appends ".txt" to the answered path, so the file is read from target + ".txt".
    ASSERT_TRUE(platform::ReadWholeFile(CString(target + ".txt"), written).IsOk());
    EXPECT_EQ(written, expected.str());
}

TEST_F(DictPageTest, CancelAtTheSaveDialogEndsTheExport) {
    // nullopt makes the save dialog report a cancel. With UA and UB both selected, only one save
    // dialog is shown, so the cancel ends the whole export rather than moving on to UB.
    services.AnswerFile(std::nullopt);
    OnDictPage(
        [&](QWidget& page) {
            Select(List(page), {RowOf(page, "UA", true), RowOf(page, "UB", true)});
            Press(page, kExportId);
        },
        {[&](QDialog& dialog) { Press(dialog, IDOK); }});
    EXPECT_EQ(services.fileDialogs.size(), 1U);
}

TEST_F(DictPageTest, ExportToAFolderIsReported) {
    // A folder named taken.txt sits at the answered path, so the write fails. The page shows one
    // box with the error caption, and the queued OK closes it.
    fs::create_directory(folder.Path() / "taken.txt");
    services.AnswerFile(CString((folder.Path() / "taken.txt").string()));
    services.AnswerMessageBox(IDOK);
    OnDictPage(
        [&](QWidget& page) {
            Select(List(page), {RowOf(page, "UA", true)});
            Press(page, kExportId);
        },
        {[&](QDialog& dialog) { Press(dialog, IDOK); }});
    ASSERT_EQ(services.messageBoxes.size(), 1U);
    EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("错误"));
}

TEST_F(DictPageTest, DeleteWithoutSelectionAsksNothingButRescans) {
    OnDictPage([&](QWidget& page) {
        const int rows = List(page)->GetItemCount();
        CUserDictFile added(&manager.Context());
        // Later is created after the page has filled its list.
        ASSERT_TRUE(added.Create(manager.UserFolder(), "Later", 2, 1, 1, 0, 2, ""));
        Select(List(page), {});
        // With nothing selected, Delete asks no question. Yet the list gains Later's row, so
        // Delete rescans even when it removes nothing.
        Press(page, kDeleteId);
        EXPECT_EQ(List(page)->GetItemCount(), rows + 1);
    });
    EXPECT_TRUE(services.messageBoxes.empty());
}

TEST_F(DictPageTest, DeleteRemovesOnlyTheSelectedOfTwoDictionariesOfOneName) {
    CUserDictFile twin(&manager.Context());
    // A user dictionary named N1 beside the system N1 in b.dic. ReloadDicts makes the manager see
    // it before the page opens.
    ASSERT_TRUE(twin.Create(manager.UserFolder(), "N1", 2, 1, 1, 0, 2, ""));
    manager.ReloadDicts();
    services.AnswerMessageBox(IDYES);
    OnDictPage([&](QWidget& page) {
        // Selecting by kind picks the user N1. After the confirmed delete, the system N1 row is
        // still listed.
        Select(List(page), {RowOf(page, "N1", true)});
        Press(page, kDeleteId);
        EXPECT_EQ(List(page)->GetItemText(RowOf(page, "N1", false), 0), CString("N1"));
    });
    EXPECT_EQ(services.messageBoxes.at(0).text, Cp936Text("是否确认删除选择的词典?"));
    EXPECT_EQ(services.messageBoxes.at(0).caption, Cp936Text("删除"));
    // Only the user data file goes. The system file b.dic and the manager's N1 both remain.
    EXPECT_FALSE(fs::exists(UserFile("N1.udic")));
    EXPECT_TRUE(fs::exists(folder.Path() / "Dict" / "b.dic"));
    EXPECT_NE(manager.FindDictFile("N1", CDictManager::kDirectionAny), nullptr);
}

TEST_F(DictPageTest, CompactionRemovesDeadRecordsOrReportsAndKeepsTheDictionary) {
    AddWords("UA", {"one", "two", "three"});
    AddWords("UB", {"four"});
    // Both user dictionaries get a deleted word and the compact flag set to 1.
    for (const char* name : {"UA", "UB"}) {
        ScopedStoreLock lock(*User(name));
        ASSERT_TRUE(User(name)->DeleteWord("two"));
        ASSERT_TRUE(User(name)->SetCompactFlag(1));
    }
    // A folder at UB's backup path makes UB's compaction fail. UB must then be reported once and
    // keep its data file byte for byte.
    fs::create_directory(UserFile("UB.udic.bak"));
    // UB's bytes are taken before the page runs, for the comparison at the end.
    const std::string ubData = [&] {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(CString(UserFile("UB.udic").string()), bytes).IsOk());
        return bytes;
    }();
    // One OK for the single error box. N1 is selected too, but as a system dictionary it adds no
    // message.
    services.AnswerMessageBox(IDOK);
    OnDictPage([&](QWidget& page) {
        Select(List(page),
               {RowOf(page, "N1", false), RowOf(page, "UA", true), RowOf(page, "UB", true)});
        Press(page, kCompressId);
    });
    ASSERT_EQ(services.messageBoxes.size(), 1U);
    EXPECT_NE(services.messageBoxes[0].text.Find("UB"), -1);

    // UA was compacted: its flag is back to 0, two live words remain, "three" still reads back,
    // and no backup copy is left.
    ScopedStoreLock ua(*User("UA"));
    EXPECT_EQ(User("UA")->NeedsCompact(), 0);
    EXPECT_EQ(User("UA")->GetWordCount(), 2);
    CDictWordEntry entry;
    EXPECT_TRUE(User("UA")->ReadEntry("three", entry));
    EXPECT_FALSE(fs::exists(UserFile("UA.udic.bak")));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(CString(UserFile("UB.udic").string()), bytes).IsOk());
    EXPECT_EQ(bytes, ubData);
}

TEST_F(DictPageTest, CompactionWithoutNeedLeavesNoCopy) {
    // UA's compact flag was never set here, so Compress leaves a backup of neither the .udic nor
    // the .udix file.
    OnDictPage([&](QWidget& page) {
        Select(List(page), {RowOf(page, "UA", true)});
        Press(page, kCompressId);
    });
    EXPECT_FALSE(fs::exists(UserFile("UA.udic.bak")));
    EXPECT_FALSE(fs::exists(UserFile("UA.udix.bak")));
}

// The import wizard, run from the page's "导入".
class ImportWizardTest : public DictPageTest {
protected:
    // Fills the first page of the running wizard and presses Next.
    static void FillFirstPage(CWiz97& wizard, const CString& source, const CString& name,
                              const char* type = "英汉词典", const char* version = "1.0") {
        // Ids on the wizard's first page: 1081 gets the source path, 1082 the name, 1080 the type
        // text and 1083 the version.
        CPropertyPage* first = wizard.GetPage(0);
        SetDlgItemText(first, 1081, source);
        SetDlgItemText(first, 1082, name);
        SetDlgItemText(first, 1080, Cp936Text(type));
        SetDlgItemText(first, 1083, CString(version));
        Press(wizard, ID_WIZNEXT);
    }

    CString Source(const std::string& text) {
        // Writes text as words.txt in the test folder and returns that path for the source field.
        const CString path(folder.Prefix() + "words.txt");
        EXPECT_TRUE(platform::WriteWholeFile(path, text).IsOk());
        return path;
    }

    void Import(const Action& onWizard) {
        // Import opens the wizard as the one nested dialog, and that dialog is handed to onWizard.
        OnDictPage([&](QWidget& page) { Press(page, kImportId); },
                   {[&](QDialog& shown) { onWizard(shown); }});
    }
};

TEST_F(ImportWizardTest, ImportsIntoANewDictionaryAndShowsTheSummary) {
    // Two entries, each starting with # and ending in CRLF; the first has a third field.
    const CString source = Source("#a|x|p\r\n#b|y\r\n");
    Import([&](QDialog& shown) {
        auto& wizard = dynamic_cast<CWiz97&>(shown);
        EXPECT_EQ(wizard.windowTitle(), QString("Import Dictionary"));
        FillFirstPage(wizard, source, "Fresh", "汉英词典", "2.5");
        // The import finishes asynchronously, so the test waits up to ten seconds for the wizard
        // to reach page 2, where the summary is shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.GetActiveIndex() == 2; }, 10000));
        // CRLF-separated lines: success text, name, data file path under User/, word count 2 and
        // source encoding.
        const CString summary = Cp936Text("\r\n导入成功！\r\n词典名:Fresh\r\n文件路径:") +
                                CString(folder.Prefix() + "User/Fresh.udic") +
                                Cp936Text("\r\n单词个数:2\r\n源文件编码:GBK");
        EXPECT_EQ(wizard.m_strSummary, summary);
        // The edit shows the lines without their carriage returns.
        CString shownLines = summary;
        shownLines.Remove('\r');
        EXPECT_EQ(GetDlgItemText(wizard.GetPage(2), 1084), shownLines);
        Press(wizard, ID_WIZFINISH);
    });
    CUserDictFile* fresh = User("Fresh");
    ASSERT_NE(fresh, nullptr);
    // The chosen type text gave type 2, and "2.5" gave major 2 and minor 5.
    EXPECT_EQ(fresh->GetType(), 2);
    EXPECT_EQ(fresh->GetMajorVersion(), 2);
    EXPECT_EQ(fresh->GetMinorVersion(), 5);
    EXPECT_EQ(fresh->GetWordCount(), 2);
}

TEST_F(ImportWizardTest, NextRefusesIncompleteFieldsBadNamesAndVersions) {
    // Each case leaves one field bad. Next shows an error box and the wizard stays on page 0, so
    // no dictionary named Name is ever made.
    const struct {
        const char* name;
        const char* version;
        bool source;
        CString message;
    } cases[] = {
        {"", "1.0", true, dictui::IncompleteFieldsText()},
        {"Name", "1.0", false, dictui::IncompleteFieldsText()},
        {"a/b", "1.0", true, dictui::InvalidDictNameText()},
        {"Name", "1.70000", true, dictui::InvalidVersionText()},
    };
    const CString source = Source("#a|x");
    for (const auto& test : cases) {
        services.AnswerMessageBox(IDOK);
        Import([&](QDialog& shown) {
            auto& wizard = dynamic_cast<CWiz97&>(shown);
            // When source is false, the source field is left empty.
            FillFirstPage(wizard, test.source ? source : CString(), CString(test.name), "英汉词典",
                          test.version);
            EXPECT_EQ(wizard.GetActiveIndex(), 0);
            Press(wizard, IDCANCEL);
        });
        ASSERT_FALSE(services.messageBoxes.empty());
        EXPECT_EQ(services.messageBoxes.back().text, test.message) << test.name;
        EXPECT_EQ(services.messageBoxes.back().caption, Cp936Text("错误"));
    }
    EXPECT_EQ(User("Name"), nullptr);
}

TEST_F(ImportWizardTest, TheWorkersQuestionsGoToTheUser) {
    AddWords("UA", {"a", "b"});
    // UA already holds a and b. The answers Yes then No go to the two overwrite questions in
    // source order: a is replaced, b keeps "text of b", and the new word c is added without a
    // question.
    services.AnswerMessageBox(IDYES);
    services.AnswerMessageBox(IDNO);
    // No line breaks here: each # starts the next entry.
    const CString source = Source("#a|new a#b|new b#c|new c");
    Import([&](QDialog& shown) {
        auto& wizard = dynamic_cast<CWiz97&>(shown);
        FillFirstPage(wizard, source, "UA");
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.GetActiveIndex() == 2; }, 10000));
        Press(wizard, ID_WIZFINISH);
    });
    ASSERT_EQ(services.messageBoxes.size(), 2U);
    EXPECT_EQ(services.messageBoxes[0].text, Cp936Text("单词已存在,是否覆盖?"));
    EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("提示"));
    ScopedStoreLock lock(*User("UA"));
    CDictWordEntry entry;
    ASSERT_TRUE(User("UA")->ReadEntry("a", entry));
    EXPECT_EQ(entry.m_strExplanation, CString("new a"));
    ASSERT_TRUE(User("UA")->ReadEntry("b", entry));
    EXPECT_EQ(entry.m_strExplanation, CString("text of b"));
    EXPECT_TRUE(User("UA")->ReadEntry("c", entry));
}

// Services that answer the overwrite question No whenever it comes, so that a test need not know
// whether the worker got as far as asking.
class NoToOverwrite : public ScriptedUiServices {
public:
    // The overwrite question may come any number of times before the close takes effect. Each call
    // therefore answers No and counts itself, instead of using queued answers.
    int MessageBox(QWidget*, const CString& text, const CString&, unsigned) override {
        ++questions;
        EXPECT_EQ(text, Cp936Text("单词已存在,是否覆盖?"));
        return IDNO;
    }
    int questions = 0;
};

TEST_F(ImportWizardTest, TheCloseBoxStopsTheImportBetweenEntriesAndGivesTheLockBack) {
    std::string text;
    // Enough entries that closing the wizard can land part way through the import.
    constexpr int kWords = 3000;
    for (int i = 0; i < kWords; ++i) {
        text += "#w" + std::to_string(i) + "|x" + std::to_string(i) + "\n";
    }
    const CString source = Source(text);
    // w0 already exists, so the first entry raises the overwrite question and is answered No.
    AddWords("UA", {"w0"});
    {
        NoToOverwrite answers;
        // The wizard is built directly so that DoModal's result can be checked; closing it by the
        // close box gives IDCANCEL.
        CWiz97 wizard(&manager, answers, Cp936Text("Import Dictionary"));
        answers.HandleDialog([&](QDialog& shown) {
            FillFirstPage(wizard, source, "UA");
            // Closed right after Next, while the import runs.
            shown.close();
        });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    }
    // The lock is free at once; what was stored is whole, and the words before it all are.
    ScopedStoreLock lock(*User("UA"));
    ASSERT_TRUE(lock.IsLocked());
    std::vector<CDictWordEntry> entries;
    ASSERT_TRUE(User("UA")->EnumerateEntries(entries));
    // The stored words must be w0..wN with no gap. For a highest index of 57, exactly 58 entries
    // must exist. Each imported entry holds "x<n>", and w0 keeps its old text.
    int last = 0;
    for (const CDictWordEntry& entry : entries) {
        const std::string word = entry.m_strWord.str();
        last = std::max(last, std::stoi(word.substr(1)));
        EXPECT_EQ(entry.m_strExplanation.str(),
                  word == "w0" ? std::string("text of w0") : "x" + word.substr(1));
    }
    EXPECT_EQ(static_cast<int>(entries.size()), last + 1);
}

} // namespace
