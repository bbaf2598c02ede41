#pragma once

#include "platform/base/text/String.h"

#include <vector>

// A list of strings kept in ascending order as _mbsicmp compares them (code page 936, ASCII
// letters without regard to case), without two elements that compare equal. The annotation runs
// keep the words they already annotated in it.
class CSortedStringArray {
public:
    CSortedStringArray() = default;

    void RemoveAll() { m_strings.clear(); }
    // Binary search. True with the element's index when an element compares equal to text; false
    // with the index at which text would go to keep the order.
    bool Find(const CString& text, int& index) const;
    // Inserts text where Find places it, unless an element compares equal to it.
    void AddUnique(const CString& text);
    bool Contains(const CString& text) const;

    int GetSize() const { return static_cast<int>(m_strings.size()); }
    const CString& GetAt(int index) const { return m_strings[index]; }
    const CString& operator[](int index) const { return m_strings[index]; }

private:
    std::vector<CString> m_strings;
};
