#pragma once

#include "platform/base/text/String.h"

#include <cstdint>

#include <QComboBox>

// Look-ups in a combo box's items as the platform's list boxes do them: texts compare as code page
// 936 without regard to ASCII case (_mbsicmp). A search starts after the item start (-1: from the
// first) and wraps around once; -1 when nothing matches.
int ComboFindStringExact(const QComboBox* combo, int start, const CString& text);
int ComboFindString(const QComboBox* combo, int start, const CString& prefix);

// A combo box with the item interface the dialogs use. A sorted box inserts each added string
// after the items that do not compare greater (_mbsicmp).
class CComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CComboBox(QWidget* parent = nullptr, bool sorted = false);

    void SetSorted(bool sorted) { sorted_ = sorted; }
    // Adds text at its sorted place, or at the end; returns its index.
    int AddString(const CString& text);
    // Inserts at index (-1 or past the end: at the end) whether sorted or not; returns the index.
    int InsertString(int index, const CString& text);
    int DeleteString(int index); // the number of items left, or -1
    void ResetContent() { clear(); }
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    int SetCurSel(int index); // -1 clears the selection; returns the index or -1
    CString GetLBText(int index) const;
    std::uintptr_t GetItemData(int index) const;
    bool SetItemData(int index, std::uintptr_t value);
    int FindString(int start, const CString& prefix) const;
    int FindStringExact(int start, const CString& text) const;
    // Selects the first item after start that begins with prefix; returns it or -1 (the
    // selection stays).
    int SelectString(int start, const CString& prefix);

private:
    bool sorted_;
};
