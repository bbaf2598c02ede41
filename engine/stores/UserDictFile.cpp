#include "engine/stores/UserDictFile.h"

#include "engine/dictionaries/ChineseOrder.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/stores/LittleEndian.h"
#include "engine/stores/PhoneticCodes.h"
#include "engine/stores/StoreHeader.h"
#include "engine/support/EngineContext.h"
#include "engine/words/WordEntry.h"
#include "platform/base/files/FolderListing.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/MultibyteString.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using platform::RandomAccessFile;

namespace {

// The fixed part of a record after its headword: the live mark (4 bytes, only the first counts)
// and the explanation length (u32).
constexpr int kRecordHeadSize = 8;
constexpr unsigned char kLive = 1;
// Bytes read after a record's fixed part in the same read: most explanations fit.
constexpr std::uint64_t kReadAhead = 248;
constexpr unsigned char kDead = 0;
// File names: "<name>.udic" and its index "<name>.udix"; the index path replaces the data
// path's last four characters.
constexpr const char* kDataExtension = ".udic";
constexpr const char* kIndexExtension = ".udix";
constexpr int kReplacedCharacters = 4;
// The longest headword the bytes of a data file are searched for when its index is made anew.
constexpr std::uint64_t kMaxScannedHeadword = 1024;
// Bytes below this are no bytes of a headword.
constexpr unsigned char kFirstHeadwordByte = 0x20;

std::uint64_t UserRecordEnd(std::string_view data, std::uint64_t offset, std::uint32_t keyLength) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::uint64_t head = offset + keyLength;
    if (head + kRecordHeadSize > data.size() || (bytes[head] != kLive && bytes[head] != kDead)) {
        return 0;
    }
    const std::uint64_t end = head + kRecordHeadSize + LittleEndian::GetU32(bytes + head + 4);
    return end <= data.size() ? end : 0;
}

// A headword holds no control byte; the live mark after it is 01 00 00 00, or four zero bytes.
std::uint32_t UserKeyLengthAt(std::string_view data, std::uint64_t offset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::uint64_t limit = std::min<std::uint64_t>(data.size(), offset + kMaxScannedHeadword);
    std::uint64_t end = offset;
    while (end < limit && bytes[end] >= kFirstHeadwordByte) {
        ++end;
    }
    if (end == offset || end + 4 > data.size() || bytes[end + 1] != 0 || bytes[end + 2] != 0 ||
        bytes[end + 3] != 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(end - offset);
}

constexpr RecordLayout kUserRecords{StoreHeader::kSize, UserRecordEnd, UserKeyLengthAt};

// The index beside a data file: "udix" in place of the data path's last four characters, or an
// existing file whose extension differs from that only in letter case.
CString FindIndexPath(const CString& dataPath) {
    const CString stem = dataPath.Left(dataPath.GetLength() - kReplacedCharacters);
    const CString preferred = stem + "udix";
    const int slash = stem.ReverseFind('/');
    const CString folder = slash >= 0 ? stem.Left(slash + 1) : CString("./");
    const CString namePart = stem.Mid(slash + 1);
    std::vector<platform::FolderEntry> entries;
    platform::FolderListingOptions options;
    options.masks = "*.udix";
    static_cast<void>(platform::ListFolder(folder, options, entries));
    for (const platform::FolderEntry& entry : entries) {
        if (entry.name.Left(namePart.GetLength()) == namePart &&
            entry.name.GetLength() == namePart.GetLength() + kReplacedCharacters) {
            if (entry.name.Mid(namePart.GetLength()) == "udix") {
                return preferred;
            }
            return stem + entry.name.Mid(namePart.GetLength());
        }
    }
    return preferred;
}

bool CollectKey(const FileBTreeKey& entry, int /*depth*/, void* context) {
    static_cast<std::vector<FileBTreeKey>*>(context)->push_back(entry);
    return true;
}

// Export mode 1 (the system's import format) and mode 2 (the word-book format).
constexpr int kExportSystemFormat = 1;
constexpr int kExportWordBook = 2;
constexpr int kExportHeadwords = 3;

// A record: the headword, the live mark, the explanation length and the explanation.
std::string EncodeRecord(const CString& word, const CString& explanation) {
    std::string record = word.str();
    unsigned char head[kRecordHeadSize] = {kLive, 0, 0, 0};
    LittleEndian::PutU32(head + 4, static_cast<std::uint32_t>(explanation.GetLength()));
    record.append(reinterpret_cast<const char*>(head), sizeof head);
    record += explanation.str();
    return record;
}

} // namespace

