/*
 * Implements UiServices over Qt's modal dialogs and keeps a process-wide slot through which
 * another UiServices can replace it; Current returns the installed one or else the static desktop
 * one. Text crosses between CString and QString on every call, and file names go through their
 * disk byte form. File dialogs run under ChineseFileDialogScope. All print calls share one
 * QPrinter made at the first print, so page setup carries over to later prints. Web addresses and
 * files are handed to xdg-open in a detached process, and the free MessageBox runs the box on the
 * GUI thread.
 */
#include "platform/ui/services/UiServices.h"

#include "platform/base/files/Path.h"
#include "platform/base/process/ProgramSpawn.h"
#include "platform/base/text/CodePage.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/services/FileDetailsInChinese.h"
#include "platform/ui/services/FileFilter.h"
#include "platform/ui/text/FrameworkText.h"
#include "platform/ui/text/WidgetText.h"

#include <atomic>
#include <memory>

#include <QCloseEvent>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

namespace {

// Atomic so Install and Current may be called from different threads; null selects the desktop
// services.
std::atomic<UiServices*> installed{nullptr};

// File names cross the dialog edge as the system spells them, so that a name the code page cannot
// hold still leads back to its file.
CString FromChosenPath(const QString& chosen) {
    // Goes through the file system's byte form both ways, the reverse of ToDialogPath.
    return platform::FromDiskPath(QFile::encodeName(chosen).toStdString());
}

QString ToDialogPath(const CString& path) {
    return QFile::decodeName(QByteArray::fromStdString(platform::ToDiskPath(path)));
}

// Puts the dialog on the file it proposes. Qt names a file whose folder does not exist relative
// to the dialog's fallback, the working folder ("tmp/gone/a.txt" under it), so a document whose
// folder was removed meanwhile is proposed by its name in the nearest folder that is left.
void SelectInitialFile(QFileDialog& dialog, const QString& initial) {
    const QFileInfo file(initial);
    // A relative name, or one whose folder exists, is selected as given.
    if (file.isRelative() || QFileInfo(file.absolutePath()).isDir()) {
        dialog.selectFile(initial);
        return;
    }
    QString folder = file.absolutePath();
    // Climbs one level per pass: for "/home/u/gone/deep/a.txt" with only "/home/u" left it tries
    // ".../deep", then ".../gone", then stops at "/home/u".
    while (!QFileInfo(folder).isDir()) {
        folder = QFileInfo(folder).path();
    }
    dialog.setDirectory(folder);
    dialog.selectFile(file.fileName());
}

// A message box that Escape and the close box leave only where the flags offer an answer for
// them (Qt would otherwise pick one for a Yes/No box).
class MessageBoxWindow : public QMessageBox {
public:
    // Each answer becomes an ActionRole button in style order and is remembered with its button
    // for Answer; the button whose answer equals defaultAnswer becomes the default.
    explicit MessageBoxWindow(QWidget* owner, const MessageBoxStyle& style)
        : QMessageBox(owner), style_(style) {
        for (const int answer : style.buttons) {
            QPushButton* button =
                addButton(QString::fromUtf8(MessageBoxButtonText(answer)), QMessageBox::ActionRole);
            answers_.push_back({button, answer});
            if (answer == style.defaultAnswer) {
                setDefaultButton(button);
            }
        }
        static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Critical,
                                                       QMessageBox::Question, QMessageBox::Warning,
                                                       QMessageBox::Information};
        // The array follows the enumerators None, Error, Question, Warning, Information, so the
        // enum value indexes it directly.
        setIcon(kIcons[static_cast<int>(style.icon)]);
    }

    // After exec, the clicked button maps back to its answer; a box ended by done(0) with no click
    // reports escapeAnswer.
    int Answer() const {
        for (const auto& [button, answer] : answers_) {
            if (clickedButton() == button) {
                return answer;
            }
        }
        return style_.escapeAnswer;
    }

protected:
    // Escape is swallowed when the style has no Escape answer, so the base class cannot choose a
    // button for it.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            if (style_.escapeAnswer != 0) {
                done(0);
            }
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    // The close event is always ignored; when allowed, done(0) ends the box instead, and Answer
    // then gives escapeAnswer.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (style_.escapeAnswer != 0) {
            done(0);
        }
    }

private:
    MessageBoxStyle style_;
    std::vector<std::pair<QAbstractButton*, int>> answers_;
};

} // namespace

