// The Chinese key order of CDictManager, from the sort-key dictionary "scp.sdc".
#include "engine/dictionaries/ChineseOrder.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"

#include <string_view>
#include <utility>
#include <vector>

bool CDictManager::LoadSortKeyDict(const CString& path) {
    m_context.chineseOrder.reset();
    m_pSortKeyDict = std::make_unique<CDictFile>(&m_context);
    if (!m_pSortKeyDict->Attach(path) || DictCodec::IsChineseKeyed(m_pSortKeyDict->GetType())) {
        // A Chinese-keyed file is refused: its own order would need the keys it holds.
        m_pSortKeyDict.reset();
        return false;
    }
    m_pSortKeyDict->Preload();
    // Built from the file as Preload read it, without copying the entries first.
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    if (!m_pSortKeyDict->ReadAllEntryTexts(entries)) {
        return false;
    }
    m_context.chineseOrder = std::make_unique<CChineseOrder>(entries);
    return true;
}

int CDictManager::CompareChinese(const CString& a, const CString& b) const {
    return CChineseOrder::Compare(a.view(), b.view(), m_context.chineseOrder.get());
}
