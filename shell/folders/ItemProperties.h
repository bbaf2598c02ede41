#pragma once

#include "platform/base/text/String.h"

class QWidget;

// The properties of a path: the desktop file manager's window when one answers on the session
// bus, else a read-only window of ours (name, kind, size, modified, permissions). False when
// neither could be shown.
bool ShowPathProperties(QWidget* owner, const CString& path);
