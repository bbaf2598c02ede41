/*
 * Drives CWordAnalyzerDoc's open and save paths with a real CSourceRichEditView attached, covering
 * encodings, rich text, refusals, the wait dialog over long loads and saves, and the choice of
 * rich-text saving. The fixture builds the view through a CCreateContext naming the document, so
 * the view joins it, and GetWholeText and GetBuffer show what OnOpenDocument loaded.
 * ScriptedUiServices answers message boxes, file dialogs and other dialogs from queued scripts and
 * records each one shown. Inputs are written into a TemporaryFolder and results are read back
 * through the platform whole-file helpers.
 */
#include "analysis/views/WordAnalyzerDoc.h"

#include "analysis/views/SourceRichEditView.h"
#include "platform/base/files/WholeFile.h"
#include "platform/ui/widgets/DialogItem.h"
#include "tests/analysis/AnalysisInstallation.h"
#include "tests/analysis/LoadWaitWatch.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/EventWait.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <chrono>
#include <fstream>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A text document with its source view, as the text template makes them.
class WordAnalyzerDocTest : public ::testing::Test {
protected:
    WordAnalyzerDocTest() {
        // Auto-delete is off because the document is a fixture member, not a heap object.
        document.m_bAutoDelete = false;
        CCreateContext context;
        context.m_pCurrentDoc = &document;
        // The context names the document, which is how the view is attached to it and later
        // receives the loaded text.
        source.Create(nullptr, &context);
    }
    // The view is removed while both members still exist, so the document keeps no pointer to a
    // destroyed view.
    ~WordAnalyzerDocTest() override { document.RemoveView(&source); }

    // Writes the bytes to name inside the temporary folder and returns the full path. A failed
    // write fails the test, but the path is still returned.
    CString Write(const std::string& name, const std::string& bytes) {
        const CString path((folder / name));
        EXPECT_TRUE(platform::WriteWholeFile(path, bytes).IsOk());
        return path;
    }
    std::string Read(const CString& path) {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(path, bytes).IsOk());
        return bytes;
    }

    ScriptedUiServices services;
    TemporaryFolder folder;
    CWordAnalyzerDoc document;
    CSourceRichEditView source;
};

TEST_F(WordAnalyzerDocTest, PlainFilesOpenInTheirEncodingAndSaveBackByteForByte) {
    // Every case must round-trip byte for byte: the detected encoding, byte-order mark and line
    // breaks are kept through the save. A name such as story.rtf.txt still opens as plain text.
    struct Case {
        const char* name;
        std::string bytes;
        const char* text; // the whole text in code page 936, as UTF-8
    } cases[] = {
        {"story.rtf.txt", "{\\rtf1 not rich}\r\n", "{\\rtf1 not rich}\r\n"},
        {"a.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n"},
        {"a.smi", "<SAMI><P>Hi</SAMI>\n", "<SAMI><P>Hi</SAMI>\n"},
        {"a.ssa", "Dialogue: 0,Hi\n", "Dialogue: 0,Hi\n"},
        {"gbk.txt", "\xD6\xD0\xCE\xC4 text", "中文 text"},
        {"utf8.txt", "\xE4\xB8\xAD\xE6\x96\x87 text", "中文 text"},
        {"utf8bom.txt", "\xEF\xBB\xBF\xE4\xB8\xAD text", "中 text"},
        {"utf16le.txt", std::string("\xFF\xFE-N \0t\0", 8), "中 t"},
        {"utf16be.txt", std::string("\xFE\xFFN-\0 \0t", 8), "中 t"},
        {"utf16le-no-mark.txt", std::string("C\0o\0p\0y\0", 8), "Copy"},
    };
    for (const Case& c : cases) {
        const CString path = Write(c.name, c.bytes);
        ASSERT_TRUE(document.OnOpenDocument(path)) << c.name;
        // The view holds code page 936 text, so it is converted to UTF-8 before it is compared
        // with c.text.
        EXPECT_EQ(platform::Cp936ToUtf8(source.GetWholeText().view()), c.text) << c.name;
        EXPECT_FALSE(document.IsModified());
        const CString copy(folder / (std::string("copy-") + c.name));
        // Saving under a new name makes the comparison read freshly written bytes, not the input
        // file.
        ASSERT_TRUE(document.OnSaveDocument(copy)) << c.name;
        EXPECT_EQ(Read(copy), c.bytes) << c.name;
    }
    // No case, not even the UTF-16 file without a byte-order mark, may raise a message box.
    EXPECT_TRUE(services.messageBoxes.empty());
}

