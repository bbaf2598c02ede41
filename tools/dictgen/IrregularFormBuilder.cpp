/*
 * Checks the irregular-form pairs, writes them into the scrambled token table the engine loads,
 * and proves the result by loading it with CSpecialBaseWordTable. Validation runs first. A
 * case-insensitive stable sort follows, and duplicate detection relies on it to put equal words
 * next to each other. The read-back runs only after the bytes are built, so a false return can
 * come from any of these stages.
 */
#include "tools/dictgen/IrregularFormBuilder.h"

#include "engine/words/SpecialBaseWordTable.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/MultibyteString.h"

#include <algorithm>

namespace dictgen {

namespace {

std::string Where(const IrregularForm& form) {
    return "line " + std::to_string(form.line) + ": ";
}

// This is true for an empty string and for one made only of separators, such as ";;", which names
// no form.
bool HasNoForm(const CString& baseForms) {
    return baseForms.view().find_first_not_of(';') == std::string_view::npos;
}

} // namespace

bool BuildIrregularFormTable(std::vector<IrregularForm> forms, std::string& bytes,
                             std::string& error) {
    for (const IrregularForm& form : forms) {
        if (form.word.IsEmpty() || HasNoForm(form.baseForms)) {
            error = Where(form) + "a word needs at least one base form";
            return false;
        }
        if (form.word.view().find_first_of(std::string_view("#\0", 2)) != std::string_view::npos ||
            form.baseForms.view().find_first_of(std::string_view("#\0", 2)) !=
                std::string_view::npos) {
            error = Where(form) + "\"#\" separates the table's tokens and cannot be in a word";
            return false;
        }
    }
    std::stable_sort(forms.begin(), forms.end(),
                     [](const IrregularForm& a, const IrregularForm& b) {
                         return _mbsicmp(a.word.GetString(), b.word.GetString()) < 0;
                     });
    // After sorting, words that are equal without regard to case sit next to each other. The error
    // names the line of the later one and of the earlier one.
    for (size_t i = 0; i + 1 < forms.size(); ++i) {
        if (_mbsicmp(forms[i].word.GetString(), forms[i + 1].word.GetString()) == 0) {
            error = Where(forms[i + 1]) + "\"" + platform::Cp936ToUtf8(forms[i + 1].word.view()) +
                    "\" is listed before, on line " + std::to_string(forms[i].line);
            return false;
        }
    }

    // Each pair becomes base forms, '#', word, '#'. For example, the form "go" of the word "went"
    // gives "go#went#" before scrambling.
    std::string text;
    for (const IrregularForm& form : forms) {
        text += form.baseForms.view();
        text += '#';
        text += form.word.view();
        text += '#';
    }
    bytes = text;
    // Every byte, separators included, is XORed with the table's key, so applying the same key
    // again restores the text.
    for (char& byte : bytes) {
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ CSpecialBaseWordTable::kKey);
    }

    CSpecialBaseWordTable check;
    if (!check.LoadFromBytes(bytes) || check.GetEntries().size() != forms.size()) {
        error = "the table does not read back as written";
        return false;
    }
    for (const IrregularForm& form : forms) {
        int index = 0;
        if (!check.FindIndex(form.word, index) ||
            check.GetEntries()[static_cast<size_t>(index)].m_strBaseForms != form.baseForms) {
            error = Where(form) + "the word would not be found in the written table";
            return false;
        }
    }
    return true;
}

} // namespace dictgen
