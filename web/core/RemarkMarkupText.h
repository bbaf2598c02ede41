#pragma once

#include "platform/base/text/String.h"

class CRemarkSetting;

// The text rules of the HTML annotation: the word tests of the page walk and the pieces of an
// annotation's markup. Texts are code page 936; character tests look at single bytes, and the
// full-width space "　" (A1 A1) is one character.
namespace web {

// True when text is not empty and, with every "　" taken as a blank, every character is an ASCII
// letter, an accented letter or a blank.
bool IsLettersAndSpaces(const CString& text);

// True when text is empty or begins with '.', ',', ';', '?', LF or CR.
bool IsPunctuationStart(const CString& text);

// Looks at text with trailing white space removed (and, when fullWidthIsBlank, every "　" taken
// as a blank first): true when that is empty; false when it begins with a blank; when it begins
// with a letter or an apostrophe, true only when all its bytes are letters or apostrophes; true
// when it begins with anything else. The browser plug-in passes fullWidthIsBlank false.
bool IsCleanWordText(const CString& text, bool fullWidthIsBlank = true);

// Removes trailing white space (blank, tab, CR, LF, VT, FF) and counts the bytes removed; when
// what remains then ends with "　", every "　" in it is removed, the count grows by exactly 1 and
// trailing white space is removed once more without being counted. The count is the number of
// characters by which a range's end moves back.
CString TrimTrailingBlanks(const CString& text, int& count);

// "&", "<", ">" and '"' as entities, "\r\n" as "<br>", a form feed as "<p>"; a lone CR or LF
// stays.
CString HtmlEscape(const CString& text);

// The HTML size 1..7 of a point size.
int PointSizeToHtmlSize(int points);

// 'style="font-size:Npt"' with the points when asStyle, else "size=N" with the HTML size.
CString FormatFontSizeAttribute(int points, bool asStyle);

// The font tags of an annotation in one style: the open and close tags of the remark text and
// of the phonetic.
struct RemarkTags {
    CString open;
    CString close;
    CString phoneticOpen;
    CString phoneticClose;
};

// sizeAsStyle: sizes as 'style="font-size:Npt"' (and "OptimizeHtml" makes an unset size 12);
// otherwise as an HTML size attribute.
RemarkTags BuildRemarkTags(const CRemarkSetting& style, bool sizeAsStyle);

// The phonetic in brackets, each piece in its tags; empty unless the style includes the phonetic
// and there is one.
CString BuildPhoneticMarkup(const RemarkTags& tags, const CRemarkSetting& style,
                            const CString& phonetic);

} // namespace web
