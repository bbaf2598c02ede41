#include "platform/ui/services/SettingsWriteError.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"

#include <cstring>

void ShowSettingsWriteError(QWidget* owner, const CString& path, const platform::IoStatus& status) {
    // The system's text for a failed call; the operation's own message otherwise.
    const CString reason = status.SystemCode() != 0 ? CString(std::strerror(status.SystemCode()))
                                                    : CString(status.Message());
    ShowError(UiServices::Current(), owner,
              Cp936Text("无法保存设置文件 ") + path + Cp936Text("：") + reason);
}
