/*
 * Maps CDictOptions, and the texts the caller keeps outside it, to and from the main configuration
 * file's tree. Most fields are listed once in tables of member pointers that both the reader and
 * the builder walk, so a key added to a table is read and written alike. The default font, the
 * add-on and online-dictionary records and the group lists are handled by hand. Reading runs
 * ReadConfigFile, then ReadConfigRoot, then ReadOptionElement; writing runs WriteConfigFile, then
 * BuildConfigRoot, then BuildOptionElement. The constructor supplies the default font, which stays
 * in place when a file has no "DefaultFont".
 */
#include "engine/config/DictOptions.h"

#include "engine/config/XML.h"
#include "platform/base/files/WholeFile.h"

#include <cstring>

namespace {

// The default font of text documents: 12-point bold "System" in the GB2312 character set, with
// automatic text and background colours.
constexpr std::uint32_t kDefaultFontMask = 0xFEFFFFFF; // every mask bit but bit 24
// Twenty twips make a point, so 12 points are 12 × 20 = 240.
constexpr std::int32_t kDefaultFontHeight = 240;       // twips: 12 points
constexpr std::uint8_t kGb2312CharSet = 134;
constexpr const char* kDefaultFaceName = "System";

// Values that the reader puts in place of an empty or missing one.
constexpr const char* kDefaultQuorinFileName = "quorin.exe";
constexpr const char* kDefaultTambelFileName = "tambel.exe";

// The root element of the main configuration file and the version it is written with.
constexpr const char* kRootName = kConfigRootName;
// Written as the root's "Version" attribute; the reader here never checks it.
constexpr float kFileVersion = 1.0F;

// The flags of the "Option" element, stored "true" or "false".
struct FlagKey {
    const char* key;
    // A pointer to an int32 member, so one table entry serves both reading and writing through
    // options.*field.
    std::int32_t CDictOptions::*field;
};
// Each flag is written with SetAttributeBool and read back as exactly 1 or 0.
constexpr FlagKey kOptionFlags[] = {
    {"AutoSwitch", &CDictOptions::AutoSwitch},
    {"IgnoreUpperCase", &CDictOptions::IgnoreUpperCase},
    {"Intelligentize", &CDictOptions::Intelligentize},
    {"MergeBaseWord", &CDictOptions::MergeBaseWord},
    {"CheckHyphen", &CDictOptions::CheckHyphen},
    {"CheckSingleQuote", &CDictOptions::CheckSingleQuote},
    {"HistoryAutoUpdate", &CDictOptions::HistoryAutoUpdate},
    {"UnStatNewFile", &CDictOptions::UnStatNewFile},
    {"CheckHistory", &CDictOptions::CheckHistory},
    {"RapidStarUp", &CDictOptions::RapidStarUp},
    {"DictIntelligentize", &CDictOptions::DictIntelligentize},
    {"DictCheckHyphen", &CDictOptions::DictCheckHyphen},
    {"DictCheckSingleQuote", &CDictOptions::DictCheckSingleQuote},
    {"DictSpeedUp", &CDictOptions::DictSpeedUp},
    {"DictExplainSingle", &CDictOptions::DictExplainSingle},
    {"AutoSearchSource", &CDictOptions::AutoSearchSource},
    {"GetChWord", &CDictOptions::GetChWord},
    {"GetEnWord", &CDictOptions::GetEnWord},
};

// The integers of the "Option" element, stored in decimal ("GetChWordMaxLen" is read apart).
struct IntKey {
    const char* key;
    std::int32_t CDictOptions::*field;
};
constexpr IntKey kOptionInts[] = {
    {"PageNum", &CDictOptions::PageNum},
    {"GetWordType", &CDictOptions::GetWordType},
    {"HtmlFontSize", &CDictOptions::HtmlFontSize},
    {"UndoCount", &CDictOptions::UndoCount},
    {"DictLevel1", &CDictOptions::DictLevel1},
    {"DictLevel2", &CDictOptions::DictLevel2},
    {"RemarkInterval", &CDictOptions::RemarkInterval},
};

// The colours of the "Option" element, stored as doubles.
struct ColorKey {
    const char* key;
    COLORREF CDictOptions::*field;
};
constexpr ColorKey kOptionColors[] = {
    {"GWBackGround", &CDictOptions::GWBackGround},
    {"GWWord", &CDictOptions::GWWord},
    {"GWExplain", &CDictOptions::GWExplain},
};

// The texts of the "Option" element.
struct TextKey {
    const char* key;
    CString CDictOptions::*field;
};
constexpr TextKey kOptionTexts[] = {
    {"GDChIndex", &CDictOptions::GDChIndex},
    {"GDEnIndex", &CDictOptions::GDEnIndex},
    {"QuorinFileName", &CDictOptions::QuorinFileName},
    {"TambelFileName", &CDictOptions::TambelFileName},
    {"Skin", &CDictOptions::Skin},
};

// The three group-name lists, children of "Option" with one attribute "GroupList", in the order
// in which they are written.
constexpr TextKey kGroupLists[] = {
    {"LookUpGroup", &CDictOptions::LookUpGroup},
    {"AnalyseGroup", &CDictOptions::AnalyseGroup},
    {"GetWordGroup", &CDictOptions::GetWordGroup},
};

// The flags of the "Others" element.
struct ByteFlagKey {
    const char* key;
    unsigned char CDictOptions::*field;
};
constexpr ByteFlagKey kOthersFlags[] = {
    {"NoHtmlRemarkPromt", &CDictOptions::NoHtmlRemarkPromt},
    {"LoadRRForum", &CDictOptions::LoadRRForum},
    {"TraceLog", &CDictOptions::TraceLog},
};

// The texts of the "Others" element.
struct OthersTextKey {
    const char* key;
    // The field is a pointer to a string held elsewhere, so reading assigns through it even though
    // ConfigOthersTexts is passed as const.
    CString* ConfigOthersTexts::*field;
};
constexpr OthersTextKey kOthersTexts[] = {
    {"DocLibPath", &ConfigOthersTexts::docLibPath},
    {"DefaultFile", &ConfigOthersTexts::defaultFile},
    {"ResultTemplate", &ConfigOthersTexts::resultTemplate},
    {"DefaultURL", &ConfigOthersTexts::defaultURL},
};

bool IsNamed(const CXML& element, const char* name) {
    return element.GetName().CompareNoCase(name) == 0;
}

unsigned char ByteFlag(bool value) {
    return value ? 1 : 0;
}

// The face name holds at most 31 bytes and its terminating zero; a longer name is cut at a
// character boundary.
void SetFaceName(CHARFORMAT2& format, const CString& face) {
    const CString cut = face.Left(static_cast<int>(sizeof(format.szFaceName)) - 1);
    // Zeroing the whole buffer first clears the tail of any longer previous name and supplies the
    // terminator after the copy.
    std::memset(format.szFaceName, 0, sizeof(format.szFaceName));
    std::memcpy(format.szFaceName, cut.GetString(), static_cast<std::size_t>(cut.GetLength()));
}

void ReadDefaultFont(const CXML& element, CHARFORMAT2& format) {
    // Only these six fields come from the file; cbSize and the rest keep what the CHARFORMAT2
    // already held, which for a fresh CDictOptions is the constructor's default.
    format.bCharSet = static_cast<std::uint8_t>(element.GetAttributeLong("bCharSet"));
    format.yHeight = element.GetAttributeLong("yHeight");
    // The unsigned 32-bit fields are stored as doubles and brought back through Low32BitsOf.
    format.dwMask = Low32BitsOf(element.GetAttributeDouble("dwMask"));
    format.dwEffects = Low32BitsOf(element.GetAttributeDouble("dwEffects"));
    format.crTextColor = Low32BitsOf(element.GetAttributeDouble("crTextColor"));
    SetFaceName(format, element.GetAttribute("szFaceName"));
}

void ReadOptionElement(const CXML& element, CDictOptions& options) {
    for (const FlagKey& flag : kOptionFlags) {
        // Every key is assigned whether or not its attribute is present, so an "Option" element
        // overwrites all of these fields.
        options.*flag.field = element.GetAttributeBool(flag.key) ? 1 : 0;
    }
    options.UndoRemark = ByteFlag(element.GetAttributeBool("UndoRemark"));
    for (const IntKey& number : kOptionInts) {
        options.*number.field = element.GetAttributeInt(number.key);
    }
    options.GetChWordMaxLen = element.GetAttributeInt("GetChWordMaxLen");
    // A stored 0 becomes 1, so a maximum length of zero is never kept in memory.
    if (options.GetChWordMaxLen == 0) {
        options.GetChWordMaxLen = 1;
    }
    for (const ColorKey& color : kOptionColors) {
        options.*color.field = Low32BitsOf(element.GetAttributeDouble(color.key));
    }
    for (const TextKey& text : kOptionTexts) {
        options.*text.field = element.GetAttribute(text.key);
    }
    // An empty value falls back to the default name, so QuorinFileName="" reads as "quorin.exe".
    if (options.QuorinFileName.IsEmpty()) {
        options.QuorinFileName = kDefaultQuorinFileName;
    }
    if (options.TambelFileName.IsEmpty()) {
        options.TambelFileName = kDefaultTambelFileName;
    }

    for (int i = 0; i < element.GetChildCount(); ++i) {
        const CXML& child = *element.GetChild(i);
        if (IsNamed(child, "DefaultFont")) {
            ReadDefaultFont(child, options.DefaultFont);
        } else if (IsNamed(child, "AddOnList")) {
            for (int j = 0; j < child.GetChildCount(); ++j) {
                const CXML& addOn = *child.GetChild(j);
                if (IsNamed(addOn, "AddOn")) {
                    // Records are appended and the lists are not cleared, so reading into options
                    // that already hold records adds to them.
                    options.AddAddOn(addOn.GetAttribute("Name"), addOn.GetAttribute("URL"),
                                     addOn.GetAttribute("Desc"), addOn.GetAttribute("Icon"),
                                     ByteFlag(addOn.GetAttributeBool("Used")));
                }
            }
        } else if (IsNamed(child, "OnlineDictList")) {
            for (int j = 0; j < child.GetChildCount(); ++j) {
                const CXML& dict = *child.GetChild(j);
                if (IsNamed(dict, "OnlineDict")) {
                    options.AddOnlineDict(dict.GetAttribute("Name"), dict.GetAttribute("URL"),
                                          dict.GetAttribute("Desc"),
                                          ByteFlag(dict.GetAttributeBool("Used")));
                }
            }
        } else {
            // A child named after one of the three group lists sets that list from its "GroupList"
            // attribute; children with any other name are ignored.
            for (const TextKey& list : kGroupLists) {
                if (IsNamed(child, list.key)) {
                    options.*list.field = child.GetAttribute("GroupList");
                }
            }
        }
    }
}

std::unique_ptr<CXML> BuildOptionElement(const CDictOptions& options) {
    auto option = std::make_unique<CXML>("Option");
    for (const FlagKey& flag : kOptionFlags) {
        option->SetAttributeBool(flag.key, options.*flag.field != 0);
    }
    option->SetAttributeBool("UndoRemark", options.UndoRemark != 0);
    for (const IntKey& number : kOptionInts) {
        option->SetAttributeInt(number.key, options.*number.field);
    }
    // Written as held; only the reader maps 0 to 1.
    option->SetAttributeInt("GetChWordMaxLen", options.GetChWordMaxLen);
    for (const ColorKey& color : kOptionColors) {
        // Colours go out as doubles, to be read back through Low32BitsOf.
        option->SetAttributeDouble(color.key, options.*color.field);
    }
    for (const TextKey& text : kOptionTexts) {
        option->SetAttribute(text.key, options.*text.field);
    }

    const CHARFORMAT2& format = options.DefaultFont;
    auto font = std::make_unique<CXML>("DefaultFont");
    font->SetAttributeDouble("bCharSet", format.bCharSet);
    font->SetAttributeDouble("yHeight", format.yHeight);
    font->SetAttributeDouble("dwMask", format.dwMask);
    font->SetAttributeDouble("dwEffects", format.dwEffects);
    font->SetAttributeDouble("crTextColor", format.crTextColor);
    // strnlen stops at the buffer's 32 bytes, so a face name with no terminating zero still yields
    // at most 32 bytes.
    font->SetAttribute("szFaceName", CString(format.szFaceName,
                                             static_cast<int>(strnlen(format.szFaceName,
                                                                      sizeof(format.szFaceName)))));
    option->AddChildSorted(std::move(font));

    auto addOns = std::make_unique<CXML>("AddOnList");
    for (const auto& record : options.AddOnList) {
        auto addOn = std::make_unique<CXML>("AddOn");
        addOn->SetAttribute("Name", record->m_strName);
        addOn->SetAttribute("URL", record->m_strURL);
        addOn->SetAttribute("Icon", record->m_strIcon);
        addOn->SetAttribute("Desc", record->m_strDescription);
        addOn->SetAttributeBool("Used", record->m_bUsed != 0);
        addOns->AddChildSorted(std::move(addOn));
    }
    option->AddChildSorted(std::move(addOns));

    auto onlineDicts = std::make_unique<CXML>("OnlineDictList");
    for (const auto& record : options.OnlineDictList) {
        auto dict = std::make_unique<CXML>("OnlineDict");
        dict->SetAttribute("Name", record->m_strName);
        dict->SetAttribute("URL", record->m_strURL);
        dict->SetAttribute("Desc", record->m_strDescription);
        dict->SetAttributeBool("Used", record->m_bUsed != 0);
        onlineDicts->AddChildSorted(std::move(dict));
    }
    option->AddChildSorted(std::move(onlineDicts));

    // Each group list becomes its own child carrying one "GroupList" attribute, which is the shape
    // the reader's kGroupLists loop expects.
    for (const TextKey& list : kGroupLists) {
        auto element = std::make_unique<CXML>(list.key);
        element->SetAttribute("GroupList", options.*list.field);
        option->AddChildSorted(std::move(element));
    }
    return option;
}

} // namespace

