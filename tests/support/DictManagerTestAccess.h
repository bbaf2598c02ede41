#pragma once

#include "engine/manager/DictManager.h"
#include "engine/words/WordLexicon.h"

#include <memory>
#include <vector>

// The state of a dictionary manager as a test puts it in place where no operation of the manager
// reaches it alone: lists filled by hand, a store given or taken away, a path that cannot be
// written, the speech flags as another reading would leave them.
struct DictManagerTestAccess {
    static CDictGroupArray& Groups(CDictManager& manager) { return manager.m_groups; }
    static CRemarkSettingArray& RemarkSettings(CDictManager& manager) {
        return manager.m_remarkSettings;
    }
    static std::vector<std::unique_ptr<CHistoryRegist>>& Histories(CDictManager& manager) {
        return manager.m_histories;
    }
    static std::unique_ptr<CPhraseFile>& PhraseFile(CDictManager& manager) {
        return manager.m_pPhraseFile;
    }
    static std::unique_ptr<CSpecialBaseWordTable>& SpecialBaseWords(CDictManager& manager) {
        return manager.m_pSpecialBaseWords;
    }
    static std::unique_ptr<CWordLexicon>& WordLexicon(CDictManager& manager) {
        return manager.m_pWordLexicon;
    }
    static EngineContext& Context(CDictManager& manager) { return manager.m_context; }
    static CString& ConfigPath(CDictManager& manager) { return manager.m_strConfigPath; }
    static CString& RemarkPath(CDictManager& manager) { return manager.m_strRemarkPath; }
    static CString& DefaultFile(CDictManager& manager) { return manager.m_strDefaultFile; }
    static CString& ResultTemplate(CDictManager& manager) { return manager.m_strResultTemplate; }
    static void SetSpeaking(CDictManager& manager, bool speaking) {
        manager.m_bSpeaking = speaking ? 1 : 0;
    }
    static void SetPaused(CDictManager& manager, bool paused) {
        manager.m_bPaused = paused ? 1 : 0;
    }
};
