#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CArchive;
class CObject;

// Marks a schema as versionable: objects of the class are read whatever schema number the
// archive gives for it (the number is then available from CArchive::GetObjectSchema).
constexpr uint32_t VERSIONABLE_SCHEMA = 0x80000000u;

// The run-time class record of a class derived from CObject: its name, schema, base class and,
// for classes that archives create by name, its factory. A record with a factory registers itself
// by name when it is constructed (records are static objects, so this happens before main) and
// leaves the registry when destroyed; when two records share a name, the first one registered is
// the one found.
class CRuntimeClass {
public:
    using Factory = std::unique_ptr<CObject> (*)();

    CRuntimeClass(const char* name, uint32_t schema, Factory factory, const CRuntimeClass* base);
    ~CRuntimeClass();
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    const char* GetName() const { return name_; }
    // The schema number without the versionable mark.
    uint16_t GetSchema() const { return static_cast<uint16_t>(schema_ & 0xFFFFu); }
    bool IsVersionable() const { return (schema_ & VERSIONABLE_SCHEMA) != 0; }
    const CRuntimeClass* GetBaseClass() const { return base_; }

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // A new object of the class, or null when the class has no factory.
    std::unique_ptr<CObject> CreateObject() const;

    // The registered class of that name (compared exactly), or null.
    static const CRuntimeClass* FromName(std::string_view name);

    // The factory of a class that can be default-constructed.
    template <class T>
    static std::unique_ptr<CObject> Create() {
        return std::make_unique<T>();
    }

private:
    const char* name_;
    uint32_t schema_;
    Factory factory_;
    const CRuntimeClass* base_;
};

// The root of the serializable classes: a class derives from it, gives itself a static
// CRuntimeClass record, returns that record from GetRuntimeClass and reads and writes its fields
// in Serialize:
//
//   class CCollect : public CObject {
//   public:
//       static const CRuntimeClass runtimeClass;
//       const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
//       void Serialize(CArchive& archive) override;
//   };
//   const CRuntimeClass CCollect::runtimeClass("CCollect", VERSIONABLE_SCHEMA | 2,
//                                              CRuntimeClass::Create<CCollect>,
//                                              &CObject::runtimeClass);
class CObject {
public:
    static const CRuntimeClass runtimeClass;

    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &runtimeClass; }
    // Stores the object's fields into the archive or loads them from it, as the archive's mode
    // says. The base has no fields.
    virtual void Serialize(CArchive& archive);

    bool IsKindOf(const CRuntimeClass* runtimeClassOf) const {
        return GetRuntimeClass()->IsDerivedFrom(runtimeClassOf);
    }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// An array of object pointers, archived as a count followed by the objects. Like the original
// platform's array it does not own its objects: whoever fills it deletes them.
//
// Loading replaces the content by the objects read, which the loader then owns. The array
// accepts only new objects of its element class (or a class derived from it): a null object, a
// reference to an object read before, or an object of another class is damage. When loading
// fails, the array holds the objects that were read completely; the one being read is deleted.
class CObArray : public CObject {
public:
    static const CRuntimeClass runtimeClass;

    explicit CObArray(const CRuntimeClass* elementClass = &CObject::runtimeClass)
        : elementClass_(elementClass) {}
    CObArray(const CObArray&) = delete;
    CObArray& operator=(const CObArray&) = delete;

    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(CArchive& archive) override;

    int GetSize() const { return static_cast<int>(elements_.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return elements_.empty(); }
    // An index outside 0..GetSize()-1 reads as null.
    CObject* GetAt(int index) const;
    CObject* operator[](int index) const { return GetAt(index); }
    // An index outside 0..GetSize()-1 changes nothing.
    void SetAt(int index, CObject* object);
    // Appends; returns the new element's index.
    int Add(CObject* object);
    // Inserts before index (clamped to 0..GetSize()).
    void InsertAt(int index, CObject* object);
    // Removes count elements from index (clamped to the array), without deleting them.
    void RemoveAt(int index, int count = 1);
    void RemoveAll() { elements_.clear(); }

private:
    const CRuntimeClass* elementClass_;
    std::vector<CObject*> elements_;
};
