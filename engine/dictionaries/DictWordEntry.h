#pragma once

#include "platform/base/archive/Object.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// The three records are registered run-time classes (schema 2, versionable) that archives could
// create by name; none of them stores anything when serialized.

// One stored dictionary entry: the headword and the explanation in stored form (the field coding
// of the explanation module, or plain text), exactly as they come out of a dictionary file.
class CDictWordEntry : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

    // Copies word and explanation from another entry (the dictionary browser keeps an edited
    // entry this way).
    void CopyFrom(const CDictWordEntry& other) {
        m_strWord = other.m_strWord;
        m_strExplanation = other.m_strExplanation;
    }

    CString m_strWord;
    CString m_strExplanation;
};

// One look-up hit in the form shown to the user.
class CDictResultEntry : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

    CString m_strWord;        // the headword as the dictionary spells it
    CString m_strExplanation; // rendered by CDictManager::ParseExplanation
    CString m_strPhonetic;    // from the entry's phonetic field; empty when it has none
};

// Look-up hits handed to a caller, who owns them.
using CDictResultArray = std::vector<std::unique_ptr<CDictResultEntry>>;

// One node of the in-memory search tree that a system dictionary builds over the top levels of
// its sorted file index; also a scratch record of the four entry fields of a found entry.
//
// Invariants of a tree node: m_nRangeLow <= m_nPosition <= m_nRangeHigh, and m_nPosition is
// (m_nRangeLow + m_nRangeHigh) / 2 rounded toward zero. A node does not own its children: the
// dictionary's node list holds and deletes every node.
class CDictWordIndex : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }

    CString m_strWord;                 // headword of the index entry
    std::uint32_t m_nRecordOffset = 0; // file offset of the record (headword, explanation)
    std::uint16_t m_nExplanationLength = 0;
    std::uint16_t m_nWordLength = 0;    // the explanation starts at record offset + this
    std::int32_t m_nPosition = 0;       // ordinal in the sorted index, 0-based
    std::int32_t m_nRangeHigh = 0;      // highest ordinal covered by this subtree
    std::int32_t m_nRangeLow = 0;       // lowest ordinal covered by this subtree
    CDictWordIndex* m_pLeft = nullptr;  // ordinals m_nRangeLow .. m_nPosition - 1
    CDictWordIndex* m_pRight = nullptr; // ordinals m_nPosition + 1 .. m_nRangeHigh
};
