/*
 * Checks CArchive's byte layout and loading against golden byte strings built by Bytes. CObArray
 * serialization writes a count and then each object; a class is written in full the first time and
 * referred to by index afterwards, and that index space is shared with the objects already
 * written. The test classes register CRuntimeClass entries, which lets loading find a class by
 * name and check its schema and kind. TestNode links to other objects to produce nested objects,
 * null links and back-references. Damage tests check the error code, its offset and how many
 * complete records were kept. The caller owns loaded objects: OwnedArray deletes array elements,
 * and each TestNode keeps the links it created in owned.
 */
#include "platform/base/archive/Archive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Error = CArchive::Error;

// Bytes from hex pairs ("02 00 ff ff") and quoted text ("'CCollect'"), for golden files.
std::string Bytes(const std::string& notation) {
    // Spaces are skipped. A quote copies everything up to the next quote literally. Anything else
    // is read as exactly two hex digits, so "02 'ab'" gives the byte 0x02 followed by 'a' and 'b'.
    std::string bytes;
    for (size_t i = 0; i < notation.size();) {
        if (notation[i] == ' ') {
            ++i;
        } else if (notation[i] == '\'') {
            const size_t end = notation.find('\'', i + 1);
            bytes += notation.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            bytes += static_cast<char>(std::stoi(notation.substr(i, 2), nullptr, 16));
            i += 2;
        }
    }
    return bytes;
}

// A record of the English collection: four strings.
class TestCollect : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    // The four strings are written and read in the same fixed order; the golden bytes depend on
    // that order.
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << english << second << note << fourth;
        } else {
            archive >> english >> second >> note >> fourth;
        }
    }
    CString english, second, note, fourth;
};
// Schema 2 carries the versionable flag, which is what lets VersionableClassesAcceptAnySchema load
// a record of schema 7.
const CRuntimeClass TestCollect::runtimeClass("CCollect", VERSIONABLE_SCHEMA | 2,
                                              CRuntimeClass::Create<TestCollect>,
                                              &CObject::runtimeClass);

// A history of the history list: two strings and two flag bytes.
class TestHistory : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            // Name and description are strings, while used and isDefault go through the uint8_t
            // operators.
            archive << name << description << used << isDefault;
        } else {
            archive >> name >> description >> used >> isDefault;
        }
    }
    CString name, description;
    uint8_t used = 0, isDefault = 0;
};
const CRuntimeClass TestHistory::runtimeClass("CHistoryRegist", VERSIONABLE_SCHEMA | 2,
                                              CRuntimeClass::Create<TestHistory>,
                                              &CObject::runtimeClass);

// A node that links to other nodes, any of which may be null or a node linked before: for
// nested objects, back-references and large indexes. Schema 1, not versionable.
class TestNode : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(CArchive& archive) override {
        // Stores the value, then a count, then each link through WriteObject. A link already
        // written becomes a reference, and a nullptr link becomes a null object.
        if (archive.IsStoring()) {
            archive << value;
            archive.WriteCount(static_cast<uint32_t>(links.size()));
            for (CObject* link : links) {
                archive.WriteObject(link);
            }
            return;
        }
        archive >> value;
        // This is the schema read from the stream for this object, not the class's own schema;
        // VersionableClassesAcceptAnySchema expects 7 here.
        schemaRead = archive.GetObjectSchema();
        const uint32_t count = archive.ReadCount(2);
        // The loop stops as soon as the archive fails, so a damaged count cannot keep it running;
        // links keeps the objects read so far.
        for (uint32_t i = 0; i < count && archive.IsOk(); ++i) {
            // Every object comes back as a raw pointer. Only a newly created object also comes
            // with an owner; a reference leaves created empty, so each node is owned exactly once.
            CArchive::LoadedObject loaded = archive.ReadObject(&TestNode::runtimeClass);
            links.push_back(loaded.object);
            if (loaded.created) {
                owned.push_back(std::move(loaded.created));
            }
        }
    }
    // at() throws on an index past links instead of reading beyond the vector.
    TestNode* Link(size_t index) const { return static_cast<TestNode*>(links.at(index)); }

    uint8_t value = 0;
    uint16_t schemaRead = 0;
    std::vector<CObject*> links;
    // Only nodes created while this node was loading end up here; nodes that tests build for
    // storing leave it empty.
    std::vector<std::unique_ptr<CObject>> owned;
};
const CRuntimeClass TestNode::runtimeClass("CTestNode", 1, CRuntimeClass::Create<TestNode>,
                                           &CObject::runtimeClass);

