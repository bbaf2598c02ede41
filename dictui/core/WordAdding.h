#pragma once

#include "dictui/core/StoreMessages.h"
#include "platform/base/text/String.h"

#include <functional>
#include <vector>

class CUserDictFile;

// The logic of the add-to-dictionary dialog: what its word box shows for a queued word, the
// entry it copies to the clipboard, and how one word goes into a user dictionary.
namespace dictui {

// The word box for a queued word: the word in its edit field and the items of its list (the box
// sorts them).
struct WordForms {
    CString word;
    std::vector<CString> items;
};

// With a preferred form that is not empty and differs (case-sensitive) from the word field, the
// word is the preferred form, listed first, followed by each ';'-separated non-empty part of the
// word field not listed yet (case-sensitive). Otherwise the word field unchanged is the word and
// the one item.
WordForms SplitWordForms(const CString& wordField, const CString& preferred);

// The text with every '|' removed that is a character of its own; the trail byte 0x7C of a
// two-byte character stays.
CString RemoveBars(const CString& text);

// One entry of the import format: "#" word, then "|" explanation, then "|" phonetic, joined by
// CR LF.
CString EntryClipboardText(const CString& word, const CString& explanation,
                           const CString& phonetic);

// What became of a word handed to StoreWord.
enum class StoreOutcome {
    Added,    // a new entry (or a dead one revived)
    Replaced, // the entry existed and the user let it be replaced; the compaction mark is set
    Kept,     // the entry existed and the user kept it
    Failed,   // nothing stored: see the failure
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Failed;
    StoreFailure failure = StoreFailure::Write;
    CString reason; // why a write failed, when it said (FlushFailureReason)
};

// Stores word with the explanation (editable form) and phonetic in store, each change under a
// lock of its own that flushes it. A word that is stored and live asks confirmOverwrite with the
// lock given back, so that no program waits on the question; on true the lock is taken again and
// the entry replaced (the store marked for compaction), or added when the word went meanwhile.
// Every failure (lock not had, store not open, a write or its flush failed) gives Failed with its
// kind and reason.
StoreResult StoreWord(CUserDictFile& store, const CString& word, const CString& explanation,
                      const CString& phonetic, const std::function<bool()>& confirmOverwrite);

} // namespace dictui
