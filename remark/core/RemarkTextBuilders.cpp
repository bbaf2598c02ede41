/*
 * Builds the bracketed remark text that follows an annotated word through one composer shared by
 * both public entry points. The two differ only in how a carriage return is treated, chosen by
 * LineBreaks.
 */
#include "remark/core/RemarkTextBuilders.h"

#include "engine/config/RemarkSetting.h"
#include "engine/words/WordEntry.h"

namespace {

enum class LineBreaks { BothToBlank, DropCarriageReturn };

CString ComposeRemarkText(const CString& textWord, const CString& dictWord,
                          const CString& explanation, const CString& groupName, bool includeExplain,
                          bool includeGroup, int maxLength, LineBreaks lineBreaks) {
    CString text;
    if (includeGroup) {
        // An empty group name still gives "<>".
        text = "<" + groupName + ">";
    }
    if (includeExplain) {
        // Without an explanation the dictionary word alone would say nothing.
        if (!dictWord.IsEmpty() && dictWord.CompareNoCase(textWord) != 0 &&
            !explanation.IsEmpty()) {
            // Text word "Running", dictionary word "run", explanation "跑" and group "动词" give
            // "<动词>(run):跑".
            text += "(" + dictWord + "):" + explanation;
        } else {
            text += explanation;
        }
    }
    // "a\r\nb" becomes "a  b" with BothToBlank and "a b" with DropCarriageReturn.
    if (lineBreaks == LineBreaks::BothToBlank) {
        text.Replace('\r', ' ');
    } else {
        text.Remove('\r');
    }
    text.Replace('\n', ' ');
    // No other break that ends a line either: a remark's brackets lie on one line
    // (engine/words/RemarkBrackets.h).
    text.Replace('\v', ' ');
    text.Replace('\f', ' ');
    // The limit is checked after the breaks are replaced and before the brackets: limit 5 turns
    // "abcdefg" into "abcde...", returned as "[abcde...]".
    if (maxLength > 0 && text.GetLength() > maxLength) {
        // Left keeps whole characters: a cut inside a two-byte character keeps one byte fewer.
        text = text.Left(maxLength) + "...";
    }
    // Empty only when the group was not included and the explanation part added nothing.
    if (text.IsEmpty()) {
        return text;
    }
    return "[" + text + "]";
}

} // namespace

CString BuildRemarkText(const CWordEntryEx& entry, const CRemarkSetting& style) {
    return ComposeRemarkText(entry.m_strWord, entry.m_strMatchedWord, entry.m_strExplanation,
                             entry.m_strGroupName, style.m_bIncludeExplain != 0,
                             style.m_bIncludeGroup != 0, style.m_nMaxExplainLen,
                             LineBreaks::BothToBlank);
}

CString FormatRemarkText(const CString& textWord, const CString& dictWord,
                         const CString& explanation, const CString& groupName, bool includeExplain,
                         bool includeGroup, int maxLength) {
    return ComposeRemarkText(textWord, dictWord, explanation, groupName, includeExplain,
                             includeGroup, maxLength, LineBreaks::DropCarriageReturn);
}
