#pragma once

#include "platform/base/text/String.h"
#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "remark/dialogs/RemarkRuns.h"
#include "remark/richtext/RemarkRemoval.h"
#include "remark/richtext/RichTextRemarker.h"

class CDialogWordRemark;
class CDictManager;
class CRemarkWaitDlg;
class QWidget;

namespace platform {
class RichTextBuffer;
}

// The annotation side of one rich-text source view: its remarker, its answers to the removal
// toolbox, and its commands "标注当前单词" and "删除标注". The view owns one over its buffer;
// deleting all remarks runs under a wait dialog of its own over owner.
class TextViewRemarks : public RemarkNavigationTarget {
public:
    TextViewRemarks(platform::RichTextBuffer& buffer, CDictManager& manager,
                    QWidget* owner = nullptr);
    ~TextViewRemarks() override;

    RichTextRemarker& Remarker() { return m_remarker; }
    // Option "UndoRemark": whether annotations and deletions can be undone.
    void SetUndoRemark(bool canUndo);

    // "标注当前单词" for the word at wordStart..wordEnd; false when the user cancelled.
    bool RemarkCurrentWord(int wordStart, int wordEnd, const CString& word,
                           CDialogWordRemark& dialog);
    // "删除标注".
    void DeleteRemarks(CDlgDelRemarkNavigation& toolbox);
    // The wait dialog of "删除全部" (made at its first use).
    CRemarkWaitDlg& RemovalWaitDialog();

    // RemarkNavigationTarget.
    bool GoToNextRemark(RemarkScope& scope) override;
    bool DeleteCurrentRemark(RemarkScope& scope) override;
    bool DeleteAllRemarksInScope(RemarkScope& scope) override;

private:
    platform::RichTextBuffer& m_buffer;
    RichTextRemarker m_remarker;
    remark::RemarkJudge m_judge; // the remarker's look-up, for texts without the remark style
    bool m_bUndoRemark = false;
    remark::RemovalWait m_removal;
};
