/*
 * Answers look-ups in one dictionary file. Attach reads only the header. Open loads the whole file
 * through DictFileReader and builds either a list of every entry (up to 1024 entries) or a
 * depth-limited search tree over the top of the sorted index, plus a case-folded headword hash for
 * keys that are not Chinese. Each look-up asks the hash index first, then the list or tree; a tree
 * search that runs out of nodes finishes as a binary search in the reader's index. Open and
 * Release pair up per thread: each Open pushes a Hold recording the locks it took, and Release
 * pops and gives back the calling thread's newest one.
 */
#include "engine/dictionaries/DictFile.h"

#include "engine/config/DictOptions.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/support/EngineContext.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/MultibyteString.h"

#include <algorithm>
#include <utility>

using namespace DictCodec;

namespace {

// How long an open waits for the dictionary mutex.
constexpr std::uint32_t kDictMutexWaitMs = 10000;
// Dictionaries of up to this many entries are read whole into memory.
constexpr std::int32_t kFullListLimit = 1024;
// Above this many entries the tree depth limit is DictLevel2, up to it DictLevel1.
constexpr std::int32_t kLevel2Threshold = 2048;
// Depth limits: the option counts when it lies in 1..max, the default stands otherwise.
constexpr std::int32_t kMaxLevel1 = 10;
constexpr std::int32_t kDefaultLevel1 = 8;
constexpr std::int32_t kMaxLevel2 = 12;
constexpr std::int32_t kDefaultLevel2 = 10;

// Keeps the option only within 1..max: with max 10 and fallback 8, a DictLevel1 of 0 or 11 gives
// 8, and a DictLevel1 of 5 gives 5.
std::int32_t DepthOption(std::int32_t value, std::int32_t max, std::int32_t fallback) {
    return value >= 1 && value <= max ? value : fallback;
}

} // namespace

// Copies the context's dictionary mutex, or takes a default-constructed one when there is no
// context.
CDictFile::CDictFile(const EngineContext* context)
    : m_pContext(context),
      m_dictMutex(context != nullptr ? context->dictMutex : platform::NamedMutex()) {}

// Gives back every hold the destroying thread still has, newest first, before closing. Holds
// recorded by other threads are not given back here, since PopHold only matches the calling
// thread.
CDictFile::~CDictFile() {
    Hold hold;
    while (PopHold(hold)) {
        GiveBack(hold);
    }
    CloseFile();
}

// Records the hold against the calling thread and appends it last, so PopHold finds the newest
// one.
void CDictFile::PushHold(const Hold& hold) {
    std::lock_guard<std::mutex> guard(m_holdsGuard);
    m_holds.emplace_back(std::this_thread::get_id(), hold);
}

bool CDictFile::PopHold(Hold& hold) {
    std::lock_guard<std::mutex> guard(m_holdsGuard);
    const std::thread::id self = std::this_thread::get_id();
    // Searches from the back so the thread's most recent Open is matched, which keeps nested Opens
    // on one thread in last-in-first-out order.
    auto last = std::find_if(m_holds.rbegin(), m_holds.rend(),
                             [self](const auto& held) { return held.first == self; });
    if (last == m_holds.rend()) {
        return false;
    }
    hold = last->second;
    // std::next(last).base() turns the reverse iterator into the forward iterator of the same
    // element, as erase needs.
    m_holds.erase(std::next(last).base());
    return true;
}

// Unlocks only what the hold records. The hold of a failed mutex wait has both flags false and
// gives back nothing.
void CDictFile::GiveBack(const Hold& hold) {
    if (hold.section) {
        m_section.unlock();
    }
    if (hold.dictMutex) {
        m_dictMutex.Release();
    }
}

void CDictFile::ApplyHeader(const DictHeader& header) {
    m_strName = header.name;
    m_strDescription = header.description;
    m_nClass = header.dictClass;
    m_nType = header.type;
    // Splits the version at 65536: a version of 131077 gives major 2 and minor 5.
    m_nVersionMajor = static_cast<std::uint16_t>(header.version / 65536);
    m_nVersionMinor = static_cast<std::uint16_t>(header.version % 65536);
    m_nHeaderValue = header.headerValue;
    m_nEntryCount = header.entryCount;
}

