/*
 * Carries out the source view's annotation commands through modal dialogs. A current word is
 * looked up, checked by the user in the word dialog and annotated through the remarker. A warning
 * built from the buffer's text limit reports a run or an annotation that left words without a
 * remark. Remark deletion turns the deletion dialog's integer flags into a DeleteRemarksChoice,
 * then deletes everything under the removal's wait monitor or drives the navigation toolbox.
 */
#include "remark/textview/TextRemarkCommands.h"

#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/richedit/RichTextBuffer.h"
#include "platform/ui/services/UiServices.h"
#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "remark/dialogs/DialogDelRemarkSetting.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkRuns.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/richtext/RemarkRemoval.h"
#include "remark/richtext/RichTextRemarker.h"

namespace remark {

namespace {

// "文本已达到16777215个字符的上限".
CString TextLimitReached() {
    CString text = Cp936Text("文本已达到");
    // The number is formatted from the buffer's constant, so the message follows
    // RichTextBuffer::kTextLimit.
    text.AppendFormat("%d", platform::RichTextBuffer::kTextLimit);
    return text + Cp936Text("个字符的上限");
}

} // namespace

bool RemarkCurrentWord(RichTextRemarker& remarker, int wordStart, int wordEnd, const CString& word,
                       CDialogWordRemark& dialog) {
    CWordEntryEx entry;
    entry.m_strWord = word;
    const bool found = remarker.LookUpCurrentWord(entry);
    dialog.m_strWord = RichTextRemarker::CurrentWordCaption(entry, found);
    // When nothing was found the dialog opens with an empty explanation and phonetic for the user
    // to fill in; if the explanation stays empty, RemarkCurrentWordWith inserts nothing.
    dialog.m_strExplain = found ? entry.m_strExplanation : CString();
    dialog.m_strPhonetic = found ? entry.m_strPhonetic : CString();
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    // The boolean result is not used: it is false both for an empty remark text and for an
    // annotation that does not fit. WordsLeftAtTextLimit tells the limit case apart.
    remarker.RemarkCurrentWordWith(wordStart, wordEnd, entry.m_strWord, entry.m_strMatchedWord,
                                   dialog.m_strExplain, entry.m_strGroupName, dialog.m_strPhonetic,
                                   dialog.m_style);
    if (remarker.WordsLeftAtTextLimit() > 0) {
        UiServices::Current().MessageBox(dialog.parentWidget(),
                                         TextLimitReached() + Cp936Text("，放不下这个单词的标注。"),
                                         {}, MB_OK | MB_ICONWARNING);
    }
    // True whenever the user pressed OK, even if nothing was inserted; false only means the dialog
    // was cancelled.
    return true;
}

void ReportWordsLeftAtTextLimit(int wordsLeft, QWidget* owner) {
    if (wordsLeft <= 0) {
        return;
    }
    CString text = TextLimitReached() + Cp936Text("，放不下更多标注：还有");
    text.AppendFormat("%d", wordsLeft);
    text += Cp936Text("个单词没有标注。请删去一部分文本，或把文本分成几个文件再标注。");
    UiServices::Current().MessageBox(owner, text, {}, MB_OK | MB_ICONWARNING);
}

void DeleteRemarks(platform::RichTextBuffer& buffer, const RemarkJudge& judge, bool canUndo,
                   CDlgDelRemarkNavigation& toolbox, RemovalWait& removal) {
    CDlgDelRemarkSetting setting;
    const platform::TextRange selection = buffer.selection();
    // When the selection mixes text and remarks, the dialog opens with the selection scope chosen
    // instead of its default scope.
    if (PrefersSelectionScope(buffer.text(selection.start, selection.end))) {
        setting.m_bSelectedText = 1;
        setting.m_bCurrentDocument = 0;
    }
    if (setting.DoModal() != IDOK) {
        return;
    }
    DeleteRemarksChoice choice;
    choice.selectedText = setting.m_bSelectedText != 0;
    choice.currentDocument = setting.m_bCurrentDocument != 0;
    choice.deleteAll = setting.m_bDeleteAll != 0;
    choice.navigate = setting.m_bNavigate != 0;
    choice.removeUnderlines = setting.m_bRemoveUnderlines != 0;
    // deleteAll wins over navigate; when neither is set, OK does nothing more.
    if (choice.deleteAll) {
        removal.Run([&](RemarkRunMonitor& monitor) {
            ApplyDeleteRemarksChoice(buffer, judge, choice, toolbox, canUndo, monitor);
        });
    } else if (choice.navigate) {
        // The navigation path passes the wait dialog itself as the monitor, and shows or hides the
        // toolbox by what ApplyDeleteRemarksChoice returns.
        toolbox.ShowOrHide(
            ApplyDeleteRemarksChoice(buffer, judge, choice, toolbox, canUndo, removal.Dialog()));
    }
}

} // namespace remark
