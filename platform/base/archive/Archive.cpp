/*
 * Implements CArchive's little-endian binary format over an in-memory buffer: storing appends
 * integers, length-prefixed strings, counts and tagged objects to stored_, and loading reads them
 * back from loaded_ at position_. Loads check the remaining bytes before copying or allocating,
 * and the first failure is kept so later reads yield zeros and empty values. Classes and objects
 * share one index space on both sides: the writer numbers them from 1 in storedIndexes_, the
 * reader appends them to loadedEntries_ in the same order, so a later tag can refer back to
 * either. ReadObject recurses through each object's Serialize, bounded by kMaxObjectDepth.
 */
#include "platform/base/archive/Archive.h"

#include "platform/base/text/CodePage.h"

#include <cstring>
#include <string>

// Tags and prefixes of the archive format (docs/formats/archive.md).
namespace {

constexpr uint16_t kNullTag = 0x0000;          // a null object
// 0xFFFF also carries the kClassTag bit, so ReadObject treats it as a class tag and then tells
// ReadClass that a full class follows.
constexpr uint16_t kNewClassTag = 0xFFFF;      // a class met for the first time follows in full
constexpr uint16_t kClassTag = 0x8000;         // | index: an object of a class met before
// Indexes up to 0x7FFE fit a u16 tag; from 0x7FFF on, 0x7FFF is written and then a u32, e.g. class
// index 0x9000 becomes 0x7FFF then 0x80009000.
constexpr uint16_t kBigObjectTag = 0x7FFF;     // a u32 tag follows (indexes of 0x7FFF and more)
constexpr uint32_t kBigClassTag = 0x80000000u; // the class mark of a u32 tag
// Longest class name the format carries: the desktop platform's reader holds a name in 64 bytes
// with the terminating NUL.
constexpr uint16_t kMaxClassNameBytes = 63;

constexpr uint8_t kByteLengthEscape = 0xFF;          // a u16 length follows
constexpr uint16_t kWideStringMarker = 0xFFFE;       // after 0xFF: a 16-bit character string
constexpr uint16_t kWordLengthEscape = 0xFFFF;       // a u32 length follows
constexpr uint32_t kDwordLengthEscape = 0xFFFFFFFFu; // a u64 length would follow
constexpr uint16_t kCountEscape = 0xFFFF;            // a u32 count follows

} // namespace

CArchive::CArchive() : storing_(true) {}

// Entry 0 stands for the null tag, so the first class or object read lands at index 1, matching
// storedCount_ starting at 1 on the writer.
CArchive::CArchive(std::string bytes) : storing_(false), loaded_(std::move(bytes)) {
    loadedEntries_.push_back({nullptr, 0, nullptr});
}

void CArchive::Fail(Error error) {
    // Later failures are ignored, so GetError and GetErrorOffset report where damage was first
    // found; in store mode position_ stays 0.
    if (error_ == Error::None) {
        error_ = error;
        errorOffset_ = position_;
    }
}

void CArchive::SetError(Error error) {
    Fail(error);
}

bool CArchive::Take(void* out, size_t size) {
    if (storing_) {
        Fail(Error::WrongMode);
    } else if (size > GetRemaining()) {
        Fail(Error::Truncated);
    }
    // After this or any earlier failure, out is zeroed and position_ stays put, so callers read 0
    // rather than uninitialised memory.
    if (!IsOk()) {
        std::memset(out, 0, size);
        return false;
    }
    std::memcpy(out, loaded_.data() + position_, size);
    position_ += size;
    return true;
}

void CArchive::Put(const void* bytes, size_t size) {
    if (!storing_) {
        Fail(Error::WrongMode);
        return;
    }
    stored_.append(static_cast<const char*>(bytes), size);
}

CArchive& CArchive::operator<<(uint8_t value) {
    Put(&value, 1);
    return *this;
}

CArchive& CArchive::operator<<(uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Put(bytes, sizeof bytes);
    return *this;
}

CArchive& CArchive::operator<<(uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Put(bytes, sizeof bytes);
    return *this;
}

CArchive& CArchive::operator<<(int32_t value) {
    return *this << static_cast<uint32_t>(value);
}

CArchive& CArchive::operator<<(const CString& text) {
    const auto length = static_cast<uint32_t>(text.GetLength());
    // Length 10 writes 0A; length 300 writes FF 2C 01; 0xFFFE and above write FF FF FF and a u32,
    // because the reader takes a u16 of 0xFFFE as the wide-string marker.
    if (length < kByteLengthEscape) {
        *this << static_cast<uint8_t>(length);
    } else if (length < kWideStringMarker) {
        *this << kByteLengthEscape << static_cast<uint16_t>(length);
    } else {
        *this << kByteLengthEscape << kWordLengthEscape << length;
    }
    Put(text.GetString(), length);
    return *this;
}

