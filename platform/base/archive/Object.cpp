/*
 * Implements the run-time class records and the object array. A record with a factory enters a
 * process-wide map from name to record under a mutex when it is constructed, and leaves it when it
 * is destroyed. FromName looks names up in that map, CreateObject calls the record's factory, and
 * IsDerivedFrom walks the chain of base records. CObArray keeps plain pointers and clamps indices
 * in its editing methods. When loading, it asks the archive for each element in turn and stops at
 * the first error.
 */
#include "platform/base/archive/Object.h"

#include "platform/base/archive/Archive.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::unordered_map<std::string_view, const CRuntimeClass*> byName;
};

// A function-local static is built on first use, so records constructed before main in any order
// still find the map ready.
ClassRegistry& Registry() {
    static ClassRegistry registry;
    return registry;
}

} // namespace

CRuntimeClass::CRuntimeClass(const char* name, uint32_t schema, Factory factory,
                             const CRuntimeClass* base)
    : name_(name), schema_(schema), factory_(factory), base_(base) {
    if (factory_ != nullptr) {
        ClassRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        // emplace keeps an entry already present, so of two records with one name the first
        // registered stays.
        registry.byName.emplace(name_, this);
    }
}

CRuntimeClass::~CRuntimeClass() {
    if (factory_ != nullptr) {
        ClassRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        const auto found = registry.byName.find(name_);
        // Only the entry pointing at this record is erased, so destroying a duplicate that never
        // got in leaves the first one registered.
        if (found != registry.byName.end() && found->second == this) {
            registry.byName.erase(found);
        }
    }
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // A class counts as derived from itself. For a CObArray, the chain is CObArray, CObject, then
    // null, so asking about &CObject::runtimeClass returns true.
    for (const CRuntimeClass* current = this; current != nullptr; current = current->base_) {
        if (current == base) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const {
    return factory_ != nullptr ? factory_() : nullptr;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    ClassRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.byName.find(name);
    return found != registry.byName.end() ? found->second : nullptr;
}

// It has no factory, so it never enters the registry, and CreateObject on it returns null.
const CRuntimeClass CObject::runtimeClass("CObject", 0xFFFF, nullptr, nullptr);

void CObject::Serialize(CArchive& /*archive*/) {}

const CRuntimeClass CObArray::runtimeClass("CObArray", 0, nullptr, &CObject::runtimeClass);

CObject* CObArray::GetAt(int index) const {
    return index >= 0 && index < GetSize() ? elements_[static_cast<size_t>(index)] : nullptr;
}

void CObArray::SetAt(int index, CObject* object) {
    if (index >= 0 && index < GetSize()) {
        elements_[static_cast<size_t>(index)] = object;
    }
}

int CObArray::Add(CObject* object) {
    elements_.push_back(object);
    return GetSize() - 1;
}

void CObArray::InsertAt(int index, CObject* object) {
    // InsertAt(-2, p) inserts at the front; on a 3-element array, InsertAt(99, p) appends at index
    // 3.
    const int clamped = std::clamp(index, 0, GetSize());
    elements_.insert(elements_.begin() + clamped, object);
}

void CObArray::RemoveAt(int index, int count) {
    const int first = std::clamp(index, 0, GetSize());
    // On 6 elements, RemoveAt(3, 5) gives first 3 and last clamp(8, 3, 6) = 6, removing 3
    // elements. A negative count removes none.
    const int last = std::clamp(first + std::max(count, 0), first, GetSize());
    elements_.erase(elements_.begin() + first, elements_.begin() + last);
}

void CObArray::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive.WriteCount(static_cast<uint32_t>(elements_.size()));
        for (CObject* element : elements_) {
            archive.WriteObject(element);
        }
        return;
    }
    elements_.clear();
    // Every element takes at least its two-byte tag.
    const uint32_t count = archive.ReadCount(sizeof(uint16_t));
    elements_.reserve(count);
    for (uint32_t i = 0; i < count && archive.IsOk(); ++i) {
        CArchive::LoadedObject loaded = archive.ReadObject(elementClass_);
        if (!archive.IsOk()) {
            break;
        }
        // A null element or a second reference to one object would leave the array's owner
        // dereferencing null or deleting an object twice.
        if (loaded.created == nullptr) {
            archive.SetError(CArchive::Error::BadObject);
            break;
        }
        // The array keeps the raw pointer; the unique_ptr gives up ownership here.
        elements_.push_back(loaded.created.release());
    }
}