// Compares the freshly opened file's header with the one Attach applied, field by field, with the
// version split the same way. Any difference makes Open fail.
bool CDictFile::HasHeader(const DictHeader& header) const {
    return header.name == m_strName && header.description == m_strDescription &&
           header.dictClass == m_nClass && header.type == m_nType &&
           static_cast<std::uint16_t>(header.version / 65536) == m_nVersionMajor &&
           static_cast<std::uint16_t>(header.version % 65536) == m_nVersionMinor &&
           header.headerValue == m_nHeaderValue && header.entryCount == m_nEntryCount;
}

// Frees the reader's copy of the file and the hash index. The full list is dropped only when it
// was loaded.
void CDictFile::CloseFile() {
    m_headwordIndex.Clear();
    m_reader.Close();
    m_bOpen = false;
    if (m_bFullyLoaded) {
        m_fullList.clear();
        m_bFullyLoaded = false;
    }
}

// Chinese-keyed types use the context's Chinese order, which is null without a context; the other
// types compare case-insensitively through CompareDictKeys.
int CDictFile::Compare(std::string_view a, std::string_view b) const {
    return CompareDictKeys(m_nType, a, b,
                           m_pContext != nullptr ? m_pContext->chineseOrder.get() : nullptr);
}

// The path is stored even when reading the header fails, and Open later reads from it.
bool CDictFile::Attach(const CString& path) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    m_strPath = path;
    DictHeader header;
    CString error;
    if (!DictFileReader::ReadHeader(path, header, error)) {
        return false;
    }
    ApplyHeader(header);
    return true;
}

bool CDictFile::Open(bool indexUserClass) {
    Hold hold;
    // m_nClass is atomic because it is read here before any lock is taken. A value of -1 means no
    // header was read yet, and such a dictionary also takes the cross-process mutex.
    const std::int32_t dictClass = m_nClass;
    if (dictClass == -1 || dictClass == kUserClass) {
        platform::WaitResult waited = m_dictMutex.Wait(kDictMutexWaitMs);
        // A mutex whose last owner died is ours all the same; the file is never written, so
        // there is nothing half-changed to recover.
        if (waited != platform::WaitResult::Signaled && waited != platform::WaitResult::Abandoned) {
            // The empty hold is still pushed, so the Release that must follow this failed Open
            // pops it and not another Open's hold.
            PushHold(hold);
            return false;
        }
        hold.dictMutex = true;
    }
    // The recursive lock stays held after Open returns, whether it succeeds or not; only the
    // matching Release unlocks it.
    m_section.lock();
    hold.section = true;
    PushHold(hold);

    if (m_bOpen) {
        // An open dictionary is reused as it is, unless it is user-class and the indexUserClass
        // flag changed. In that case it is closed and its tree discarded, and it is rebuilt below,
        // or left unbuilt.
        if (m_nClass != kUserClass || indexUserClass == m_bIndexUserClass) {
            return true;
        }
        CloseFile();
        m_nodes.clear();
        m_pRoot = nullptr;
    }
    CString error;
    // A file whose header no longer matches what Attach read is rejected and closed.
    if (!m_reader.Open(m_strPath, error) || !HasHeader(m_reader.GetHeader())) {
        CloseFile();
        return false;
    }
    // Otherwise no tree, list or hash index is built. FindInTree with no root then falls back to a
    // binary search over the reader's whole index.
    if (m_nClass != kUserClass || indexUserClass) {
        // A dictionary of 1024 entries is loaded as a list; one of 1025 gets a tree.
        if (m_nEntryCount > kFullListLimit) {
            BuildIndexTree();
        } else {
            LoadFullList();
        }
        // Built after the tree or list, because its callback locates each headword through them.
        BuildHeadwordIndex();
    }
    m_bIndexUserClass = indexUserClass;
    m_bOpen = true;
    return true;
}

