/*
 * Stands in for the program's dialogs and external calls during a test: construction installs the
 * object as the UiServices in use and destruction reinstalls whatever it replaced. Each question
 * takes the next answer from its own queue, and most calls record what was asked in a public list
 * the test reads afterwards. An unscripted question adds a non-fatal failure and is treated as
 * cancelled. The destructor fails the test for any answer, or any required dialog action, left
 * unused.
 */
#include "tests/support/ui/ScriptedUiServices.h"

#include "platform/base/text/CodePage.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/text/FrameworkText.h"

#include <algorithm>

#include <QDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes the next scripted answer; an unforeseen question fails the test and gets no answer.
template <typename Answer>
std::optional<Answer> Next(std::deque<std::optional<Answer>>& answers, const std::string& what) {
    // An empty queue fails the test; a queued nullopt is a scripted cancel and does not fail it.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << what;
        return std::nullopt;
    }
    std::optional<Answer> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

// Code page 936 text as UTF-8, for failure messages.
std::string Utf8(const CString& text) {
    return platform::Cp936ToUtf8(text.view());
}

// Install hands back the services it replaces, kept in replaced_ for the destructor.
ScriptedUiServices::ScriptedUiServices() : replaced_(UiServices::Install(this)) {}

ScriptedUiServices::~ScriptedUiServices() {
    // Reinstalls the replaced services so that nothing calls this object once it is gone.
    UiServices::Install(replaced_);
    EXPECT_TRUE(messageBoxAnswers_.empty()) << "message box answers left unused";
    EXPECT_TRUE(fileAnswers_.empty()) << "file dialog answers left unused";
    EXPECT_TRUE(folderAnswers_.empty()) << "folder answers left unused";
    EXPECT_TRUE(colorAnswers_.empty()) << "colour answers left unused";
    EXPECT_TRUE(fontAnswers_.empty()) << "font answers left unused";
    EXPECT_TRUE(printAnswers_.empty()) << "print answers left unused";
    EXPECT_TRUE(textAnswers_.empty()) << "text answers left unused";
    // Only actions marked required must be used; optional ones may be left over.
    EXPECT_TRUE(std::none_of(dialogActions_.begin(), dialogActions_.end(),
                             [](const DialogAction& left) { return left.required; }))
        << "dialog actions left unused";
}

int ScriptedUiServices::MessageBox(QWidget*, const CString& text, const CString& caption,
                                   unsigned flags) {
    // The record keeps the caption as shown: an empty one becomes the program title.
    const CString shownCaption =
        caption.IsEmpty() ? LoadFrameworkText(FrameworkText::ProgramTitle) : caption;
    // An unscripted box answers IDCANCEL.
    int answer = IDCANCEL;
    if (messageBoxAnswers_.empty()) {
        ADD_FAILURE() << "unexpected message box \"" << Utf8(text) << "\" (caption \""
                      << Utf8(shownCaption) << "\")";
    } else {
        answer = messageBoxAnswers_.front();
        messageBoxAnswers_.pop_front();
        // The scripted answer must be one of the buttons the flags offer, but it is returned
        // either way.
        const std::vector<int> offered = StyleOfMessageBox(flags).buttons;
        EXPECT_NE(std::find(offered.begin(), offered.end(), answer), offered.end())
            << "the answer " << answer << " is not a button of the box \"" << Utf8(text) << "\"";
    }
    messageBoxes.push_back({text, shownCaption, flags, answer});
    return answer;
}

bool ScriptedUiServices::ChooseFile(QWidget*, const FileDialogRequest& request, CString& path) {
    fileDialogs.push_back(request);
    const std::optional<CString> answer =
        Next(fileAnswers_, "file dialog \"" + Utf8(request.title) + "\"");
    // Without an answer, path keeps its value and false reports a cancel.
    if (answer) {
        path = *answer;
    }
    return answer.has_value();
}

bool ScriptedUiServices::ChooseFolder(QWidget*, const CString& title, CString& folder) {
    folderDialogTitles.push_back(title);
    const std::optional<CString> answer =
        Next(folderAnswers_, "folder dialog \"" + Utf8(title) + "\"");
    if (answer) {
        folder = *answer;
    }
    return answer.has_value();
}

