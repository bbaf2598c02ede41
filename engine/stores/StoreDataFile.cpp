/*
 * Buffers positional writes to a store's data file and keeps the key texts the index reads from
 * it. With write-behind, appends collect in m_tail, which starts at m_fileLength. Overwrites of
 * bytes the file already holds collect in m_patches. ReadAt lays file bytes, tail and patches
 * together. WritePending writes the tail, then the patches; on failure it drops both and takes the
 * file's length again. Separately, key texts are kept in a probed table keyed by (offset, length),
 * and their storage stays at fixed addresses until ForgetKeyTexts or Close.
 */
#include "engine/stores/StoreDataFile.h"

#include "platform/base/text/MixBits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

using platform::RandomAccessFile;

namespace {

// Offset and length together make the id, so two keys at one offset with different lengths get
// separate kept texts.
std::uint64_t TextId(const FileBTreeKey& key) {
    return std::uint64_t{key.offset} << 32 | key.length;
}

} // namespace

bool CStoreDataFile::Open() {
    return m_file.Open(m_path, RandomAccessFile::Mode::OpenOrCreate).IsOk() && TakeLength();
}

bool CStoreDataFile::OpenExisting() {
    return m_file.Open(m_path, RandomAccessFile::Mode::ReadWrite).IsOk() && TakeLength();
}

bool CStoreDataFile::OpenReadOnly() {
    return m_file.Open(m_path, RandomAccessFile::Mode::Read).IsOk() && TakeLength();
}

// Both lengths start equal, since nothing waits right after opening.
bool CStoreDataFile::TakeLength() {
    if (!m_file.GetLength(m_fileLength).IsOk()) {
        return false;
    }
    m_length = m_fileLength;
    return true;
}

void CStoreDataFile::Close() {
    ForgetKeyTexts();
    m_tail.clear();
    m_patches.clear();
    m_length = 0;
    m_fileLength = 0;
    // Every write went out through pwrite; what still waited is dropped.
    static_cast<void>(m_file.Close());
}

bool CStoreDataFile::Append(const void* bytes, std::size_t size, std::uint32_t& offset) {
    // The check uses m_length, so waiting appends count. For example, m_length 0xFFFFFFF0 and size
    // 0x20 would end at 0x100000010, so the append fails.
    if (m_length + size > UINT32_MAX) {
        return false;
    }
    offset = static_cast<std::uint32_t>(m_length);
    m_tail.append(static_cast<const char*>(bytes), size);
    m_length += size;
    // Without write-behind the append goes out at once. A failure drops it along with any patches,
    // and the lengths become the file's again.
    if (!m_writeBehind) {
        return WritePending();
    }
    // Long runs of appends go out in pieces: nothing points at them before the index is written.
    // A piece that fails waits for WritePending, which reports it.
    if (m_tail.size() >= kTailPiece) {
        // WriteTail keeps the tail when it fails, so those bytes stay readable and go out again
        // with the next WritePending.
        static_cast<void>(WriteTail());
    }
    return true;
}

bool CStoreDataFile::WriteAt(std::uint64_t offset, const void* bytes, std::size_t size) {
    // The two checks keep offset + size from overflowing. The range must end at or before
    // m_length, waiting appends included.
    if (offset > m_length || size > m_length - offset) {
        return false;
    }
    const auto* from = static_cast<const char*>(bytes);
    // The part inside the file becomes a patch, the rest goes into the waiting appends.
    const std::size_t patched =
        offset < m_fileLength
            ? static_cast<std::size_t>(std::min<std::uint64_t>(size, m_fileLength - offset))
            : 0;
    if (patched > 0) {
        AddPatch(offset, from, patched);
    }
    // Example: m_fileLength 100, a 20-byte tail, and WriteAt(95, 10 bytes). Here patched is 5, so
    // bytes 95-99 become a patch and the other 5 bytes replace tail bytes 0-4.
    if (patched < size) {
        m_tail.replace(static_cast<std::size_t>(offset + patched - m_fileLength), size - patched,
                       from + patched, size - patched);
    }
    return m_writeBehind || WritePending();
}