CArchive& CArchive::operator>>(uint8_t& value) {
    Take(&value, 1);
    return *this;
}

CArchive& CArchive::operator>>(uint16_t& value) {
    uint8_t bytes[2];
    Take(bytes, sizeof bytes);
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return *this;
}

CArchive& CArchive::operator>>(uint32_t& value) {
    uint8_t bytes[4];
    Take(bytes, sizeof bytes);
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return *this;
}

CArchive& CArchive::operator>>(int32_t& value) {
    uint32_t bits = 0;
    *this >> bits;
    value = static_cast<int32_t>(bits);
    return *this;
}

uint32_t CArchive::ReadStringLength(bool& wide) {
    wide = false;
    uint8_t byteLength = 0;
    *this >> byteLength;
    if (byteLength < kByteLengthEscape) {
        return byteLength;
    }
    uint16_t wordLength = 0;
    *this >> wordLength;
    // A wide string is 0xFF 0xFFFE followed by a second length prefix, without the marker, counted
    // in characters.
    if (wordLength == kWideStringMarker) {
        // The length of a 16-bit character string follows, in characters, by the same rules.
        wide = true;
        *this >> byteLength;
        if (byteLength < kByteLengthEscape) {
            return byteLength;
        }
        *this >> wordLength;
    }
    if (wordLength < kWordLengthEscape) {
        return wordLength;
    }
    uint32_t dwordLength = 0;
    *this >> dwordLength;
    if (dwordLength == kDwordLengthEscape) {
        Fail(Error::BadLength); // a 64-bit length: more than any buffer here holds
        return 0;
    }
    return dwordLength;
}

CArchive& CArchive::operator>>(CString& text) {
    text.Empty();
    bool wide = false;
    const uint32_t length = ReadStringLength(wide);
    // The byte count is doubled for 16-bit characters and computed in 64 bits, so a u32 length
    // near 4G cannot overflow before the bounds check.
    const uint64_t bytes = wide ? uint64_t{length} * 2 : length;
    if (!IsOk()) {
        return *this;
    }
    if (bytes > GetRemaining()) {
        Fail(Error::BadLength);
        return *this;
    }
    const char* start = loaded_.data() + position_;
    position_ += static_cast<size_t>(bytes);
    if (!wide) {
        text = CString(start, static_cast<int>(length));
        return *this;
    }
    std::u16string characters(length, u'\0');
    for (uint32_t i = 0; i < length; ++i) {
        characters[i] = static_cast<char16_t>(static_cast<uint8_t>(start[2 * i]) |
                                              static_cast<uint8_t>(start[2 * i + 1]) << 8);
    }
    text = CString(platform::Utf16ToCp936(characters));
    return *this;
}

void CArchive::WriteCount(uint32_t count) {
    // 0xFFFF itself is the escape, so counts from 0xFFFF up take FF FF and a u32, e.g. 70000
    // writes FF FF 70 11 01 00.
    if (count < kCountEscape) {
        *this << static_cast<uint16_t>(count);
    } else {
        *this << kCountEscape << count;
    }
}

uint32_t CArchive::ReadCount(size_t minimumItemBytes) {
    uint16_t shortCount = 0;
    *this >> shortCount;
    uint32_t count = shortCount;
    if (shortCount == kCountEscape) {
        *this >> count;
    }
    if (!IsOk()) {
        return 0;
    }
    // Dividing avoids overflow: with 10 bytes left and items of at least 4 bytes, a count of 3
    // fails since 10 / 4 is 2. A minimum of 0 skips the check.
    if (minimumItemBytes > 0 && count > GetRemaining() / minimumItemBytes) {
        Fail(Error::BadLength);
        return 0;
    }
    return count;
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
    const auto found = storedIndexes_.find(runtimeClass);
    if (found != storedIndexes_.end()) {
        if (found->second < kBigObjectTag) {
            *this << static_cast<uint16_t>(kClassTag | found->second);
        } else {
            *this << kBigObjectTag << (kBigClassTag | found->second);
        }
        return;
    }
    const std::string_view name = runtimeClass->GetName();
    *this << kNewClassTag << runtimeClass->GetSchema() << static_cast<uint16_t>(name.size());
    Put(name.data(), name.size());
    storedIndexes_.emplace(runtimeClass, storedCount_++);
}

void CArchive::WriteObject(CObject* object) {
    if (!storing_) {
        // Serialize would load into the object, overwriting its fields.
        Fail(Error::WrongMode);
        return;
    }
    if (object == nullptr) {
        *this << kNullTag;
        return;
    }
    // A reference is the bare index without the class bit; from 0x7FFF on it is 0x7FFF and a u32
    // without the top bit.
    const auto found = storedIndexes_.find(object);
    if (found != storedIndexes_.end()) {
        if (found->second < kBigObjectTag) {
            *this << static_cast<uint16_t>(found->second);
        } else {
            *this << kBigObjectTag << found->second;
        }
        return;
    }
    // A new class takes index n before the object takes n+1, the order in which ReadObject appends
    // the class entry and then the object entry.
    WriteClass(object->GetRuntimeClass());
    // Registered before its fields, so that an object that refers back to itself is written as
    // a reference.
    storedIndexes_.emplace(object, storedCount_++);
    object->Serialize(*this);
}

