#include "remark/textview/TextViewRemarks.h"

#include "remark/richtext/RemarkRemoval.h"
#include "remark/textview/TextRemarkCommands.h"

TextViewRemarks::TextViewRemarks(platform::RichTextBuffer& buffer, CDictManager& manager)
    : m_buffer(buffer), m_remarker(buffer, manager) {}

void TextViewRemarks::SetUndoRemark(bool canUndo) {
    m_bUndoRemark = canUndo;
    m_remarker.SetUndoRemark(canUndo);
}

bool TextViewRemarks::RemarkCurrentWord(int wordStart, int wordEnd, const CString& word,
                                        CDialogWordRemark& dialog) {
    return remark::RemarkCurrentWord(m_remarker, wordStart, wordEnd, word, dialog);
}

void TextViewRemarks::DeleteRemarks(CDlgDelRemarkNavigation& toolbox) {
    remark::DeleteRemarks(m_buffer, m_bUndoRemark, toolbox);
}

bool TextViewRemarks::GoToNextRemark(RemarkScope& scope) {
    return remark::GoToNextRemark(m_buffer, scope);
}

bool TextViewRemarks::DeleteCurrentRemark(RemarkScope& scope) {
    return remark::DeleteCurrentRemark(m_buffer, scope, m_bUndoRemark);
}

bool TextViewRemarks::DeleteAllRemarksInScope(RemarkScope& scope) {
    return remark::DeleteAllRemarksInScope(m_buffer, scope, m_bUndoRemark);
}
