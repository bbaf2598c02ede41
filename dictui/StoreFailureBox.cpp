#include "dictui/StoreFailureBox.h"

#include "platform/ui/services/UiServices.h"

void ShowStoreFailure(QWidget* owner, UiServices& services, dictui::StoreFailure failure,
                      const CString& dictName) {
    services.MessageBox(owner, dictui::StoreFailureText(failure, dictName),
                        dictui::StoreFailureCaption(), MB_ICONERROR);
}