int CompareKeyChinese(const char* keyText, const char* storedText, const CStoreDataFile* dataFile) {
    const EngineContext* context = dataFile->GetContext();
    // Over the bytes as they stand, without a string per step.
    return context ? CChineseOrder::Compare(keyText, storedText, context->chineseOrder.get())
                   : _mbscmp(keyText, storedText);
}

CUserDictFile::CUserDictFile(const EngineContext* context) : CIndexedStore(Kind::Dictionary) {
    m_header.type = kEnglishChinese;
    SetContext(context);
}

void CUserDictFile::SetPaths(const CString& indexPath, const CString& dataPath, std::int32_t type) {
    m_strIndexPath = indexPath;
    m_strDataPath = dataPath;
    m_dataFile.SetPath(dataPath);
    m_index.SetPath(indexPath);
    m_header.type = type;
    if (IsChineseKeyed()) {
        m_dataFile.SetContext(GetContext());
        m_index.SetComparator(CompareKeyChinese);
    } else {
        m_dataFile.SetContext(nullptr);
        m_index.SetCompareMode(CFileBTree::kCompareNoCase);
    }
}

bool CUserDictFile::IsChineseKeyed() const {
    return m_header.type == kChineseEnglish || m_header.type == kBothDirections;
}

bool CUserDictFile::Open(const CString& dataPath) {
    StoreHeader header;
    if (!header.ReadFrom(dataPath)) {
        return false;
    }
    m_header = header;
    SetPaths(FindIndexPath(dataPath), dataPath, header.type);
    return true;
}

bool CUserDictFile::Create(const CString& folder, const CString& name, std::int32_t /*unused*/,
                           std::int32_t type, int major, int minor, std::uint16_t value,
                           const CString& description) {
    if (!platform::IsSafeFileName(name)) {
        return false;
    }
    m_header = StoreHeader();
    m_header.name = name;
    m_header.description = description;
    m_header.major = static_cast<std::uint16_t>(major);
    m_header.minor = static_cast<std::uint16_t>(minor);
    m_header.value = value;
    SetPaths(folder + name + kIndexExtension, folder + name + kDataExtension, type);

    // The files are made under the mutex, so that no other process meets them half made; the
    // lock cannot open them yet (they do not exist).
    ScopedStoreLock lock(*this);
    if (!IsLockedByCallingThread() || !CreateFiles()) {
        return false;
    }
    // Opening writes the empty index; the new dictionary is announced when the lock goes. What
    // cannot be opened or made durable is removed again.
    MarkChanged();
    if (!ReopenFiles() || !FlushFiles()) {
        CloseFiles();
        std::remove(platform::ToDiskPath(m_strIndexPath).c_str());
        std::remove(platform::ToDiskPath(m_strDataPath).c_str());
        return false;
    }
    return lock.Release();
}

bool CUserDictFile::CreateFiles() {
    unsigned char bytes[StoreHeader::kSize];
    m_header.Encode(bytes);
    // Both files are new: an existing dictionary of that name is never overwritten. The header
    // is complete before the index exists, so a scan meanwhile sees a whole header or no file.
    RandomAccessFile data;
    if (!data.Open(m_strDataPath, RandomAccessFile::Mode::CreateExclusive).IsOk()) {
        return false;
    }
    const bool written = data.WriteAt(0, bytes, sizeof bytes).IsOk() && data.Flush().IsOk();
    static_cast<void>(data.Close());
    RandomAccessFile index;
    if (!written || !index.Open(m_strIndexPath, RandomAccessFile::Mode::CreateExclusive).IsOk()) {
        std::remove(platform::ToDiskPath(m_strDataPath).c_str());
        return false;
    }
    static_cast<void>(index.Close());
    return true;
}

bool CUserDictFile::OpenFiles() {
    // A data file that another process deleted is not made again; one without its whole header
    // is not a dictionary.
    return OpenIndexedFiles(DataAccess::Existing, StoreHeader::kSize);
}

const RecordLayout* CUserDictFile::Records() const {
    return &kUserRecords;
}

void CUserDictFile::CloseFiles() {
    m_records.clear();
    CIndexedStore::CloseFiles();
}

