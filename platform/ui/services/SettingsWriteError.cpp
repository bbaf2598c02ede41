/*
 * Builds "prefix, path, separator, failure reason" and shows it through the current services'
 * error box with ShowError's default icon.
 */
#include "platform/ui/services/SettingsWriteError.h"

#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"

void ShowSettingsWriteError(QWidget* owner, const CString& path, const platform::IoStatus& status) {
    ShowError(UiServices::Current(), owner,
              Cp936Text("无法保存设置文件 ") + path + Cp936Text("：") +
                  platform::FailureReasonText(status));
}
