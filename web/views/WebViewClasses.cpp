#include "web/views/WebViewClasses.h"

#include "analysis/MainAppServices.h"
#include "platform/ui/ClassRegistry.h"
#include "web/views/MyHtmlEditDoc.h"
#include "web/views/MyHtmlEditView.h"
#include "web/views/MyHtmlView.h"

void RegisterWebViewClasses(MainAppServices& app) {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    registry.RegisterDocument("CMyHtmlEditDoc",
                              [&app] { return static_cast<CDocument*>(new CMyHtmlEditDoc(app)); });
    registry.RegisterView("CMyHtmlView",
                          [&app] { return static_cast<CView*>(new CMyHtmlView(app)); });
    registry.RegisterView("CMyHtmlEditView",
                          [&app] { return static_cast<CView*>(new CMyHtmlEditView(app)); });
}
