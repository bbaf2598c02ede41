/*
 * Connects one view's annotation commands and the removal toolbox's navigation requests to the
 * free functions of namespace remark. It supplies the view's buffer, remarker, judge, undo option
 * and wait object.
 */
#include "remark/textview/TextViewRemarks.h"

#include "remark/dialogs/RemarkRuns.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/richtext/RemarkRemoval.h"
#include "remark/textview/TextRemarkCommands.h"

TextViewRemarks::TextViewRemarks(platform::RichTextBuffer& buffer, CDictManager& manager,
                                 QWidget* owner)
    : m_buffer(buffer), m_remarker(buffer, manager),
      m_judge([this](const CString& word, const CString& bracketText) {
          return m_remarker.IsRemarkOf(word, bracketText);
      }),
      m_removal(owner) {}

TextViewRemarks::~TextViewRemarks() = default;

CRemarkWaitDlg& TextViewRemarks::RemovalWaitDialog() {
    return m_removal.Dialog();
}

void TextViewRemarks::SetUndoRemark(bool canUndo) {
    // The flag is kept here for deletions and navigation, and the remarker keeps its own copy for
    // annotations; setting both together keeps them the same.
    m_bUndoRemark = canUndo;
    m_remarker.SetUndoRemark(canUndo);
}

bool TextViewRemarks::RemarkCurrentWord(int wordStart, int wordEnd, const CString& word,
                                        CDialogWordRemark& dialog) {
    return remark::RemarkCurrentWord(m_remarker, wordStart, wordEnd, word, dialog);
}

void TextViewRemarks::DeleteRemarks(CDlgDelRemarkNavigation& toolbox) {
    remark::DeleteRemarks(m_buffer, m_judge, m_bUndoRemark, toolbox, m_removal);
}

bool TextViewRemarks::GoToNextRemark(RemarkScope& scope) {
    return remark::GoToNextRemark(m_buffer, m_judge, scope);
}

bool TextViewRemarks::DeleteCurrentRemark(RemarkScope& scope) {
    return remark::DeleteCurrentRemark(m_buffer, m_judge, scope, m_bUndoRemark);
}

bool TextViewRemarks::DeleteAllRemarksInScope(RemarkScope& scope) {
    // Starts false, so if Run never calls the lambda the call answers false.
    bool keep = false;
    m_removal.Run([&](RemarkRunMonitor& monitor) {
        keep = remark::DeleteAllRemarksInScope(m_buffer, m_judge, scope, m_bUndoRemark, monitor);
    });
    return keep;
}