void CStoreDataFile::AddPatch(std::uint64_t offset, const char* bytes, std::size_t size) {
    // Patches that overlap or touch the new one merge with it; the new bytes win.
    std::uint64_t start = offset;
    std::uint64_t end = offset + size;
    // upper_bound gives the first patch that starts after offset. The patch before it joins the
    // merge only if it reaches offset, touching included.
    auto first = m_patches.upper_bound(offset);
    if (first != m_patches.begin()) {
        auto before = std::prev(first);
        if (before->first + before->second.size() >= offset) {
            first = before;
        }
    }
    auto last = first;
    // Comparing with <= end also takes in a patch that starts exactly where the new bytes end.
    while (last != m_patches.end() && last->first <= end) {
        start = std::min(start, last->first);
        end = std::max(end, last->first + last->second.size());
        ++last;
    }
    std::string merged(static_cast<std::size_t>(end - start), '\0');
    for (auto it = first; it != last; ++it) {
        merged.replace(static_cast<std::size_t>(it->first - start), it->second.size(), it->second);
    }
    // The new bytes are copied last, so they overwrite the older patch bytes they overlap.
    merged.replace(static_cast<std::size_t>(offset - start), size, bytes, size);
    m_patches.erase(first, last);
    m_patches.emplace(start, std::move(merged));
}

bool CStoreDataFile::ReadAt(std::uint64_t offset, void* bytes, std::size_t size) {
    auto* to = static_cast<char*>(bytes);
    const std::uint64_t end = offset + size;
    // Without waiting appends the file decides where it ends.
    const std::uint64_t fileEnd = m_tail.empty() ? end : std::min(end, m_fileLength);
    if (offset < fileEnd &&
        !m_file.ReadAt(offset, to, static_cast<std::size_t>(fileEnd - offset)).IsOk()) {
        return false;
    }
    if (end > fileEnd) {
        const std::uint64_t from = std::max(offset, m_fileLength);
        // Bytes past m_length exist neither in the file nor in the tail.
        if (end > m_length) {
            return false;
        }
        std::memcpy(to + (from - offset), m_tail.data() + (from - m_fileLength),
                    static_cast<std::size_t>(end - from));
    }
    // From the last patch that starts at or before offset on.
    auto it = m_patches.upper_bound(offset);
    if (it != m_patches.begin()) {
        --it;
    }
    for (; it != m_patches.end() && it->first < end; ++it) {
        const std::uint64_t from = std::max<std::uint64_t>(offset, it->first);
        const std::uint64_t until = std::min<std::uint64_t>(end, it->first + it->second.size());
        if (from < until) {
            std::memcpy(to + (from - offset), it->second.data() + (from - it->first),
                        static_cast<std::size_t>(until - from));
        }
    }
    return true;
}

bool CStoreDataFile::WriteTail() {
    // On failure the tail and m_fileLength stay as they were.
    if (!m_tail.empty() && !m_file.WriteAt(m_fileLength, m_tail.data(), m_tail.size()).IsOk()) {
        return false;
    }
    m_fileLength += m_tail.size();
    m_tail.clear();
    return true;
}

bool CStoreDataFile::WritePatches() {
    for (auto first = m_patches.begin(); first != m_patches.end();) {
        auto last = std::next(first);
        std::uint64_t end = first->first + first->second.size();
        // Patches are sorted and never touch, so each next start lies beyond end and the unsigned
        // difference is the gap. Example: patches at bytes 0-9 and 4000-4009 go out as one
        // 4010-byte write, since their gap of 3990 is at most 4096.
        while (last != m_patches.end() && last->first - end <= kPatchJoinGap) {
            end = last->first + last->second.size();
            ++last;
        }
        if (std::next(first) == last) {
            if (!m_file.WriteAt(first->first, first->second.data(), first->second.size()).IsOk()) {
                return false;
            }
            first = last;
            continue;
        }
        std::string span(static_cast<std::size_t>(end - first->first), '\0');
        // The span lies below the length the file had when its patches were made, so the file
        // already holds the bytes between them.
        if (!m_file.ReadAt(first->first, span.data(), span.size()).IsOk()) {
            return false;
        }
        for (auto patch = first; patch != last; ++patch) {
            span.replace(static_cast<std::size_t>(patch->first - first->first),
                         patch->second.size(), patch->second);
        }
        if (!m_file.WriteAt(first->first, span.data(), span.size()).IsOk()) {
            return false;
        }
        first = last;
    }
    return true;
}

