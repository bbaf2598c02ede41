#include "platform/ui/services/UiServices.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/DesktopLook.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/text/WidgetText.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ui/ScriptedUiServices.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxStyleTest, FlagsGiveButtonsDefaultsAndEscapeAnswers) {
    const struct {
        unsigned flags;
        std::vector<int> buttons;
        int defaultAnswer;
        int escapeAnswer;
        MessageBoxIcon icon;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK, MessageBoxIcon::None},
        {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, IDOK, IDCANCEL, MessageBoxIcon::Question},
        {MB_YESNO | MB_ICONWARNING, {IDYES, IDNO}, IDYES, 0, MessageBoxIcon::Warning},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0, MessageBoxIcon::None},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONERROR,
         {IDYES, IDNO, IDCANCEL},
         IDCANCEL,
         IDCANCEL,
         MessageBoxIcon::Error},
        {MB_RETRYCANCEL | MB_ICONINFORMATION,
         {IDRETRY, IDCANCEL},
         IDRETRY,
         IDCANCEL,
         MessageBoxIcon::Information},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0, MessageBoxIcon::None},
        {MB_OKCANCEL | MB_DEFBUTTON3, {IDOK, IDCANCEL}, IDOK, IDCANCEL, MessageBoxIcon::None},
        {0xE, {IDOK}, IDOK, IDOK, MessageBoxIcon::None},
    };
    for (const auto& c : cases) {
        const MessageBoxStyle style = StyleOfMessageBox(c.flags);
        EXPECT_EQ(style.buttons, c.buttons) << std::hex << c.flags;
        EXPECT_EQ(style.defaultAnswer, c.defaultAnswer) << std::hex << c.flags;
        EXPECT_EQ(style.escapeAnswer, c.escapeAnswer) << std::hex << c.flags;
        EXPECT_EQ(style.icon, c.icon) << std::hex << c.flags;
    }
}

// Runs the desktop's message box and, once it shows, does what act says to it.
int RunDesktopBox(unsigned flags, const std::function<void(QMessageBox&)>& act) {
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
        // A box that ignored what was done is left with its default button.
        if (box->isVisible()) {
            box->defaultButton()->click();
        }
    });
    return DesktopUiServices().MessageBox(nullptr, "text", "", flags);
}

void PressEscape(QMessageBox& box) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &escape);
}

TEST(DesktopMessageBoxTest, EscapeAndCloseAnswerCancelWhereOfferedAndNothingForYesNo) {
    const struct {
        unsigned flags;
        int escaped;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_YESNO, IDYES}, // Escape did nothing: the default button ends it
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunDesktopBox(c.flags, PressEscape), c.escaped) << c.flags;
        EXPECT_EQ(RunDesktopBox(c.flags, [](QMessageBox& box) { box.close(); }), c.escaped)
            << c.flags;
    }
}

TEST(DesktopMessageBoxTest, ShowsChineseButtonsAndTheProgramTitle) {
    QStringList texts;
    QString title;
    const int answer = RunDesktopBox(MB_YESNOCANCEL, [&](QMessageBox& box) {
        title = box.windowTitle();
        for (QAbstractButton* button : box.buttons()) {
            texts << button->text();
        }
        texts.sort();
        box.buttons().constLast()->click();
    });
    EXPECT_EQ(title, QStringLiteral("Quorin"));
    EXPECT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.contains(QString::fromUtf8("取消")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("是(&Y)")));
    EXPECT_NE(answer, 0);
}

TEST(DesktopInputTextTest, ShowsTheProposalAndGivesTheAnswerOnlyWhenAccepted) {
    const struct {
        bool accept;
        bool answered;
        const char* text; // after the question, UTF-8
    } cases[] = {
        {true, true, "新的 text"},
        {false, false, "proposal"},
    };
    for (const auto& c : cases) {
        QString title;
        QString label;
        QString proposal;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            label = dialog->labelText();
            proposal = dialog->textValue();
            dialog->setTextValue(QString::fromUtf8("新的 text"));
            c.accept ? dialog->accept() : dialog->reject();
        });
        CString text = "proposal";
        EXPECT_EQ(DesktopUiServices().InputText(nullptr, "",
                                                FromQString(QString::fromUtf8("地址:")), text),
                  c.answered);
        EXPECT_EQ(title, QStringLiteral("Quorin"));
        EXPECT_EQ(label, QString::fromUtf8("地址:"));
        EXPECT_EQ(proposal, QStringLiteral("proposal"));
        EXPECT_EQ(ToQString(text), QString::fromUtf8(c.text));
    }
}

