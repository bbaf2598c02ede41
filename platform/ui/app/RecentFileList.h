#pragma once

#include "platform/base/text/String.h"

#include <vector>

class AppProfile;

// The most recently opened files, newest first, at most a fixed number; kept in a profile section
// as "File1", "File2", ...
class CRecentFileList {
public:
    CRecentFileList(CString section, CString entryPrefix, int size);

    int GetSize() const { return m_nSize; }
    int GetCount() const { return static_cast<int>(m_files.size()); }
    // Empty for an index outside the list.
    CString operator[](int index) const;

    // Puts the path at the head; an equal path already listed moves there, and the oldest drops
    // out when the list is full.
    void Add(const CString& path);
    void Remove(int index);

    void ReadList(const AppProfile& profile);
    bool WriteList(AppProfile& profile) const;

private:
    CString EntryName(int index) const;

    CString m_strSection;
    CString m_strEntryPrefix; // "File": entries "File1", "File2", ...
    int m_nSize;
    std::vector<CString> m_files;
};
