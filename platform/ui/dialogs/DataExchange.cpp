/*
 * Moves dialog members to and from their controls, one value per call, during a data-exchange
 * pass. Each exchange calls PrepareCtrl first, so a failure focuses the control of the latest
 * exchange. It then does nothing when Usable reports an earlier failure or a missing control.
 * Loading writes the member into the control. Saving reads and checks it, and on a bad value
 * Refuse shows a warning and marks the pass failed, leaving the member unchanged.
 */
#include "platform/ui/dialogs/DataExchange.h"

#include "platform/base/text/Locale.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/FrameworkText.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

void Refuse(CDataExchange* exchange, const CString& message) {
    // The message is shown before Fail, so the focus and selection are set after the box closes.
    MessageBox(exchange->m_pDlgWnd, message, {}, MB_OK | MB_ICONEXCLAMATION);
    exchange->Fail();
}

} // namespace

QWidget* CDataExchange::PrepareCtrl(int id) {
    // A missing control leaves lastControl_ at the control prepared before it, and a failure then
    // focuses that one.
    QWidget* control = ::GetDlgItem(m_pDlgWnd, id);
    if (control != nullptr) {
        lastControl_ = control;
    }
    return control;
}

void CDataExchange::Fail() {
    failed_ = true;
    if (lastControl_ != nullptr) {
        lastControl_->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(lastControl_)) {
            // The whole text of a line edit is selected, so typing replaces the refused value.
            edit->selectAll();
        }
    }
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
    QWidget* control = exchange->PrepareCtrl(id);
    if (!exchange->Usable(control)) {
        return;
    }
    if (!exchange->m_bSaveAndValidate) {
        SetControlText(control, ToQString(value));
        return;
    }
    CString text;
    QString unmappable;
    // The conversion is checked: unmappable receives the characters that cannot be stored, and
    // they are named in the message.
    if (!FromQStringChecked(ControlText(control), text, &unmappable)) {
        Refuse(exchange,
               FormatFrameworkText(FrameworkText::TextNotStorable, FromQString(unmappable)));
        return;
    }
    value = text;
}

void DDX_Text(CDataExchange* exchange, int id, int& value) {
    QWidget* control = exchange->PrepareCtrl(id);
    if (!exchange->Usable(control)) {
        return;
    }
    if (!exchange->m_bSaveAndValidate) {
        SetControlText(control, QString::number(value));
        return;
    }
    int number = 0;
    // The text is trimmed first, so " 42 " reads as 42.
    if (!platform::ParseInt(ControlText(control).trimmed().toStdString(), number)) {
        Refuse(exchange, LoadFrameworkText(FrameworkText::NotAnInteger));
        return;
    }
    value = number;
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
    auto* box = qobject_cast<QCheckBox*>(exchange->PrepareCtrl(id));
    if (!exchange->Usable(box)) {
        return;
    }
    if (exchange->m_bSaveAndValidate) {
        // Saving maps checked to 1, indeterminate to 2 and clear to 0; loading clears the box for
        // any value other than 1 or 2.
        value = box->checkState() == Qt::Checked            ? 1
                : box->checkState() == Qt::PartiallyChecked ? 2
                                                            : 0;
    } else {
        box->setCheckState(value == 1   ? Qt::Checked
                           : value == 2 ? Qt::PartiallyChecked
                                        : Qt::Unchecked);
    }
}

void DDX_Radio(CDataExchange* exchange, int id, int& value) {
    if (!exchange->Usable(exchange->PrepareCtrl(id))) {
        return;
    }
    std::vector<QRadioButton*> group;
    // The group runs upward from id while each id is a radio button: if 200 to 202 are radio
    // buttons and 203 is not, the group holds three.
    while (auto* button = qobject_cast<QRadioButton*>(
               ::GetDlgItem(exchange->m_pDlgWnd, id + static_cast<int>(group.size())))) {
        group.push_back(button);
    }
    if (exchange->m_bSaveAndValidate) {
        // Saving gives the index of the first checked button, or -1 when none is checked.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                value = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    // Loading checks only the button at value, so a value outside the group clears every button.
    for (size_t i = 0; i < group.size(); ++i) {
        // Exclusive buttons cannot be cleared while exclusive.
        const bool exclusive = group[i]->autoExclusive();
        group[i]->setAutoExclusive(false);
        group[i]->setChecked(static_cast<int>(i) == value);
        group[i]->setAutoExclusive(exclusive);
    }
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index) {
    auto* combo = qobject_cast<QComboBox*>(exchange->PrepareCtrl(id));
    if (!exchange->Usable(combo)) {
        return;
    }
    if (exchange->m_bSaveAndValidate) {
        index = combo->currentIndex();
    } else {
        combo->setCurrentIndex(index);
    }
}

void DDX_CBString(CDataExchange* exchange, int id, CString& value) {
    auto* combo = qobject_cast<QComboBox*>(exchange->PrepareCtrl(id));
    if (!exchange->Usable(combo)) {
        return;
    }
    // Saving, and loading an editable box, work on the text as DDX_Text does; only loading a
    // list-only box selects an item.
    if (exchange->m_bSaveAndValidate || combo->isEditable()) {
        DDX_Text(exchange, id, value);
        return;
    }
    combo->setCurrentIndex(ComboFindString(combo, -1, value));
}

void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum) {
    // Nothing is checked when loading or after a failure, so a pass shows one message at most.
    // With 1..10 and a value of 0 the range message shows, and the focus goes to the control
    // prepared last.
    if (!exchange->m_bSaveAndValidate || exchange->Failed() ||
        (value >= minimum && value <= maximum)) {
        return;
    }
    Refuse(exchange,
           FormatFrameworkText(FrameworkText::IntegerOutOfRange, CString(std::to_string(minimum)),
                               CString(std::to_string(maximum))));
}
