#pragma once

#include "platform/com/Unknown.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace com {

// A library's count of living objects and server locks: while it is above zero the library must
// stay loaded.
class ModuleLock {
public:
    void Lock() { count_.fetch_add(1, std::memory_order_relaxed); }
    void Unlock() { count_.fetch_sub(1, std::memory_order_acq_rel); }
    long Count() const { return count_.load(std::memory_order_acquire); }

private:
    std::atomic<long> count_{0};
};

// The base of an object that implements Interface (and whatever FindInterface gives) and may be
// aggregated. The object has an inner, non-delegating IUnknown that holds its reference count and
// its identity; its interfaces' IUnknown methods go to the controlling unknown, which is the
// aggregating object's when there is one and the inner one otherwise. The object holds a lock on
// its module for its whole life and deletes itself when its count falls to zero.
template <class Interface>
class ComObject : public Interface {
public:
    HRESULT QueryInterface(const IID& iid, void** object) final {
        return controlling_->QueryInterface(iid, object);
    }
    std::uint32_t AddRef() final { return controlling_->AddRef(); }
    std::uint32_t Release() final { return controlling_->Release(); }

    // The non-delegating IUnknown, which an aggregating object keeps.
    IUnknown* InnerUnknown() { return &inner_; }

    // Work that may fail, after construction and before the first interface is handed out.
    virtual HRESULT FinalConstruct() { return S_OK; }

protected:
    ComObject(IUnknown* outer, ModuleLock& module)
        : inner_(*this), controlling_(outer != nullptr ? outer : &inner_), module_(module) {
        module_.Lock();
    }
    virtual ~ComObject() { module_.Unlock(); }

    // The object's interface for iid (never IUnknown's), or null.
    virtual void* FindInterface(const IID& iid) = 0;

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(ComObject& object) : object_(object) {}

        HRESULT QueryInterface(const IID& iid, void** object) override {
            if (object == nullptr) {
                return E_POINTER;
            }
            *object = nullptr;
            if (iid == IID_IUnknown) {
                *object = static_cast<IUnknown*>(this);
                AddRef();
                return S_OK;
            }
            void* found = object_.FindInterface(iid);
            if (found == nullptr) {
                return E_NOINTERFACE;
            }
            *object = found;
            object_.AddRef();
            return S_OK;
        }
        std::uint32_t AddRef() override { return count_.fetch_add(1) + 1; }
        std::uint32_t Release() override {
            const std::uint32_t left = count_.fetch_sub(1) - 1;
            if (left == 0) {
                delete &object_;
            }
            return left;
        }

    private:
        ComObject& object_;
        std::atomic<std::uint32_t> count_{0};
    };

    Inner inner_;
    IUnknown* controlling_;
    ModuleLock& module_;
};

// Makes an object of class Object (constructed from outer and module) and asks it for iid. An
// aggregating outer may ask only for IUnknown (else CLASS_E_NOAGGREGATION); an object whose
// FinalConstruct fails is deleted and its code returned.
template <class Object>
HRESULT CreateComObject(IUnknown* outer, const IID& iid, void** object, ModuleLock& module) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr && !(iid == IID_IUnknown)) {
        return CLASS_E_NOAGGREGATION;
    }
    auto* created = new (std::nothrow) Object(outer, module);
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    IUnknown* inner = created->InnerUnknown();
    inner->AddRef();
    HRESULT result = created->FinalConstruct();
    if (SUCCEEDED(result)) {
        result = inner->QueryInterface(iid, object);
    }
    inner->Release();
    return result;
}

} // namespace com