TEST_F(WordAnalyzerDocTest, RtfOpensAsRichTextAndAFileWithAZeroByteIsRefused) {
    const CString rich = Write("Story.RTF", "{\\rtf1\\ansi H{\\sub 2}O}");
    // An upper-case .RTF name still opens as rich text. The subscript group survives as a format
    // on the character at [1, 2).
    ASSERT_TRUE(document.OnOpenDocument(rich));
    EXPECT_EQ(source.GetWholeText().str(), "H2O");
    source.GetBuffer().setSelection(1, 2);
    EXPECT_EQ(source.GetBuffer().getFormat().verticalPosition,
              platform::VerticalPosition::Subscript);

    // A file with a zero byte inside is no text: refused, and the document keeps its text.
    services.AnswerMessageBox(IDOK);
    const CString zero = Write("zero.txt", std::string("before\0after", 12));
    EXPECT_FALSE(document.OnOpenDocument(zero));
    EXPECT_EQ(source.GetWholeText().str(), "H2O");
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text,
              Cp936Text("无法打开文件 ") + zero + Cp936Text("：它不是文本文件（含有零字节）。"));
    services.messageBoxes.clear();

    services.AnswerMessageBox(IDOK);
    // A truncated RTF still opens with the text it could parse, but it shows exactly one message
    // box, whose caption is checked.
    ASSERT_TRUE(document.OnOpenDocument(Write("broken.rtf", "{\\rtf1 kept {\\b bold")));
    EXPECT_EQ(source.GetWholeText().str(), "kept bold");
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("提示"));
}

TEST_F(WordAnalyzerDocTest, ATextOverTheLimitIsRefusedByName) {
    services.AnswerMessageBox(IDOK);
    // One character past RichTextBuffer::kTextLimit is enough for a refusal whose message names
    // the file's path.
    const CString big =
        Write("big.txt", std::string(platform::RichTextBuffer::kTextLimit + 1, 'x'));
    EXPECT_FALSE(document.OnOpenDocument(big));
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].text,
              Cp936Text("无法打开文件 ") + big + Cp936Text("：文件太大，文本超过16777215个字符。"));
}

