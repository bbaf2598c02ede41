#pragma once

#include "engine/config/CharFormat.h"
#include "engine/config/XML.h"
#include "platform/base/archive/ColorRef.h"
#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// One add-on page of the options: shown in its own pane of the main program.
class CAddOnRecord {
public:
    CAddOnRecord() = default;
    void CopyConstruct(const CAddOnRecord& other) { *this = other; }

    CString m_strName;         // "Name"
    CString m_strDescription;  // "Desc"
    CString m_strURL;          // "URL": the page the add-on pane shows
    CString m_strIcon;         // "Icon"
    unsigned char m_bUsed = 0; // "Used": ticked on the add-on page
};

// One online dictionary of the options; "::WORD" in its URL stands for the word looked up.
class COnlineDictRecord {
public:
    COnlineDictRecord() = default;

    CString m_strName;         // "Name"
    CString m_strDescription;  // "Desc"
    CString m_strURL;          // "URL"
    unsigned char m_bUsed = 0; // "Used"
};

using CAddOnArray = std::vector<std::unique_ptr<CAddOnRecord>>;
using COnlineDictArray = std::vector<std::unique_ptr<COnlineDictRecord>>;

// The option block of a dictionary manager, read from and written to the program's main
// configuration file. Each field is named after its key in that file. Fields that the file may
// leave out start at the value that the reader stores for a missing attribute, so that a missing
// file leaves defined values; the default font and the popup colours start at their own
// defaults.
struct CDictOptions {
    CDictOptions();
    CDictOptions(const CDictOptions&) = delete;
    CDictOptions& operator=(const CDictOptions&) = delete;

    void AddAddOn(const CString& name, const CString& url, const CString& description,
                  const CString& icon, unsigned char used);
    void AddOnlineDict(const CString& name, const CString& url, const CString& description,
                       unsigned char used);
    void ClearAddOns() { AddOnList.clear(); }
    void ClearOnlineDicts() { OnlineDictList.clear(); }
    // Replaces the destination's records by copies of the add-ons (only the used ones when asked).
    void CopyAddOns(CAddOnArray& destination, bool usedOnly) const;
    // Replaces the add-ons by copies of the source's records.
    void SetAddOns(const CAddOnArray& source);
    // The same two for the online dictionaries (the look-up program's settings sheet).
    void CopyOnlineDicts(COnlineDictArray& destination, bool usedOnly) const;
    void SetOnlineDicts(const COnlineDictArray& source);

    // Flags of the word analysis (0 or 1).
    std::int32_t AutoSwitch = 0;
    std::int32_t IgnoreUpperCase = 0;
    std::int32_t Intelligentize = 0;
    std::int32_t MergeBaseWord = 0;
    std::int32_t CheckHyphen = 0;
    std::int32_t CheckSingleQuote = 0;
    std::int32_t HistoryAutoUpdate = 0;
    std::int32_t UnStatNewFile = 0;
    std::int32_t CheckHistory = 0;
    std::int32_t RapidStarUp = 0;
    std::int32_t DictIntelligentize = 0;
    std::int32_t DictCheckHyphen = 0;
    std::int32_t DictCheckSingleQuote = 0;
    std::int32_t DictSpeedUp = 0;
    std::int32_t DictExplainSingle = 0;

    std::int32_t PageNum = 0; // words per word-list page; -1 for all
    std::int32_t AutoSearchSource = 0;
    std::int32_t GetWordType = 0; // screen capture: 0 off, 1 mouse, 2 Ctrl, 3 Shift
    std::int32_t GetChWord = 0;
    std::int32_t GetEnWord = 0;
    std::int32_t GetChWordMaxLen = 1; // characters; never 0

    unsigned char UndoRemark = 0;
    std::int32_t UndoCount = 0;
    std::int32_t DictLevel1 = 0;
    std::int32_t DictLevel2 = 0;
    std::int32_t RemarkInterval = 0;

    CHARFORMAT2 DefaultFont; // default font of text documents

    std::int32_t HtmlFontSize = 0;

    COLORREF GWBackGround = RGB(228, 235, 253); // capture popup background
    COLORREF GWWord = RGB(0, 128, 128);         // capture popup word
    COLORREF GWExplain = RGB(79, 122, 251);     // capture popup explanation

    CString GDEnIndex;
    CString GDChIndex;
    CString Skin;

    CAddOnArray AddOnList;           // "AddOnList": owned add-on records
    COnlineDictArray OnlineDictList; // "OnlineDictList": owned records

    // Group names joined by "|".
    CString LookUpGroup;
    CString GetWordGroup;
    CString AnalyseGroup;

    CString QuorinFileName;
    CString TambelFileName;

    unsigned char NoHtmlRemarkPromt = 0;
    unsigned char LoadRRForum = 0;
    unsigned char TraceLog = 0;

    COLORREF crRemarkColor = 0;
};

// The texts of the configuration file's "Others" element, which the manager keeps beside the
// option block: where each is read into and written from.
struct ConfigOthersTexts {
    CString* docLibPath;     // "DocLibPath"
    CString* defaultFile;    // "DefaultFile"
    CString* resultTemplate; // "ResultTemplate"
    CString* defaultURL;     // "DefaultURL"
};

// Reads a program's main configuration file (root "QUORIN") into options and others. False when
// the file is missing or cannot be parsed (nothing is changed then); parser warnings go to warn.
bool ReadConfigFile(const CString& path, CDictOptions& options, const ConfigOthersTexts& others,
                    const XmlWarningSink& warn);
// Reads the "Option" and "Others" elements of a parsed root.
void ReadConfigRoot(const CXML& root, CDictOptions& options, const ConfigOthersTexts& others);
// The root element of the main configuration file.
inline constexpr const char* kConfigRootName = "QUORIN";
// The tree that WriteConfigFile writes.
std::unique_ptr<CXML> BuildConfigRoot(const CDictOptions& options, const ConfigOthersTexts& others);
// Writes options and others to path by atomic replace.
platform::IoStatus WriteConfigFile(const CString& path, const CDictOptions& options,
                                   const ConfigOthersTexts& others);
