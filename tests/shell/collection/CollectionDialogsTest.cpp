// The English collection: the browser (command 32886), the entry dialog and the pane's form.
#include "shell/collection/CollectionDialogs.h"

#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "seams/CommandIds.h"
#include "tests/shell/ShellFixture.h"

#include <QAbstractButton>
#include <QDockWidget>

namespace shell_test {
namespace {

using namespace program_ids;

// Drives the English collection on a started program. The pane's form appends entries to
// collect.dat under the home folder. The browser dialog is opened by ID_BROWSE_COLLECTION or by
// the form's button, and the entry dialog comes from it for edit and add. Expected files are built
// with Archived and compared byte for byte. Dialogs are handled by HandleDialog callbacks and
// message boxes by answers queued beforehand, and each test then checks what services_ recorded.
// Controls are reached by their dialog ids through GetDlgItem.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// The archive of collect.dat's records: the class once, then the tag of a known class.
std::string Archived(const std::vector<std::array<std::string, 4>>& records) {
    // The count and each text length are written as single bytes, so the helper only fits fewer
    // than 256 records and texts under 255 bytes. Longer texts take another length form, as the
    // 255-byte note below shows.
    std::string bytes = Bytes({static_cast<int>(records.size()), 0});
    for (size_t i = 0; i < records.size(); ++i) {
        bytes += i == 0 ? Bytes({0xFF, 0xFF, 2, 0, 8, 0}) + "CCollect" : Bytes({0x01, 0x80});
        for (const std::string& text : records[i]) {
            // Each record's four texts go out in array order, each as a length byte followed by
            // its bytes.
            bytes += static_cast<char>(text.size()) + text;
        }
    }
    return bytes;
}

void Click(QWidget& window, int id) {
    // qobject_cast yields null when the id names no button, and the ASSERT then reports that id.
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(&window, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

CListCtrl* List(QDialog& browser) {
    return qobject_cast<CListCtrl*>(GetDlgItem(&browser, 1079));
}

// Selection is added row by row without clearing, so several rows can be selected at once.
void Select(QDialog& browser, std::initializer_list<int> rows) {
    for (int row : rows) {
        List(browser)->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
}

class CollectionDialogsTest : public ShellTest {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }

    std::string CollectFile() { return home_ + "/User/collect.dat"; }
    std::string Collected() {
        std::string bytes;
        // A missing or unreadable file reads as an empty string, so a test can check that nothing
        // was written.
        return platform::ReadWholeFile(CString(CollectFile()), bytes).IsOk() ? bytes : "";
    }
    void WriteCollection(const std::string& bytes) {
        ASSERT_TRUE(platform::WriteWholeFile(CString(CollectFile()), bytes).IsOk());
    }

    // Runs the browser through command 32886: inside acts on it, then it closes.
    void Browse(const std::function<void(QDialog&)>& inside) {
        services_.HandleDialog([&inside](QDialog& browser) {
            inside(browser);
            // Rejecting after inside closes the browser, which lets Execute below return.
            browser.reject();
        });
        Frame().GetCommandBars().Execute(ID_BROWSE_COLLECTION);
    }

    // The form of the collection's pane, shown.
    CCollectHelperView& Form() {
        // Executing ID_VIEW_COLLECT shows the pane before its widget is taken as the form.
        Frame().GetCommandBars().Execute(ID_VIEW_COLLECT);
        auto* form = dynamic_cast<CCollectHelperView*>(Frame().FindPane(ID_PANE_COLLECT)->widget());
        EXPECT_NE(form, nullptr);
        return *form;
    }
    static void Type(CCollectHelperView& form, const char* english, const char* note) {
        // 1068 holds the English text and 1070 the note, both converted to code page 936.
        SetDlgItemText(&form, 1068, Cp936Text(english));
        SetDlgItemText(&form, 1070, Cp936Text(note));
    }
};

TEST_F(CollectionDialogsTest, TheFormAppendsToTheFileAndClearsItsTexts) {
    // Removing the User folder lets the first check prove that a refused entry creates no folder.
    std::filesystem::remove_all(home_ + "/User");
    CCollectHelperView& form = Form();
    services_.AnswerMessageBox(IDOK);
    Type(form, "", "a note");
    Click(form, 1071);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("请填写要收集的英文!"));
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("错误"));
    EXPECT_EQ(services_.messageBoxes[0].flags, MB_ICONERROR);
    EXPECT_FALSE(std::filesystem::exists(home_ + "/User"));

    Type(form, "apple", "a fruit");
    Click(form, 1071);
    // A good save writes one record and clears both texts on the form.
    EXPECT_EQ(Collected(), Archived({{"apple", "", "a fruit", ""}}));
    EXPECT_EQ(GetDlgItemText(&form, 1068), "");
    EXPECT_EQ(GetDlgItemText(&form, 1070), "");
    const std::string longNote(255, 'n');
    Type(form, "pear", longNote.c_str());
    Click(form, 1071);
    // Trace of the second save: the count byte becomes 2, then pear follows with the later-record
    // tag, an empty second text, and a 255-byte note in the longer length form.
    EXPECT_EQ(Collected(), Archived({{"apple", "", "a fruit", ""}}).replace(0, 1, "\x02") +
                               Bytes({0x01, 0x80, 4}) + "pear" + Bytes({0, 0xFF, 0xFF, 0}) +
                               longNote + Bytes({0}));
    // Successful saves show no box, so the count stays at the one error box.
    EXPECT_EQ(services_.messageBoxes.size(), 1u);
}

// Button 1069 appends the active document's source in brackets to the note and leaves the English
// text alone. The cases cover a text file path, a browsed address, the web edit page, a statistics
// document and no document, and the last two give an empty source.
TEST_F(CollectionDialogsTest, TheSourceOfTheActiveDocumentGoesIntoTheNote) {
    const std::string text = MakeFile("story.txt");
    const struct {
        const char* name;
        std::function<void()> open;
        CString source;
    } cases[] = {
        {"text", [&] { App().OpenDocumentFile(CString(text)); }, CString(text)},
        {"browse", [&] { App().OpenWebPage("http://browse.example/page.htm"); },
         "http://browse.example/page.htm"},
        {"edit",
         [&] {
             App().m_bWebEditMode = true;
             App().GetWebTemplate()->OpenDocumentFile(CString());
         },
         "/pages/edited.htm"},
        {"statistics", [&] { App().m_pStatTemplate->OpenDocumentFile(CString()); }, ""},
        {"none", [&] { App().CloseAllDocuments(false); }, ""},
    };
    CCollectHelperView& form = Form();
    for (const auto& each : cases) {
        each.open();
        Type(form, "word", "seen ");
        Click(form, 1069);
        EXPECT_EQ(GetDlgItemText(&form, 1070), Cp936Text("seen [来源：") + each.source + "]")
            << each.name;
        EXPECT_EQ(GetDlgItemText(&form, 1068), "word") << each.name;
    }
}

TEST_F(CollectionDialogsTest, ADamagedFileIsReportedAndKeptWhenTheFormSaves) {
    // Names a class other than the collection's, so reading the file fails.
    const std::string damaged = Bytes({1, 0, 0xFF, 0xFF, 2, 0, 7, 0}) + "CObject";
    WriteCollection(damaged);
    CCollectHelperView& form = Form();
    services_.AnswerMessageBox(IDOK);
    Type(form, "apple", "");
    Click(form, 1071);
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("英文收集文件 ") + CString(CollectFile()) +
                                                  Cp936Text(" 已损坏或无法读取!"));
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("错误"));
    // The damaged file is reported, kept as .bak, and replaced by a file holding only the new
    // entry.
    EXPECT_EQ(Collected(), Archived({{"apple", "", "", ""}}));
    std::string kept;
    ASSERT_TRUE(platform::ReadWholeFile(CString(CollectFile() + ".bak"), kept).IsOk());
    EXPECT_EQ(kept, damaged);
}

