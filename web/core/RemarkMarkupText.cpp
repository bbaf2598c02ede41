/*
 * Word tests and markup pieces for HTML annotation over code page 936 text. The tests may first
 * turn each two-byte full-width space into one blank, then check single bytes and leave runs of
 * letters to IsWordText. BuildRemarkTags turns one style into font tags, and BuildPhoneticMarkup
 * then wraps those tags around the brackets and the escaped phonetic.
 */
#include "web/core/RemarkMarkupText.h"

#include "engine/config/RemarkSetting.h"
#include "engine/words/WordText.h"
#include "platform/base/text/Locale.h"

namespace web {
namespace {

const CString kFullWidthSpace("\xA1\xA1");

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

CString BlankFullWidthSpaces(CString text) {
    text.Replace(kFullWidthSpace, CString(" "));
    return text;
}

} // namespace

bool IsLettersAndSpaces(const CString& text) {
    CString letters = BlankFullWidthSpaces(text);
    if (letters.IsEmpty()) {
        return false;
    }
    // With the blanks gone, a text of blanks only is empty and counts as true; only the letters
    // that remain reach IsWordText.
    letters.Remove(' ');
    return letters.IsEmpty() || IsWordText(letters, false, false);
}

bool IsPunctuationStart(const CString& text) {
    if (text.IsEmpty()) {
        return true;
    }
    char first = text.GetAt(0);
    return first == '.' || first == ',' || first == ';' || first == '?' || first == '\n' ||
           first == '\r';
}

bool IsCleanWordText(const CString& text, bool fullWidthIsBlank) {
    CString look = fullWidthIsBlank ? BlankFullWidthSpaces(text) : text;
    look.TrimRight();
    if (look.IsEmpty()) {
        return true;
    }
    char first = look.GetAt(0);
    if (first == ' ') {
        return false;
    }
    // The byte is cast to unsigned char so that bytes above 0x7F are not passed as negative
    // values; only a word character in first place sends the whole text to IsWordText.
    if (IsWordCharacter(static_cast<unsigned char>(first), false, true)) {
        return IsWordText(look, false, true);
    }
    return true;
}

CString TrimTrailingBlanks(const CString& text, int& count) {
    std::string bytes = text.str();
    count = 0;
    while (!bytes.empty() && IsWhiteSpace(bytes.back())) {
        bytes.pop_back();
        ++count;
    }
    CString trimmed(bytes);
    int length = trimmed.GetLength();
    if (length >= 2 && trimmed.Mid(length - 2) == kFullWidthSpace) {
        trimmed.Replace(kFullWidthSpace, CString());
        ++count;
        trimmed.TrimRight();
    }
    return trimmed;
}

CString HtmlEscape(const CString& text) {
    CString escaped = text;
    // The ampersand goes first; done later, it would turn the '&' of "&lt;" and the other entities
    // into "&amp;lt;".
    escaped.Replace(CString("&"), CString("&amp;"));
    escaped.Replace(CString("<"), CString("&lt;"));
    escaped.Replace(CString(">"), CString("&gt;"));
    escaped.Replace(CString("\""), CString("&quot;"));
    // Line breaks become tags only after the entity steps, so the "<br>" and "<p>" added here are
    // not escaped.
    escaped.Replace(CString("\r\n"), CString("<br>"));
    escaped.Replace(CString("\f"), CString("<p>"));
    return escaped;
}

int PointSizeToHtmlSize(int points) {
    // The thresholds give 9→1, 11→2, 13→3, 15→4, 20→5 and 30→6, and anything above 30 gives 7; 12
    // points is size 3.
    if (points <= 9) {
        return 1;
    }
    if (points <= 11) {
        return 2;
    }
    if (points <= 13) {
        return 3;
    }
    if (points <= 15) {
        return 4;
    }
    if (points <= 20) {
        return 5;
    }
    if (points <= 30) {
        return 6;
    }
    return 7;
}

CString FormatFontSizeAttribute(int points, bool asStyle) {
    if (asStyle) {
        return CString(platform::FormatC("style=\"font-size:%dpt\"", points));
    }
    return CString(platform::FormatC("size=%d", PointSizeToHtmlSize(points)));
}

RemarkTags BuildRemarkTags(const CRemarkSetting& style, bool sizeAsStyle) {
    // The color holds red in its low byte, then green, then blue, and is written as #RRGGBB:
    // 0x0000FF gives #FF0000.
    unsigned red = style.m_crRemarkColor & 0xFF;
    unsigned green = (style.m_crRemarkColor >> 8) & 0xFF;
    unsigned blue = (style.m_crRemarkColor >> 16) & 0xFF;
    int size = style.m_nFontSize;
    // An unset size, zero or below, becomes 12 points only in the optimized style form; otherwise
    // such a size leaves the tags with no size attribute.
    if (style.m_bOptimizeHtml && sizeAsStyle && size <= 0) {
        size = 12;
    }
    RemarkTags tags;
    if (size > 0) {
        CString attribute = FormatFontSizeAttribute(size, sizeAsStyle);
        tags.open = platform::FormatC("<font color=#%02X%02X%02X  %s>", red, green, blue,
                                      attribute.GetString());
        tags.phoneticOpen = platform::FormatC("<font face=ReZuredoro color=#%02X%02X%02X  %s>", red,
                                              green, blue, attribute.GetString());
    } else {
        tags.open = platform::FormatC("<font color=#%02X%02X%02X>", red, green, blue);
        tags.phoneticOpen =
            platform::FormatC("<font face=ReZuredoro color=#%02X%02X%02X>", red, green, blue);
    }
    if (style.m_bItalic) {
        tags.open += "<i>";
        tags.phoneticOpen += "<i>";
        tags.close += "</i>";
        tags.phoneticClose += "</i>";
    }
    if (style.m_bSubScript) {
        tags.open += "<Sub>";
        tags.phoneticOpen += "<Sub>";
        tags.close += "</Sub>";
        tags.phoneticClose += "</Sub>";
    }
    tags.close += "</font>";
    tags.phoneticClose += "</font>";
    return tags;
}

CString BuildPhoneticMarkup(const RemarkTags& tags, const CRemarkSetting& style,
                            const CString& phonetic) {
    if (!style.m_bIncludePhone || phonetic.IsEmpty()) {
        return {};
    }
    // The phonetic "ab" gives "[" in the remark tags, then "ab" in the phonetic tags, then "]" in
    // the remark tags.
    return tags.open + "[" + tags.close + tags.phoneticOpen + HtmlEscape(phonetic) +
           tags.phoneticClose + tags.open + "]" + tags.close;
}

} // namespace web