bool CUserDictFile::ReadRecord(const FileBTreeKey& key, RecordHead& head, CString* headword,
                               CString* explanation) {
    auto kept = m_records.find(key.offset);
    if (kept == m_records.end() || kept->second.headwordLength != key.length) {
        KeptRecord record;
        if (!ReadRecordFromFile(key, record)) {
            return false;
        }
        kept = m_records.insert_or_assign(key.offset, std::move(record)).first;
    }
    head = kept->second.head;
    if (explanation) {
        *explanation = kept->second.explanation;
    }
    if (headword) {
        const char* text = m_dataFile.KeyText(key);
        if (!text) {
            return false;
        }
        *headword = CString(text, static_cast<int>(key.length));
    }
    return true;
}

bool CUserDictFile::ReadRecordFromFile(const FileBTreeKey& key, KeptRecord& record) {
    // The headword, the fixed part and (mostly) the whole explanation come in one read.
    const uint64_t start = key.offset;
    const uint64_t headEnd = start + key.length + kRecordHeadSize;
    const uint64_t fileLength = m_dataFile.GetLength();
    if (headEnd > fileLength) {
        return false;
    }
    std::string bytes(static_cast<size_t>(std::min(headEnd + kReadAhead, fileLength) - start),
                      '\0');
    if (!m_dataFile.ReadAt(start, bytes.data(), bytes.size())) {
        return false;
    }
    const auto* fixed = reinterpret_cast<const unsigned char*>(bytes.data()) + key.length;
    record.headwordLength = key.length;
    record.head.live = fixed[0] == kLive;
    record.head.explanationLength = LittleEndian::GetU32(fixed + 4);
    // A length is distrusted until the file is known to hold that many bytes.
    if (record.head.explanationLength > fileLength - headEnd) {
        return false;
    }
    const size_t inBuffer = bytes.size() - (key.length + kRecordHeadSize);
    std::string text = bytes.substr(key.length + kRecordHeadSize,
                                    std::min<size_t>(inBuffer, record.head.explanationLength));
    if (text.size() < record.head.explanationLength) {
        const size_t rest = record.head.explanationLength - text.size();
        const size_t have = text.size();
        text.resize(record.head.explanationLength);
        if (!m_dataFile.ReadAt(headEnd + have, text.data() + have, rest)) {
            return false;
        }
    }
    record.explanation = CString(std::move(text));
    if (!m_dataFile.KeyText(key)) {
        m_dataFile.RememberKeyText(key, bytes.data());
    }
    return true;
}

bool CUserDictFile::AppendRecord(const CString& word, const CString& explanation) {
    const std::string record = EncodeRecord(word, explanation);
    MarkChanged();
    // The whole record is in the file (which grows by its size in one write) before the index
    // points at it.
    FileBTreeKey key{0, static_cast<uint32_t>(word.GetLength())};
    if (!m_dataFile.Append(record.data(), record.size(), key.offset)) {
        return false;
    }
    return m_index.Insert(key, word.GetString());
}

bool CUserDictFile::AddRecord(const CString& word, const CString& explanation, bool& existed) {
    existed = false;
    if (!HoldsLock() || word.IsEmpty()) {
        return false;
    }
    FileBTreeKey key;
    if (!m_index.Find(word.GetString(), key)) {
        return AppendRecord(word, explanation);
    }
    RecordHead head;
    if (!ReadRecord(key, head, nullptr, nullptr)) {
        return false;
    }
    if (!head.live) {
        return UpdateRecord(word, explanation);
    }
    existed = true;
    return false;
}

bool CUserDictFile::UpdateRecord(const CString& word, const CString& explanation) {
    if (!HoldsLock() || word.IsEmpty()) {
        return false;
    }
    FileBTreeKey key;
    RecordHead head;
    // In place only when the headword keeps its length and the explanation fits; zero bytes take
    // the place of the rest of a longer old explanation, so that a rebuild of the index, which
    // reads the records from their bytes, does not read its text as the start of the next record.
    if (m_index.Find(word.GetString(), key) &&
        key.length == static_cast<uint32_t>(word.GetLength()) &&
        ReadRecord(key, head, nullptr, nullptr) &&
        head.explanationLength >= static_cast<std::uint32_t>(explanation.GetLength())) {
        std::string record = EncodeRecord(word, explanation);
        record.resize(key.length + kRecordHeadSize + head.explanationLength, '\0');
        MarkChanged();
        m_records.erase(key.offset);
        // The headword written over the key's text is equal to it in the index's order (only its
        // letter case may differ); the kept text takes the new spelling.
        m_dataFile.RememberKeyText(key, word.GetString());
        return m_dataFile.WriteAt(key.offset, record.data(), record.size());
    }
    return AppendRecord(word, explanation);
}

