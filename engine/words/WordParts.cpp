#include "engine/words/WordParts.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto fold = [](char ch) {
                   return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
               };
               return fold(x) == fold(y);
           });
}

bool EndsWithLetters(std::string_view word, std::string_view ending) {
    return word.size() > ending.size() &&
           SameLetters(word.substr(word.size() - ending.size()), ending);
}

// The contractions whose first word is not the letters before "n't".
struct IrregularNegation {
    std::string_view contraction;
    std::string_view word;
};
constexpr std::array<IrregularNegation, 4> kIrregularNegations = {{
    {"can't", "can"},
    {"won't", "will"},
    {"shan't", "shall"},
    {"ain't", "be"},
}};

// The endings of a contraction after its first word.
constexpr std::array<std::string_view, 7> kContractionEndings = {"n't", "'re", "'ll", "'m",
                                                                 "'ve", "'d",  "'s"};

// The word before the contraction's ending, or empty when word is no contraction. "'s" is left to
// the suffix rules, which already try the word before it.
CString ContractedWord(std::string_view word) {
    for (const IrregularNegation& negation : kIrregularNegations) {
        if (SameLetters(word, negation.contraction)) {
            return CString(std::string(negation.word));
        }
    }
    for (std::string_view ending : kContractionEndings) {
        if (ending != "'s" && EndsWithLetters(word, ending)) {
            return CString(std::string(word.substr(0, word.size() - ending.size())));
        }
    }
    return CString();
}

} // namespace

std::vector<CString> WordParts::Of(const CString& word) {
    const std::string_view text = word.view();
    // Every contraction has an apostrophe and every compound a hyphen: most words have neither.
    if (std::none_of(text.begin(), text.end(), [](char ch) { return ch == '\'' || ch == '-'; })) {
        return {};
    }
    std::vector<CString> parts;
    auto add = [&parts](const CString& part) {
        if (!part.IsEmpty() && std::find(parts.begin(), parts.end(), part) == parts.end()) {
            parts.push_back(part);
        }
    };
    if (const CString contracted = ContractedWord(text); !contracted.IsEmpty()) {
        add(contracted);
        return parts;
    }
    if (text.find('-') == std::string_view::npos) {
        return parts;
    }
    std::vector<CString> pieces;
    std::string joined;
    size_t start = 0;
    for (size_t dash = text.find('-'); start <= text.size(); dash = text.find('-', start)) {
        const size_t end = dash == std::string_view::npos ? text.size() : dash;
        const std::string piece(text.substr(start, end - start));
        if (!piece.empty()) {
            pieces.emplace_back(piece);
            joined += piece;
        }
        start = end + 1;
    }
    if (pieces.size() < 2) {
        return parts;
    }
    add(CString(joined));
    // A single letter says nothing of the compound ("Ctrl-H", "x-axis").
    auto addWord = [&add](const CString& piece) {
        if (piece.GetLength() > 1) {
            add(piece);
        }
    };
    addWord(pieces.back());
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        addWord(pieces[i]);
    }
    return parts;
}