// Closing happens under the recursive lock, which the caller's own Open may already hold. The hold
// is popped afterwards, so the locks are given back last.
void CDictFile::Release(bool close) {
    if (close) {
        std::lock_guard<std::recursive_mutex> guard(m_section);
        if (m_bOpen) {
            CloseFile();
        }
    }
    Hold hold;
    // When this thread has no recorded hold, nothing is given back.
    if (PopHold(hold)) {
        GiveBack(hold);
    }
}

// The section lock is released, but the file stays open and indexed. Later Opens therefore return
// at once, unless a user-class dictionary changes the flag.
void CDictFile::Preload() {
    Open(true);
    Release(false);
}

void CDictFile::BuildIndexTree() {
    m_nodes.clear();
    m_pRoot = nullptr;
    m_bFullyLoaded = false;
    m_fullList.clear();
    // Read here rather than at construction, so that the options loaded after the dictionary
    // scan apply.
    std::int32_t level1 = 0;
    std::int32_t level2 = 0;
    if (m_pContext != nullptr) {
        level1 = m_pContext->options->DictLevel1;
        level2 = m_pContext->options->DictLevel2;
    }
    // A dictionary of 2048 entries uses DictLevel1 (default 8), and one of 2049 uses DictLevel2
    // (default 10). A depth of 8 allows at most 255 nodes.
    m_nDepthLimit = m_nEntryCount > kLevel2Threshold
                        ? DepthOption(level2, kMaxLevel2, kDefaultLevel2)
                        : DepthOption(level1, kMaxLevel1, kDefaultLevel1);
    // The tree spans every ordinal of the reader's index.
    m_pRoot = BuildSubtree(0, m_reader.GetEntryCount() - 1, 0);
}

// Each node takes the middle ordinal of its range, so the tree is balanced. Each node records its
// range, so a search can continue in the file below a missing child. m_nodes owns the nodes, and
// the raw child pointers stay valid until m_nodes is cleared.
CDictWordIndex* CDictFile::BuildSubtree(std::int32_t low, std::int32_t high, std::int32_t depth) {
    if (depth >= m_nDepthLimit || high < low) {
        return nullptr;
    }
    m_nodes.push_back(std::make_unique<CDictWordIndex>());
    CDictWordIndex* node = m_nodes.back().get();
    // A range of 0..9 gives mid 4, with children over 0..3 and 5..9.
    const std::int32_t mid = (low + high) / 2;
    const IndexEntry& entry = m_reader.GetIndexEntry(mid);
    node->m_strWord = CString(m_reader.GetWord(mid));
    node->m_nRecordOffset = entry.recordOffset;
    node->m_nExplanationLength = entry.explanationLength;
    node->m_nWordLength = entry.wordLength;
    node->m_nPosition = mid;
    node->m_nRangeHigh = high;
    node->m_nRangeLow = low;
    node->m_pLeft = BuildSubtree(low, mid - 1, depth + 1);
    node->m_pRight = BuildSubtree(mid + 1, high, depth + 1);
    return node;
}

// Walks the tree. When it leaves through a missing child, low..high narrows to the part of that
// node's range on the word's side. For example, a node at 4 with range 0..9, no left child and a
// smaller word leaves 0..3.
bool CDictFile::FindInTree(const CString& word, std::int32_t& position) const {
    position = 0;
    std::int32_t low = 0;
    std::int32_t high = m_reader.GetEntryCount() - 1;
    // With the reader closed the tree is not used.
    const CDictWordIndex* node = m_reader.IsOpen() ? m_pRoot : nullptr;
    while (node != nullptr) {
        const int order = Compare(node->m_strWord.view(), word.view());
        if (order == 0) {
            position = node->m_nPosition;
            return true;
        }
        // order > 0 means the node's word sorts after the searched word, so the search goes left.
        if (order > 0) {
            if (node->m_pLeft == nullptr) {
                high = node->m_nPosition - 1;
                low = node->m_nRangeLow;
            }
            node = node->m_pLeft;
        } else {
            if (node->m_pRight == nullptr) {
                high = node->m_nRangeHigh;
                low = node->m_nPosition + 1;
            }
            node = node->m_pRight;
        }
    }
    return SearchFileRange(word, low, high, position);
}

