/*
 * Converts between an annotation setting and the texts and flags its dialogs show. Font sizes pass
 * through one shared "普通" string, so FontSizeToText and FontSizeFromText map it both ways, and
 * RemarkStyle's SetFromSetting and CopyToSetting mirror each other field by field.
 */
#include "remark/core/RemarkText.h"

#include "engine/config/RemarkSetting.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Locale.h"

namespace remark {

namespace {

const CString& NormalSizeText() {
    // Built once on first use and converted from UTF-8 to code page 936 like the other texts here.
    static const CString text(platform::Utf8ToCp936("普通"));
    return text;
}

} // namespace

CString DescribeRemarkSetting(const CRemarkSetting& setting) {
    if (setting.m_bRemark == 0) {
        return {};
    }
    static const CString remark(platform::Utf8ToCp936("标注"));
    static const CString group(platform::Utf8ToCp936("组,"));
    static const CString explanation(platform::Utf8ToCp936("解释,"));
    static const CString phonetic(platform::Utf8ToCp936("音标,"));
    CString parts;
    if (setting.m_bIncludeGroup != 0) {
        parts += group;
    }
    if (setting.m_bIncludeExplain != 0) {
        parts += explanation;
    }
    if (setting.m_bIncludePhone != 0) {
        parts += phonetic;
    }
    // Each part ends with a comma and the last one is dropped: group and phonetic give "组,音标," and
    // then "标注(组,音标)". With no part the text stays empty.
    if (!parts.IsEmpty()) {
        parts.Delete(parts.GetLength() - 1);
    }
    return remark + "(" + parts + ")";
}

CString FontSizeToText(std::int32_t size) {
    if (size > 0) {
        CString text;
        text.Format("%d", static_cast<int>(size));
        return text;
    }
    // Zero and negative sizes both show as "普通", which reads back as 0.
    return NormalSizeText();
}

std::int32_t FontSizeFromText(const CString& text) {
    if (text.CompareNoCase(NormalSizeText()) == 0) {
        return 0;
    }
    return platform::LeadingLong(text.view());
}

void RemarkStyle::SetFromSetting(const CRemarkSetting& setting) {
    color = setting.m_crRemarkColor;
    remark = setting.m_bRemark != 0;
    includeGroup = setting.m_bIncludeGroup != 0;
    includeExplain = setting.m_bIncludeExplain != 0;
    includePhone = setting.m_bIncludePhone != 0;
    remarkFirst = setting.m_bRemarkFirst != 0;
    italic = setting.m_bItalic != 0;
    subScript = setting.m_bSubScript != 0;
    optimizeHtml = setting.m_bOptimizeHtml != 0;
    // The size is kept as its box text; CopyToSetting turns it back into a number with
    // FontSizeFromText.
    fontSizeText = FontSizeToText(setting.m_nFontSize);
}

void RemarkStyle::CopyToSetting(CRemarkSetting& setting) const {
    setting.m_crRemarkColor = color;
    setting.m_bRemark = remark ? 1 : 0;
    setting.m_bIncludeGroup = includeGroup ? 1 : 0;
    setting.m_bIncludeExplain = includeExplain ? 1 : 0;
    setting.m_bIncludePhone = includePhone ? 1 : 0;
    setting.m_bRemarkFirst = remarkFirst ? 1 : 0;
    setting.m_bItalic = italic ? 1 : 0;
    setting.m_bSubScript = subScript ? 1 : 0;
    setting.m_bOptimizeHtml = optimizeHtml ? 1 : 0;
    setting.m_nFontSize = FontSizeFromText(fontSizeText);
}

} // namespace remark
