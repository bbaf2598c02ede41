#pragma once

#include <functional>
#include <memory>
#include <vector>

class CDictGroup;
class CDictManager;
class CRemarkSetting;
class CRemarkSettingDialog;
class CRemarkWaitDlg;
class QWidget;
class RemarkRunMonitor;

// The annotation runs that the text view, the web views and the analyser drive alike: the
// settings or style asked first, then the run under the wait dialog with the remarking flag set.
namespace remark {

// Runs an annotation: sets remarking, shows the wait dialog in its annotating mode, runs, hides
// the dialog and clears remarking.
void RunWithWaitDialog(CRemarkWaitDlg& dialog, bool& remarking, const std::function<void()>& run);

// "标注全文" and "标注选择" of the analyser: the annotation settings ("标注设置") on a copy of the
// manager's, taken back when changed and written to "remark.cfg" when "保存设置" is ticked (a
// failed write is shown; the run goes on with the settings in memory); then the annotating groups
// are gathered and run (the source view's engine) goes under the wait dialog, after the groups'
// dictionaries were opened beside the GUI thread under it (a stop meanwhile runs nothing). False
// when the user cancelled the settings.
bool RemarkSourceCommand(CDictManager& manager, std::vector<CDictGroup*>& remarkGroups,
                         bool& remarking, CRemarkWaitDlg& waitDialog, QWidget* owner,
                         const std::function<void()>& run);

// "标注选中" of a word list: the style dialog, then run with its style under the wait dialog.
// Remarking stays set from the style dialog to the end. False when the user cancelled the style.
bool RemarkCheckedCommand(CRemarkSettingDialog& styleDialog, bool& remarking,
                          CRemarkWaitDlg& waitDialog,
                          const std::function<void(const CRemarkSetting&)>& run);

// "删除全部" of a view, text or page: its own copy of the wait dialog ("正在删除标注...", stop
// button "停止删除"), made over the owner at the first removal, and the removal run under it.
class RemovalWait {
public:
    // busy: the flag set while a removal runs (the application's remarking flag); none: a flag
    // of its own.
    explicit RemovalWait(QWidget* owner, bool* busy = nullptr);
    ~RemovalWait();
    RemovalWait(const RemovalWait&) = delete;
    RemovalWait& operator=(const RemovalWait&) = delete;

    CRemarkWaitDlg& Dialog();
    // Runs the removal under the dialog (RunWithWaitDialog); the removal reports to the dialog
    // and finishes it.
    void Run(const std::function<void(RemarkRunMonitor&)>& removal);

private:
    QWidget* owner_;
    bool ownBusy_ = false;
    bool* busy_;
    std::unique_ptr<CRemarkWaitDlg> dialog_;
};

} // namespace remark
