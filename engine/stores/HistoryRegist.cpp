#include "engine/stores/HistoryRegist.h"

#include "engine/stores/LittleEndian.h"
#include "platform/base/Archive.h"

#include <utility>

namespace {

// The two counts that follow a word's bytes in the data file: u32 total, u32 files.
constexpr int kCountsSize = 8;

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
                          CDictManager* manager) {
    SetManager(manager);
    m_strIndexPath = indexPath;
    m_strDataPath = dataPath;
    m_dataFile.SetPath(dataPath);
    m_index.SetPath(indexPath);
}

bool CHistoryRegist::OpenFiles() {
    return OpenIndexedFiles(DataAccess::OpenOrCreate);
}

bool CHistoryRegist::Clear() {
    if (!HoldsLock()) {
        return false;
    }
    MarkChanged();
    m_index.ForgetKeyTexts();
    return m_dataFile.SetLength(0) && m_index.Reset();
}

bool CHistoryRegist::AddCounts(const CString& word, std::uint32_t totalDelta,
                               std::uint32_t filesDelta) {
    if (!HoldsLock() || word.IsEmpty()) {
        return false;
    }
    platform::RandomAccessFile& file = m_dataFile.File();
    unsigned char counts[kCountsSize];
    FileBTreeKey key;
    bool ok = false;
    if (m_index.Find(word.GetString(), key)) {
        const uint64_t at = uint64_t{key.offset} + key.length;
        ok = file.ReadAt(at, counts, kCountsSize).IsOk();
        if (ok) {
            LittleEndian::PutU32(counts, LittleEndian::GetU32(counts) + totalDelta);
            LittleEndian::PutU32(counts + 4, LittleEndian::GetU32(counts + 4) + filesDelta);
            MarkChanged();
            ok = file.WriteAt(at, counts, kCountsSize).IsOk();
        }
    } else {
        std::string record = word.str();
        LittleEndian::PutU32(counts, totalDelta);
        LittleEndian::PutU32(counts + 4, filesDelta);
        record.append(reinterpret_cast<const char*>(counts), kCountsSize);
        key.length = static_cast<uint32_t>(word.GetLength());
        MarkChanged();
        // The record is in the file before the index points at it.
        ok = m_dataFile.Append(record.data(), record.size(), key.offset);
        if (ok) {
            m_dataFile.RememberKeyText(key, word.GetString());
            ok = m_index.Insert(key, word.GetString());
        }
    }
    return ok;
}

bool CHistoryRegist::GetCounts(const CString& word, std::uint32_t& total, std::uint32_t& files) {
    if (!HoldsLock()) {
        return false;
    }
    FileBTreeKey key;
    unsigned char counts[kCountsSize];
    if (!m_index.Find(word.GetString(), key) ||
        !m_dataFile.File().ReadAt(uint64_t{key.offset} + key.length, counts, kCountsSize).IsOk()) {
        return false;
    }
    total += LittleEndian::GetU32(counts);
    files += LittleEndian::GetU32(counts + 4);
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
    platform::RandomAccessFile& file = collection->dataFile->File();
    std::string record(static_cast<size_t>(entry.length) + kCountsSize, '\0');
    if (!file.ReadAt(entry.offset, record.data(), record.size()).IsOk()) {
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
    bool ok = Lock();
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