// A plain binary search over ordinals low..high. position ends at the last probed ordinal, not at
// the insertion point, and keeps the caller's value when the range is empty.
bool CDictFile::SearchFileRange(const CString& word, std::int32_t low, std::int32_t high,
                                std::int32_t& position) const {
    while (low <= high) {
        const std::int32_t mid = (low + high) / 2;
        position = mid;
        // Here the searched word is the first argument, so order < 0 means it lies below mid.
        const int order = Compare(word.view(), m_reader.GetWord(mid));
        if (order == 0) {
            return true;
        }
        if (order < 0) {
            high = mid - 1;
        } else {
            low = mid + 1;
        }
    }
    return false;
}

// Drops any tree, so only one search structure is live at a time.
void CDictFile::LoadFullList() {
    m_nodes.clear();
    m_pRoot = nullptr;
    m_reader.ReadAllEntries(m_fullList);
    m_bFullyLoaded = true;
}

// lower_bound gives the first entry not below word, which relies on the list being sorted by
// Compare. position is that insertion point (the entry count when word sorts last), and a hit
// needs equality there.
bool CDictFile::SearchList(const CString& word, std::int32_t& position) const {
    auto found = std::lower_bound(m_fullList.begin(), m_fullList.end(), word,
                                  [this](const CDictWordEntry& entry, const CString& key) {
                                      return Compare(entry.m_strWord.view(), key.view()) < 0;
                                  });
    position = static_cast<std::int32_t>(found - m_fullList.begin());
    return found != m_fullList.end() && Compare(found->m_strWord.view(), word.view()) == 0;
}

void CDictFile::BuildHeadwordIndex() {
    // Chinese-keyed dictionaries get no hash index and always search the tree or list.
    if (IsChineseKeyed(m_nType)) {
        return;
    }
    // For each ordinal, the callback gives the position that the tree or list search finds for
    // that ordinal's headword.
    m_headwordIndex.Build(m_reader, [this](std::int32_t ordinal) {
        const CString word(m_reader.GetWord(ordinal));
        std::int32_t position = 0;
        if (m_bFullyLoaded) {
            SearchList(word, position);
        } else {
            FindInTree(word, position);
        }
        return position;
    });
}

bool CDictFile::FindOrdinal(const CString& word, std::int32_t& position) const {
    // Hashes the word once with HashNoCase, as KeysOf does, and delegates to the Key overload.
    return FindOrdinal(Key{&word, HashNoCase(word.GetString())}, position);
}

bool CDictFile::FindOrdinal(const Key& key, std::int32_t& position) const {
    // With a hash index, a negative position means a miss; without one, the list or tree search
    // answers.
    if (m_headwordIndex.IsBuilt()) {
        position = m_headwordIndex.Find(m_reader, key.word->GetString(), key.hash);
        return position >= 0;
    }
    return m_bFullyLoaded ? SearchList(*key.word, position) : FindInTree(*key.word, position);
}

// A fully loaded dictionary copies the list entry, whose index equals the ordinal. Otherwise the
// headword and explanation are read from the reader at the ordinal.
bool CDictFile::LookUpExact(const CString& word, CDictWordEntry& result) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    std::int32_t position = 0;
    if (!FindOrdinal(word, position)) {
        return false;
    }
    if (m_bFullyLoaded) {
        result.CopyFrom(m_fullList[static_cast<size_t>(position)]);
        return true;
    }
    result.m_strWord = CString(m_reader.GetWord(position));
    result.m_strExplanation = m_reader.GetExplanation(position);
    return true;
}

bool CDictFile::AllowsBaseForms() const {
    // Only these two types fall back to base forms.
    return m_nType == kEnglishChinese || m_nType == kBothDirections;
}

bool CDictFile::LookUpInto(const CString& key, CWordEntry& entry) {
    CDictWordEntry hit;
    if (!LookUpExact(key, hit)) {
        return false;
    }
    SetFoundEntry(hit, entry);
    return true;
}

