/*
 * Checks the runtime-class registry of the dictionary and word record types: each listed name
 * resolves to a class with schema 2 that is versionable and creates an object of that same class.
 * It also checks the default fields of a created CWordEntryEx, that CopyFrom overwrites word and
 * explanation, and the byte layout in which CSpecialBaseWordEntry serializes its two strings.
 */
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordEntry.h"
#include "platform/base/archive/Archive.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(RecordClassTest, RecordsAreCreatedEmptyByTheirRegisteredNames) {
    // Constructing each class once makes sure its registration is linked in.
    const CDictWordEntry wordEntry;
    const CDictResultEntry resultEntry;
    const CDictWordIndex wordIndex;
    const CWordEntryEx wordEntryEx;
    const CSpecialBaseWordEntry specialEntry;
    for (const char* name : {"CDictWordEntry", "CDictResultEntry", "CDictWordIndex", "CWordEntry",
                             "CWordEntryEx", "CSpecialBaseWordEntry"}) {
        SCOPED_TRACE(name);
        const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
        ASSERT_NE(runtimeClass, nullptr);
        EXPECT_EQ(runtimeClass->GetSchema(), 2);
        EXPECT_TRUE(runtimeClass->IsVersionable());
        std::unique_ptr<CObject> created = runtimeClass->CreateObject();
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->GetRuntimeClass(), runtimeClass);
    }
    // CreateObject gives a default-constructed entry: empty word, count 1, group index -1 and no
    // group.
    auto created = CRuntimeClass::FromName("CWordEntryEx")->CreateObject();
    const auto& entry = dynamic_cast<const CWordEntryEx&>(*created);
    EXPECT_TRUE(entry.m_strWord.IsEmpty());
    EXPECT_EQ(entry.m_nCount, 1);
    EXPECT_EQ(entry.m_nGroupIndex, -1);
    EXPECT_EQ(entry.m_pGroup, nullptr);
    EXPECT_TRUE(entry.IsKindOf(&CWordEntry::runtimeClass));
}

TEST(RecordClassTest, CopyFromTakesWordAndExplanation) {
    CDictWordEntry target;
    target.m_strWord = "old";
    target.m_strExplanation = "text";
    // Copying from a default entry clears both fields, so CopyFrom assigns empty values too
    // instead of keeping the old ones.
    target.CopyFrom(CDictWordEntry());
    EXPECT_TRUE(target.m_strWord.IsEmpty());
    EXPECT_TRUE(target.m_strExplanation.IsEmpty());
}

TEST(RecordClassTest, IrregularEntriesArchiveWordThenBaseForms) {
    CSpecialBaseWordEntry entry;
    entry.m_strWord = "went";
    entry.m_strBaseForms = "go";
    CArchive store;
    entry.Serialize(store);
    // Each string is stored as a one-byte length followed by its bytes: 4 and "went", then 2 and
    // "go", 8 bytes in all.
    EXPECT_EQ(store.GetStoredBytes(), std::string("\x04went\x02go", 8));

    // Loading reads the same layout back into a fresh entry, and IsOk confirms the archive read it
    // without error.
    CArchive load(store.GetStoredBytes());
    CSpecialBaseWordEntry loaded;
    loaded.Serialize(load);
    ASSERT_TRUE(load.IsOk());
    EXPECT_EQ(loaded.m_strWord, "went");
    EXPECT_EQ(loaded.m_strBaseForms, "go");
}

} // namespace