const CArchive::LoadedEntry* CArchive::ReadClass(uint32_t tag, bool newClass) {
    if (!newClass) {
        // With the top bit removed, the index must name a class entry (runtimeClass set), not
        // index 0 and not an object entry.
        const uint32_t index = tag & ~kBigClassTag;
        if (index == 0 || index >= loadedEntries_.size() ||
            loadedEntries_[index].runtimeClass == nullptr) {
            Fail(Error::BadIndex);
            return nullptr;
        }
        return &loadedEntries_[index];
    }
    uint16_t schema = 0;
    uint16_t nameLength = 0;
    *this >> schema >> nameLength;
    if (!IsOk()) {
        return nullptr;
    }
    if (nameLength > kMaxClassNameBytes) {
        Fail(Error::BadClass);
        return nullptr;
    }
    if (nameLength > GetRemaining()) {
        Fail(Error::Truncated);
        return nullptr;
    }
    const std::string_view name = std::string_view(loaded_).substr(position_, nameLength);
    // position_ moves past the name only after the lookup succeeds, so a failed lookup records the
    // offset where the name starts.
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
    if (runtimeClass == nullptr) {
        Fail(Error::BadClass);
        return nullptr;
    }
    position_ += nameLength;
    // A versionable class accepts any schema and learns it through GetObjectSchema; any other
    // class must match its own schema exactly.
    if (!runtimeClass->IsVersionable() && schema != runtimeClass->GetSchema()) {
        Fail(Error::BadSchema);
        return nullptr;
    }
    loadedEntries_.push_back({runtimeClass, schema, nullptr});
    return &loadedEntries_.back();
}

CArchive::LoadedObject CArchive::ReadObject(const CRuntimeClass* expected) {
    if (storing_) {
        Fail(Error::WrongMode);
    }
    if (!IsOk()) {
        return {};
    }
    // depth_ counts ReadObject calls nested inside Serialize, so objects within objects fail as
    // TooDeep instead of exhausting the stack.
    if (depth_ >= kMaxObjectDepth) {
        Fail(Error::TooDeep);
        return {};
    }
    uint16_t shortTag = 0;
    *this >> shortTag;
    uint32_t tag = 0;
    if (shortTag == kBigObjectTag) {
        *this >> tag;
    } else {
        // The class bit moves to the top bit of the u32 form, e.g. 0x8003 becomes 0x80000003 and
        // 0x0005 stays 5, so both tag widths are handled alike below.
        tag = static_cast<uint32_t>(shortTag & kClassTag) << 16 | (shortTag & ~kClassTag);
    }
    if (!IsOk()) {
        return {};
    }
    if ((tag & kBigClassTag) == 0) {
        // A null tag or a reference to an object read before.
        if (tag == kNullTag) {
            return {};
        }
        if (tag >= loadedEntries_.size() || loadedEntries_[tag].object == nullptr) {
            Fail(Error::BadIndex);
            return {};
        }
        CObject* earlier = loadedEntries_[tag].object;
        // A reference returns the same object again, still owned by whoever took it first, and
        // must be of the expected kind.
        if (!earlier->IsKindOf(expected)) {
            Fail(Error::BadClass);
            return {};
        }
        return {earlier, nullptr};
    }
    // kNewClassTag widens to 0x80007FFF, so whether a full class follows is decided from the short
    // tag, not the index.
    const LoadedEntry* entry = ReadClass(tag, shortTag == kNewClassTag);
    if (entry == nullptr) {
        return {};
    }
    const CRuntimeClass* runtimeClass = entry->runtimeClass;
    const uint16_t schema = entry->schema;
    std::unique_ptr<CObject> created;
    if (runtimeClass->IsDerivedFrom(expected)) {
        created = runtimeClass->CreateObject();
    }
    if (created == nullptr) {
        Fail(Error::BadClass);
        return {};
    }
    // Registered before its fields are read, as the writer registered it.
    loadedEntries_.push_back({nullptr, 0, created.get()});
    // The outer schema is restored after Serialize, so an object nested inside does not leave its
    // schema for the rest of the outer object's fields.
    const uint16_t outerSchema = objectSchema_;
    objectSchema_ = schema;
    ++depth_;
    created->Serialize(*this);
    --depth_;
    objectSchema_ = outerSchema;
    if (!IsOk()) {
        return {};
    }
    CObject* object = created.get();
    return {object, std::move(created)};
}
