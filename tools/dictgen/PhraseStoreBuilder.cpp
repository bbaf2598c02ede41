/*
 * Turns source phrases into a data file of key and flag records plus a B-tree index.
 * BuildPhraseStore normalises each phrase and adds two keys to an ordered map: the whole phrase
 * and its first two words. Flags are merged when phrases share a key. WriteStore truncates the
 * data file, writes the header, and appends one scrambled-key record per map entry while inserting
 * each record into a newly created index. VerifyStore then reopens both files read-only and looks
 * every key up again, and any failure removes both files.
 */
#include "tools/dictgen/PhraseStoreBuilder.h"

#include "engine/stores/FileBTree.h"
#include "engine/stores/PhraseFile.h"
#include "engine/stores/StoreDataFile.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/MultibyteString.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace dictgen {

namespace {

// The longest phrase whose word count the flag byte can hold.
constexpr int kMaxWords = CPhraseFile::kWordCountMask;
constexpr int kChineseCharacterBytes = 2;

// One key of the store: its flag byte and the first source line that made it.
struct KeyRecord {
    // Holds kWholePhrase when some phrase equals this key. The bits of kWordCountMask hold the
    // word count of the longest phrase that begins with it.
    unsigned char flag = 0;
    // This is set only when try_emplace creates the record, so it stays the line of the first
    // phrase that produced the key.
    int line = 0;
};

std::string Fail(int line, const CString& phrase, const char* what) {
    return "line " + std::to_string(line) + ": \"" + platform::Cp936ToUtf8(phrase.view()) +
           "\": " + what;
}

bool IsAsciiSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
           byte == '\f';
}

// The phrase as the store keeps it: lower case; words separated by single spaces, or for a
// Chinese store its two-byte characters without separator. Gives the words in words.
bool NormalisePhrase(const CString& phrase, bool chinese, CString& key, std::vector<CString>& words,
                     const char*& why) {
    CString lower = phrase;
    lower.MakeLower();
    words.clear();
    CString word;
    // The loop walks bytes, not characters. In a non-Chinese store a lead byte takes its trail
    // byte with it, so a trail byte is never taken for a space.
    for (int at = 0; at < lower.GetLength(); ++at) {
        const char byte = lower.GetAt(at);
        if (IsAsciiSpace(byte)) {
            if (!word.IsEmpty() && !chinese) {
                words.push_back(word);
                word.Empty();
            }
            continue;
        }
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value == 0x7F) {
            why = "holds a control character";
            return false;
        }
        // Scrambling leaves the space as it is: a byte that would scramble into one could not
        // be told from a word boundary.
        if ((value ^ CPhraseFile::kKeyByte) == ' ') {
            why = "holds a character that the store's key byte turns into a space";
            return false;
        }
        // Every non-blank byte of a Chinese phrase must start a two-byte character, so ASCII
        // letters fail here. Blanks are dropped instead of separating words.
        if (chinese) {
            if (!IsLeadByte(value) || at + 1 >= lower.GetLength()) {
                why = "holds a character that is not a two-byte character";
                return false;
            }
            words.push_back(lower.Mid(at, kChineseCharacterBytes));
            ++at;
            continue;
        }
        word += byte;
        if (IsLeadByte(value) && at + 1 < lower.GetLength()) {
            word += lower.GetAt(++at);
        }
    }
    if (!word.IsEmpty()) {
        words.push_back(word);
    }
    // For " New  York City " the words are "new", "york" and "city", and the key is "new york
    // city". Leading, trailing and repeated blanks disappear.
    key.Empty();
    for (const CString& each : words) {
        if (!chinese && !key.IsEmpty()) {
            key += ' ';
        }
        key += each;
    }
    if (words.size() < 2) {
        why = "a phrase needs at least two words";
        return false;
    }
    // The word count must fit the count bits of the flag, because the prefix record stores it
    // there.
    if (words.size() > static_cast<size_t>(kMaxWords)) {
        why = "a phrase may have at most 127 words";
        return false;
    }
    if (key.GetLength() > CPhraseFile::kMaxKeyBytes) {
        why = "a phrase may have at most 210 bytes";
        return false;
    }
    return true;
}

// This expects a three-character extension: "rgp.sdc" becomes "rgp.sdx".
CString IndexPathOf(const CString& dataPath) {
    return dataPath.Left(dataPath.GetLength() - 3) + "sdx";
}

