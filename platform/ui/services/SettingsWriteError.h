#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

class QWidget;

// Tells the user that a settings file could not be written: caption "错误", the error icon and
// "无法保存设置文件 <file>：<reason>". The old file stays as it was.
void ShowSettingsWriteError(QWidget* owner, const CString& path, const platform::IoStatus& status);
