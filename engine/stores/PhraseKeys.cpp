#include "engine/stores/PhraseKeys.h"

#include "engine/stores/PhraseFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>

namespace {

// Bytes of one piece of a Chinese phrase.
constexpr int kChineseCharacterBytes = 2;

std::size_t HashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

// The heads' hash: a polynomial over the bytes, so that the hash of joined texts follows from
// theirs. At least this many bits of the table for each head.
constexpr std::uint64_t kHeadHashBase = 0x100000001B3;
constexpr std::size_t kBitsPerHead = 16;

PhraseKeys::WordKey HashBytes(std::string_view bytes) {
    PhraseKeys::WordKey key;
    for (const char byte : bytes) {
        key.hash = key.hash * kHeadHashBase + static_cast<unsigned char>(byte);
        key.scale *= kHeadHashBase;
    }
    key.length = bytes.size();
    return key;
}

PhraseKeys::WordKey Joined(const PhraseKeys::WordKey& left, const PhraseKeys::WordKey& right) {
    return {left.hash * right.scale + right.hash, left.scale * right.scale,
            left.length + right.length, left.covered && right.covered};
}

const PhraseKeys::WordKey kSpaceKey = HashBytes(" ");

// The bit of a head's hash among 2^(64 - shift): the top bits of the hash mixed.
std::uint64_t BitOf(std::uint64_t hash, int shift) {
    return (hash * 0x9E3779B97F4A7C15) >> shift;
}

// The heads of a key's compared bytes: its first one to kHeadWords words, words ending at a
// space; no first word alone of a key of one word.
std::vector<std::string_view> HeadsOf(std::string_view text) {
    std::vector<std::string_view> heads;
    for (std::size_t end = text.find(' '); heads.size() < PhraseKeys::kHeadWords;
         end = text.find(' ', end + 1)) {
        if (end == std::string_view::npos) {
            if (!heads.empty()) {
                heads.push_back(text);
            }
            break;
        }
        heads.push_back(text.substr(0, end));
    }
    return heads;
}

} // namespace

PhraseKeys::PhraseKeys(std::int32_t type, const std::vector<Key>& keys) : type_(type) {
    slots_.assign(std::bit_ceil(std::max<std::size_t>(keys.size() * 2, 2)), 0);
    const std::size_t mask = slots_.size() - 1;
    entries_.reserve(keys.size());
    for (const Key& key : keys) {
        const std::string_view text = ComparedBytes(key.text);
        std::size_t slot = HashOf(text) & mask;
        for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
            if (TextOf(entries_[slots_[slot] - 1]) == text) {
                break;
            }
        }
        if (slots_[slot] != 0) {
            continue; // equal to a key kept already
        }
        entries_.push_back({static_cast<std::uint32_t>(texts_.size()),
                            static_cast<std::uint32_t>(text.size()), key.flag});
        texts_.append(text);
        slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    }
    const std::size_t bits =
        std::bit_ceil(std::max<std::size_t>(entries_.size() * kHeadWords * kBitsPerHead, 64));
    heads_.assign(bits / 64, 0);
    headShift_ = 64 - std::countr_zero(bits);
    for (const Entry& entry : entries_) {
        for (const std::string_view head : HeadsOf(TextOf(entry))) {
            const std::uint64_t bit = BitOf(HashBytes(head).hash, headShift_);
            heads_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }
}

std::string_view PhraseKeys::ComparedBytes(std::string_view text) {
    // As _mbscmp reads a text: up to its first zero byte, a lead byte without its trail byte
    // ending the text.
    text = text.substr(0, text.find('\0'));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
            if (i + 1 == text.size()) {
                return text.substr(0, i);
            }
            ++i;
        }
    }
    return text;
}

bool PhraseKeys::Find(std::string_view scrambledKey, unsigned char& flag) const {
    const std::string_view text = ComparedBytes(scrambledKey);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = HashOf(text) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = entries_[slots_[slot] - 1];
        if (TextOf(entry) == text) {
            flag = entry.flag;
            return true;
        }
    }
    return false;
}