// Writes the records and the index to the two paths.
bool WriteStore(const StoreHeader& header, const std::map<CString, KeyRecord>& keys,
                const CString& dataPath, const CString& indexPath, std::string& error) {
    CStoreDataFile data;
    data.SetPath(dataPath);
    unsigned char headerBytes[StoreHeader::kSize];
    header.Encode(headerBytes);
    // Truncating first keeps bytes of an earlier, longer store from remaining after the last
    // record.
    if (!data.Open() || !data.File().SetLength(0).IsOk() ||
        !data.File().WriteAt(0, headerBytes, sizeof headerBytes).IsOk()) {
        error = "cannot write " + platform::Cp936ToUtf8(dataPath.view());
        return false;
    }
    // Any old index is deleted so the B-tree starts empty. The result is not checked, so a missing
    // file is not an error.
    std::remove(platform::ToDiskPath(indexPath).c_str());
    CFileBTree index(indexPath, CFileBTree::kKeySize, CFileBTree::kStoreValueSize,
                     CFileBTree::kStoreOrder, &data);
    index.SetCompareMode(CFileBTree::kCompareCase);
    if (!index.Open()) {
        error = "cannot create " + platform::Cp936ToUtf8(indexPath.view());
        return false;
    }
    std::map<CString, CString> phraseOfKey; // scrambled key -> its phrase, for messages
    // Records are packed one after another after the header. A scrambled key of n bytes at offset
    // o has its flag byte at o + n, and the next record starts at o + n + 1. For example, a 5-byte
    // key at offset H has its flag at H + 5.
    uint64_t offset = StoreHeader::kSize;
    for (const auto& [text, record] : keys) {
        CString scrambled;
        CPhraseFile::ScrambleKey(CPhraseFile::kKeyByte, text, scrambled);
        // The index entry covers only the scrambled key; the flag is read from the byte just past
        // it.
        FileBTreeKey entry{static_cast<uint32_t>(offset),
                           static_cast<uint32_t>(scrambled.GetLength())};
        const std::string bytes = scrambled.str() + static_cast<char>(record.flag);
        if (!data.File().WriteAt(offset, bytes.data(), bytes.size()).IsOk()) {
            error = "cannot write " + platform::Cp936ToUtf8(dataPath.view());
            return false;
        }
        offset += bytes.size();
        // Keys that the comparator holds equal would answer for each other.
        FileBTreeKey existing;
        // If Find succeeds before the insert, the comparator already matches this key. When an
        // earlier key is byte-equal, that key's phrase is named; otherwise the keys differ only in
        // ways the comparator does not distinguish.
        if (index.Find(scrambled.GetString(), existing)) {
            for (const auto& [otherKey, otherPhrase] : phraseOfKey) {
                if (_mbscmp(otherKey.GetString(), scrambled.GetString()) == 0) {
                    error = Fail(record.line, text, "cannot be told apart from the key of \"") +
                            platform::Cp936ToUtf8(otherPhrase.view()) + "\"";
                    return false;
                }
            }
            error = Fail(record.line, text, "collides with another key");
            return false;
        }
        if (!index.Insert(entry, scrambled.GetString())) {
            error = "cannot write " + platform::Cp936ToUtf8(indexPath.view());
            return false;
        }
        // The key is recorded only after a successful insert, so that later collision messages can
        // name its phrase.
        phraseOfKey.emplace(scrambled, text);
    }
    if (!data.File().Flush().IsOk() || !index.Flush()) {
        error = "cannot write the phrase store";
        return false;
    }
    return true;
}

// Reads every key back through the index as CPhraseFile finds it.
bool VerifyStore(const std::map<CString, KeyRecord>& keys, const CString& dataPath,
                 const CString& indexPath, std::string& error) {
    // These are separate objects opened read-only, so the check reads what is on disk.
    CStoreDataFile data;
    data.SetPath(dataPath);
    CFileBTree index(indexPath, CFileBTree::kKeySize, CFileBTree::kStoreValueSize,
                     CFileBTree::kStoreOrder, &data);
    index.SetCompareMode(CFileBTree::kCompareCase);
    if (!data.OpenReadOnly() || !index.OpenReadOnly()) {
        error = "the phrase store just written does not open";
        return false;
    }
    for (const auto& [text, record] : keys) {
        CString scrambled;
        CPhraseFile::ScrambleKey(CPhraseFile::kKeyByte, text, scrambled);
        FileBTreeKey entry;
        unsigned char flag = 0;
        if (!index.Find(scrambled.GetString(), entry) ||
            !data.File().ReadAt(uint64_t{entry.offset} + entry.length, &flag, 1).IsOk() ||
            flag != record.flag) {
            error = Fail(record.line, text, "does not read back from the store just written");
            return false;
        }
    }
    return true;
}

} // namespace

bool BuildPhraseStore(const StoreHeader& header, const std::vector<PhraseSourceEntry>& phrases,
                      const CString& dataPath, std::string& error) {
    const bool chinese = header.type == CPhraseFile::kChineseType;
    std::map<CString, KeyRecord> keys; // by the key's text before scrambling
    std::vector<CString> words;
    for (const PhraseSourceEntry& entry : phrases) {
        CString key;
        const char* why = nullptr;
        if (!NormalisePhrase(entry.phrase, chinese, key, words, why)) {
            error = Fail(entry.line, entry.phrase, why);
            return false;
        }
        // A phrase repeated in the source maps to the same key and is merged without an error; the
        // line kept is the first one.
        KeyRecord& whole = keys.try_emplace(key, KeyRecord{0, entry.line}).first->second;
        whole.flag |= CPhraseFile::kWholePhrase;
        const CString firstTwo = chinese ? words[0] + words[1] : words[0] + " " + words[1];
        KeyRecord& prefix = keys.try_emplace(firstTwo, KeyRecord{0, entry.line}).first->second;
        // The prefix keeps the largest word count seen along with its own whole-phrase bit. With
        // "new york" and "new york city", the key "new york" ends up as a whole phrase with count
        // 3 in either order, because a two-word phrase is its own prefix.
        const int longest = std::max<int>(prefix.flag & CPhraseFile::kWordCountMask,
                                          static_cast<int>(words.size()));
        prefix.flag =
            static_cast<unsigned char>((prefix.flag & CPhraseFile::kWholePhrase) | longest);
    }
    const CString indexPath = IndexPathOf(dataPath);
    // Verification runs only if writing succeeded. On failure, error holds the message from the
    // stage that failed.
    if (WriteStore(header, keys, dataPath, indexPath, error) &&
        VerifyStore(keys, dataPath, indexPath, error)) {
        return true;
    }
    // No half-written store is left for a reader to take as a whole one.
    std::remove(platform::ToDiskPath(dataPath).c_str());
    std::remove(platform::ToDiskPath(indexPath).c_str());
    return false;
}

} // namespace dictgen