// A second node class, versionable, for classes met after many objects.
class TestOtherNode : public TestNode {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
};
// The class derives from TestNode and reuses its Serialize, but has its own name and the
// versionable schema 3.
const CRuntimeClass TestOtherNode::runtimeClass("CTestOtherNode", VERSIONABLE_SCHEMA | 3,
                                                CRuntimeClass::Create<TestOtherNode>,
                                                &TestNode::runtimeClass);

// Owns the objects of a CObArray, as the array's users do.
class OwnedArray {
public:
    explicit OwnedArray(const CRuntimeClass* elementClass) : array(elementClass) {}
    // Deletes every element the array holds once loading has filled it. Copying is deleted so that
    // no element is freed twice.
    ~OwnedArray() {
        for (int i = 0; i < array.GetSize(); ++i) {
            delete array[i];
        }
    }
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;
    CObArray array;
};

// Only english and note are set; second and fourth stay empty.
std::unique_ptr<TestCollect> Collect(const char* english, const char* note) {
    auto record = std::make_unique<TestCollect>();
    record->english = english;
    record->note = note;
    return record;
}

// These are the stored bytes of the two records built in
// TheClassIsWrittenInFullOnceThenByItsIndex: "hello"/"hi!" and "go"/"". The same string is also
// cut at every length in the truncation test.
const std::string kTwoRecords = Bytes("02 00 ff ff 02 00 08 00 'CCollect' "
                                      "05 'hello' 00 03 'hi!' 00 "
                                      "01 80 02 'go' 00 00 00");

TEST(ArchiveTest, AnEmptyCollectionIsTwoZeroBytes) {
    CArchive archive;
    CObArray array(&TestCollect::runtimeClass);
    array.Serialize(archive);
    EXPECT_EQ(archive.GetStoredBytes(), Bytes("00 00"));

    // The same array object is loaded back from the two bytes it stored and must stay empty.
    CArchive loading(archive.GetStoredBytes());
    array.Serialize(loading);
    EXPECT_TRUE(loading.IsOk());
    EXPECT_TRUE(array.IsEmpty());
}

TEST(ArchiveTest, TheClassIsWrittenInFullOnceThenByItsIndex) {
    const auto first = Collect("hello", "hi!");
    const auto second = Collect("go", "");
    // The stored array only points at records that first and second own, whereas the records in
    // the loaded array belong to OwnedArray.
    CObArray array;
    array.Add(first.get());
    array.Add(second.get());
    CArchive archive;
    array.Serialize(archive);
    EXPECT_EQ(archive.GetStoredBytes(), kTwoRecords);

    OwnedArray loaded(&TestCollect::runtimeClass);
    CArchive loading(kTwoRecords);
    loaded.array.Serialize(loading);
    ASSERT_TRUE(loading.IsOk());
    ASSERT_EQ(loaded.array.GetSize(), 2);
    EXPECT_EQ(static_cast<TestCollect*>(loaded.array[0])->note, CString("hi!"));
    EXPECT_EQ(static_cast<TestCollect*>(loaded.array[1])->english, CString("go"));
    // A remainder of zero shows that loading consumed the whole golden string.
    EXPECT_EQ(loading.GetRemaining(), 0u);
}

TEST(ArchiveTest, HistoryListLayout) {
    std::vector<std::unique_ptr<TestHistory>> histories(3);
    const char* const names[] = {"Reading", "\xD4\xC4\xB6\xC1", "Work"}; // 阅读
    CObArray array;
    for (size_t i = 0; i < histories.size(); ++i) {
        histories[i] = std::make_unique<TestHistory>();
        histories[i]->name = names[i];
        histories[i]->used = 1;
        // Only the record at index 1 is marked default, and only the last record gets a
        // description.
        histories[i]->isDefault = i == 1 ? 1 : 0;
        array.Add(histories[i].get());
    }
    histories[2]->description = "d";
    CArchive archive;
    array.Serialize(archive);
    EXPECT_EQ(archive.GetStoredBytes(),
              Bytes("03 00 ff ff 02 00 0e 00 'CHistoryRegist' 07 'Reading' 00 01 00 "
                    "01 80 04 d4 c4 b6 c1 00 01 01 "
                    "01 80 04 'Work' 01 'd' 01 00"));
}

