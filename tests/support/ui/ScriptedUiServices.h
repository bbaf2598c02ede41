#pragma once

#include "platform/ui/services/UiServices.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

class QTemporaryDir;

// Services for tests: every question is answered from a script, in the order given. A question
// the script did not foresee fails the test with its text and is answered as Cancel (IDCANCEL, or
// no choice), so a test never waits for a person. Construction installs the services and
// destruction reinstalls the ones before; answers left unused fail the test.
class ScriptedUiServices : public UiServices {
public:
    ScriptedUiServices();
    ~ScriptedUiServices() override;
    ScriptedUiServices(const ScriptedUiServices&) = delete;
    ScriptedUiServices& operator=(const ScriptedUiServices&) = delete;

    // The answers of the next questions, per kind; std::nullopt (or false) cancels.
    void AnswerMessageBox(int answer) { messageBoxAnswers_.push_back(answer); }
    void AnswerFile(std::optional<CString> path) { fileAnswers_.push_back(std::move(path)); }
    void AnswerFolder(std::optional<CString> folder) {
        folderAnswers_.push_back(std::move(folder));
    }
    void AnswerColor(std::optional<COLORREF> color) { colorAnswers_.push_back(color); }
    void AnswerFont(std::optional<FontChoice> font) { fontAnswers_.push_back(std::move(font)); }
    void AnswerPrint(bool print) { printAnswers_.push_back(print); }
    void AnswerText(std::optional<CString> text) { textAnswers_.push_back(std::move(text)); }
    // What to do to the next modal dialog once it waits for the user (click, type, end it...).
    void HandleDialog(std::function<void(QDialog&)> action) {
        dialogActions_.push_back({std::move(action), true});
    }
    // The same for a dialog that may end before it waits (a wait dialog whose work is quick):
    // left unused, the action does not fail the test.
    void HandleDialogIfShown(std::function<void(QDialog&)> action) {
        dialogActions_.push_back({std::move(action), false});
    }

    // What was asked and done, in order.
    struct MessageBoxShown {
        CString text;
        CString caption; // as shown: the program title when none was given
        unsigned flags;
        int answer;
    };
    std::vector<MessageBoxShown> messageBoxes;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<CString> folderDialogTitles;
    struct TextAsked {
        CString caption; // as shown: the program title when none was given
        CString prompt;
        CString proposal;
    };
    std::vector<TextAsked> textQuestions;
    std::vector<CString> printedTitles;                // prints and previews that ran their render
    std::vector<CString> openedTargets;                // external targets accepted
    std::vector<CString> openedWithDefaultApplication; // local paths and server addresses
    std::vector<std::vector<CString>> startedPrograms;
    bool programsStart = true; // what StartProgram answers

    int MessageBox(QWidget* owner, const CString& text, const CString& caption,
                   unsigned flags) override;
    bool ChooseFile(QWidget* owner, const FileDialogRequest& request, CString& path) override;
    bool ChooseFolder(QWidget* owner, const CString& title, CString& folder) override;
    bool ChooseColor(QWidget* owner, COLORREF& color) override;
    bool ChooseFont(QWidget* owner, FontChoice& font) override;
    bool InputText(QWidget* owner, const CString& caption, const CString& prompt,
                   CString& text) override;
    bool Print(QWidget* owner, const PrintJob& job) override;
    bool PrintSetup(QWidget* owner) override;
    void PrintPreview(QWidget* owner, const PrintJob& job) override;
    bool OpenExternal(const CString& target) override;
    bool OpenWithDefaultApplication(const CString& target) override;
    bool StartProgram(const std::vector<CString>& arguments) override;
    void DialogRunning(QDialog& dialog) override;

private:
    // Renders a job into a PDF file of the services' own temporary folder.
    void Render(const PrintJob& job);

    UiServices* replaced_;
    std::deque<int> messageBoxAnswers_;
    std::deque<std::optional<CString>> fileAnswers_;
    std::deque<std::optional<CString>> folderAnswers_;
    std::deque<std::optional<COLORREF>> colorAnswers_;
    std::deque<std::optional<FontChoice>> fontAnswers_;
    std::deque<bool> printAnswers_;
    std::deque<std::optional<CString>> textAnswers_;
    struct DialogAction {
        std::function<void(QDialog&)> action;
        bool required;
    };
    std::deque<DialogAction> dialogActions_;
    std::unique_ptr<QTemporaryDir> printFolder_;
};

// Code page 936 text as UTF-8, for test messages.
std::string Utf8(const CString& text);
