/*
 * Keeps name-to-factory maps for four kinds of UI class, plus a list of modules not loaded yet.
 * Each Create call first loads the module that promises the name, which registers its factories,
 * and then looks the name up. The Has queries count a promised name as present. A module leaves
 * the list before its load runs.
 */
#include "platform/ui/documents/ClassRegistry.h"

#include <algorithm>
#include <utility>

UiClassRegistry& UiClassRegistry::Instance() {
    // A function-local static, built on first use.
    static UiClassRegistry registry;
    return registry;
}

void UiClassRegistry::RegisterDocument(const CString& name, DocumentFactory factory) {
    documents_[name.str()] = std::move(factory);
}

void UiClassRegistry::RegisterView(const CString& name, ViewFactory factory) {
    views_[name.str()] = std::move(factory);
}

void UiClassRegistry::RegisterFrame(const CString& name, FrameFactory factory) {
    frames_[name.str()] = std::move(factory);
}

void UiClassRegistry::RegisterDialog(const CString& name, DialogFactory factory) {
    dialogs_[name.str()] = std::move(factory);
}

CDocument* UiClassRegistry::CreateDocument(const CString& name) {
    LoadModuleOf(name);
    const auto found = documents_.find(name.str());
    // Null when the name is neither registered already nor registered by the module just loaded.
    return found == documents_.end() ? nullptr : found->second();
}

CView* UiClassRegistry::CreateView(const CString& name) {
    LoadModuleOf(name);
    const auto found = views_.find(name.str());
    return found == views_.end() ? nullptr : found->second();
}

CMDIChildWnd* UiClassRegistry::CreateFrame(const CString& name) {
    LoadModuleOf(name);
    const auto found = frames_.find(name.str());
    return found == frames_.end() ? nullptr : found->second();
}

QDialog* UiClassRegistry::CreateDialog(const CString& name) {
    LoadModuleOf(name);
    const auto found = dialogs_.find(name.str());
    return found == dialogs_.end() ? nullptr : found->second();
}

bool UiClassRegistry::HasDocument(const CString& name) const {
    // True for a promised name even when the module would register that name only as another kind
    // of class.
    return documents_.contains(name.str()) || WaitsForModule(name);
}

bool UiClassRegistry::HasView(const CString& name) const {
    return views_.contains(name.str()) || WaitsForModule(name);
}

bool UiClassRegistry::HasFrame(const CString& name) const {
    return frames_.contains(name.str()) || WaitsForModule(name);
}

bool UiClassRegistry::HasDialog(const CString& name) const {
    return dialogs_.contains(name.str()) || WaitsForModule(name);
}

void UiClassRegistry::Unregister(const CString& name) {
    // One name may stand for classes of several kinds, and all of them are removed.
    documents_.erase(name.str());
    views_.erase(name.str());
    frames_.erase(name.str());
    dialogs_.erase(name.str());
}

void UiClassRegistry::AddModule(std::vector<CString> classNames, std::function<void()> load) {
    modules_.push_back({std::move(classNames), std::move(load)});
}

bool UiClassRegistry::Module::Promises(const CString& name) const {
    return std::find(classNames.begin(), classNames.end(), name) != classNames.end();
}

bool UiClassRegistry::WaitsForModule(const CString& name) const {
    return std::any_of(modules_.begin(), modules_.end(),
                       [&name](const Module& module) { return module.Promises(name); });
}

std::vector<UiClassRegistry::Module>::iterator UiClassRegistry::FindModule(const CString& name) {
    // Finds the first module added that promises the name; a later module promising it too stays
    // listed until it is loaded itself.
    return std::find_if(modules_.begin(), modules_.end(),
                        [&name](const Module& module) { return module.Promises(name); });
}

void UiClassRegistry::RemoveModule(const CString& className) {
    const auto found = FindModule(className);
    if (found != modules_.end()) {
        modules_.erase(found);
    }
}

void UiClassRegistry::LoadModuleOf(const CString& name) {
    const auto found = FindModule(name);
    if (found != modules_.end()) {
        LoadModule(found);
    }
}

void UiClassRegistry::LoadModules() {
    // Each LoadModule call removes the module it runs, so the loop ends; modules that a load adds
    // are loaded by this loop as well.
    while (!modules_.empty()) {
        LoadModule(modules_.begin());
    }
}

void UiClassRegistry::LoadModule(std::vector<Module>::iterator module) {
    // Out of the list before it runs, so that a load that makes objects of its own classes, or
    // fails, never loads it again.
    const std::function<void()> load = std::move(module->load);
    // The load was moved out first because erasing the element destroys it and invalidates the
    // iterator.
    modules_.erase(module);
    load();
}