bool CUserDictFile::DeleteWord(const CString& word) {
    if (!HoldsLock()) {
        return false;
    }
    FileBTreeKey key;
    if (!m_index.Find(word.GetString(), key)) {
        return true;
    }
    MarkChanged();
    m_records.erase(key.offset);
    const unsigned char dead = kDead;
    return m_dataFile.WriteAt(uint64_t{key.offset} + key.length, &dead, 1);
}

CString CUserDictFile::GetWordAt(int ordinal) {
    ScopedStoreLock lock(*this);
    FileBTreeKey key;
    if (!lock.IsLocked() || !m_index.GetAt(ordinal, key)) {
        return CString();
    }
    const char* text = m_dataFile.KeyText(key);
    return text ? CString(text, static_cast<int>(key.length)) : CString();
}

int CUserDictFile::GetWordRank(const CString& word) {
    ScopedStoreLock lock(*this);
    if (!lock.IsLocked()) {
        return -1;
    }
    return m_index.GetOrdinal(word.GetString());
}

int CUserDictFile::GetWordCount() {
    ScopedStoreLock lock(*this);
    if (!lock.IsLocked()) {
        return 0;
    }
    return m_index.GetCount();
}

int CUserDictFile::GetWordsAt(int first, int count, std::vector<CString>& words,
                              std::optional<std::uint32_t> waitMs) {
    words.clear();
    ScopedStoreLock lock(*this, waitMs);
    if (!lock.IsLocked()) {
        return -1;
    }
    const int total = m_index.GetCount();
    const int end = first < 0 || count <= 0
                        ? first
                        : static_cast<int>(std::min<long long>(total, 1LL * first + count));
    for (int ordinal = first; ordinal < end; ++ordinal) {
        FileBTreeKey key;
        const char* text = m_index.GetAt(ordinal, key) ? m_dataFile.KeyText(key) : nullptr;
        words.push_back(text ? CString(text, static_cast<int>(key.length)) : CString());
    }
    return total;
}

bool CUserDictFile::Clear() {
    if (!HoldsLock()) {
        return false;
    }
    MarkChanged();
    // Offsets are used again from the header on: what was kept for them is gone.
    m_records.clear();
    m_index.ForgetKeyTexts();
    const unsigned char cleared = 0;
    return m_dataFile.SetLength(StoreHeader::kSize) && m_index.Reset() &&
           m_dataFile.WriteAt(StoreHeader::kCompactMarkOffset, &cleared, 1);
}

bool CUserDictFile::SetCompactFlag(unsigned char mark) {
    if (!HoldsLock()) {
        return false;
    }
    unsigned char stored = 0;
    if (!m_dataFile.ReadAt(StoreHeader::kCompactMarkOffset, &stored, 1)) {
        return false;
    }
    if (stored == mark) {
        return true;
    }
    MarkChanged();
    return m_dataFile.WriteAt(StoreHeader::kCompactMarkOffset, &mark, 1);
}

unsigned char CUserDictFile::NeedsCompact() {
    unsigned char mark = 0;
    if (!HoldsLock() || !m_dataFile.ReadAt(StoreHeader::kCompactMarkOffset, &mark, 1)) {
        return 0;
    }
    return mark;
}

CString CUserDictFile::GetTypeName() const {
    return DictCodec::TypeName(m_header.type) + "(\xD3\xC3\xBB\xA7)"; // (用户)
}

CString CUserDictFile::ConvertPhonetic(const CString& phonetic) {
    const auto& kFrom = kEditablePhoneticCodes;
    const auto& kTo = kWordBookPhoneticCodes;
    std::string converted = phonetic.str();
    for (char& byte : converted) {
        for (size_t i = 0; i + 1 < sizeof kFrom; ++i) {
            if (kFrom[i] == byte) {
                byte = kTo[i];
                break;
            }
        }
    }
    return CString(std::move(converted));
}

bool CUserDictFile::AddWord(const CDictWordEntry& entry, bool& existed) {
    return AddRecord(entry.m_strWord, entry.m_strExplanation, existed);
}

bool CUserDictFile::UpdateWord(const CDictWordEntry& entry) {
    return UpdateRecord(entry.m_strWord, entry.m_strExplanation);
}

