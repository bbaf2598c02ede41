/*
 * Keeps the list sorted through one binary search whose index doubles as the insertion point, so
 * AddUnique inserts without a second search.
 */
#include "remark/core/SortedStringArray.h"

#include "platform/base/text/MultibyteString.h"

bool CSortedStringArray::Find(const CString& text, int& index) const {
    index = 0;
    int low = 0;
    // On an empty list high is -1, the loop is skipped and index stays 0.
    int high = GetSize() - 1;
    while (high >= low) {
        const int middle = (low + high) / 2;
        const int order = _mbsicmp(m_strings[middle].GetString(), text.GetString());
        if (order == 0) {
            index = middle;
            return true;
        }
        if (order < 0) {
            // For ["apple","kiwi","pear"] and "fig", kiwi sets index to 1, apple keeps it at 1,
            // and false is returned with 1.
            index = middle + 1;
            low = middle + 1;
        } else {
            index = middle;
            high = middle - 1;
        }
    }
    return false;
}

void CSortedStringArray::AddUnique(const CString& text) {
    int index = 0;
    if (!Find(text, index)) {
        m_strings.insert(m_strings.begin() + index, text);
    }
}

bool CSortedStringArray::Contains(const CString& text) const {
    int index = 0;
    return Find(text, index);
}