// The bytes the calling thread has read through read(2) and its kin, as the kernel counts them;
// -1 when the kernel keeps no count.
long long BytesReadByThisThread() {
    // The kernel's per-thread io file holds "key: value" pairs; rchar counts bytes passed through
    // read-like calls. If the file cannot be opened, the loop never runs and -1 is returned.
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

// A large text (from a quarter of a megabyte) is read on a worker, under the wait that loads it:
// the GUI thread reads none of the file's bytes, and the text opens whole.
TEST_F(WordAnalyzerDocTest, TheGuiThreadReadsNoByteOfALargeText) {
    // Without the per-thread count, the measurement below means nothing, so the test is skipped.
    if (BytesReadByThisThread() < 0) {
        GTEST_SKIP() << "the kernel keeps no count of the bytes a thread reads";
    }
    // Both sizes are above a quarter megabyte. Each text is built from numbered CRLF lines until
    // it reaches the size.
    for (const size_t size : {300'000u, 1'200'000u}) {
        SCOPED_TRACE(size);
        std::string text;
        for (int line = 0; text.size() < size; ++line) {
            text += "Line " + std::to_string(line) + " of a long text.\r\n";
        }
        const CString path = Write("long.txt", text);
        const long long before = BytesReadByThisThread();
        ASSERT_TRUE(document.OnOpenDocument(path));
        // The GUI thread may read less than half the file, for example under about 150000 bytes
        // for the 300000 case. This leaves room for small reads but fails if the GUI thread read
        // the text itself.
        EXPECT_LT(BytesReadByThisThread() - before, static_cast<long long>(text.size() / 2));
        EXPECT_TRUE(source.GetWholeText().str() == text);
        // An all-ASCII text is reported as UTF-8.
        EXPECT_EQ(document.GetPlainTextFormat().encoding, PlainTextEncoding::Utf8);
    }
}

// A large text loads under the wait dialog: keys pressed before it shows and while it shows go
// nowhere; its Stop opens nothing and leaves no text behind.
TEST_F(WordAnalyzerDocTest, KeysDuringALoadGoNowhereAndStopOpensNothing) {
    // About 1.2 MB, enough for the load to run under the wait dialog.
    std::string text;
    for (int line = 0; text.size() < 1200000; ++line) {
        text += "Line " + std::to_string(line) + " of a long text.\r\n";
    }
    const CString path = Write("long.txt", text);
    source.show();
    auto* edit = source.findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The editor must hold focus first, so that any key escaping the load would reach it and show
    // up in the text.
    ASSERT_TRUE(ProcessEventsUntil([&] { return edit->hasFocus(); }));
    // Every reading of the wait's clock is 50 ms on: the dialog shows after a few slices.
    std::chrono::steady_clock::time_point now{};
    // The clock moves only when it is read, so when the dialog appears depends on how often the
    // wait polls, not on the machine's speed.
    document.SetLoadWaitClock([&] { return now += std::chrono::milliseconds(50); });

    // Both runs open the same file. After the full load the view holds text, yet the stopped
    // second load must still leave it empty.
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "to the end");
        int keysBeforeTheDialog = 0;
        int keysWithTheDialog = 0;
        QTimer typist;
        // A zero-interval timer fires on each turn of the event loop. Each firing presses L and
        // counts whether the wait dialog was then the active modal widget.
        QObject::connect(&typist, &QTimer::timeout, [&] {
            auto* wait = qobject_cast<CLoadWaitDlg*>(QApplication::activeModalWidget());
            QTest::keyClick(source.windowHandle(), Qt::Key_L);
            if (wait == nullptr) {
                ++keysBeforeTheDialog;
                return;
            }
            ++keysWithTheDialog;
            if (stop) {
                // Clicked as the window system delivers a click: through the dialog's window.
                auto* button = qobject_cast<QPushButton*>(GetDlgItem(wait, IDOK));
                QTest::mouseClick(wait->windowHandle(), Qt::LeftButton, {},
                                  button->mapTo(wait, button->rect().center()));
            }
        });
        // The timer fires only while OnOpenDocument turns the event loop, so keys counted before
        // the dialog show that events are served from the load's start.
        typist.start(0);
        const bool opened = document.OnOpenDocument(path);
        typist.stop();
        // Delivers anything still queued, so a late key would reach the editor before the text is
        // checked.
        QApplication::processEvents();

        EXPECT_GT(keysBeforeTheDialog, 0);
        EXPECT_GT(keysWithTheDialog, 0);
        EXPECT_EQ(opened, !stop);
        const std::string loaded = source.GetWholeText().str();
        EXPECT_TRUE(loaded == (stop ? std::string() : text)) << loaded.substr(0, 40);
        // Neither a full nor a stopped load may leave an undo step or mark the document modified.
        EXPECT_FALSE(source.GetBuffer().canUndo());
        EXPECT_FALSE(document.IsModified());
        EXPECT_TRUE(services.messageBoxes.empty());
    }
}

TEST_F(WordAnalyzerDocTest, AnAsciiTextGivenChineseIsSavedAsUtf8AndACodePageTextStaysSo) {
    // An all-ASCII file that gains Chinese text is saved as UTF-8, while a code page 936 file
    // stays in that code page; each expected output holds the insertion in its own encoding.
    const struct {
        const char* name;
        std::string bytes;
        std::string saved;
    } cases[] = {
        {"ascii.srt", "Hello\r\n", "Hello[\xE4\xBD\xA0\xE5\xA5\xBD]\r\n"},
        {"gbk.txt", "\xC4\xE3 Hello\r\n", "\xC4\xE3 Hello[\xC4\xE3\xBA\xC3]\r\n"},
    };
    for (const auto& c : cases) {
        const CString path = Write(c.name, c.bytes);
        ASSERT_TRUE(document.OnOpenDocument(path)) << c.name;
        platform::RichTextBuffer& buffer = source.GetBuffer();
        const int end = buffer.length() - 1; // before the line break
        buffer.setSelection(end, end);
        // The inserted text is given in code page 936, the buffer's text encoding.
        buffer.replaceSelection(Cp936Text("[你好]"), false);
        ASSERT_TRUE(document.OnSaveDocument(path)) << c.name;
        EXPECT_EQ(Read(path), c.saved) << c.name;
    }
}

