/*
 * Passes an error text to the given services' message box on the GUI thread, under a fixed
 * caption.
 */
#include "platform/ui/services/ErrorBox.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/services/UiServices.h"

void ShowError(UiServices& services, QWidget* owner, const CString& text, unsigned icon) {
    CallOnGuiThread([&] { services.MessageBox(owner, text, Cp936Text("错误"), icon); });
}
