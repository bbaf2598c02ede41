#pragma once

#include "engine/manager/DictManager.h"
#include "platform/base/text/String.h"

#include <optional>

class CDictFile;
class CResultTemplate;

// What a local look-up found and the page that shows it.
struct LocalResult {
    CString page;
    bool chinese = false; // the word holds a byte of 0x80 or above
    CWordEntryExArray hits;
};

// The local look-up of the look-up program: looks the word up in every dictionary of the groups
// (every hit, HTML explanations), renders each hit through the template (a hit of a group of type
// 4 whose dictionary and headword came before is left out), or without a hit a row of the word and
// "<未识别>"; then adds the history row when the option "CheckHistory" is set and the word is not
// Chinese. Full-width blanks of the word become blanks and blanks around it go; with
// "DictIntelligentize" an English word is also tried under its base forms and, when it holds
// several words, as a phrase. Runs on any thread; cancel is polled by the engine.
LocalResult BuildLocalResult(CDictManager& manager, const CResultTemplate& resultTemplate,
                             const CDictGroupPtrArray& groups, const CString& word,
                             const CancelFlag* cancel);

// The page of one system dictionary's entry for the word (the index panel's display): the hit
// without a dictionary row; none when the dictionary has no entry of exactly that word. On the
// thread that changes the dictionary lists.
std::optional<CString> BuildIndexEntry(CDictManager& manager, const CResultTemplate& resultTemplate,
                                       CDictFile& dictionary, const CString& word);
