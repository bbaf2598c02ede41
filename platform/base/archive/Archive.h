#pragma once

#include "platform/base/archive/Object.h"
#include "platform/base/text/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The original platform's binary archive, byte for byte, over a buffer in memory: callers read a
// whole file into the buffer before loading and write the stored bytes out whole afterwards
// (platform/base/files/WholeFile.h). All integers are little-endian. docs/formats/archive.md
// describes the bytes.
//
// An archive either stores (into a fresh, empty buffer) or loads (from a buffer of its own).
// Loading distrusts every byte: a count, length or index that the remaining bytes cannot hold is
// damage, found before anything is allocated for it. The first failure is kept; from then on every
// read yields zero, an empty string or null and the archive stays failed, so Serialize code reads
// on and the caller looks at IsOk() (or GetError()) once at the end. Nothing is thrown.
class CArchive {
public:
    enum class Error {
        None,
        Truncated, // the bytes ended inside a value
        BadLength, // a count or string length larger than the remaining bytes can hold
        BadClass,  // an unknown class name, a class that cannot be created, or one that is
                   // not the class the reader expects
        BadSchema, // a schema number a non-versionable class does not have
        BadIndex,  // a class or object tag that refers to nothing read before
        BadObject, // a null object or an object read before where a new object is required
        TooDeep,   // objects nested deeper than kMaxObjectDepth
        BadValue,  // a value that Serialize code rejected (SetError)
        WrongMode, // a store operation on a loading archive, or a load on a storing one
    };

    // Objects may hold objects; deeper nesting than this is damage rather than a deep recursion.
    static constexpr int kMaxObjectDepth = 64;

    // An archive that stores into a fresh buffer.
    CArchive();
    // An archive that loads from bytes.
    explicit CArchive(std::string bytes);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }

    bool IsOk() const { return error_ == Error::None; }
    Error GetError() const { return error_; }
    // Offset in the loaded bytes where the first failure was found.
    size_t GetErrorOffset() const { return errorOffset_; }
    // Marks the archive failed, keeping the first failure. For Serialize code that finds a value
    // it cannot accept.
    void SetError(Error error);

    // Store mode: the bytes written so far.
    const std::string& GetStoredBytes() const { return stored_; }
    // Load mode: the bytes not read yet.
    size_t GetRemaining() const { return loaded_.size() - position_; }

    CArchive& operator<<(uint8_t value);
    CArchive& operator<<(uint16_t value);
    CArchive& operator<<(uint32_t value);
    CArchive& operator<<(int32_t value);
    // Length prefix, then the bytes: below 255 a u8 length; below 0xFFFE 0xFF and a u16 length;
    // else 0xFF, 0xFFFF and a u32 length.
    CArchive& operator<<(const CString& text);
    CArchive& operator<<(const char* text) { return *this << CString(text); }
    // Any other type (bool, char, short, long, size_t, enums...) would silently take a width the
    // format may not have: it does not compile, and the caller casts to the width the format says.
    template <class T>
    CArchive& operator<<(T) = delete;

    CArchive& operator>>(uint8_t& value);
    CArchive& operator>>(uint16_t& value);
    CArchive& operator>>(uint32_t& value);
    CArchive& operator>>(int32_t& value);
    // Reads either prefix form; a string of 16-bit characters (marker 0xFF 0xFFFE) is converted to
    // code page 936, characters it cannot hold becoming '?'.
    CArchive& operator>>(CString& text);
    template <class T>
    CArchive& operator>>(T&) = delete;

    // A count: u16 below 0xFFFF, else 0xFFFF and a u32.
    void WriteCount(uint32_t count);
    // Reads a count of items that each take at least minimumItemBytes in the archive; a count
    // that the remaining bytes cannot hold is damage and reads as 0.
    uint32_t ReadCount(size_t minimumItemBytes = 1);

    // Writes an object tag and, for an object not stored before in this archive, its class (in
    // full the first time, by index later) and its fields (Serialize). Null writes the null tag;
    // an object stored before writes a reference to it.
    void WriteObject(CObject* object);

    // One object read by ReadObject: null (a null tag, or after a failure), an object read before
    // in this archive (owned by whoever took it then, who keeps it alive while the archive
    // loads), or a new object, owned by `created`.
    struct LoadedObject {
        CObject* object = nullptr;
        std::unique_ptr<CObject> created;
    };
    // Reads what WriteObject wrote. The object's class must be registered, creatable and derived
    // from expected; a new object is created and its Serialize loads its fields.
    LoadedObject ReadObject(const CRuntimeClass* expected = &CObject::runtimeClass);
    // While Serialize loads an object: the schema number the archive gave for its class.
    uint16_t GetObjectSchema() const { return objectSchema_; }

private:
    // One entry of the table of classes and objects met while loading; index 0 is the null tag.
    struct LoadedEntry {
        const CRuntimeClass* runtimeClass; // a class entry: its record
        uint16_t schema;                   // a class entry: the schema the archive gave
        CObject* object;                   // an object entry: the object
    };

    void Fail(Error error);
    bool Take(void* out, size_t size);
    void Put(const void* bytes, size_t size);
    uint32_t ReadStringLength(bool& wide);
    void WriteClass(const CRuntimeClass* runtimeClass);
    const LoadedEntry* ReadClass(uint32_t tag, bool newClass);

    bool storing_;
    Error error_ = Error::None;
    size_t errorOffset_ = 0;
    std::string stored_;
    std::string loaded_;
    size_t position_ = 0; // in loaded_
    // Store mode: index of each class and object written (index 0 is the null tag).
    std::unordered_map<const void*, uint32_t> storedIndexes_;
    uint32_t storedCount_ = 1;
    // Load mode: classes and objects in the order met, index 0 unused.
    std::vector<LoadedEntry> loadedEntries_;
    int depth_ = 0;
    uint16_t objectSchema_ = 0;
};
