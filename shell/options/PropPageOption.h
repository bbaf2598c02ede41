#pragma once

#include "engine/config/CharFormat.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/PropertySheet.h"

class CComboBox;
class MainAppServices;
struct CDictOptions;
class UiServices;

// "选项" (template 266): a copy of the options that steer the word analysis, the word lists, the
// word-frequency history and the default font of text documents, and two buttons that act at
// once (clearing the histories, repairing the plug-in's registration). The options command
// copies the options in before the sheet runs and back after OK (see the two functions below);
// a page never shown changes nothing. Each member carries its key of the "Option" element.
class CPropPageOption : public CPropertyPage {
    Q_OBJECT

public:
    CPropPageOption(MainAppServices& app, UiServices& services);

    int m_bAutoSwitch = 0;           // "AutoSwitch", check box 1027
    int m_bIgnoreUpperCase = 0;      // "IgnoreUpperCase", 1028
    int m_bIntelligentize = 0;       // "Intelligentize", 1053
    int m_bMergeBaseWord = 0;        // "MergeBaseWord", 1091
    int m_bCheckHyphen = 0;          // "CheckHyphen", 1054
    int m_bCheckSingleQuote = 0;     // "CheckSingleQuote", 1098
    int m_nPageNum = -1;             // "PageNum", combo box 1062; -1: all words
    int m_bAutoSearchSource = 0;     // "AutoSearchSource", 1055
    int m_nGetWordType = 0;          // "GetWordType": no control, passed through
    int m_bHistoryAutoUpdate = 0;    // "HistoryAutoUpdate", 1035
    int m_bCheckHistory = 0;         // "CheckHistory", 1161
    int m_bUnStatNewFile = 0;        // "UnStatNewFile", 1036 (hidden)
    int m_bDictIntelligentize = 0;   // "DictIntelligentize", 1056 (hidden)
    int m_bDictCheckHyphen = 0;      // "DictCheckHyphen", 1057 (hidden)
    int m_bDictCheckSingleQuote = 0; // "DictCheckSingleQuote", 1099 (hidden)
    int m_bDictSpeedUp = 0;          // "DictSpeedUp", 1061 (hidden)
    int m_bDictExplainSingle = 0;    // "DictExplainSingle", 1109 (hidden)
    int m_nHtmlFontSize = 0;         // "HtmlFontSize", combo box 1131 (hidden)
    CHARFORMAT2 m_cfDefaultFont;     // "DefaultFont", button 1080
    CComboBox* m_cbPageSize;         // 1062
    CComboBox* m_cbWebFontSize;      // 1131

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

private:
    void OnChooseFont();
    void OnClearHistory();
    void OnRepairPlugin();

    MainAppServices& m_app;
    UiServices& m_services;
    CString m_strShownWebFontSize; // what initialisation put into box 1131
};

// The page's copy of the options, both ways; nothing else of the options is touched.
void CopyOptionsToPage(const CDictOptions& options, CPropPageOption& page);
void CopyPageToOptions(const CPropPageOption& page, CDictOptions& options);
