#include "platform/ui/documents/ClassRegistry.h"

#include <utility>

UiClassRegistry& UiClassRegistry::Instance() {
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

CDocument* UiClassRegistry::CreateDocument(const CString& name) const {
    const auto found = documents_.find(name.str());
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

QDialog* UiClassRegistry::CreateDialog(const CString& name) const {
    const auto found = dialogs_.find(name.str());
    return found == dialogs_.end() ? nullptr : found->second();
}

bool UiClassRegistry::HasDocument(const CString& name) const {
    return documents_.contains(name.str());
}

bool UiClassRegistry::HasView(const CString& name) const {
    return views_.contains(name.str());
}

bool UiClassRegistry::HasFrame(const CString& name) const {
    return frames_.contains(name.str());
}

bool UiClassRegistry::HasDialog(const CString& name) const {
    return dialogs_.contains(name.str());
}

void UiClassRegistry::Unregister(const CString& name) {
    documents_.erase(name.str());
    views_.erase(name.str());
    frames_.erase(name.str());
    dialogs_.erase(name.str());
}
