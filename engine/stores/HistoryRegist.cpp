#include "engine/stores/HistoryRegist.h"

#include "engine/stores/LittleEndian.h"
#include "platform/base/archive/Archive.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

// The two counts that follow a word's bytes in the data file: u32 total, u32 files.
constexpr int kCountsSize = 8;
// The longest word the bytes of a data file are searched for when its index is made anew.
constexpr std::uint64_t kMaxScannedWord = 1024;
// Bytes below this are no bytes of a word.
constexpr unsigned char kFirstWordByte = 0x20;

std::uint64_t HistoryRecordEnd(std::string_view data, std::uint64_t offset,
                               std::uint32_t keyLength) {
    const std::uint64_t end = offset + keyLength + kCountsSize;
    return end <= data.size() ? end : 0;
}

// A word holds no control byte, and the first of its two counts (total) is below 2^24, so its
// last byte is one: the word ends at most three bytes before the first byte below 0x20. Of the
// ends that give counts with 1 <= files <= total and a next record that may begin with a word
// (or the end of the file), the latest.
std::uint32_t HistoryKeyLengthAt(std::string_view data, std::uint64_t offset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::uint64_t limit = std::min<std::uint64_t>(data.size(), offset + kMaxScannedWord);
    std::uint64_t run = offset;
    while (run < limit && bytes[run] >= kFirstWordByte) {
        ++run;
    }
    for (std::uint64_t end = run; end > offset && end + 3 >= run; --end) {
        const std::uint64_t next = end + kCountsSize;
        if (next > data.size()) {
            continue;
        }
        const std::uint32_t total = LittleEndian::GetU32(bytes + end);
        const std::uint32_t files = LittleEndian::GetU32(bytes + end + 4);
        if (files >= 1 && files <= total &&
            (next == data.size() || bytes[next] >= kFirstWordByte)) {
            return static_cast<std::uint32_t>(end - offset);
        }
    }
    return 0;
}

// The word's bytes run on into what was read as its counts, and the counts of the longest
// reading would lie past the end of the file: a record cut inside its counts reads as a shorter
// word that fits the file exactly.
bool HistoryRecordMayBeCut(std::string_view data, const FileBTreeKey& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::uint64_t wordEnd = std::uint64_t{record.offset} + record.length;
    const std::uint64_t limit =
        std::min<std::uint64_t>(data.size(), std::uint64_t{record.offset} + kMaxScannedWord);
    std::uint64_t run = wordEnd;
    while (run < limit && bytes[run] >= kFirstWordByte) {
        ++run;
    }
    return run > wordEnd && run + kCountsSize > data.size();
}

constexpr RecordLayout kHistoryRecords{0, HistoryRecordEnd, HistoryKeyLengthAt,
                                       HistoryRecordMayBeCut};

} // namespace

const CRuntimeClass CHistoryWordEntry::runtimeClass("CHistoryWordEntry", VERSIONABLE_SCHEMA | 2,
                                                    CRuntimeClass::Create<CHistoryWordEntry>,
                                                    &CObject::runtimeClass);
const CRuntimeClass CHistoryFile::runtimeClass("CHistoryFile", VERSIONABLE_SCHEMA | 2,
                                               CRuntimeClass::Create<CHistoryFile>,
                                               &CObject::runtimeClass);
const CRuntimeClass CHistoryRegist::runtimeClass("CHistoryRegist", VERSIONABLE_SCHEMA | 2,
                                                 CRuntimeClass::Create<CHistoryRegist>,
                                                 &CObject::runtimeClass);

void CHistoryWordEntry::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_strWord << m_nTotal << m_nFiles;
    } else {
        archive >> m_strWord >> m_nTotal >> m_nFiles;
    }
}

void CHistoryFile::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_nValue << m_strText;
    } else {
        archive >> m_nValue >> m_strText;
    }
}

CHistoryRegist::CHistoryRegist() : CIndexedStore(Kind::History) {}