bool CUserDictFile::ReadEntry(const CString& word, CDictWordEntry& result) {
    if (!HoldsLock()) {
        return false;
    }
    FileBTreeKey key;
    RecordHead head;
    CString explanation;
    if (!m_index.Find(word.GetString(), key)) {
        return false;
    }
    CString headword;
    if (!ReadRecord(key, head, &headword, &explanation) || !head.live) {
        return false;
    }
    result.m_strWord = headword;
    result.m_strExplanation = explanation;
    return true;
}

bool CUserDictFile::LookupWithBase(CWordEntry& entry, bool useBaseForms) {
    auto lookUp = [&](const CString& key) {
        CDictWordEntry hit;
        if (!ReadEntry(key, hit)) {
            return false;
        }
        SetFoundEntry(hit, entry);
        return true;
    };
    if (lookUp(entry.m_bPhrase ? entry.m_strMatchedWord : entry.m_strWord)) {
        return true;
    }
    if (!useBaseForms || (m_header.type != kEnglishChinese && m_header.type != kBothDirections)) {
        return false;
    }
    const std::vector<CString> forms = entry.m_baseForms;
    return std::any_of(forms.begin(), forms.end(), lookUp);
}

bool CUserDictFile::CollectMatches(const CWordEntry& entry, CDictResultArray& results,
                                   ExplanationRenderMode mode, bool collectAll, bool useBaseForms) {
    bool appended = false;
    auto collect = [&](const CString& word) {
        CDictWordEntry hit;
        if (!ReadEntry(word, hit)) {
            return false;
        }
        auto result = std::make_unique<CDictResultEntry>();
        ExplanationCode::ParseExplanation(hit, *result, mode);
        results.push_back(std::move(result));
        appended = true;
        return true;
    };
    if (collect(entry.m_strWord) && !collectAll) {
        return true;
    }
    if (useBaseForms && (m_header.type == kEnglishChinese || m_header.type == kBothDirections)) {
        for (const CString& form : entry.m_baseForms) {
            if (collect(form) && !collectAll) {
                break;
            }
        }
    }
    return appended;
}

template <class Visit>
bool CUserDictFile::ForEachLiveRecord(Visit visit) {
    std::vector<FileBTreeKey> keys;
    if (!HoldsLock() || !m_index.Enumerate(CollectKey, &keys)) {
        return false;
    }
    for (const FileBTreeKey& key : keys) {
        RecordHead head;
        CString headword;
        CString explanation;
        if (!ReadRecord(key, head, &headword, &explanation)) {
            return false;
        }
        if (head.live && !visit(headword, explanation)) {
            return false;
        }
    }
    return true;
}

bool CUserDictFile::EnumerateEntries(std::vector<CDictWordEntry>& entries) {
    entries.clear();
    const bool read = ForEachLiveRecord([&](const CString& word, const CString& explanation) {
        CDictWordEntry entry;
        entry.m_strWord = word;
        entry.m_strExplanation = explanation;
        entries.push_back(std::move(entry));
        return true;
    });
    if (!read) {
        entries.clear();
    }
    return read;
}

bool CUserDictFile::ExportText(int mode, CString& text) {
    text.Empty();
    return ForEachLiveRecord([&](const CString& word, const CString& explanation) {
        CDictWordEntry stored;
        stored.m_strWord = word;
        stored.m_strExplanation = explanation;
        CDictResultEntry editable;
        ExplanationCode::ParseExplanation(stored, editable, kRenderTags);
        switch (mode) {
        case kExportSystemFormat: {
            CString body = editable.m_strExplanation;
            body.Remove('|');
            body.Remove('#');
            text += "#" + word + "\r\n|" + body + "\r\n|" + editable.m_strPhonetic + "\r\n";
            break;
        }
        case kExportWordBook: {
            // Every line of the explanation starts with a backslash.
            CString body = editable.m_strExplanation;
            body.Remove('\r');
            body.Replace("\n", "\r\n\\");
            text += "+" + word + "\r\n\\" + body + "\r\n&" +
                    ConvertPhonetic(editable.m_strPhonetic) + "\r\n";
            break;
        }
        case kExportHeadwords:
            text += word + "\r\n";
            break;
        default:
            break;
        }
        return true;
    });
}

bool CUserDictFile::CopyAllTo(CUserDictFile& target) {
    const bool copied = ForEachLiveRecord([&](const CString& word, const CString& explanation) {
        return target.UpdateRecord(word, explanation);
    });
    return copied && SetCompactFlag(0);
}
