/*
 * Keeps three name-to-factory tables, for documents, views and MDI child frames, in one
 * process-wide instance, so that an object can be made from its class name alone: a Register call
 * stores a factory under the name's text and the matching Create call looks it up and runs it.
 */
#include "platform/ui/ClassRegistry.h"

#include <utility>

UiClassRegistry& UiClassRegistry::Instance() {
    // Built on first use; a function-local static is initialised only once, even when several
    // threads reach it first together.
    static UiClassRegistry registry;
    return registry;
}

void UiClassRegistry::RegisterDocument(const CString& name, DocumentFactory factory) {
    // A second registration under the same name replaces the first.
    documents_[name.str()] = std::move(factory);
}

void UiClassRegistry::RegisterView(const CString& name, ViewFactory factory) {
    views_[name.str()] = std::move(factory);
}

void UiClassRegistry::RegisterFrame(const CString& name, FrameFactory factory) {
    frames_[name.str()] = std::move(factory);
}

CDocument* UiClassRegistry::CreateDocument(const CString& name) const {
    const auto found = documents_.find(name.str());
    // An unknown name gives null rather than an error; otherwise the factory's own result is
    // returned.
    return found == documents_.end() ? nullptr : found->second();
}

CView* UiClassRegistry::CreateView(const CString& name) const {
    const auto found = views_.find(name.str());
    return found == views_.end() ? nullptr : found->second();
}

CMDIChildWnd* UiClassRegistry::CreateFrame(const CString& name) const {
    const auto found = frames_.find(name.str());
    return found == frames_.end() ? nullptr : found->second();
}
