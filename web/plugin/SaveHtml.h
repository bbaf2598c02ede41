#pragma once

#include "platform/com/DispatchObject.h"
#include "web/plugin/PluginInterfaces.h"

// The save-page object: saves the page of the active web view with its resources, as the main
// program's "另存为" does, with its own wait dialog (template 303) and no owner window.
class CSaveHtml final : public com::DispatchObject<ISaveHtml> {
public:
    CSaveHtml(IUnknown* outer, com::ModuleLock& module);

    // E_UNEXPECTED without a widget application, RPC_E_WRONG_THREAD off its GUI thread.
    HRESULT FinalConstruct() override;

    // S_FALSE when the user cancelled the file dialog; S_OK otherwise, also when there is no page
    // or the save failed (the user was told).
    HRESULT SaveRemarkHtml() override;

protected:
    HRESULT CallMethod(DISPID id) override;
};
