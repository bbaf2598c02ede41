#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/services/MessageBoxStyle.h"

class QWidget;
class UiServices;

// Shows text under the caption "错误" with the given icon (the error icon unless the caller
// warns), as every dialog of the programs reports a failure or a field it cannot take. From any
// thread: the box runs on the GUI thread.
void ShowError(UiServices& services, QWidget* owner, const CString& text,
               unsigned icon = MB_ICONERROR);