TEST(ArchiveTest, UrlListIsACountAndStrings) {
    CArchive archive;
    archive.WriteCount(2);
    // The second string is a raw char pointer, and the expectation shows it gets the same kind of
    // length prefix as a CString.
    archive << CString("http://a.org/") << "\xCE\xC4"; // 文
    EXPECT_EQ(archive.GetStoredBytes(), Bytes("02 00 0d 'http://a.org/' 02 ce c4"));

    CArchive loading(archive.GetStoredBytes());
    CString first, second;
    EXPECT_EQ(loading.ReadCount(), 2u);
    loading >> first >> second;
    EXPECT_TRUE(loading.IsOk());
    EXPECT_EQ(first, CString("http://a.org/"));
    EXPECT_EQ(second, CString("\xCE\xC4"));
}

TEST(ArchiveTest, StringPrefixesGrowAtTheirThresholds) {
    struct PrefixCase {
        int length;
        std::string prefix;
    };
    // The lengths straddle each prefix threshold (254 and 255, 0xFFFD and 0xFFFE) and go past 16
    // bits with 0x10000. Each case is stored and then loaded back.
    const std::vector<PrefixCase> cases = {
        {0, Bytes("00")},
        {254, Bytes("fe")},
        {255, Bytes("ff ff 00")},
        {0xFFFD, Bytes("ff fd ff")},
        {0xFFFE, Bytes("ff ff ff fe ff 00 00")},
        {0x10000, Bytes("ff ff ff 00 00 01 00")},
    };
    for (const PrefixCase& c : cases) {
        // The text is length copies of 'x', so the expected bytes are the prefix followed by the
        // text itself.
        const CString text(std::string(static_cast<size_t>(c.length), 'x'));
        CArchive archive;
        archive << text;
        EXPECT_EQ(archive.GetStoredBytes(), c.prefix + text.str()) << c.length;

        CArchive loading(archive.GetStoredBytes());
        CString read;
        loading >> read;
        EXPECT_TRUE(loading.IsOk()) << c.length;
        EXPECT_EQ(read, text) << c.length;
    }
}

TEST(ArchiveTest, WideStringsAreReadIntoTheCodePage) {
    struct WideCase {
        std::string bytes;
        std::string expected;
    };
    const std::vector<WideCase> cases = {
        // "A词": 'A' and U+8BCD.
        {Bytes("ff fe ff 02 41 00 cd 8b"), "A\xB4\xCA"},
        // U+0E01 has no place in the code page.
        {Bytes("ff fe ff 01 01 0e"), "?"},
        {Bytes("ff fe ff 00"), ""},
        // The character count in the two-byte form.
        {Bytes("ff fe ff ff 02 00 41 00 42 00"), "AB"},
    };
    // Each wide string must be converted on reading and must consume all of its bytes.
    for (const WideCase& c : cases) {
        CArchive loading(c.bytes);
        CString read;
        loading >> read;
        EXPECT_TRUE(loading.IsOk());
        EXPECT_EQ(read.str(), c.expected);
        EXPECT_EQ(loading.GetRemaining(), 0u);
    }
}

TEST(ArchiveTest, CountsEscapeToThirtyTwoBits) {
    struct CountCase {
        uint32_t count;
        std::string bytes;
    };
    const std::vector<CountCase> cases = {
        {0, Bytes("00 00")},
        {0xFFFE, Bytes("fe ff")},
        {0xFFFF, Bytes("ff ff ff ff 00 00")},
        {0x12345678, Bytes("ff ff 78 56 34 12")},
    };
    // Each count is written, compared with its expected bytes, and then read back with
    // ReadCount(0).
    for (const CountCase& c : cases) {
        CArchive archive;
        archive.WriteCount(c.count);
        EXPECT_EQ(archive.GetStoredBytes(), c.bytes);
        CArchive loading(c.bytes);
        EXPECT_EQ(loading.ReadCount(0), c.count);
        EXPECT_TRUE(loading.IsOk());
    }
}

