#include "engine/stores/PhraseKeys.h"

#include "engine/stores/PhraseFile.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace {

// Bytes of one piece of a Chinese phrase.
constexpr int kChineseCharacterBytes = 2;

std::size_t HashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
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

CString PhraseKeys::MakeKey(const CString& phrase) {
    CString lower = phrase;
    lower.MakeLower();
    CString key;
    CPhraseFile::ScrambleKey(CPhraseFile::kKeyByte, lower.Left(CPhraseFile::kMaxKeyBytes), key);
    return key;
}

bool PhraseKeys::ContainsPhrase(const CString& phrase, unsigned char& flag) const {
    return Find(MakeKey(phrase).view(), flag);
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