CDictOptions::CDictOptions() {
    // cbSize records the structure's 84 bytes, and ReadDefaultFont never changes it; the other
    // defaults hold until a file's "DefaultFont" overrides them.
    DefaultFont.cbSize = sizeof(CHARFORMAT2);
    DefaultFont.dwMask = kDefaultFontMask;
    DefaultFont.dwEffects = CFE_BOLD | CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
    DefaultFont.yHeight = kDefaultFontHeight;
    DefaultFont.bCharSet = kGb2312CharSet;
    SetFaceName(DefaultFont, kDefaultFaceName);
}

void CDictOptions::AddAddOn(const CString& name, const CString& url, const CString& description,
                            const CString& icon, unsigned char used) {
    // Each call adds a new record, even when one with the same name already exists.
    auto record = std::make_unique<CAddOnRecord>();
    record->m_strName = name;
    record->m_strURL = url;
    record->m_strDescription = description;
    record->m_strIcon = icon;
    record->m_bUsed = used;
    AddOnList.push_back(std::move(record));
}

void CDictOptions::AddOnlineDict(const CString& name, const CString& url,
                                 const CString& description, unsigned char used) {
    auto record = std::make_unique<COnlineDictRecord>();
    record->m_strName = name;
    record->m_strURL = url;
    record->m_strDescription = description;
    record->m_bUsed = used;
    OnlineDictList.push_back(std::move(record));
}