bool ScriptedUiServices::ChooseColor(QWidget*, COLORREF& color) {
    const std::optional<COLORREF> answer = Next(colorAnswers_, "colour dialog");
    if (answer) {
        color = *answer;
    }
    return answer.has_value();
}

bool ScriptedUiServices::ChooseFont(QWidget*, FontChoice& font) {
    const std::optional<FontChoice> answer = Next(fontAnswers_, "font dialog");
    if (answer) {
        font = *answer;
    }
    return answer.has_value();
}

bool ScriptedUiServices::InputText(QWidget*, const CString& caption, const CString& prompt,
                                   CString& text) {
    const CString shownCaption =
        caption.IsEmpty() ? LoadFrameworkText(FrameworkText::ProgramTitle) : caption;
    // Records the text as it stood before the answer, so the test can check the preset value.
    textQuestions.push_back({shownCaption, prompt, text});
    const std::optional<CString> answer =
        Next(textAnswers_, "text question \"" + Utf8(prompt) + "\"");
    if (answer) {
        text = *answer;
    }
    return answer.has_value();
}

void ScriptedUiServices::Render(const PrintJob& job) {
    // One temporary folder is made on the first render and kept; each render overwrites its
    // print.pdf.
    if (!printFolder_) {
        printFolder_ = std::make_unique<QTemporaryDir>();
    }
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFolder_->filePath(QStringLiteral("print.pdf")));
    job.render(printer);
    printedTitles.push_back(job.title);
}

bool ScriptedUiServices::Print(QWidget*, const PrintJob& job) {
    // An unscripted print dialog prints nothing.
    bool print = false;
    if (printAnswers_.empty()) {
        ADD_FAILURE() << "unexpected print dialog for \"" << Utf8(job.title) << "\"";
    } else {
        print = printAnswers_.front();
        printAnswers_.pop_front();
    }
    if (print) {
        Render(job);
    }
    return print;
}

bool ScriptedUiServices::PrintSetup(QWidget*) {
    if (printAnswers_.empty()) {
        ADD_FAILURE() << "unexpected print setup dialog";
        return false;
    }
    const bool accepted = printAnswers_.front();
    printAnswers_.pop_front();
    return accepted;
}

// A preview takes no answer and always renders.
void ScriptedUiServices::PrintPreview(QWidget*, const PrintJob& job) {
    Render(job);
}

bool ScriptedUiServices::OpenExternal(const CString& target) {
    // Targets that IsExternalTarget refuses are neither opened nor recorded.
    if (!IsExternalTarget(target)) {
        return false;
    }
    openedTargets.push_back(target);
    return true;
}

bool ScriptedUiServices::OpenWithDefaultApplication(const CString& target) {
    if (!IsDefaultApplicationTarget(target)) {
        return false;
    }
    openedWithDefaultApplication.push_back(target);
    return true;
}

bool ScriptedUiServices::StartProgram(const std::vector<CString>& arguments) {
    // A start from a worker is recorded on the GUI thread, where the test reads the record.
    if (!IsGuiThread()) {
        bool started = false;
        CallOnGuiThread([&] { started = StartProgram(arguments); });
        return started;
    }
    startedPrograms.push_back(arguments);
    // The call is recorded even when it reports failure; it succeeds only when programsStart is
    // set and there are arguments.
    return programsStart && !arguments.empty();
}

void ScriptedUiServices::DialogRunning(QDialog& dialog) {
    if (dialogActions_.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << dialog.windowTitle().toStdString() << "\" ("
                      << dialog.metaObject()->className() << ")";
        // Rejecting the unscripted dialog closes it so the test does not hang.
        dialog.reject();
        return;
    }
    // The action is taken off the queue before it runs, so a dialog it opens in turn gets the next
    // action.
    const std::function<void(QDialog&)> action = std::move(dialogActions_.front().action);
    dialogActions_.pop_front();
    action(dialog);
}
