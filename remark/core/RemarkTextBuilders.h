#pragma once

#include "platform/base/text/String.h"

class CRemarkSetting;
class CWordEntryEx;

// The two rules by which every annotation engine builds the remark text that follows an
// annotated word: the optional group name in "<" and ">", then the explanation, prefixed with
// "(dictionary word):" when the dictionary found the word under another form (compared ignoring
// case) and the explanation is not empty. A non-empty remark text comes in "[" and "]"; an empty
// one stays empty.
//
// The length limit counts bytes of the code page 936 text before its brackets; a longer text keeps
// its leading whole characters within the limit (one byte fewer when the cut would split a
// two-byte character) followed by "...". A limit of 0 or less is no limit. A vertical tab or a
// form feed becomes a blank: a remark holds no line break.

// From a look-up hit and an annotation style: the hit's word, matched word, explanation and group
// name, the style's IncludeGroup, IncludeExplain and MaxExplainLen. CR and LF each become a blank.
CString BuildRemarkText(const CWordEntryEx& entry, const CRemarkSetting& style);

// From separate fields. CR is removed and LF becomes a blank.
CString FormatRemarkText(const CString& textWord, const CString& dictWord,
                         const CString& explanation, const CString& groupName, bool includeExplain,
                         bool includeGroup, int maxLength);