bool CDictFile::LookupWithBase(CWordEntry& entry, bool useBaseForms) {
    // A phrase is looked up by its matched word, and any other entry by its own word.
    const CString key = entry.m_bPhrase ? entry.m_strMatchedWord : entry.m_strWord;
    if (LookUpInto(key, entry)) {
        return true;
    }
    if (!useBaseForms || !AllowsBaseForms()) {
        return false;
    }
    const std::vector<CString> forms = entry.m_baseForms;
    for (const CString& form : forms) {
        if (LookUpInto(form, entry)) {
            return true;
        }
    }
    return false;
}

bool CDictFile::AppendMatch(const Key& key, CDictResultArray& results, ExplanationRenderMode mode) {
    std::int32_t position = 0;
    // A miss leaves results untouched; each hit appends exactly one owned result.
    if (!FindOrdinal(key, position)) {
        return false;
    }
    // Rendered from the texts in memory, which the full list only copies.
    auto result = std::make_unique<CDictResultEntry>();
    ExplanationCode::ParseExplanation(m_reader.GetWord(position),
                                      m_reader.GetExplanationText(position), *result, mode);
    results.push_back(std::move(result));
    return true;
}

// The keys hold pointers into entry's strings, so entry must stay alive and unchanged while they
// are used.
std::vector<CDictFile::Key> CDictFile::KeysOf(const CWordEntry& entry) {
    std::vector<Key> keys;
    keys.reserve(entry.m_baseForms.size() + 1);
    keys.push_back({&entry.m_strWord, HashNoCase(entry.m_strWord.GetString())});
    for (const CString& form : entry.m_baseForms) {
        keys.push_back({&form, HashNoCase(form.GetString())});
    }
    return keys;
}

bool CDictFile::CollectMatches(const CWordEntry& entry, CDictResultArray& results,
                               ExplanationRenderMode mode, bool collectAll, bool useBaseForms) {
    return CollectMatches(KeysOf(entry), results, mode, collectAll, useBaseForms);
}

bool CDictFile::CollectMatches(const std::vector<Key>& keys, CDictResultArray& results,
                               ExplanationRenderMode mode, bool collectAll, bool useBaseForms) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    // Without base forms, only the first key (the word itself) is tried, and an empty key list
    // tries none. With base forms allowed, three keys try up to three look-ups.
    const size_t count =
        useBaseForms && AllowsBaseForms() ? keys.size() : std::min<size_t>(keys.size(), 1);
    bool appended = false;
    for (size_t i = 0; i < count; ++i) {
        if (AppendMatch(keys[i], results, mode)) {
            appended = true;
            // With collectAll every key is tried and each hit is appended; without it, the first
            // hit ends the loop.
            if (!collectAll) {
                break;
            }
        }
    }
    return appended;
}

// Checked against the reader's count, so a position outside the index gives an empty string.
CString CDictFile::GetIndexWord(std::int32_t position) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    if (position < 0 || position >= m_reader.GetEntryCount()) {
        return CString();
    }
    return CString(m_reader.GetWord(position));
}

// For a word that is not present, the list gives its insertion point, but the tree gives the last
// ordinal probed. A closed dictionary gives 0.
std::int32_t CDictFile::FindIndexPosition(const CString& word) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    std::int32_t position = 0;
    if (m_bFullyLoaded) {
        SearchList(word, position);
    } else if (m_bOpen) {
        FindInTree(word, position);
    }
    return position;
}

bool CDictFile::ReadAllEntryTexts(
    std::vector<std::pair<std::string_view, std::string_view>>& entries) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    m_reader.ReadAllEntryTexts(entries);
    // The result reports whether the dictionary is open; the views point into the reader's memory.
    return m_bOpen;
}

// Only the three known classes get a suffix; any other class leaves the type's name unchanged.
CString CDictFile::GetTypeName() const {
    CString name = DictCodec::TypeName(m_nType);
    switch (m_nClass) {
    case kNormalClass:
        name += "(\xC6\xD5\xCD\xA8)"; // (普通)
        break;
    case kSystemClass:
        name += "(\xCF\xB5\xCD\xB3)"; // (系统)
        break;
    case kUserClass:
        name += "(\xD3\xC3\xBB\xA7)"; // (用户)
        break;
    default:
        break;
    }
    return name;
}
