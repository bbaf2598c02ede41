/*
 * Ties the manager to the shared segment. The constructor attaches it; on failure the error text
 * is kept and the block pointer and mutex handles stay unset.
 */
#include "engine/DictManager.h"

#include "engine/DictGroup.h"
#include "engine/RemarkSetting.h"
#include "platform/base/shared_segment.h"

#include <string>

CDictManager::CDictManager() {
    AttachSharedBlock();
}

CDictManager::~CDictManager() {
    ClearGroups();
    m_dictFiles.clear();
    m_userDicts.clear();
    m_histories.clear();
    ClearRemarkSettings();
    m_pPhraseFile.reset();
    m_pSortKeyDict.reset();
    m_pHistoryListFile.reset();
    m_pSpecialBaseWords.reset();
    // The block pointer and mutex handles come from the segment, so they are dropped before the
    // segment itself.
    m_pSharedBlock = nullptr;
    m_hDictMutex = {};
    m_hHistoryMutex = {};
    m_pSharedSegment.reset();
}

void CDictManager::AttachSharedBlock() {
    std::string error;
    m_pSharedSegment = platform::SharedSegment::Attach(error);
    if (!m_pSharedSegment) {
        m_strAttachError = CString(error);
        return;
    }
    m_pSharedBlock = m_pSharedSegment->Block();
    m_hDictMutex = m_pSharedSegment->DictMutex();
    m_hHistoryMutex = m_pSharedSegment->HistoryMutex();
}