TEST(ArchiveTest, NullObjectsAndReferencesToEarlierObjects) {
    TestNode root;
    TestNode child;
    root.value = 1;
    child.value = 2;
    // The links cover a new object, a null, the node itself and a repeat, and child links back to
    // root. Loading therefore has to resolve references to objects whose Serialize is still
    // running.
    root.links = {&child, nullptr, &root, &child};
    child.links = {&root};
    CArchive archive;
    archive.WriteObject(&root);
    // Index 1 is the class, 2 the root and 3 the child.
    EXPECT_EQ(archive.GetStoredBytes(), Bytes("ff ff 01 00 09 00 'CTestNode' 01 04 00 "
                                              "01 80 02 01 00 02 00 "
                                              "00 00 02 00 03 00"));

    CArchive loading(archive.GetStoredBytes());
    // The loaded root belongs to loaded.created, and the loaded child belongs to the root's owned
    // vector.
    CArchive::LoadedObject loaded = loading.ReadObject(&TestNode::runtimeClass);
    ASSERT_TRUE(loading.IsOk());
    ASSERT_NE(loaded.created, nullptr);
    const auto* readRoot = static_cast<TestNode*>(loaded.object);
    ASSERT_EQ(readRoot->links.size(), 4u);
    const TestNode* readChild = readRoot->Link(0);
    EXPECT_EQ(readChild->value, 2);
    EXPECT_EQ(readRoot->Link(1), nullptr);
    EXPECT_EQ(readRoot->Link(2), readRoot);
    EXPECT_EQ(readRoot->Link(3), readChild);
    EXPECT_EQ(readChild->Link(0), readRoot);
}

TEST(ArchiveTest, IndexesOf0x7FFFAndAboveUseTheThirtyTwoBitTag) {
    // Index 1 is the node class, 2 the root, 3.. its leaves; the leaf at index 0x7FFF is the
    // 0x7FFD-th. The other class then gets index 0x8000 and its first object 0x8001.
    TestNode root;
    // The leaves have no links, so each one adds little to the stream; only the end of the stream
    // is compared below.
    std::vector<TestNode> leaves(0x7FFD);
    for (TestNode& leaf : leaves) {
        root.links.push_back(&leaf);
    }
    TestOtherNode other1;
    TestOtherNode other2;
    root.links.push_back(&leaves.back());  // index 0x7FFF, written again
    root.links.push_back(&leaves.front()); // index 3, written again
    root.links.push_back(&other1);
    root.links.push_back(&other2);
    CArchive archive;
    archive.WriteObject(&root);
    const std::string& bytes = archive.GetStoredBytes();
    const std::string tail = Bytes("ff 7f ff 7f 00 00 "
                                   "03 00 "
                                   "ff ff 03 00 0e 00 'CTestOtherNode' 00 00 00 "
                                   "ff 7f 00 80 00 80 00 00 00");
    ASSERT_GT(bytes.size(), tail.size());
    // Only the tail is compared: the two repeated references, then the new class and its objects
    // beyond the large index.
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    CArchive loading(bytes);
    // No expected class is passed; the root's class comes from the stream.
    CArchive::LoadedObject loaded = loading.ReadObject();
    ASSERT_TRUE(loading.IsOk());
    const auto* readRoot = static_cast<TestNode*>(loaded.object);
    ASSERT_EQ(readRoot->links.size(), 0x7FFDu + 4);
    // The two repeats must resolve to the same leaves as their first occurrences, while other1 and
    // other2 must stay distinct objects of the other class.
    EXPECT_EQ(readRoot->Link(0x7FFD), readRoot->Link(0x7FFC));
    EXPECT_EQ(readRoot->Link(0x7FFE), readRoot->Link(0));
    EXPECT_EQ(readRoot->Link(0x7FFF)->GetRuntimeClass(), &TestOtherNode::runtimeClass);
    EXPECT_EQ(readRoot->Link(0x8000)->GetRuntimeClass(), &TestOtherNode::runtimeClass);
    EXPECT_NE(readRoot->Link(0x7FFF), readRoot->Link(0x8000));
}

TEST(ArchiveTest, VersionableClassesAcceptAnySchema) {
    // A collection record written with schema 7.
    OwnedArray loaded(&TestCollect::runtimeClass);
    // A collection record with a schema other than its class's 2 still loads, because the class is
    // versionable.
    CArchive loading(Bytes("01 00 ff ff 07 00 08 00 'CCollect' 01 'e' 00 00 00"));
    loaded.array.Serialize(loading);
    EXPECT_TRUE(loading.IsOk());
    EXPECT_EQ(loaded.array.GetSize(), 1);

    // The class is registered with schema 3, but the node must report the stream's 7 through
    // GetObjectSchema.
    CArchive other(Bytes("ff ff 07 00 0e 00 'CTestOtherNode' 05 00 00"));
    CArchive::LoadedObject node = other.ReadObject();
    ASSERT_TRUE(other.IsOk());
    EXPECT_EQ(static_cast<TestNode*>(node.object)->schemaRead, 7);
}