TEST_F(CollectionDialogsTest, AFailedSaveIsReportedAndTheFormKeepsItsTexts) {
    // A folder stands at the file's path, so both the read and the save fail. The first queued
    // answer is for the read error and the second for the save error.
    std::filesystem::create_directories(CollectFile());
    CCollectHelperView& form = Form();
    services_.AnswerMessageBox(IDOK); // the file cannot be read
    services_.AnswerMessageBox(IDOK);
    Type(form, "apple", "note");
    Click(form, 1071);
    ASSERT_EQ(services_.messageBoxes.size(), 2u);
    EXPECT_EQ(services_.messageBoxes[1].text,
              Cp936Text("无法保存英文收集文件 ") + CString(CollectFile()) + "!");
    EXPECT_EQ(services_.messageBoxes[1].flags, MB_ICONERROR);
    EXPECT_EQ(GetDlgItemText(&form, 1068), "apple");
    EXPECT_EQ(GetDlgItemText(&form, 1070), "note");
}

TEST_F(CollectionDialogsTest, TheBrowserListsEveryEntryAndPreviewsTheSelectedOne) {
    // The second note is a string of 16-bit characters ("中文"), which reads as code page 936.
    WriteCollection(Archived({{"apple", "", "a fruit", ""}}).replace(0, 1, "\x02") +
                    Bytes({0x01, 0x80, 4}) + "pear" + Bytes({0, 0xFF, 0xFE, 0xFF, 2}) +
                    Bytes({0x2D, 0x4E, 0x87, 0x65}) + Bytes({0}));
    Browse([](QDialog& browser) {
        EXPECT_EQ(browser.windowTitle(), QString::fromUtf8("英文收集浏览"));
        CListCtrl* list = List(browser);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("英文收集"));
        EXPECT_EQ(list->columnWidth(0), 200);
        EXPECT_TRUE(list->GetExtendedStyle() & LVS_EX_FULLROWSELECT);
        EXPECT_FALSE(browser.windowIcon().isNull());
        EXPECT_EQ(list->GetItemText(1, 1), Cp936Text("中文"));
        Select(browser, {1});
        // Selecting row 1 fills preview 1076 with its English text and its note, the note decoded
        // from code page 936.
        EXPECT_EQ(GetDlgItemText(&browser, 1076), Cp936Text("【英文收集】pear\n【备注】中文"));
    });
}

