/*
 * Gives a QComboBox the index-based item calls of the platform's combo boxes, converting texts
 * between CString and QString at each call. Both searches share one wrapping scan that starts
 * after a given item and stops after one full round; they differ only in their match test.
 * AddString keeps a sorted box in order by a binary search that uses the same case-insensitive
 * comparison.
 */
#include "platform/ui/widgets/ComboBox.h"

#include "platform/ui/text/WidgetText.h"

#include <functional>

namespace {

int FindWrapping(const QComboBox* combo, int start,
                 const std::function<bool(const CString& item)>& matches) {
    const int count = combo->count();
    if (count == 0) {
        return -1;
    }
    // With 5 items and start 3, the scan visits 4, 0, 1, 2, 3, so start itself is tested last. An
    // out-of-range start scans 0 to 4.
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (matches(FromQString(combo->itemText(index)))) {
            return index;
        }
    }
    return -1;
}

} // namespace

int ComboFindStringExact(const QComboBox* combo, int start, const CString& text) {
    return FindWrapping(combo, start,
                        [&](const CString& item) { return item.CompareNoCase(text) == 0; });
}

int ComboFindString(const QComboBox* combo, int start, const CString& prefix) {
    return FindWrapping(combo, start, [&](const CString& item) {
        // The length check keeps a shorter item from matching on its whole text. An empty prefix
        // matches the first item scanned.
        return item.GetLength() >= prefix.GetLength() &&
               CString(item.view().substr(0, static_cast<size_t>(prefix.GetLength())))
                       .CompareNoCase(prefix) == 0;
    });
}

CComboBox::CComboBox(QWidget* parent, bool sorted) : QComboBox(parent), sorted_(sorted) {}

int CComboBox::AddString(const CString& text) {
    if (!sorted_) {
        return InsertString(-1, text);
    }
    // After every item that does not compare greater: binary search over the sorted items.
    int low = 0;
    // The search assumes the items are already in order, which InsertString and SetSorted on a
    // filled box do not ensure. Adding "B" to a, b, b, c lands at index 3, after both equal items.
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (FromQString(itemText(middle)).CompareNoCase(text) <= 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    insertItem(low, ToQString(text));
    return low;
}

int CComboBox::InsertString(int index, const CString& text) {
    // -1, any other negative index and any index past count all append.
    const int at = index < 0 || index > count() ? count() : index;
    insertItem(at, ToQString(text));
    return at;
}

int CComboBox::DeleteString(int index) {
    if (index < 0 || index >= count()) {
        return -1;
    }
    removeItem(index);
    // Counted after removal: removing one of 3 items gives 2.
    return count();
}

int CComboBox::SetCurSel(int index) {
    if (index < 0 || index >= count()) {
        // An out-of-range index clears the selection and reports -1, just as an explicit -1 does.
        setCurrentIndex(-1);
        return -1;
    }
    setCurrentIndex(index);
    return index;
}

CString CComboBox::GetLBText(int index) const {
    return FromQString(itemText(index));
}

std::uintptr_t CComboBox::GetItemData(int index) const {
    // A row without data reads as 0, since an invalid QVariant converts to 0.
    return static_cast<std::uintptr_t>(itemData(index).toULongLong());
}

bool CComboBox::SetItemData(int index, std::uintptr_t value) {
    if (index < 0 || index >= count()) {
        return false;
    }
    // Stored as qulonglong so that GetItemData's toULongLong reads it back whole.
    setItemData(index, QVariant::fromValue<qulonglong>(value));
    return true;
}

int CComboBox::FindString(int start, const CString& prefix) const {
    return ComboFindString(this, start, prefix);
}

int CComboBox::FindStringExact(int start, const CString& text) const {
    return ComboFindStringExact(this, start, text);
}

int CComboBox::SelectString(int start, const CString& prefix) {
    const int found = FindString(start, prefix);
    if (found >= 0) {
        setCurrentIndex(found);
    }
    return found;
}