bool CStoreDataFile::WritePending() {
    // The patches are cleared only after every one went out; DropPending clears them when anything
    // failed.
    const bool ok = WriteTail() && WritePatches();
    if (!ok) {
        DropPending();
        return false;
    }
    m_patches.clear();
    return true;
}

void CStoreDataFile::DropPending() {
    m_tail.clear();
    m_patches.clear();
    // Whatever the file holds now decides.
    if (!TakeLength()) {
        m_fileLength = 0;
        m_length = 0;
    }
}

bool CStoreDataFile::SetLength(std::uint64_t length) {
    // Waiting bytes go out first, so the new length cuts or extends what the file really holds.
    // After a failure of either step, the lengths are as DropPending leaves them.
    if (!WritePending() || !m_file.SetLength(length).IsOk()) {
        DropPending();
        return false;
    }
    m_length = length;
    m_fileLength = length;
    return true;
}

void CStoreDataFile::ForgetKeyTexts() {
    // Swapping with an empty vector frees the table's storage, not just its entries. Every pointer
    // that KeyText or RememberKeyText returned is invalid afterwards.
    std::vector<KeptText>().swap(m_keptTexts);
    m_keptCount = 0;
    m_textBlocks.clear();
    m_largeTexts.clear();
    m_blockUsed = 0;
}

// Open addressing with linear probing over a table of a power of two entries, at most half full.
CStoreDataFile::KeptText& CStoreDataFile::FindKept(std::uint64_t id) {
    // The loop ends because Keep never lets the table pass half full, so a free entry always
    // exists.
    const std::size_t mask = m_keptTexts.size() - 1;
    const std::uint64_t hash = MixBits(id);
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        KeptText& entry = m_keptTexts[i];
        if (!entry.text || entry.id == id) {
            return entry;
        }
    }
}

const char* CStoreDataFile::FindKeptText(std::uint64_t id) {
    return m_keptTexts.empty() ? nullptr : FindKept(id).text;
}

char* CStoreDataFile::Keep(const FileBTreeKey& key) {
    const std::uint64_t id = TextId(key);
    if (const char* kept = FindKeptText(id)) {
        return const_cast<char*>(kept);
    }
    // The first Keep makes a table of 64 entries. Each later growth doubles the table and
    // reinserts every kept entry; the texts themselves stay where they are.
    if ((m_keptCount + 1) * 2 > m_keptTexts.size()) {
        std::vector<KeptText> old(std::max<std::size_t>(64, m_keptTexts.size() * 2));
        old.swap(m_keptTexts);
        for (const KeptText& entry : old) {
            if (entry.text) {
                FindKept(entry.id) = entry;
            }
        }
    }
    // The extra byte holds the terminator.
    const std::size_t size = static_cast<std::size_t>(key.length) + 1;
    char* text = nullptr;
    // A text above a quarter of a block gets an allocation of its own: a 16384-byte key needs
    // 16385 bytes with its terminator. Smaller texts share blocks, and a block without room for
    // the next text is left with its remainder unused.
    if (size > kTextBlockSize / 4) {
        text = m_largeTexts.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
    } else {
        if (m_textBlocks.empty() || m_blockUsed + size > kTextBlockSize) {
            m_textBlocks.push_back(std::make_unique_for_overwrite<char[]>(kTextBlockSize));
            m_blockUsed = 0;
        }
        text = m_textBlocks.back().get() + m_blockUsed;
        m_blockUsed += size;
    }
    FindKept(id) = {id, text};
    ++m_keptCount;
    return text;
}

const char* CStoreDataFile::KeyText(const FileBTreeKey& key) {
    if (const char* kept = FindKeptText(TextId(key))) {
        return kept;
    }
    // A text cut short is not kept.
    m_readBuffer.resize(key.length);
    // On failure nothing is kept, so a later call reads the text again.
    if (!ReadAt(key.offset, m_readBuffer.data(), key.length)) {
        return nullptr;
    }
    return RememberKeyText(key, m_readBuffer.data());
}

const char* CStoreDataFile::RememberKeyText(const FileBTreeKey& key, const char* text) {
    char* kept = Keep(key);
    // Keep may return an existing copy. The length is part of the id, so that copy has room for
    // exactly this length and its terminator.
    std::memcpy(kept, text, key.length);
    kept[key.length] = '\0';
    return kept;
}