TEST_F(CollectionDialogsTest, DeleteRemovesTheFirstSelectedEntryAfterAsking) {
    WriteCollection(Archived({{"a", "", "", ""}, {"b", "", "", ""}, {"c", "", "", ""}}));
    // The first answer, IDNO, leaves all three rows. The second, IDYES, deletes only the first
    // selected row, even though all three are selected.
    services_.AnswerMessageBox(IDNO);
    services_.AnswerMessageBox(IDYES);
    Browse([](QDialog& browser) {
        Select(browser, {0, 1, 2});
        Click(browser, 1072);
        EXPECT_EQ(List(browser)->GetItemCount(), 3);
        Click(browser, 1072);
        ASSERT_EQ(List(browser)->GetItemCount(), 2);
        EXPECT_EQ(List(browser)->GetItemText(0, 0), "b");
    });
    EXPECT_EQ(Collected(), Archived({{"b", "", "", ""}, {"c", "", "", ""}}));
    ASSERT_EQ(services_.messageBoxes.size(), 2u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("是否确认删除选择的英文收集?"));
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("删除"));
    EXPECT_EQ(services_.messageBoxes[0].flags, MB_ICONQUESTION | MB_YESNO);
}

TEST_F(CollectionDialogsTest, EditAndAddGoThroughTheEntryDialog) {
    // The second and fourth texts have no field in the entry dialog, and the expected file shows
    // that an edit keeps them.
    WriteCollection(Archived({{"apple", "second", "note", "fourth"}}));
    services_.AnswerMessageBox(IDOK);
    Browse([this](QDialog& browser) {
        Select(browser, {0});
        services_.HandleDialog([](QDialog& sentence) {
            EXPECT_EQ(sentence.windowTitle(), QString::fromUtf8("英文收集"));
            EXPECT_EQ(GetDlgItemText(&sentence, 1008), "apple");
            EXPECT_EQ(GetDlgItemText(&sentence, 1011), "note");
            SetDlgItemText(&sentence, 1008, "apples");
            // A newline typed in the note is saved as CR LF.
            SetDlgItemText(&sentence, 1011, "two\nlines");
            Click(sentence, IDOK);
        });
        Click(browser, 1073);
        EXPECT_EQ(List(browser)->GetItemText(0, 0), "apples");
        // An empty English text keeps the dialog open.
        services_.HandleDialog([](QDialog& sentence) {
            // OK with an empty English text shows the error box answered above and leaves the
            // dialog open, so the handler can fill it in and press OK again.
            Click(sentence, IDOK);
            EXPECT_TRUE(sentence.isVisible());
            SetDlgItemText(&sentence, 1008, "pear");
            Click(sentence, IDOK);
        });
        Click(browser, 1074);
        ASSERT_EQ(List(browser)->GetItemCount(), 2);
        EXPECT_EQ(List(browser)->GetItemText(1, 0), "pear");
        // A double-click edits the selected entry.
        services_.HandleDialog([](QDialog& sentence) {
            EXPECT_EQ(GetDlgItemText(&sentence, 1008), "apples");
            Click(sentence, IDCANCEL);
        });
        // Cancel from the double-click's dialog leaves apples unchanged.
        emit List(browser)->rowDoubleClicked(0);
    });
    EXPECT_EQ(Collected(),
              Archived({{"apples", "second", "two\r\nlines", "fourth"}, {"pear", "", "", ""}}));
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("请填写要收集英文!"));
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("错误"));
}