PhraseKeys::WordKey PhraseKeys::KeyOfWord(std::string_view word) {
    WordKey key;
    key.length = word.size();
    key.covered = !word.empty();
    for (const char byte : word) {
        const auto code = static_cast<unsigned char>(byte);
        const auto scrambled = static_cast<unsigned char>(
            (byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : code) ^ CPhraseFile::kKeyByte);
        key.covered = key.covered && code > ' ' && code < 0x80 && scrambled != ' ';
        key.hash = key.hash * kHeadHashBase + scrambled;
        key.scale *= kHeadHashBase;
    }
    return key;
}

bool PhraseKeys::MayBeginKey(std::initializer_list<WordKey> words) const {
    if (words.size() == 0 || words.size() > kHeadWords) {
        return true;
    }
    WordKey head = *words.begin();
    for (auto word = words.begin() + 1; word != words.end(); ++word) {
        head = Joined(Joined(head, kSpaceKey), *word);
    }
    // Covered words that fit in kMaxKeyBytes with a space after them begin the key of every
    // phrase that begins with them, so that key has them for a head.
    if (!head.covered || head.length >= static_cast<std::size_t>(CPhraseFile::kMaxKeyBytes)) {
        return true;
    }
    const std::uint64_t bit = BitOf(head.hash, headShift_);
    return (heads_[bit / 64] >> (bit % 64) & 1) != 0;
}

CString PhraseKeys::MakeKey(const CString& phrase) {
    CString lower = phrase;
    lower.MakeLower();
    CString key;
    CPhraseFile::ScrambleKey(CPhraseFile::kKeyByte, lower.Left(CPhraseFile::kMaxKeyBytes), key);
    return key;
}

bool PhraseKeys::ContainsPhrase(const CString& phrase, unsigned char& flag) const {
    // The key of a phrase whose compared bytes are ASCII is made in place, byte for byte as
    // MakeKey makes it: no byte there begins a two-byte character. A zero byte that scrambling
    // makes ends the key for Find as it ends MakeKey's.
    const std::string_view text = phrase.view().substr(
        0, std::min<std::size_t>(phrase.view().size(), CPhraseFile::kMaxKeyBytes));
    std::array<char, CPhraseFile::kMaxKeyBytes> key;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0 || byte >= 0x80) {
            return Find(MakeKey(phrase).view(), flag);
        }
        const auto lower =
            static_cast<unsigned char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
        key[i] = static_cast<char>(lower == ' ' ? lower : lower ^ CPhraseFile::kKeyByte);
    }
    return Find(std::string_view(key.data(), text.size()), flag);
}

void PhraseKeys::SplitPhrase(std::int32_t type, const CString& phrase,
                             std::vector<CString>& words) {
    words.clear();
    if (type == CPhraseFile::kChineseType) {
        for (int at = 0; at < phrase.GetLength(); at += kChineseCharacterBytes) {
            words.emplace_back(phrase.GetString() + at,
                               std::min(kChineseCharacterBytes, phrase.GetLength() - at));
        }
        return;
    }
    CString word;
    for (int at = 0; at < phrase.GetLength(); ++at) {
        const char byte = phrase.GetAt(at);
        if (byte == ' ') {
            words.push_back(word);
            word.Empty();
        } else {
            word += byte;
        }
    }
    if (!word.IsEmpty()) {
        words.push_back(word);
    }
}

CString PhraseKeys::JoinWords(const std::vector<CString>& words, size_t count) const {
    CString phrase;
    for (size_t i = 0; i < count && i < words.size(); ++i) {
        phrase += words[i];
        if (type_ != CPhraseFile::kChineseType) {
            phrase += ' ';
        }
    }
    phrase.Trim();
    return phrase;
}

bool PhraseKeys::MatchLongestPhrase(const std::vector<CString>& words, CString& matched, int& count,
                                    unsigned char firstFlag) const {
    count = static_cast<int>(words.size());
    for (; count > 2; --count) {
        const CString phrase = JoinWords(words, static_cast<size_t>(count));
        unsigned char flag = 0;
        if (Find(MakeKey(phrase).view(), flag) && (flag & CPhraseFile::kWholePhrase)) {
            matched = phrase;
            return true;
        }
    }
    if ((firstFlag & CPhraseFile::kWholePhrase) && words.size() >= 2) {
        matched =
            type_ == CPhraseFile::kChineseType ? words[0] + words[1] : words[0] + " " + words[1];
        return true;
    }
    return false;
}