// A trailing "(…)" is cut from the description and rebuilt from the patterns, with "*.*" as "*":
// "Text (*.txt)|*.txt;*.log|All Files (*.*)|*.*||" gives "Text (*.txt *.log)" and "All Files (*)".
// open > 0 keeps a description that is only "(…)".
QStringList NameFiltersOf(const CString& filter) {
    QStringList result;
    for (const FileFilterEntry& entry : ParseFileFilter(filter)) {
        QString description = ToQString(entry.description).trimmed();
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0 && description.endsWith(QLatin1Char(')'))) {
            description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const CString& pattern : entry.patterns) {
            patterns << (pattern == "*.*" ? QStringLiteral("*") : ToQString(pattern));
        }
        result << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return result;
}

namespace {

class DesktopServices : public UiServices {
public:
    // An empty caption becomes the program title; plain text format shows any markup in the text
    // literally.
    int MessageBox(QWidget* owner, const CString& text, const CString& caption,
                   unsigned flags) override {
        MessageBoxWindow box(owner, StyleOfMessageBox(flags));
        box.setWindowTitle(ToQString(
            caption.IsEmpty() ? LoadFrameworkText(FrameworkText::ProgramTitle) : caption));
        box.setText(ToQString(text));
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return box.Answer();
    }

    bool ChooseFile(QWidget* owner, const FileDialogRequest& request, CString& path) override {
        QFileDialog dialog(owner);
        // The scope lives until the end of the call, around exec; being declared after the dialog,
        // it gives the default locale back before the dialog goes.
        const ChineseFileDialogScope chinese(dialog);
        dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // ExistingFile only when opening with fileMustExist; save dialogs always accept any name.
        dialog.setFileMode(request.open && request.fileMustExist ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        dialog.setWindowTitle(!request.title.IsEmpty() ? ToQString(request.title)
                              : request.open           ? QStringLiteral("打开")
                                                       : QStringLiteral("另存为"));
        const QStringList filters = NameFiltersOf(request.filter);
        // With no usable filter the dialog keeps Qt's own filter.
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
        }
        dialog.setDefaultSuffix(ToQString(request.defaultExtension));
        if (!request.initialName.IsEmpty()) {
            SelectInitialFile(dialog, ToDialogPath(request.initialName));
        }
        // On cancel, or with nothing selected, path is left unchanged.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        path = FromChosenPath(dialog.selectedFiles().constFirst());
        return true;
    }