namespace {

// Replaces the destination's records by copies of the source's (only the used ones when asked).
template <class Array>
void CopyRecords(const Array& source, Array& destination, bool usedOnly) {
    // Copies go into a fresh array that is moved in last, so passing one array as both source and
    // destination still works, and a failure while copying leaves the destination as it was.
    Array copies;
    for (const auto& record : source) {
        if (!usedOnly || record->m_bUsed != 0) {
            // Each record is copied through its own copy constructor, so the destination owns
            // records independent of the source.
            copies.push_back(std::make_unique<typename Array::value_type::element_type>(*record));
        }
    }
    destination = std::move(copies);
}

} // namespace

// With usedOnly set, records whose m_bUsed is 0 are left out of the copy.
void CDictOptions::CopyAddOns(CAddOnArray& destination, bool usedOnly) const {
    CopyRecords(AddOnList, destination, usedOnly);
}

void CDictOptions::SetAddOns(const CAddOnArray& source) {
    CopyRecords(source, AddOnList, false);
}

void CDictOptions::CopyOnlineDicts(COnlineDictArray& destination, bool usedOnly) const {
    CopyRecords(OnlineDictList, destination, usedOnly);
}

void CDictOptions::SetOnlineDicts(const COnlineDictArray& source) {
    CopyRecords(source, OnlineDictList, false);
}

