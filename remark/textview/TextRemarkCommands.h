#pragma once

#include "platform/base/CString.h"

#include <functional>
#include <vector>

class CDialogWordRemark;
class CDictGroup;
class CDictManager;
class CRemarkSetting;
class CRemarkSettingDialog;
class CDlgDelRemarkNavigation;
class CRemarkWaitDlg;
class RichTextRemarker;

class QWidget;

namespace platform {
class RichTextBuffer;
}

// The annotation commands of the rich-text source view, over the remarker, the buffer and the
// application's dialogs; the view passes what it owns and the application holds.
namespace remark {

// "标注当前单词": looks the word at wordStart..wordEnd up, lets the user check it in the word
// dialog and annotates it on OK (the word and its phonetic are then selected). False when the user
// cancelled.
bool RemarkCurrentWord(RichTextRemarker& remarker, int wordStart, int wordEnd, const CString& word,
                       CDialogWordRemark& dialog);

// "删除标注": asks how in the deletion dialog (on the selection scope when the selection mixes
// text and remarks) and deletes all at once or starts the toolbox.
void DeleteRemarks(platform::RichTextBuffer& buffer, bool canUndo,
                   CDlgDelRemarkNavigation& toolbox);

// Runs an annotation: sets remarking, shows the wait dialog in its annotating mode, runs, hides
// the dialog and clears remarking.
void RunWithWaitDialog(CRemarkWaitDlg& dialog, bool& remarking, const std::function<void()>& run);

// "标注全文" and "标注选择" of the analyser: the annotation settings ("标注设置") on a copy of the
// manager's, taken back when changed and written to "remark.cfg" when "保存设置" is ticked (a
// failed write is shown; the run goes on with the settings in memory); then the annotating groups
// are gathered and run (the source view's engine) goes under the wait dialog. False when the
// user cancelled the settings.
bool RemarkSourceCommand(CDictManager& manager, std::vector<CDictGroup*>& remarkGroups,
                         bool& remarking, CRemarkWaitDlg& waitDialog, QWidget* owner,
                         const std::function<void()>& run);

// "标注选中" of a word list: the style dialog, then run with its style under the wait dialog.
// Remarking stays set from the style dialog to the end. False when the user cancelled the style.
bool RemarkCheckedCommand(CRemarkSettingDialog& styleDialog, bool& remarking,
                          CRemarkWaitDlg& waitDialog,
                          const std::function<void(const CRemarkSetting&)>& run);

} // namespace remark