TEST(ArchiveTest, EveryCutOfAValidFileIsDamageAndKeepsTheCompleteRecords) {
    // Every prefix shorter than the full file must fail, and any record finished before the cut
    // must stay in the array.
    for (size_t size = 0; size < kTwoRecords.size(); ++size) {
        OwnedArray loaded(&TestCollect::runtimeClass);
        CArchive loading(kTwoRecords.substr(0, size));
        loaded.array.Serialize(loading);
        EXPECT_FALSE(loading.IsOk()) << size;
        // The first record ends after 28 bytes.
        EXPECT_EQ(loaded.array.GetSize(), size < 28 ? 0 : 1) << size;
    }
}

TEST(ArchiveTest, DamagedInputsAreRefused) {
    struct DamageCase {
        const char* what;
        std::string bytes;
        Error error;
        int kept = 0; // records read completely before the damage
    };
    // These are notation fragments joined before Bytes converts them, so a case can place its
    // damage after one complete record.
    const std::string collectClass = "ff ff 02 00 08 00 'CCollect' ";
    const std::string emptyRecord = "00 00 00 00 ";
    const std::vector<DamageCase> cases = {
        {"truncated count", Bytes("01"), Error::Truncated},
        {"huge count", Bytes("ff ff ff ff ff ff 00 00"), Error::BadLength},
        {"count above the bytes", Bytes("05 00 00 00 00 00 00 00"), Error::BadLength},
        {"foreign class", Bytes("01 00 ff ff 02 00 08 00 'CForeign' 00 00 00 00"), Error::BadClass},
        {"class of another kind", Bytes("01 00 ff ff 01 00 09 00 'CTestNode' 00 00 00"),
         Error::BadClass},
        {"class that cannot be created", Bytes("01 00 ff ff ff ff 07 00 'CObject'"),
         Error::BadClass},
        {"class name of 64 bytes", Bytes("01 00 ff ff 02 00 40 00") + std::string(64, 'C'),
         Error::BadClass},
        {"string longer than the file", Bytes("01 00 " + collectClass + "ff ff ff ff ff ff 7f"),
         Error::BadLength},
        {"64-bit string length",
         Bytes("01 00 " + collectClass + "ff ff ff ff ff ff ff 00 00 00 00 00 00 00 00"),
         Error::BadLength},
        {"wide string longer than the file", Bytes("01 00 " + collectClass + "ff fe ff 03 41 00"),
         Error::BadLength},
        {"null element", Bytes("01 00 00 00"), Error::BadObject},
        {"element read before", Bytes("02 00 " + collectClass + emptyRecord + "02 00"),
         Error::BadObject, 1},
        {"reference to nothing", Bytes("02 00 " + collectClass + emptyRecord + "05 00"),
         Error::BadIndex, 1},
        {"object reference to a class", Bytes("02 00 " + collectClass + emptyRecord + "01 00"),
         Error::BadIndex, 1},
        {"class reference to an object", Bytes("02 00 " + collectClass + emptyRecord + "02 80"),
         Error::BadIndex, 1},
        {"class reference to index 0", Bytes("01 00 00 80"), Error::BadIndex},
        {"class reference before any class", Bytes("01 00 01 80"), Error::BadIndex},
        {"large class reference to nothing", Bytes("01 00 ff 7f 09 00 00 80"), Error::BadIndex},
    };
    for (const DamageCase& c : cases) {
        // Each case loads into a fresh OwnedArray, which frees the records kept before the damage.
        OwnedArray loaded(&TestCollect::runtimeClass);
        CArchive loading(c.bytes);
        loaded.array.Serialize(loading);
        EXPECT_EQ(loading.GetError(), c.error) << c.what;
        EXPECT_EQ(loaded.array.GetSize(), c.kept) << c.what;
    }
}

