#pragma once

#include "platform/base/text/String.h"
#include "remark/core/DeleteRemarksChoice.h"

#include <functional>

class RemarkRunMonitor;
struct RemarkScope;

namespace platform {
class RichTextBuffer;
}

// Removal of remarks from a rich text. A remark is text that an annotation inserted, found by its
// brackets as the analysis finds remarks (engine/words/RemarkBrackets.h). The text's own brackets
// stay:
// - brackets that carry the remark style (annotated in this program, also after an RTF save or a
//   word processor's) count;
// - brackets without it (a plain text read back from its file, a text annotated before the style
//   existed, also beside styled remarks of a later annotation) count when the judge says they are
//   what the annotation gives the word before them (or before the remarks that directly follow
//   that word), or a phrase that ends with that word (its words apart by blanks only).
// Likewise only the underlines that carry the annotation's underline style are removed.
// Positions are character positions of the buffer; every deletion is undoable when canUndo is set.
namespace remark {

// Whether bracketText ("[...]") is what an annotation gives word: one word, or the words of a
// phrase joined by single blanks.
using RemarkJudge = std::function<bool(const CString& word, const CString& bracketText)>;

// The first remark whose "[" lies in from..to and whose "]" closes it there (both inclusive): the
// first "[" that closes, with its outermost "]". One pass, without recursion.
bool FindRemark(const platform::RichTextBuffer& buffer, const RemarkJudge& judge, int from, int to,
                int& open, int& close);
// Deletes every remark in from..to; to moves back by the characters deleted. Returns that count.
int DeleteRemarksInRange(platform::RichTextBuffer& buffer, const RemarkJudge& judge, int from,
                         int& to, bool canUndo);
// Clears the annotation's underlines in from..to and leaves the caret at from.
void RemoveUnderline(platform::RichTextBuffer& buffer, int from, int to);

// Whether the deletion dialog opens on the selection scope: the selected text holds a "[" and a
// "]" and its first "]" is not its last character.
bool PrefersSelectionScope(const CString& selectedText);
// Carries out a choice: deletes all at once, or sets the scope, puts the caret at the selection's
// start and goes to the first remark. True when the removal toolbox is to be shown.
//
// Deleting all (here and in DeleteAllRemarksInScope) deletes the remarks and then the
// underlines as one undo step, under the monitor: progress after each remark and underline, the
// user's stop (what was deleted stays deleted), and at each pump the document laid out again
// once and the event loop run; the monitor is finished when everything went.
bool ApplyDeleteRemarksChoice(platform::RichTextBuffer& buffer, const RemarkJudge& judge,
                              const DeleteRemarksChoice& choice, RemarkScope& scope, bool canUndo,
                              RemarkRunMonitor& monitor);

// The toolbox's buttons. Each returns whether the toolbox stays shown.
// Selects the next remark behind the selection: over the whole document wrapping once, over the
// selection scope without wrapping. When none is left the underlines go as the scope says.
bool GoToNextRemark(platform::RichTextBuffer& buffer, const RemarkJudge& judge, RemarkScope& scope);
// Deletes the selection when it is a remark, then goes to the next one.
bool DeleteCurrentRemark(platform::RichTextBuffer& buffer, const RemarkJudge& judge,
                         RemarkScope& scope, bool canUndo);
// Deletes the remarks of the scope from the current selection's start on.
bool DeleteAllRemarksInScope(platform::RichTextBuffer& buffer, const RemarkJudge& judge,
                             RemarkScope& scope, bool canUndo, RemarkRunMonitor& monitor);

} // namespace remark