// What the desktop's Save As dialog showed, and what Enter in it chose.
struct SaveAsOutcome {
    QString shownFolder;
    QString shownName;
    CString chosen;
    bool accepted = false;
};

// Runs the desktop's Save As of a plain text named initialName and presses Enter in it (with Yes
// to an overwrite question).
SaveAsOutcome RunDesktopSaveAs(const CString& initialName) {
    FileDialogRequest request;
    request.open = false;
    request.overwritePrompt = true;
    request.filter = Cp936Text("文本文件 (*.txt)|*.txt|All Files (*.*)|*.*||");
    request.defaultExtension = "txt";
    request.initialName = initialName;
    SaveAsOutcome outcome;
    bool entered = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Yes)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !entered) {
            entered = true;
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            outcome.shownFolder = dialog->directory().absolutePath();
            outcome.shownName = edit->text();
            // Pressed once this tick is over, so that the ticks go on under the question.
            QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
        }
    });
    answer.start();
    outcome.accepted = DesktopUiServices().ChooseFile(nullptr, request, outcome.chosen);
    answer.stop();
    return outcome;
}

// Save As of a text saved as plain text: the dialog opens in the document's folder with its name
// and own extension, and Enter (with Yes to the overwrite question) saves over the document.
TEST(DesktopSaveAsTest, EnterSavesInPlaceUnderThePlainTextFilter) {
    TemporaryFolder folder;
    const char* names[] = {"film.srt", "字幕.srt", "notes.TXT", "new.smi"};
    for (const char* name : {"film.srt", "字幕.srt", "notes.TXT", "a.txt", "b.txt"}) {
        std::ofstream(folder / name) << "1\n";
    }
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const CString path = Cp936Text((folder / name).c_str());
        const SaveAsOutcome outcome = RunDesktopSaveAs(path);
        EXPECT_TRUE(outcome.accepted);
        EXPECT_EQ(outcome.shownFolder, QString::fromStdString(folder.path()));
        EXPECT_EQ(outcome.shownName, QString::fromUtf8(name));
        EXPECT_EQ(outcome.chosen, path);
    }
}

// A document whose folder was removed while it was open (saved on closing the window, say): the
// dialog opens in the nearest folder that is left, with the document's name, and Enter saves
// there; never under the program's working folder.
TEST(DesktopSaveAsTest, ADocumentWhoseFolderIsGoneOpensInTheNearestFolderLeft) {
    TemporaryFolder folder;
    const char* gone[] = {"gone/film.srt", "gone/deeper/字幕.srt"};
    for (const char* name : gone) {
        SCOPED_TRACE(name);
        const std::string leaf = std::filesystem::path(name).filename().string();
        const SaveAsOutcome outcome = RunDesktopSaveAs(Cp936Text((folder / name).c_str()));
        EXPECT_TRUE(outcome.accepted);
        EXPECT_EQ(outcome.shownFolder, QString::fromStdString(folder.path()));
        EXPECT_EQ(outcome.shownName, QString::fromStdString(leaf));
        EXPECT_EQ(outcome.chosen, Cp936Text((folder / leaf).c_str()));
    }
}

// The rows of a file dialog's detail view by name: size, type and date as shown.
using ShownRows = std::map<QString, QStringList>;

// Runs one of the desktop's file dialogs, shows the folder in it once it is open, and hands its
// detail view to read whenever the toolkit has listed `expectedRows`, until read returns true;
// then cancels it.
void ReadListedRows(const std::function<void()>& runDialog, const QString& folder, int expectedRows,
                    const std::function<bool(const QTreeView&)>& read) {
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        if (dialog->directory().absolutePath() != folder) {
            dialog->setDirectory(folder);
            return;
        }
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        if (view->model()->rowCount(view->rootIndex()) >= expectedRows && read(*view)) {
            dialog->reject();
        }
    });
    reader.start();
    runDialog();
    reader.stop();
}

// The detail rows that one of the desktop's file dialogs shows once it has listed
// `expectedRows`.
ShownRows RowsShownBy(const std::function<void()>& runDialog, const QString& folder,
                      int expectedRows) {
    ShownRows rows;
    ReadListedRows(runDialog, folder, expectedRows, [&](const QTreeView& view) {
        const QAbstractItemModel* model = view.model();
        for (int row = 0; row < expectedRows; ++row) {
            QStringList shown;
            for (int column = 1; column <= 3; ++column) {
                shown << model->index(row, column, view.rootIndex()).data().toString();
            }
            rows[model->index(row, 0, view.rootIndex()).data().toString()] = shown;
        }
        return true;
    });
    return rows;
}

