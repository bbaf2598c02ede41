#pragma once

#include "platform/base/text/String.h"

#include <QString>

class QHBoxLayout;
class QObject;
class QPushButton;
class QWidget;

// Controls by their numeric id. A control's id is its objectName in decimal ("1008"), so that
// code, tests and the dialog descriptions name the same control.

QString ControlName(int id);
void SetControlId(QWidget* control, int id);
// The id that an object's name gives (a control's, or a command's action), 0 when it is no number.
unsigned ControlIdOf(const QObject* object);

// A push button with that id and a UTF-8 caption. It never becomes the default button by taking
// the focus: Enter stays with the button the dialog names as its default.
QPushButton* CreateDlgButton(QWidget* parent, int id, const char* utf8Text);

// The row of a dialog's "确定" (IDOK, the default button) and "取消" (IDCANCEL) buttons,
// right-aligned, for the caller to add to its layout.
QHBoxLayout* OkCancelRow(QWidget* dialog);

// The control of dialog with that id, or null. The search covers the dialog's descendants (group
// boxes and layouts' containers included) but stops at nested dialogs such as property pages,
// which answer for their own controls.
QWidget* GetDlgItem(const QWidget* dialog, int id);

// The text of a control: a line or text edit's text, a button's or label's text, a group box's
// title, a combo box's current (or edited) text. Other widgets have no text; a missing control
// reads as empty and takes nothing.
CString GetDlgItemText(const QWidget* dialog, int id);
void SetDlgItemText(QWidget* dialog, int id, const CString& text);
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

// The window class a control stands for in dialog descriptions (the skin's dialog texts and their
// cookies): "Static" for labels and links, "Button" for buttons and group boxes, "Edit" for line
// and text edits, "ComboBox", "SysListView32" for report lists, "SysTreeView32" for other trees,
// "msctls_progress32" for progress bars and "AfxWnd" for anything else. The property
// kControlClassProperty, when set, names it instead.
inline constexpr char kControlClassProperty[] = "controlClassName";
QString ControlClassName(const QWidget* control);
