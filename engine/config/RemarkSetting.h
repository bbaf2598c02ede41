#pragma once

#include "engine/config/XML.h"
#include "platform/base/archive/ColorRef.h"
#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// The annotation style of one dictionary group: whether the group annotates, what an annotation
// includes and how it looks. Each field is stored in "remark.cfg" under the attribute named in
// its comment.
class CRemarkSetting {
public:
    CString m_strName;                             // "Name": the group's name
    unsigned char m_bRemark = 0;                   // "bRemark": the group annotates
    COLORREF m_crRemarkColor = RGB(112, 173, 169); // "crRemarkColor"
    unsigned char m_bIncludeGroup = 0;             // "IncludeGroup": names the group
    unsigned char m_bIncludeExplain = 1;           // "IncludeExplain"
    unsigned char m_bIncludePhone = 0;             // "IncludePhone": the phonetic
    unsigned char m_bRemarkFirst = 0;              // "RemarkFirst": first occurrence only
    std::int32_t m_nFontSize = 9;                  // "FontSize": points; 0 for normal size
    unsigned char m_bItalic = 0;                   // "Italic"
    unsigned char m_bSubScript = 1;                // "SubScript"
    unsigned char m_bRemarkWordColor = 0;          // "bRemarkWordColor"
    std::int32_t m_nMaxExplainLen = 0;             // "MaxExplainLen": bytes of explanation
    unsigned char m_bOptimizeHtml = 0;             // "OptimizeHtml"
};

// An owning list of annotation settings (the manager's, and the copies that dialogs edit).
using CRemarkSettingArray = std::vector<std::unique_ptr<CRemarkSetting>>;

// Reads the settings of "remark.cfg" at path into settings (emptied first). Every field comes
// from the file: a missing attribute gives "", false or 0, not the constructor's value. A missing
// or unreadable file leaves the list empty, and a setting the file ends inside is left out, as
// its later attributes are lost; parser warnings go to warn. False unless the whole file was read.
bool ReadRemarkFile(const CString& path, CRemarkSettingArray& settings, const XmlWarningSink& warn);
// The root element of "remark.cfg".
inline constexpr const char* kRemarkRootName = "RemarkList";
// The tree that WriteRemarkFile writes.
std::unique_ptr<CXML> BuildRemarkRoot(const CRemarkSettingArray& settings);
// Writes settings to path by atomic replace.
platform::IoStatus WriteRemarkFile(const CString& path, const CRemarkSettingArray& settings);
