/*
 * Runs a web view's commands as free functions, each handed the engine, dialogs and services it
 * needs, plus one class for the toolbox. SaveWebPage asks for a file, copies the page's HTML and
 * address on the GUI thread, then writes them on a worker inside the wait dialog, which it reaches
 * through SaveWaitMonitor; any failure is shown once RunWithWorker has returned. The word commands
 * read the current word from the engine. DeleteRemarks turns the deletion dialog's flags into a
 * choice, then either runs it under the removal wait or feeds the navigation the engine fills into
 * the toolbox. WebRemarkNavigation turns the toolbox's integer flags into a RemarkNavigationChoice
 * through ChoiceOf.
 */
#include "web/commands/WebCommands.h"

#include "platform/base/files/Path.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/Url.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/ShownName.h"
#include "remark/dialogs/DialogDelRemarkSetting.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/dialogs/SaveHtmlWaitDialog.h"
#include "seams/AnalyzerPane.h"
#include "seams/MainAppServices.h"

#include <QWidget>

namespace web {
namespace {

// The save's wait dialog as the worker sees it.
class SaveWaitMonitor : public PageSaveMonitor {
public:
    // Holds only a reference, so the wait dialog must outlive the monitor; in SaveWebPage both
    // stay alive across RunWithWorker.
    explicit SaveWaitMonitor(CSaveHtmlWaitDlg& wait) : wait_(wait) {}
    void SetBase(double base) override { wait_.SetBase(base); }
    // The dialog has no setter for the scale, so the field is written directly.
    void SetScale(double scale) override { wait_.m_dScale = scale; }
    void SetProgress(double fraction) override { wait_.SetProgress(fraction); }
    // Cancellation is read from the dialog's own stopped state, so a stop in the dialog reaches
    // the worker's next check.
    bool IsCancelled() const override { return wait_.State().IsStopped(); }

private:
    CSaveHtmlWaitDlg& wait_;
};

// The integer flags become bools, any nonzero value counting as true, in the field order of
// RemarkNavigationChoice: whole document, selection, remove underlines.
RemarkNavigationChoice ChoiceOf(const RemarkScope& scope) {
    return {scope.m_bWholeDocument != 0, scope.m_bSelection != 0, scope.m_bRemoveUnderlines != 0};
}

} // namespace

SaveWebPageOutcome SaveWebPage(HtmlPageHost& host, CSaveHtmlWaitDlg& wait, QWidget* owner,
                               const PageSaveLimits& limits) {
    FileDialogRequest request;
    request.open = false;
    // CString holds CP936 text, so the UTF-8 filter literal is converted before it is stored.
    request.filter = CString(
        platform::Utf8ToCp936("文本文件 (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||"));
    request.defaultExtension = "htm";
    // A page from the disk is proposed in its own folder, as a text is.
    request.initialName =
        platform::NameInFolderOf(platform::FromDiskPath(platform::html::LocalPathOfFileUrl(
                                     platform::Cp936ToUtf8(host.GetLocationURL().view()))),
                                 SanitizeFileName(host.GetTitle()));
    request.overwritePrompt = true;
    CString path;
    if (!UiServices::Current().ChooseFile(nullptr, request, path)) {
        return SaveWebPageOutcome::DialogCancelled;
    }
    // Nothing is read from the page until a path has been chosen; a cancelled file dialog returns
    // above with nothing written.
    PageSaveTarget target = MakeSaveTarget(path);
    PageSnapshot page;
    std::shared_ptr<platform::html::Document> document = host.GetDocument();
    // The HTML and address are copied here, on the GUI thread, so the worker works only on this
    // snapshot and never touches the host.
    GetHtmlForSave(document.get(), page.html);
    page.address = host.GetLocationURL();

    // Starts as Failed; WritePageWithResources sets the result and, on failure, fills the failure
    // record.
    PageSaveResult result = PageSaveResult::Failed;
    PageSaveFailure failure;
    SaveWaitMonitor monitor(wait);
    // The lambda captures locals by reference; the worker closes the dialog itself once the write
    // returns, whatever the result, and the locals are read only after RunWithWorker returns.
    wait.RunWithWorker([&] {
        result = WritePageWithResources(page, target, monitor, limits, failure);
        wait.CloseFromWorker();
    });
    if (result == PageSaveResult::Failed) {
        // The message joins CP936 pieces: the heading, what could not be written, the shown name
        // of its path, a full-width colon and the reason.
        ShowError(UiServices::Current(), owner,
                  Cp936Text("保存网页失败!\n") + Cp936Text(failure.what) + " " +
                      ShownName(failure.path) + Cp936Text("：") + failure.reason);
    }
    // Cancelled maps to Stopped; Failed falls through to the final return.
    switch (result) {
    case PageSaveResult::Saved:
        return SaveWebPageOutcome::Saved;
    case PageSaveResult::Cancelled:
        return SaveWebPageOutcome::Stopped;
    case PageSaveResult::Failed:
        break;
    }
    return SaveWebPageOutcome::Failed;
}

void RemarkCurrentWord(HtmlRemarkEngine& engine, CDialogWordRemark& dialog, QWidget* view) {
    // Passing true selects the word on the page, so the later annotation applies to that
    // selection.
    CString word = engine.GetCurrentWord(true);
    CurrentWordRemark remark = engine.LookUpCurrentWord(word);
    dialog.m_strWord = remark.dialogWord;
    dialog.m_strExplain = remark.explanation;
    dialog.m_strPhonetic = remark.phonetic;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // The user's edits to explanation and phonetic, and the dialog's style, go back with the
    // matched word and group from the look-up.
    engine.RemarkCurrentWord(word, remark.matchedWord, dialog.m_strExplain, remark.groupName,
                             dialog.m_strPhonetic, dialog.m_style);
    // Focus returns to the view only after OK; a cancelled dialog leaves the focus where it is.
    if (view != nullptr) {
        view->setFocus();
    }
}

bool CanRemarkCurrentWord(HtmlRemarkEngine& engine) {
    // Passing false reads the word without selecting it, so updating the command's state never
    // moves the page's selection.
    return !engine.GetCurrentWord(false).IsEmpty();
}

void FindCurrentWordInLists(HtmlRemarkEngine& engine, AnalyzerPane* pane, bool editView) {
    if (pane == nullptr) {
        return;
    }
    CString word = engine.GetCurrentWord(false);
    word.Trim();
    // A multi-word selection is not searched; the edit view also refuses a tab, e.g. "a\tb" is
    // searched in the browse view but not in the edit view.
    if (word.IsEmpty() || word.FindOneOf(editView ? " \t\r\n" : " \r\n") >= 0) {
        return;
    }
    pane->FindWordInLists(word);
}

void AddCurrentWordToDictionary(HtmlRemarkEngine& engine, MainAppServices& application) {
    // The word is passed even when it is empty; the three remaining arguments are left empty.
    application.AddToDictionary(engine.GetCurrentWord(false), {}, {}, {});
}

void DeleteRemarks(HtmlRemarkEngine& engine, CDlgDelRemarkNavigation& toolbox,
                   remark::RemovalWait& removal, QWidget* owner) {
    CDlgDelRemarkSetting dialog(owner);
    // When the current word holds a remark, the dialog opens on the selected text rather than the
    // current document.
    if (engine.DeleteRemarksPresetsSelection()) {
        dialog.m_bSelectedText = 1;
        dialog.m_bCurrentDocument = 0;
    }
    if (dialog.DoModal() != IDOK) {
        return;
    }
    const remark::DeleteRemarksChoice choice{.currentDocument = dialog.m_bCurrentDocument != 0,
                                             .deleteAll = dialog.m_bDeleteAll != 0,
                                             .removeUnderlines = dialog.m_bRemoveUnderlines != 0};
    // Starts from the struct's defaults (whole document, underlines removed); the engine may
    // overwrite them.
    RemarkNavigationChoice navigation;
    // Deleting all runs under the removal's wait dialog; the navigation it produces is dropped and
    // the toolbox is left untouched.
    if (choice.deleteAll) {
        removal.Run(
            [&](RemarkRunMonitor& monitor) { engine.DeleteRemarks(choice, navigation, monitor); });
        return;
    }
    // Otherwise the engine runs directly, with the removal's dialog as its monitor; the return
    // value decides whether the toolbox shows.
    bool keep = engine.DeleteRemarks(choice, navigation, removal.Dialog());
    // The toolbox takes the engine's navigation only when the user asked to navigate.
    if (dialog.m_bNavigate) {
        toolbox.m_bWholeDocument = navigation.wholeDocument ? 1 : 0;
        toolbox.m_bSelection = navigation.selection ? 1 : 0;
        toolbox.m_bRemoveUnderlines = navigation.removeUnderlines ? 1 : 0;
        toolbox.ShowOrHide(keep);
    }
}

bool WebRemarkNavigation::GoToNextRemark(RemarkScope& scope) {
    // False as the first argument makes the search start from the remark range rather than from
    // the current position.
    return engine_.GoToNextRemark(false, ChoiceOf(scope));
}

bool WebRemarkNavigation::DeleteCurrentRemark(RemarkScope& scope) {
    return engine_.DeleteCurrentRemark(ChoiceOf(scope));
}

bool WebRemarkNavigation::DeleteAllRemarksInScope(RemarkScope& scope) {
    // Runs under the removal's wait dialog, which reports the progress.
    removal_.Run([&](RemarkRunMonitor& monitor) {
        engine_.DeleteAllFromNavigation(ChoiceOf(scope), monitor);
    });
    // Always false, whatever was deleted.
    return false;
}

} // namespace web