// The toolkit writes sizes and dates in the system locale and lacks the Chinese word for a folder;
// under C.UTF-8 (the test's locale) the programs' file dialogs still show all three in Chinese,
// and the program's default locale is the same after the dialog as before it.
TEST(DesktopFileDialogTest, ShowsTypesSizesAndDatesInChineseWhateverTheLocale) {
    ASSERT_NE(QLocale::system().language(), QLocale::Chinese);
    InstallChineseQtTranslations();
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "sub");
    std::ofstream(folder / "notes.txt") << std::string(5000, 'x');
    std::ofstream(folder / "tiny.txt") << "xy";
    const QString shownFolder = QString::fromStdString(folder.path());
    const QLocale before;
    const auto date = [&](const char* name) {
        return QLocale(QLocale::Chinese, QLocale::China)
            .toString(QFileInfo(QString::fromStdString(folder / name)).lastModified(),
                      QLocale::ShortFormat);
    };
    const ShownRows expected = {
        {QStringLiteral("sub"), {QString(), QStringLiteral("文件夹"), date("sub")}},
        {QStringLiteral("notes.txt"),
         {QStringLiteral("4.88 KB"), QStringLiteral("纯文本文档"), date("notes.txt")}},
        {QStringLiteral("tiny.txt"),
         {QStringLiteral("2 字节"), QStringLiteral("纯文本文档"), date("tiny.txt")}},
    };
    FileDialogRequest request;
    request.open = false;
    request.initialName = Cp936Text((folder / "notes.txt").c_str());
    CString chosen;
    EXPECT_EQ(RowsShownBy([&] { DesktopUiServices().ChooseFile(nullptr, request, chosen); },
                          shownFolder, 3),
              expected);
    EXPECT_EQ(QLocale(), before);
    const ShownRows folders = RowsShownBy(
        [&] { DesktopUiServices().ChooseFolder(nullptr, Cp936Text("选择目录"), chosen); },
        shownFolder, 1);
    EXPECT_EQ(folders, (ShownRows{{QStringLiteral("sub"), expected.at(QStringLiteral("sub"))}}));
    EXPECT_EQ(QLocale(), before);
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
}

// The detail texts of the first rows that are wider than their columns; none while a text of
// theirs is still missing.
std::optional<QStringList> TextsCutShort(const QTreeView& view, int rows) {
    // The item delegate keeps a margin on each side of the text.
    const int margins =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    QStringList cut;
    for (int row = 0; row < rows; ++row) {
        for (int column = 1; column <= 3; ++column) {
            const QString text =
                view.model()->index(row, column, view.rootIndex()).data().toString();
            if (text.isEmpty()) {
                return std::nullopt;
            }
            if (view.fontMetrics().horizontalAdvance(text) + margins >
                view.header()->sectionSize(column)) {
                cut << text;
            }
        }
    }
    return cut;
}

// The toolkit sizes the detail columns for short Latin texts; the Chinese sizes, types and dates
// are wider, and each column is as wide as its texts once the folder is listed.
TEST(DesktopFileDialogTest, TheDetailColumnsAreAsWideAsTheirTexts) {
    InstallChineseQtTranslations();
    TemporaryFolder folder;
    std::ofstream(folder / "page.htm") << std::string(1000, 'x');
    std::ofstream(folder / "notes.txt") << "xy";
    QStringList cut;
    bool listed = false;
    // A column that stays too narrow fails the test after a while.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    giveUp.start(20000);
    FileDialogRequest request;
    request.initialName = Cp936Text((folder / "page.htm").c_str());
    CString chosen;
    ReadListedRows([&] { DesktopUiServices().ChooseFile(nullptr, request, chosen); },
                   QString::fromStdString(folder.path()), 2,
                   [&](const QTreeView& view) {
                       const std::optional<QStringList> found = TextsCutShort(view, 2);
                       listed = found.has_value();
                       cut = found.value_or(QStringList());
                       return listed && cut.isEmpty();
                   });
    EXPECT_TRUE(listed);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
}

TEST(ScriptedUiServicesTest, AnswersInOrderAndRecordsTheBoxes) {
    ScriptedUiServices services;
    services.AnswerMessageBox(IDNO);
    services.AnswerMessageBox(IDOK);
    EXPECT_EQ(MessageBox(nullptr, "first", "", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "second", "Caption"), IDOK);
    ASSERT_EQ(services.messageBoxes.size(), 2u);
    EXPECT_EQ(services.messageBoxes[0].caption, "Quorin");
    EXPECT_EQ(services.messageBoxes[1].text, "second");
    EXPECT_EQ(services.messageBoxes[1].caption, "Caption");
}

