#include "web/views/WebViewClasses.h"

#include "analysis/MainAppServices.h"
#include "platform/ui/ClassRegistry.h"
#include "web/views/MyHtmlEditDoc.h"

void RegisterWebViewClasses(MainAppServices& app) {
    UiClassRegistry& registry = UiClassRegistry::Instance();
    registry.RegisterDocument("CMyHtmlEditDoc",
                              [&app] { return static_cast<CDocument*>(new CMyHtmlEditDoc(app)); });
}