TEST_F(CollectionDialogsTest, ExportWritesEveryEntryAndCancelWritesNothing) {
    WriteCollection(Archived({{"apple", "", "a fruit", ""}, {"pear", "", "", ""}}));
    const std::string exported = folder_ / "out.txt";
    // The first file answer cancels the save dialog and the second names out.txt. The first export
    // writes nothing, and fileDialogs[0] records the cancelled dialog's settings.
    services_.AnswerFile(std::nullopt);
    services_.AnswerFile(CString(exported));
    Browse([](QDialog& browser) {
        Click(browser, 1075);
        Click(browser, 1075);
    });
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(CString(exported), bytes).IsOk());
    EXPECT_EQ(bytes, "【英文收集】apple\r\n【备注】a fruit\r\n"
                     "【英文收集】pear\r\n【备注】\r\n"); // UTF-8, as plain text is
    ASSERT_EQ(services_.fileDialogs.size(), 2u);
    EXPECT_FALSE(services_.fileDialogs[0].open);
    EXPECT_TRUE(services_.fileDialogs[0].overwritePrompt);
    EXPECT_EQ(services_.fileDialogs[0].defaultExtension, "txt");
    EXPECT_EQ(services_.fileDialogs[0].filter, Cp936Text("文本文件 (*.txt)|*.txt"));
}

TEST_F(CollectionDialogsTest, TheFormOpensTheBrowser) {
    WriteCollection(Archived({{"apple", "", "", ""}}));
    CCollectHelperView& form = Form();
    // Opens the browser once through the command, then queues a second handler for the form's
    // button 1110, which must show the same single entry.
    Browse([](QDialog& browser) { EXPECT_EQ(List(browser)->GetItemCount(), 1); });
    services_.HandleDialog([](QDialog& browser) {
        EXPECT_EQ(List(browser)->GetItemCount(), 1);
        browser.reject();
    });
    Click(form, 1110);
}

} // namespace
} // namespace shell_test