TEST(ScriptedUiServicesTest, AnUnscriptedBoxFailsTheTestAndAnswersCancel) {
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUiServices services;
            answer = MessageBox(nullptr, "Delete everything?", "", MB_YESNOCANCEL);
        },
        "unexpected message box \"Delete everything?\"");
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUiServices services;
            CString path;
            EXPECT_FALSE(services.ChooseFile(nullptr, {}, path));
        },
        "unexpected file dialog");
}

TEST(ScriptedUiServicesTest, TextQuestionsAreAnsweredInOrderAndRecorded) {
    ScriptedUiServices services;
    services.AnswerText(CString("typed"));
    services.AnswerText(std::nullopt);
    CString first = "proposal";
    EXPECT_TRUE(services.InputText(nullptr, "", "Name?", first));
    EXPECT_EQ(first, "typed");
    CString second = "kept";
    EXPECT_FALSE(services.InputText(nullptr, "Caption", "Again?", second));
    EXPECT_EQ(second, "kept");
    ASSERT_EQ(services.textQuestions.size(), 2u);
    EXPECT_EQ(services.textQuestions[0].caption, "Quorin");
    EXPECT_EQ(services.textQuestions[0].proposal, "proposal");
    EXPECT_EQ(services.textQuestions[1].prompt, "Again?");
}

TEST(ScriptedUiServicesTest, AWorkersQuestionIsAnsweredOnTheGuiThread) {
    ScriptedUiServices services;
    services.AnswerMessageBox(IDYES);
    int answer = 0;
    WorkerThread worker([&] { answer = MessageBox(nullptr, "Overwrite?", "", MB_YESNO); });
    JoinWorker(worker);
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(services.messageBoxes.size(), 1u);
}

TEST(UiServicesTest, OnlyWebAndMailAddressesGoOutside) {
    const struct {
        CString target;
        bool accepted;
    } cases[] = {
        {"http://example.org/", true},  {"HTTPS://example.org/a?b", true},
        {"mailto:a@example.org", true}, {"http:", false},
        {"file:///etc/passwd", false},  {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false}, {"", false},
    };
    ScriptedUiServices services;
    for (const auto& c : cases) {
        EXPECT_EQ(IsExternalTarget(c.target), c.accepted) << c.target.GetString();
        EXPECT_EQ(UiServices::Current().OpenExternal(c.target), c.accepted) << c.target.GetString();
    }
    EXPECT_EQ(services.openedTargets.size(), 3u);
}

// A program the suite starts, itself or through the desktop's opener, holds the standard three
// descriptors and none of the starter's, not even those that are not close-on-exec, as the web
// engine's profile locks and sockets are.
TEST(UiServicesTest, AStartedProgramHoldsOnlyTheStandardDescriptors) {
    TemporaryFolder folder;
    // Lists its descriptors, as the desktop's opener in PATH and as a program, to the file that
    // DESCRIPTOR_LIST names. The shell that reads the script keeps it open, so a shell of its
    // own lists them; its output goes to the list for good first, since a redirection of ls alone
    // would keep a copy of the shell's standard output open meanwhile.
    std::filesystem::create_directory(folder / "bin");
    const std::string program = folder / "bin/xdg-open";
    std::ofstream(program) << "#!/bin/sh\n"
                              "exec /bin/sh -c 'exec > \"$DESCRIPTOR_LIST.part\"; ls /proc/$$/fd;"
                              " exec mv \"$DESCRIPTOR_LIST.part\" \"$DESCRIPTOR_LIST\"'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder.path() + "/bin:" + path).c_str(), 1);
    const int file = ::open("/dev/null", O_RDONLY);
    int ends[2] = {-1, -1};
    ASSERT_GE(file, 0);
    ASSERT_EQ(::pipe(ends), 0);

    const struct {
        const char* name;
        std::function<bool()> start;
    } cases[] = {
        {"program", [&] { return DesktopUiServices().StartProgram({program.c_str()}); }},
        {"web address", [] { return DesktopUiServices().OpenExternal("https://example.org/"); }},
        {"local file",
         [&] { return DesktopUiServices().OpenWithDefaultApplication(program.c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string listing = folder / c.name;
        ::setenv("DESCRIPTOR_LIST", listing.c_str(), 1);
        EXPECT_TRUE(c.start());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(listing) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream in(listing);
        std::vector<std::string> descriptors;
        for (std::string name; in >> name;) {
            descriptors.push_back(name);
        }
        EXPECT_EQ(descriptors, (std::vector<std::string>{"0", "1", "2"}));
    }
    ::close(file);
    ::close(ends[0]);
    ::close(ends[1]);
    ::setenv("PATH", path.c_str(), 1);
    ::unsetenv("DESCRIPTOR_LIST");
}

} // namespace
