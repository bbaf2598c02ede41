#pragma once

#include "platform/base/text/String.h"
#include "remark/richtext/RemarkRemoval.h"

class CDialogWordRemark;
class CDlgDelRemarkNavigation;
class QWidget;
class RichTextRemarker;

namespace platform {
class RichTextBuffer;
}

// The annotation commands of the rich-text source view, over the remarker, the buffer and the
// application's dialogs; the view passes what it owns and the application holds.
namespace remark {

class RemovalWait;

// "标注当前单词": looks the word at wordStart..wordEnd up, lets the user check it in the word
// dialog and annotates it on OK (the word and its phonetic are then selected). False when the user
// cancelled. An annotation that does not fit in the text is not made and the user is told so.
bool RemarkCurrentWord(RichTextRemarker& remarker, int wordStart, int wordEnd, const CString& word,
                       CDialogWordRemark& dialog);

// After a run ("标注全文", "标注选择", "标注选中") that the text's limit stopped
// (RichTextRemarker::WordsLeftAtTextLimit above 0): tells the user over owner how many words were
// left without a remark, and why.
void ReportWordsLeftAtTextLimit(int wordsLeft, QWidget* owner);

// "删除标注": asks how in the deletion dialog (on the selection scope when the selection mixes
// text and remarks) and deletes all at once under the removal's wait dialog, or starts the
// toolbox.
void DeleteRemarks(platform::RichTextBuffer& buffer, const RemarkJudge& judge, bool canUndo,
                   CDlgDelRemarkNavigation& toolbox, RemovalWait& removal);

} // namespace remark
