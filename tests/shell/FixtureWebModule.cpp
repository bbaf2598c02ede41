// A web module for the shell's tests: loaded as the program loads its web module, it registers an
// add-on pane view that shows the address it was asked for as its object name.
#include "platform/ui/documents/ClassRegistry.h"
#include "platform/ui/documents/View.h"
#include "seams/AddOnPageView.h"
#include "seams/WebModule.h"

#include <QString>

namespace {

class FixtureAddOnPageView : public CView, public AddOnPageView {
public:
    CView* GetView() override { return this; }
    void NavigatePage(const CString& address) override {
        setObjectName(QStringLiteral("fixture page ") + QString::fromStdString(address.str()));
    }
    void SetUnreachablePage(const std::string&) override {}
};

class FixtureModule : public web_module::Instance {};

} // namespace

extern "C" web_module::Instance* QuorinWebModuleStart(MainAppServices&, const char*) {
    UiClassRegistry::Instance().RegisterView(
        "CAddOnHtmlView", [] { return static_cast<CView*>(new FixtureAddOnPageView); });
    return new FixtureModule;
}
