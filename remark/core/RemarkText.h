#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"

#include <cstdint>

class CRemarkSetting;

// The texts that the annotation dialogs show for an annotation style.
namespace remark {

// The description of a setting in the annotation source list: empty when the setting does not
// annotate, else "标注" and, in parentheses, what an annotation includes ("标注(组,解释,音标)";
// "标注()" when it includes none of the three).
CString DescribeRemarkSetting(const CRemarkSetting& setting);

// The font size of an annotation as its size box shows it: the decimal number when above 0, else
// "普通" (the text's normal size).
CString FontSizeToText(std::int32_t size);
// The size a typed or chosen text stands for: 0 for "普通" (ASCII letters without regard to case),
// else the text's leading decimal number, 0 when it has none ("12pt" is 12, "abc" 0).
std::int32_t FontSizeFromText(const CString& text);

// The part of an annotation setting that the group style dialog edits: every field but the name,
// "bRemarkWordColor" and "MaxExplainLen", with the font size as its box shows it.
struct RemarkStyle {
    COLORREF color = RGB(255, 255, 0);
    bool remark = false;
    bool includeGroup = false;
    bool includeExplain = false;
    bool includePhone = false;
    bool remarkFirst = false;
    bool italic = true;
    bool subScript = true;
    bool optimizeHtml = false;
    CString fontSizeText = FontSizeToText(0);

    void SetFromSetting(const CRemarkSetting& setting);
    // Each flag is stored as 0 or 1, the size by FontSizeFromText.
    void CopyToSetting(CRemarkSetting& setting) const;
};

} // namespace remark