void CHistoryRegist::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_strName << m_strDescription << static_cast<uint8_t>(m_bUsed ? 1 : 0)
                << static_cast<uint8_t>(m_bDefault ? 1 : 0);
        return;
    }
    uint8_t used = 0;
    uint8_t isDefault = 0;
    archive >> m_strName >> m_strDescription >> used >> isDefault;
    m_bUsed = used != 0 ? 1 : 0;
    m_bDefault = isDefault != 0 ? 1 : 0;
}

void CHistoryRegist::Open(const CString& indexPath, const CString& dataPath,
                          const EngineContext* context) {
    SetContext(context);
    m_strIndexPath = indexPath;
    m_strDataPath = dataPath;
    m_dataFile.SetPath(dataPath);
    m_index.SetPath(indexPath);
}

bool CHistoryRegist::OpenFiles() {
    return OpenIndexedFiles(DataAccess::OpenOrCreate);
}

const RecordLayout* CHistoryRegist::Records() const {
    return &kHistoryRecords;
}

void CHistoryRegist::CloseFiles() {
    ForgetRecords();
    CIndexedStore::CloseFiles();
}

void CHistoryRegist::ForgetRecords() {
    m_waiting.clear();
    m_known.Clear();
    m_counts.clear();
}

bool CHistoryRegist::HandOverKeptWrites() {
    std::sort(m_waiting.begin(), m_waiting.end());
    // Counts close to one another go as one write over the bytes between them, read first: one
    // patch of the data file instead of one for each count.
    for (auto first = m_waiting.begin(); first != m_waiting.end();) {
        auto last = std::next(first);
        std::uint64_t end = first->first + kCountsSize;
        while (last != m_waiting.end() && last->first - end <= CStoreDataFile::kPatchJoinGap) {
            end = last->first + kCountsSize;
            ++last;
        }
        const std::uint64_t start = first->first;
        m_span.resize(static_cast<std::size_t>(end - start));
        if (!m_dataFile.ReadAt(start, m_span.data(), m_span.size())) {
            return false;
        }
        for (; first != last; ++first) {
            auto* bytes = reinterpret_cast<unsigned char*>(m_span.data() + (first->first - start));
            LittleEndian::PutU32(bytes, first->second->total);
            LittleEndian::PutU32(bytes + 4, first->second->files);
        }
        if (!m_dataFile.WriteAt(start, m_span.data(), m_span.size())) {
            return false;
        }
    }
    for (auto& waiting : m_waiting) {
        waiting.second->waiting = false;
    }
    m_waiting.clear();
    return true;
}

bool CHistoryRegist::Clear() {
    if (!HoldsLock()) {
        return false;
    }
    MarkChanged();
    // Offsets are used again from 0 on: what was kept for them is gone.
    ForgetRecords();
    m_index.ForgetKeyTexts();
    return m_dataFile.SetLength(0) && m_index.Reset();
}

KnownWords::Word* CHistoryRegist::FindWord(std::string_view word, std::uint64_t hash,
                                           bool& unreadable) {
    unreadable = false;
    if (KnownWords::Word* known = m_known.Find(word, hash)) {
        return known;
    }
    FileBTreeKey key;
    if (!m_index.Find(std::string(word).c_str(), key)) {
        return nullptr;
    }
    // Another spelling of a known record shares its counts.
    if (const auto kept = m_counts.find(key.offset); kept != m_counts.end()) {
        return m_known.Add(word, hash, key, kept->second, {});
    }
    unsigned char bytes[kCountsSize];
    if (!m_dataFile.ReadAt(uint64_t{key.offset} + key.length, bytes, kCountsSize)) {
        unreadable = true;
        return nullptr;
    }
    KnownWords::Word* known = m_known.Add(
        word, hash, key, nullptr, {LittleEndian::GetU32(bytes), LittleEndian::GetU32(bytes + 4)});
    m_counts.emplace(key.offset, known->counts);
    return known;
}

bool CHistoryRegist::AddCounts(const CString& word, std::uint32_t totalDelta,
                               std::uint32_t filesDelta) {
    return HoldsLock() && !word.IsEmpty() &&
           AddCountsOf(word.view(), KnownWords::Hash(word.view()), totalDelta, filesDelta);
}

