/*
 * Keeps visited addresses in a vector with a 1-based position: Add truncates and appends, the Go
 * methods only move the position.
 */
#include "engine/support/NavHistory.h"

void CNavHistory::Add(const CString& address) {
    if (address.IsEmpty()) {
        return;
    }
    // Entries A B C at position 2 become A B; a new D then gives A B D at 3. The truncation
    // happens even when the address equals the current one.
    m_entries.resize(static_cast<std::size_t>(m_nPosition));
    if (m_nPosition > 0 && GetCurrent().CompareNoCase(address) == 0) {
        return;
    }
    m_entries.push_back(address);
    m_nPosition = GetCount();
}

CString CNavHistory::GoBack() {
    if (CanGoBack()) {
        --m_nPosition;
    }
    return GetCurrent();
}

CString CNavHistory::GoForward() {
    if (CanGoForward()) {
        ++m_nPosition;
    }
    return GetCurrent();
}

CString CNavHistory::GetCurrent() const {
    return m_nPosition == 0 ? CString() : m_entries[static_cast<std::size_t>(m_nPosition - 1)];
}