TEST(ArchiveTest, ANonVersionableClassRefusesAnotherSchema) {
    // TestNode has schema 1 without the versionable flag, so another schema in the stream is
    // refused and no object is returned.
    CArchive loading(Bytes("ff ff 02 00 09 00 'CTestNode' 00 00 00"));
    EXPECT_EQ(loading.ReadObject().object, nullptr);
    EXPECT_EQ(loading.GetError(), Error::BadSchema);
}

TEST(ArchiveTest, NestingDeeperThanTheLimitIsDamage) {
    // Each node holds one new node: value, count 1, then the next node's tag.
    auto nested = [](int depth) {
        // Builds depth nodes, each holding the next one. Loading must accept kMaxObjectDepth
        // levels and fail with TooDeep at one level more.
        std::string bytes = Bytes("ff ff 01 00 09 00 'CTestNode'");
        for (int level = 1; level < depth; ++level) {
            bytes += Bytes("00 01 00 01 80");
        }
        return bytes + Bytes("00 00 00");
    };
    CArchive deepest(nested(CArchive::kMaxObjectDepth));
    EXPECT_NE(deepest.ReadObject().object, nullptr);
    EXPECT_TRUE(deepest.IsOk());

    CArchive tooDeep(nested(CArchive::kMaxObjectDepth + 1));
    EXPECT_EQ(tooDeep.ReadObject().object, nullptr);
    EXPECT_EQ(tooDeep.GetError(), Error::TooDeep);
}

TEST(ArchiveTest, AfterAFailureEveryReadYieldsNothing) {
    CArchive loading(Bytes("05 'ab'"));
    CString text = "kept?";
    uint32_t number = 7;
    // Once the string read fails, the later read also yields nothing: text loses its old value and
    // number becomes 0.
    loading >> text >> number;
    EXPECT_EQ(loading.GetError(), Error::BadLength);
    EXPECT_EQ(loading.GetErrorOffset(), 1u);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(number, 0u);

    CArchive storing;
    // Reading from an archive made for storing is a WrongMode error.
    storing >> number;
    EXPECT_EQ(storing.GetError(), Error::WrongMode);

    // Writing an object into a loading archive must not load into the object.
    TestCollect record;
    record.english = "keep";
    CArchive wrongWay(Bytes("01 'x' 00 00 00"));
    wrongWay.WriteObject(&record);
    EXPECT_EQ(wrongWay.GetError(), Error::WrongMode);
    EXPECT_EQ(record.english, CString("keep"));
}

TEST(ObArrayTest, EditsLikeAPointerArray) {
    TestCollect a, b, c;
    CObArray array;
    // Add returns the index of the new element.
    EXPECT_EQ(array.Add(&a), 0);
    EXPECT_EQ(array.Add(&c), 1);
    array.InsertAt(1, &b);
    EXPECT_EQ(array[1], &b);
    // GetAt past the end returns nullptr rather than failing.
    EXPECT_EQ(array.GetAt(3), nullptr);
    // Removes a and b, which leaves c at index 0.
    array.RemoveAt(0, 2);
    ASSERT_EQ(array.GetSize(), 1);
    EXPECT_EQ(array[0], &c);
    // SetAt past the end is ignored, so the size stays 1.
    array.SetAt(5, &a);
    EXPECT_EQ(array.GetSize(), 1);
}

TEST(RuntimeClassTest, ClassesAreFoundByNameAndKnowTheirBases) {
    EXPECT_EQ(CRuntimeClass::FromName("CCollect"), &TestCollect::runtimeClass);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(CRuntimeClass::FromName("ccollect"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), nullptr); // not creatable, not registered
    TestOtherNode node;
    // IsKindOf follows the base chain from TestOtherNode to TestNode to CObject.
    EXPECT_TRUE(node.IsKindOf(&TestNode::runtimeClass));
    EXPECT_TRUE(node.IsKindOf(&CObject::runtimeClass));
    EXPECT_FALSE(node.IsKindOf(&TestCollect::runtimeClass));
    {
        // A class created in a scope can be found by name only while it exists; after the scope
        // ends, lookup returns nullptr.
        const CRuntimeClass scoped("CScopedClass", 1, CRuntimeClass::Create<TestNode>,
                                   &CObject::runtimeClass);
        EXPECT_EQ(CRuntimeClass::FromName("CScopedClass"), &scoped);
    }
    EXPECT_EQ(CRuntimeClass::FromName("CScopedClass"), nullptr);
}

} // namespace