bool CHistoryRegist::AddWordCounts(const std::vector<HistoryWordCount>& words) {
    if (!HoldsLock()) {
        return false;
    }
    // The hash table's slot of a word some words ahead, then its entry a few words ahead: the
    // cache misses of neighbouring words overlap instead of following one another.
    constexpr std::size_t kSlotAhead = 8;
    constexpr std::size_t kWordAhead = 4;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i + kSlotAhead < words.size()) {
            m_known.PrefetchSlot(words[i + kSlotAhead].hash);
        }
        if (i + kWordAhead < words.size()) {
            m_known.PrefetchWord(words[i + kWordAhead].hash);
        }
        const HistoryWordCount& count = words[i];
        if (count.word.empty() || !AddCountsOf(count.word, count.hash, count.total, 1)) {
            return false;
        }
    }
    return true;
}

bool CHistoryRegist::AddCountsOf(std::string_view word, std::uint64_t hash,
                                 std::uint32_t totalDelta, std::uint32_t filesDelta) {
    bool unreadable = false;
    if (KnownWords::Word* known = FindWord(word, hash, unreadable)) {
        Counts& counts = *known->counts;
        counts.total += totalDelta;
        counts.files += filesDelta;
        MarkChanged();
        // The counts go to the data file with the others when the writes go out.
        if (!counts.waiting) {
            counts.waiting = true;
            m_waiting.emplace_back(uint64_t{known->key.offset} + known->key.length, &counts);
        }
        return true;
    }
    if (unreadable) {
        return false;
    }
    unsigned char bytes[kCountsSize];
    std::string record(word);
    LittleEndian::PutU32(bytes, totalDelta);
    LittleEndian::PutU32(bytes + 4, filesDelta);
    record.append(reinterpret_cast<const char*>(bytes), kCountsSize);
    FileBTreeKey key;
    key.length = static_cast<uint32_t>(word.size());
    MarkChanged();
    // The record is in the file before the index points at it.
    if (!m_dataFile.Append(record.data(), record.size(), key.offset)) {
        return false;
    }
    record.resize(word.size());
    if (!m_index.Insert(key, record.c_str())) {
        return false;
    }
    KnownWords::Word* known = m_known.Add(word, hash, key, nullptr, {totalDelta, filesDelta});
    m_counts.emplace(key.offset, known->counts);
    return true;
}

bool CHistoryRegist::GetCounts(const CString& word, std::uint32_t& total, std::uint32_t& files) {
    if (!HoldsLock()) {
        return false;
    }
    bool unreadable = false;
    const KnownWords::Word* known =
        FindWord(word.view(), KnownWords::Hash(word.view()), unreadable);
    if (!known) {
        return false;
    }
    total += known->counts->total;
    files += known->counts->files;
    return true;
}

namespace {

// What the enumeration of LoadWords carries between its calls.
struct WordCollection {
    CStoreDataFile* dataFile;
    std::vector<std::unique_ptr<CHistoryWordEntry>> words;
};

} // namespace

bool CHistoryRegist::CollectWord(const FileBTreeKey& entry, int /*depth*/, void* context) {
    auto* collection = static_cast<WordCollection*>(context);
    std::string record(static_cast<size_t>(entry.length) + kCountsSize, '\0');
    if (!collection->dataFile->ReadAt(entry.offset, record.data(), record.size())) {
        return false;
    }
    auto word = std::make_unique<CHistoryWordEntry>();
    const auto* counts = reinterpret_cast<const unsigned char*>(record.data()) + entry.length;
    word->m_strWord = CString(record.data(), static_cast<int>(entry.length));
    word->m_nTotal = LittleEndian::GetU32(counts);
    word->m_nFiles = LittleEndian::GetU32(counts + 4);
    collection->words.push_back(std::move(word));
    return true;
}

bool CHistoryRegist::LoadWords() {
    // The records are read with the counts that wait.
    bool ok = Lock() && HandOverKeptWrites();
    if (ok) {
        WordCollection collection{&m_dataFile, {}};
        ok = m_index.Enumerate(CollectWord, &collection);
        if (ok) {
            m_words = std::move(collection.words);
        }
    }
    static_cast<void>(Unlock());
    return ok;
}
