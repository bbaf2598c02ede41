/*
 * Keeps recent paths in a vector, newest at index 0 and never more than m_nSize of them, and
 * stores them in an AppProfile section as prefix-numbered entries starting at 1.
 */
#include "platform/ui/app/RecentFileList.h"

#include "platform/ui/app/AppProfile.h"

#include <algorithm>
#include <utility>

CRecentFileList::CRecentFileList(CString section, CString entryPrefix, int size)
    : m_strSection(std::move(section)), m_strEntryPrefix(std::move(entryPrefix)),
      m_nSize(std::max(size, 0)) {}

CString CRecentFileList::operator[](int index) const {
    if (index < 0 || index >= GetCount()) {
        return CString();
    }
    return m_files[static_cast<size_t>(index)];
}

void CRecentFileList::Add(const CString& path) {
    if (path.IsEmpty() || m_nSize == 0) {
        return;
    }
    // File names on Linux differ by case, so paths compare exactly.
    std::erase(m_files, path);
    // Erased before it is inserted, so a path already listed moves to the head rather than
    // appearing twice.
    m_files.insert(m_files.begin(), path);
    if (GetCount() > m_nSize) {
        m_files.resize(static_cast<size_t>(m_nSize));
    }
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetCount()) {
        m_files.erase(m_files.begin() + index);
    }
}

CString CRecentFileList::EntryName(int index) const {
    CString name;
    // Entries are numbered from 1: with prefix "File", index 0 is "File1".
    name.Format("%s%d", m_strEntryPrefix.GetString(), index + 1);
    return name;
}

void CRecentFileList::ReadList(const AppProfile& profile) {
    m_files.clear();
    for (int i = 0; i < m_nSize; ++i) {
        const CString path = profile.GetProfileString(m_strSection, EntryName(i));
        // Empty and repeated entries are skipped, so the list can come back shorter, with later
        // files moved up.
        if (!path.IsEmpty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end()) {
            m_files.push_back(path);
        }
    }
}

bool CRecentFileList::WriteList(AppProfile& profile) const {
    bool ok = true;
    for (int i = 0; i < m_nSize; ++i) {
        // operator[] gives an empty path past the end, so the slots beyond the count are deleted,
        // which clears entries left by a longer list.
        const CString path = (*this)[i];
        // ok stays on the right of && so that every entry is still written after a failure.
        ok = (path.IsEmpty() ? profile.DeleteProfileValue(m_strSection, EntryName(i))
                             : profile.WriteProfileString(m_strSection, EntryName(i), path)) &&
             ok;
    }
    return ok;
}
