// Cutting English text into words and counting those that the dictionaries explain.
#include "tools/coverage/WordCoverage.h"

#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>

namespace coverage {

namespace {

bool IsLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// The text without bracketed remarks (nested brackets counted) and without non-ASCII bytes.
std::string StripRemarks(std::string_view text) {
    std::string out;
    int depth = 0;
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (ch == '[') {
            ++depth;
        } else if (ch == ']') {
            depth = std::max(depth - 1, 0);
        } else if (depth == 0 && byte >= 1 && byte <= 127) {
            out += ch;
        }
    }
    return out;
}

// The word without an ending 're, 've, 'll, 's, 'm or 'd (compared ignoring case).
std::string WithoutContraction(const std::string& word) {
    static constexpr std::array<std::string_view, 6> kEndings = {"'re", "'ve", "'ll",
                                                                 "'s",  "'m",  "'d"};
    if (word.find('\'') == std::string::npos) {
        return word;
    }
    for (std::string_view ending : kEndings) {
        if (word.size() > ending.size()) {
            std::string tail = word.substr(word.size() - ending.size());
            std::transform(tail.begin(), tail.end(), tail.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            if (tail == ending) {
                return word.substr(0, word.size() - ending.size());
            }
        }
    }
    return word;
}

} // namespace

std::vector<std::string> EnglishWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : StripRemarks(text) + ' ') {
        if (IsLetter(ch) || (!word.empty() && (ch == '-' || ch == '\''))) {
            word += ch;
        } else if (!word.empty()) {
            words.push_back(WithoutContraction(word));
            word.clear();
        }
    }
    return words;
}

Coverage MeasureCoverage(CDictManager& manager, const CDictGroupPtrArray& groups,
                         const std::vector<std::string>& words) {
    Coverage result;
    std::unordered_map<std::string, bool> known;
    for (const std::string& word : words) {
        std::string lower = word;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        auto [place, added] = known.try_emplace(lower, false);
        if (added) {
            CWordEntry entry;
            entry.m_strWord = CString(word);
            manager.FindBaseForms(&entry);
            CWordEntryExArray hits;
            place->second =
                manager.LookUpInGroupsEx(entry, hits, true, nullptr, groups,
                                         CDictManager::kDirectionEnglish, false, kRenderVerbatim);
        }
        ++result.words;
        if (place->second) {
            ++result.found;
        } else {
            ++result.missing[lower];
        }
    }
    return result;
}

} // namespace coverage
