/*
 * Gives Qt dialogs the id-based control access of the platform's dialogs. A control's id lives in
 * its objectName, GetDlgItem finds it by a breadth-first search, and the text calls dispatch on
 * the control's Qt class to read or write the one string each kind shows. The button helpers set
 * the id when they create a button. ControlClassName maps a widget to the window class name used
 * by the dialog descriptions.
 */
#include "platform/ui/widgets/DialogItem.h"

#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/ListCtrl.h"

#include <deque>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>

QString ControlName(int id) {
    return QString::number(id);
}

void SetControlId(QWidget* control, int id) {
    control->setObjectName(ControlName(id));
}

unsigned ControlIdOf(const QObject* object) {
    bool ok = false;
    const unsigned id = object->objectName().toUInt(&ok);
    // Any name that is not an unsigned decimal, including an empty one, gives 0.
    return ok ? id : 0;
}

QWidget* GetDlgItem(const QWidget* dialog, int id) {
    if (dialog == nullptr) {
        return nullptr;
    }
    const QString name = ControlName(id);
    // Breadth first, so that a control of the dialog itself wins over one deeper down.
    std::deque<const QObject*> pending{dialog};
    while (!pending.empty()) {
        const QObject* parent = pending.front();
        pending.pop_front();
        // Within one level, children are visited in their parent's order. Of two controls sharing
        // an id, the shallower one wins, and then the earlier sibling.
        for (QObject* child : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // Non-widget children are neither matched nor searched.
            if (widget == nullptr) {
                continue;
            }
            if (widget->objectName() == name) {
                return widget;
            }
            // A nested dialog can still be found by its own id, but its controls are left out.
            if (qobject_cast<QDialog*>(widget) == nullptr) {
                pending.push_back(widget);
            }
        }
    }
    return nullptr;
}

QString ControlText(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->currentText();
    }
    // QPlainTextEdit and QTextEdit are separate classes, so each is tested on its own; both give
    // their plain text, without markup.
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control)) {
        return plain->toPlainText();
    }
    if (const auto* rich = qobject_cast<const QTextEdit*>(control)) {
        return rich->toPlainText();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return group->title();
    }
    return {};
}

void SetControlText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // An editable box takes any text. A fixed list selects the item that matches without
        // regard to case, and a text that matches no item clears the selection through index -1.
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    }
}

// Both text calls go through GetDlgItem, so an unknown id gives empty text or no change.
CString GetDlgItemText(const QWidget* dialog, int id) {
    return FromQString(ControlText(GetDlgItem(dialog, id)));
}

void SetDlgItemText(QWidget* dialog, int id, const CString& text) {
    SetControlText(GetDlgItem(dialog, id), ToQString(text));
}

QPushButton* CreateDlgButton(QWidget* parent, int id, const char* utf8Text) {
    auto* button = new QPushButton(QString::fromUtf8(utf8Text), parent);
    button->setAutoDefault(false);
    SetControlId(button, id);
    return button;
}

QHBoxLayout* OkCancelRow(QWidget* dialog) {
    auto* ok = new QPushButton(QString::fromUtf8("确定"), dialog);
    SetControlId(ok, IDOK);
    // Only OK is the default, so Enter triggers it. Both buttons are children of the dialog, while
    // the row itself has no parent until the caller adds it.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), dialog);
    SetControlId(cancel, IDCANCEL);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QString ControlClassName(const QWidget* control) {
    const QVariant named = control->property(kControlClassProperty);
    // An explicit property wins over every class test.
    if (named.isValid()) {
        return named.toString();
    }
    if (qobject_cast<const QLabel*>(control)) {
        return QStringLiteral("Static");
    }
    // QGroupBox does not derive from QAbstractButton, so it is tested separately.
    if (qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QGroupBox*>(control)) {
        return QStringLiteral("Button");
    }
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control) ||
        qobject_cast<const QTextEdit*>(control)) {
        return QStringLiteral("Edit");
    }
    if (qobject_cast<const QComboBox*>(control)) {
        return QStringLiteral("ComboBox");
    }
    // CListCtrl is tested before QTreeView because it is itself a tree view and would otherwise
    // read as SysTreeView32.
    if (qobject_cast<const CListCtrl*>(control)) {
        return QStringLiteral("SysListView32");
    }
    if (qobject_cast<const QTreeView*>(control)) {
        return QStringLiteral("SysTreeView32");
    }
    if (qobject_cast<const QProgressBar*>(control)) {
        return QStringLiteral("msctls_progress32");
    }
    return QStringLiteral("AfxWnd");
}