    bool ChooseFolder(QWidget* owner, const CString& title, CString& folder) override {
        QFileDialog dialog(owner, ToQString(title));
        const ChineseFileDialogScope chinese(dialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        const QString chosen = dialog.selectedFiles().constFirst();
        // A '/' is appended when missing, so "/home/u" comes back as "/home/u/".
        folder =
            FromChosenPath(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
        return true;
    }

    bool ChooseColor(QWidget* owner, COLORREF& color) override {
        // COLORREF holds red in the low byte, then green, then blue: 0x00FF8000 gives red 0x00,
        // green 0x80, blue 0xFF. A cancelled dialog returns an invalid color, and color stays as
        // it was.
        const QColor initial(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        const QColor chosen = QColorDialog::getColor(initial, owner);
        if (!chosen.isValid()) {
            return false;
        }
        color = static_cast<COLORREF>(chosen.red()) | static_cast<COLORREF>(chosen.green()) << 8 |
                static_cast<COLORREF>(chosen.blue()) << 16;
        return true;
    }

    bool ChooseFont(QWidget* owner, FontChoice& font) override {
        QFont initial(ToQString(font.face));
        // Twips are twentieths of a point: 240 gives 12 pt; a height of zero or less starts the
        // dialog at 9 pt.
        initial.setPointSizeF(font.heightTwips / 20.0 > 0 ? font.heightTwips / 20.0 : 9.0);
        initial.setBold(font.bold);
        initial.setItalic(font.italic);
        initial.setUnderline(font.underline);
        initial.setStrikeOut(font.strikeOut);
        bool accepted = false;
        const QFont chosen = QFontDialog::getFont(&accepted, initial, owner);
        if (!accepted) {
            return false;
        }
        font.face = FromQString(chosen.family());
        // Rounded to the nearest twip: 10.5 pt gives 210.
        font.heightTwips = static_cast<int>(chosen.pointSizeF() * 20 + 0.5);
        font.bold = chosen.bold();
        font.italic = chosen.italic();
        font.underline = chosen.underline();
        font.strikeOut = chosen.strikeOut();
        return true;
    }

    bool InputText(QWidget* owner, const CString& caption, const CString& prompt,
                   CString& text) override {
        QInputDialog dialog(owner);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setWindowTitle(ToQString(
            caption.IsEmpty() ? LoadFrameworkText(FrameworkText::ProgramTitle) : caption));
        dialog.setLabelText(ToQString(prompt));
        dialog.setTextValue(ToQString(text));
        dialog.setOkButtonText(QStringLiteral("确定"));
        dialog.setCancelButtonText(QStringLiteral("取消"));
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        text = FromQString(dialog.textValue());
        return true;
    }

    // The print dialog works on the shared printer, so choices made in it stay for later prints;
    // the document name is set only after acceptance.
    bool Print(QWidget* owner, const PrintJob& job) override {
        QPrinter& printer = Printer();
        QPrintDialog dialog(&printer, owner);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        printer.setDocName(ToQString(job.title));
        job.render(printer);
        return true;
    }

    bool PrintSetup(QWidget* owner) override {
        QPageSetupDialog dialog(&Printer(), owner);
        return dialog.exec() == QDialog::Accepted;
    }

    // job is captured by reference; this holds because exec is modal and returns before job goes
    // out of scope.
    void PrintPreview(QWidget* owner, const PrintJob& job) override {
        QPrintPreviewDialog dialog(&Printer(), owner);
        dialog.setWindowTitle(ToQString(job.title));
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&job](QPrinter* printer) { job.render(*printer); });
        dialog.exec();
    }

    // Only http, https and mailto addresses are opened; TolerantMode accepts loosely written
    // addresses.
    bool OpenExternal(const CString& target) override {
        return IsExternalTarget(target) &&
               OpenWithDesktop(QUrl(ToQString(target), QUrl::TolerantMode).toEncoded());
    }

    bool OpenWithDefaultApplication(const CString& target) override {
        if (!IsDefaultApplicationTarget(target)) {
            return false;
        }
        if (target.GetAt(0) == '/') {
            const QByteArray disk = QByteArray::fromStdString(platform::ToDiskPath(target));
            return OpenWithDesktop("file://" + QUrl::toPercentEncoding(disk, "/"));
        }
        return OpenWithDesktop(QUrl(ToQString(target), QUrl::StrictMode).toEncoded());
    }

    // The program path is converted to its disk form and the other arguments from the code page to
    // UTF-8; an empty list, or a zero result from the start, is a failure.
    bool StartProgram(const std::vector<CString>& arguments) override {
        if (arguments.empty()) {
            return false;
        }
        std::vector<std::string> command{platform::ToDiskPath(arguments[0])};
        for (size_t i = 1; i < arguments.size(); ++i) {
            command.push_back(platform::Cp936ToUtf8(arguments[i].view()));
        }
        return platform::StartDetachedProgram(command, false) != 0;
    }

private:
    // Hands an address to the desktop's opener, started as every program of the suite is (the
    // toolkit's own start would hand it this process's descriptors, which the browser it starts
    // would then hold).
    static bool OpenWithDesktop(const QByteArray& address) {
        // An empty address is refused before any process is started.
        return !address.isEmpty() &&
               platform::StartDetachedProgram({"xdg-open", address.toStdString()}, true) != 0;
    }

    // Made at the first print: making one loads the print system's plug-in and libraries.
    QPrinter& Printer() {
        // Made once and kept for the life of the static service.
        if (printer_ == nullptr) {
            printer_ = std::make_unique<QPrinter>();
        }
        return *printer_;
    }

    std::unique_ptr<QPrinter> printer_; // the printer and page that setup chose, for later prints
};

} // namespace

// The base hook does nothing.
void UiServices::DialogRunning(QDialog&) {}

// Falls back to the desktop services while nothing is installed, or after null was installed.
UiServices& UiServices::Current() {
    UiServices* services = installed.load();
    return services != nullptr ? *services : DesktopUiServices();
}

// Returns the services replaced, so a caller can restore them later.
UiServices* UiServices::Install(UiServices* services) {
    return installed.exchange(services);
}

UiServices& DesktopUiServices() {
    // A function-local static, made at the first call and then shared by all callers.
    static DesktopServices services;
    return services;
}

bool IsExternalTarget(const CString& target) {
    for (const char* scheme : {"http:", "https:", "mailto:"}) {
        const int length = static_cast<int>(std::char_traits<char>::length(scheme));
        if (target.GetLength() > length && target.Left(length).CompareNoCase(scheme) == 0) {
            return true;
        }
    }
    return false;
}

bool IsDefaultApplicationTarget(const CString& target) {
    // A leading '/' marks an absolute path, which always counts.
    if (target.GetAt(0) == '/') {
        return true;
    }
    for (const char* scheme : {"smb://", "sftp://", "nfs://"}) {
        const int length = static_cast<int>(std::char_traits<char>::length(scheme));
        if (target.GetLength() > length && target.Left(length).CompareNoCase(scheme) == 0) {
            return true;
        }
    }
    return false;
}

// Runs the current services' box on the GUI thread and returns the answer the lambda writes
// through its reference capture.
int MessageBox(QWidget* owner, const CString& text, const CString& caption, unsigned flags) {
    int answer = IDCANCEL;
    CallOnGuiThread(
        [&] { answer = UiServices::Current().MessageBox(owner, text, caption, flags); });
    return answer;
}
