/*
 * Registers two factories with the singleton class registry. The view factory captures app by
 * reference, so app must outlive every view created through it. The dialog factory needs no state.
 */
#include "web/views/AddOnViewClasses.h"

#include "platform/ui/documents/ClassRegistry.h"
#include "web/views/AddOnHtmlView.h"
#include "web/views/MiniBrowserDialog.h"

void RegisterAddOnViewClasses(MainAppServices& app) {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    registry.RegisterView("CAddOnHtmlView",
                          [&app] { return static_cast<CView*>(new CAddOnHtmlView(app)); });
    registry.RegisterDialog("CMiniBrowserDlg",
                            [] { return static_cast<QDialog*>(new CMiniBrowserDlg); });
}