bool ReadConfigFile(const CString& path, CDictOptions& options, const ConfigOthersTexts& others,
                    const XmlWarningSink& warn) {
    CXML root;
    // A file that fails to parse returns false and leaves options and the others texts unchanged.
    if (!root.ParseFile(path, kRootName, warn)) {
        return false;
    }
    ReadConfigRoot(root, options, others);
    return true;
}

// Children other than "Option" and "Others" are ignored; when either is absent, the fields it
// carries keep their previous values.
void ReadConfigRoot(const CXML& root, CDictOptions& options, const ConfigOthersTexts& others) {
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CXML& child = *root.GetChild(i);
        if (IsNamed(child, "Option")) {
            ReadOptionElement(child, options);
        } else if (IsNamed(child, "Others")) {
            for (const ByteFlagKey& flag : kOthersFlags) {
                options.*flag.field = ByteFlag(child.GetAttributeBool(flag.key));
            }
            // crRemarkColor lives on "Others" and is stored as a double, like the "Option"
            // colours.
            options.crRemarkColor = Low32BitsOf(child.GetAttributeDouble("crRemarkColor"));
            for (const OthersTextKey& text : kOthersTexts) {
                *(others.*text.field) = child.GetAttribute(text.key);
            }
        }
    }
}

std::unique_ptr<CXML> BuildConfigRoot(const CDictOptions& options,
                                      const ConfigOthersTexts& others) {
    auto root = std::make_unique<CXML>(kRootName);
    root->SetAttributeFloat("Version", kFileVersion);
    root->AddChildSorted(BuildOptionElement(options));

    auto element = std::make_unique<CXML>("Others");
    for (const ByteFlagKey& flag : kOthersFlags) {
        element->SetAttributeBool(flag.key, options.*flag.field != 0);
    }
    element->SetAttributeDouble("crRemarkColor", options.crRemarkColor);
    for (const OthersTextKey& text : kOthersTexts) {
        element->SetAttribute(text.key, *(others.*text.field));
    }
    root->AddChildSorted(std::move(element));
    return root;
}

platform::IoStatus WriteConfigFile(const CString& path, const CDictOptions& options,
                                   const ConfigOthersTexts& others) {
    CString document;
    // Writes directly by atomic replace, without the lock and merge that SaveConfigFile applies.
    BuildConfigRoot(options, others)->Write(document, -1);
    return platform::ReplaceFileAtomically(path, document.view());
}
