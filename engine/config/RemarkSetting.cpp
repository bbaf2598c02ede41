/*
 * Reads and writes the annotation settings file, where each setting is one "Remark" element under
 * the root. The flags (stored "true" or "false") and the integers (stored in decimal) go through
 * two tables of member pointers that both the reader and the builder walk, so a key added to a
 * table is read and written alike. ReadRemarkFile empties the list and then turns each complete
 * "Remark" child into a setting. WriteRemarkFile serializes the tree from BuildRemarkRoot and
 * replaces the file atomically.
 */
#include "engine/config/RemarkSetting.h"

#include "engine/config/XML.h"
#include "platform/base/files/WholeFile.h"

namespace {

constexpr const char* kRootName = kRemarkRootName;

// The flags of a setting, stored "true" or "false".
struct FlagKey {
    const char* key;
    unsigned char CRemarkSetting::*field;
};
constexpr FlagKey kFlags[] = {
    {"bRemark", &CRemarkSetting::m_bRemark},
    {"IncludeGroup", &CRemarkSetting::m_bIncludeGroup},
    {"IncludeExplain", &CRemarkSetting::m_bIncludeExplain},
    {"IncludePhone", &CRemarkSetting::m_bIncludePhone},
    {"RemarkFirst", &CRemarkSetting::m_bRemarkFirst},
    {"bRemarkWordColor", &CRemarkSetting::m_bRemarkWordColor},
    {"Italic", &CRemarkSetting::m_bItalic},
    {"SubScript", &CRemarkSetting::m_bSubScript},
    {"OptimizeHtml", &CRemarkSetting::m_bOptimizeHtml},
};

// The integers of a setting, stored in decimal.
struct IntKey {
    const char* key;
    std::int32_t CRemarkSetting::*field;
};
constexpr IntKey kInts[] = {
    {"MaxExplainLen", &CRemarkSetting::m_nMaxExplainLen},
    {"FontSize", &CRemarkSetting::m_nFontSize},
};

} // namespace

bool ReadRemarkFile(const CString& path, CRemarkSettingArray& settings,
                    const XmlWarningSink& warn) {
    settings.clear();
    CXML root;
    // ParseFile returns false for a missing file without a warning, so the list stays empty and no
    // settings are made.
    if (!root.ParseFile(path, kRootName, warn)) {
        return false;
    }
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CXML& element = *root.GetChild(i);
        // The name test ignores case. An element the file ends inside is skipped, because its
        // later attributes were never read.
        if (element.GetName().CompareNoCase("Remark") != 0 || !element.IsComplete()) {
            continue;
        }
        // Every field comes from the file: a missing attribute gives "", false or 0, not the
        // constructor's value.
        auto setting = std::make_unique<CRemarkSetting>();
        setting->m_strName = element.GetAttribute("Name");
        // The colour is written through SetAttributeDouble. Low32BitsOf gives 0 for NaN or any
        // value outside the 64-bit integer range.
        setting->m_crRemarkColor = Low32BitsOf(element.GetAttributeDouble("crRemarkColor"));
        for (const FlagKey& flag : kFlags) {
            setting.get()->*flag.field = element.GetAttributeBool(flag.key) ? 1 : 0;
        }
        for (const IntKey& number : kInts) {
            setting.get()->*number.field = element.GetAttributeInt(number.key);
        }
        settings.push_back(std::move(setting));
    }
    // The settings read so far are kept even when this returns false because the root never
    // reached its end tag.
    return root.IsComplete();
}

std::unique_ptr<CXML> BuildRemarkRoot(const CRemarkSettingArray& settings) {
    auto root = std::make_unique<CXML>(kRootName);
    for (const auto& setting : settings) {
        auto element = std::make_unique<CXML>("Remark");
        element->SetAttribute("Name", setting->m_strName);
        element->SetAttributeDouble("crRemarkColor", setting->m_crRemarkColor);
        for (const FlagKey& flag : kFlags) {
            element->SetAttributeBool(flag.key, setting.get()->*flag.field != 0);
        }
        for (const IntKey& number : kInts) {
            element->SetAttributeInt(number.key, setting.get()->*number.field);
        }
        root->AddChildSorted(std::move(element));
    }
    return root;
}

platform::IoStatus WriteRemarkFile(const CString& path, const CRemarkSettingArray& settings) {
    CString document;
    // A depth of -1 writes every element without indentation, since children also get -1.
    BuildRemarkRoot(settings)->Write(document, -1);
    return platform::ReplaceFileAtomically(path, document.view());
}
