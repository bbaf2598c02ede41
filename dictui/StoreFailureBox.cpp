/*
 * Builds the message text for the store failure with StoreFailureText and shows it as an error box
 * over the owner.
 */
#include "dictui/StoreFailureBox.h"

#include "platform/ui/services/ErrorBox.h"

void ShowStoreFailure(QWidget* owner, UiServices& services, dictui::StoreFailure failure,
                      const CString& dictName, const CString& reason) {
    ShowError(services, owner, dictui::StoreFailureText(failure, dictName, reason));
}
