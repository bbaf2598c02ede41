#pragma once

#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "remark/dialogs/RemarkRuns.h"
#include "web/core/HtmlRemarkEngine.h"
#include "web/core/PageSave.h"

class AnalyzerPane;
class CDialogWordRemark;
class CSaveHtmlWaitDlg;
class MainAppServices;
class QWidget;

// The commands of a web view on the word under the caret and the page save: thin handlers over
// the engine, the annotation dialogs and the user-interface services. GUI thread only.
namespace web {

// "另存为(&A)...": asks for the file (".htm" by default, the page's title as its name, in the
// page's own folder for a page from the disk), reads the
// page on the GUI thread, saves it with its resources on a worker while the wait dialog runs and,
// after the dialog closed, reports a failure: "保存网页失败!", what could not be written and why.
enum class SaveWebPageOutcome {
    Saved,
    DialogCancelled, // the user cancelled the file dialog: nothing was written
    Stopped,         // the user stopped the save in the wait dialog
    Failed,          // the save failed and the user was told
};
SaveWebPageOutcome SaveWebPage(HtmlPageHost& host, CSaveHtmlWaitDlg& wait, QWidget* owner,
                               const PageSaveLimits& limits = {});

// "标注当前单词(&W)" (32965): selects the word, looks it up, lets the user edit the annotation and
// annotates it on OK; the view then takes the focus.
void RemarkCurrentWord(HtmlRemarkEngine& engine, CDialogWordRemark& dialog, QWidget* view);
// Whether 32965 is enabled: there is a word at the caret or a selection.
bool CanRemarkCurrentWord(HtmlRemarkEngine& engine);

// "查找单词列表(&D)" (32854): the current word, white space trimmed at both ends, found in the
// word lists of the analyser pane below the view. Nothing when there is no pane or the word is
// empty or holds a blank, CR or LF; the edit view (editView) refuses a tab too.
void FindCurrentWordInLists(HtmlRemarkEngine& engine, AnalyzerPane* pane, bool editView);

// "添加到词典(&D)" (32970): the current word into the add-to-dictionary dialog, also when empty.
void AddCurrentWordToDictionary(HtmlRemarkEngine& engine, MainAppServices& application);

// "删除标注(&D)" (33059): asks how (the selected text preset when the current word holds a
// remark), then deletes every remark under the removal's wait dialog or shows the toolbox on the
// first.
void DeleteRemarks(HtmlRemarkEngine& engine, CDlgDelRemarkNavigation& toolbox,
                   remark::RemovalWait& removal, QWidget* owner);

// The toolbox's buttons on a web view's engine; "删除全部" runs under the removal's wait dialog.
class WebRemarkNavigation : public RemarkNavigationTarget {
public:
    WebRemarkNavigation(HtmlRemarkEngine& engine, remark::RemovalWait& removal)
        : engine_(engine), removal_(removal) {}
    bool GoToNextRemark(RemarkScope& scope) override;
    bool DeleteCurrentRemark(RemarkScope& scope) override;
    bool DeleteAllRemarksInScope(RemarkScope& scope) override;

private:
    HtmlRemarkEngine& engine_;
    remark::RemovalWait& removal_;
};

} // namespace web
