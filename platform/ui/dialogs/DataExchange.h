#pragma once

#include "platform/base/text/String.h"

#include <QWidget>

class CDialog;

// One data exchange between a dialog's members and its controls (CDialog::UpdateData). The DDX_
// functions move one value each way; the DDV_ functions check a value read. The first failure
// shows its message, puts the focus on the control concerned and makes every later exchange of
// the pass do nothing, so the dialog or page stays. A custom exchange uses PrepareCtrl, the
// direction and Fail the same way.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // The control with that id, remembered as the one a failure focuses; null when missing.
    QWidget* PrepareCtrl(int id);
    // Shows nothing: the caller has shown its message. Focuses the last prepared control.
    void Fail();
    bool Failed() const { return failed_; }
    // True when the exchange should go on: not failed and the control exists.
    bool Usable(const QWidget* control) const { return !failed_ && control != nullptr; }

    const bool m_bSaveAndValidate;
    CDialog* const m_pDlgWnd;

private:
    QWidget* lastControl_ = nullptr;
    bool failed_ = false;
};

// Text of an edit, label, button or combo box; text that code page 936 cannot hold is refused.
void DDX_Text(CDataExchange* exchange, int id, CString& value);
// A decimal integer (blanks around it allowed); anything else is refused.
void DDX_Text(CDataExchange* exchange, int id, int& value);
// A check box: 0 clear, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* exchange, int id, int& value);
// A group of radio buttons with consecutive ids starting at id: the index of the checked one,
// -1 for none.
void DDX_Radio(CDataExchange* exchange, int id, int& value);
// A combo box's selected index (-1 for none).
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
// A combo box's text: the edited text, or the selected item's; loading a list-only box selects
// the first item that begins with the value, ignoring case.
void DDX_CBString(CDataExchange* exchange, int id, CString& value);
// Binds a member pointer to the control of that id (of type Widget) once.
template <typename Widget>
void DDX_Control(CDataExchange* exchange, int id, Widget*& control) {
    if (control == nullptr) {
        control = qobject_cast<Widget*>(exchange->PrepareCtrl(id));
    }
}

// When saving: value must lie in minimum..maximum, else the framework's integer-range message.
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