// A plain-text save runs under the wait dialog, the event loop served meanwhile: to its end it
// writes the whole text, and its Stop writes nothing and leaves the document modified.
TEST_F(WordAnalyzerDocTest, ASaveRunsUnderTheWaitAndItsStopWritesNothing) {
    // About 600 kB, so the save runs long enough for the fake clock to bring the dialog up.
    std::string text;
    for (int line = 0; text.size() < 600000; ++line) {
        text += "Line " + std::to_string(line) + " of a long text.\r\n";
    }
    const CString path = Write("long.txt", text);
    ASSERT_TRUE(document.OnOpenDocument(path));
    source.GetBuffer().setSelection(0, 0);
    // Inserting "New " marks the document modified; a completed save must clear this and a stopped
    // save must keep it.
    source.GetBuffer().replaceSelection(CString("New "), true);
    // Every reading of the wait's clock is 50 ms on: the dialog shows after a few paragraphs.
    std::chrono::steady_clock::time_point now{};
    document.SetLoadWaitClock([&] { return now += std::chrono::milliseconds(50); });
    // The stopped run goes first, so the file still holds the opened text for the second run,
    // which then writes "New " before it.
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "to the end");
        LoadWaitWatch watch(stop);
        const bool saved = document.OnSaveDocument(path);
        EXPECT_GT(watch.Stop(), 0);
        EXPECT_EQ(saved, !stop);
        // A stopped save leaves the file exactly as it was opened.
        EXPECT_TRUE(Read(path) == (stop ? text : "New " + text));
        EXPECT_EQ(document.IsModified(), stop);
        EXPECT_TRUE(services.messageBoxes.empty());
    }
}

TEST_F(WordAnalyzerDocTest, AFailedSaveKeepsTheOldFileAndTheDocumentModified) {
    const CString path = Write("old.txt", "old text");
    ASSERT_TRUE(document.OnOpenDocument(path));
    source.GetBuffer().setSelection(-1, -1);
    // Five thousand x's take the text past the 1000-byte file-size cap set below.
    source.GetBuffer().replaceSelection(CString(std::string(5000, 'x')), true);
    EXPECT_TRUE(document.IsModified());
    services.AnswerMessageBox(IDOK);
    {
        // The cap holds only inside this scope, so the save fails while writing, and the file is
        // read back after the cap is lifted.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(document.OnSaveDocument(path));
    }
    // The failed save must leave the old bytes in place.
    EXPECT_EQ(Read(path), "old text");
    EXPECT_TRUE(document.IsModified());
    ASSERT_EQ(services.messageBoxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes[0].caption, Cp936Text("错误"));
}

// Choosing rich text in the save for a .txt document proposes x.rtf. When the answer is still
// x.txt, the file is saved as x.txt.rtf and holds RTF.
TEST_F(WordAnalyzerDocTest, RichTextChosenForATextFileGetsItsOwnExtension) {
    const CString path = Write("x.txt", "plain");
    ASSERT_TRUE(document.OnOpenDocument(path));
    document.SetPathName(path, false);
    services.HandleDialog(
        [](QDialog& dialog) { qobject_cast<QPushButton*>(GetDlgItem(&dialog, 1142))->click(); });
    services.AnswerFile(CString((folder / "x.txt")));
    // Passing true asks for a name, so the scripted file answer is consumed.
    ASSERT_TRUE(document.DoSave(document.GetPathName(), true));
    ASSERT_EQ(services.fileDialogs.size(), 1u);
    EXPECT_EQ(services.fileDialogs[0].initialName.str(), (folder / "x.rtf"));
    const CString saved((folder / "x.txt.rtf"));
    EXPECT_EQ(document.GetPathName(), saved);
    // rfind from position 0 acts as a starts-with check for the RTF header.
    EXPECT_EQ(Read(saved).rfind("{\\rtf1", 0), 0u);
    EXPECT_FALSE(document.IsModified());
}

} // namespace
