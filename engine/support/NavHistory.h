#pragma once

#include "platform/base/text/String.h"

#include <vector>

// A back-and-forward list of addresses (or words) in the order visited, with a current entry.
class CNavHistory {
public:
    CNavHistory() = default;

    // Drops the entries after the current one, then appends the address and makes it current
    // unless it equals the current entry ignoring case. An empty address changes nothing.
    void Add(const CString& address);
    bool CanGoBack() const { return m_nPosition > 1; }
    bool CanGoForward() const { return m_nPosition < GetCount(); }
    // Steps back (or forward) when it can; returns the current entry, empty for an empty list.
    CString GoBack();
    CString GoForward();
    CString GetCurrent() const;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<CString>& GetEntries() const { return m_entries; }

private:
    std::vector<CString> m_entries;
    int m_nPosition = 0; // 1-based number of the current entry; 0 for an empty list
};
