/*
 * Turns the builder's text sources into its output files. Each Build function loads a source with
 * LoadSource and, where the format has a header, reads the directives into a DictHeader with
 * ReadHeader. It then converts each line's fields to code page 936 and hands the results to a
 * writer (WriteDictionary, BuildIrregularFormTable, BuildPhraseStore) or writes the bytes itself.
 * All messages gather in one error string: line helpers put "line N: " in front, and WithPath adds
 * the source path once as the failure leaves the function. A Chinese-keyed dictionary needs a
 * CChineseOrder from LoadSortKeys before its entries can be sorted.
 */
#include "tools/dictgen/Commands.h"

#include "engine/dictionaries/ChineseOrder.h"
#include "engine/dictionaries/DictFileReader.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "engine/words/WordLexicon.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "tools/dictgen/DictBuilder.h"
#include "tools/dictgen/IpaTable.h"
#include "tools/dictgen/IrregularFormBuilder.h"
#include "tools/dictgen/PhraseStoreBuilder.h"
#include "tools/dictgen/SourceText.h"

#include <charconv>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace dictgen {

namespace {

using namespace DictCodec;

std::string LinePrefix(int line) {
    return "line " + std::to_string(line) + ": ";
}

// Accepts only a whole decimal number inside [low, high]. The whole text must be used, so "3x"
// fails, and "" and "+3" fail in from_chars itself. A number beyond the int32 range fails with
// result_out_of_range.
bool ParseInt(const std::string& text, std::int32_t low, std::int32_t high, std::int32_t& value) {
    const char* end = text.data() + text.size();
    auto [next, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && next == end && value >= low && value <= high;
}

// Splits at the first dot, so "1.2.3" fails because "2.3" is not a whole number.
bool ParseVersion(const std::string& text, std::int32_t& version) {
    const size_t dot = text.find('.');
    std::int32_t major = 0;
    std::int32_t minor = 0;
    if (dot == std::string::npos || !ParseInt(text.substr(0, dot), 0, 0x7FFF, major) ||
        !ParseInt(text.substr(dot + 1), 0, 0xFFFF, minor)) {
        return false;
    }
    // Packs major into the high half and minor into the low half, so "1.2" gives 0x00010002.
    // Capping major at 0x7FFF keeps the shifted value a non-negative int32.
    version = major << 16 | minor;
    return true;
}

// Fills header from the directives; with fixedType >= 0 the type is that and @type is refused.
bool ReadHeader(const SourceText& source, std::int32_t fixedType, DictHeader& header,
                std::string& error) {
    // With a fixed type, haveType is already met and @type counts as an unknown directive. With
    // -1, header.type stays -1 until @type is read.
    bool haveName = false;
    bool haveType = fixedType >= 0;
    header.type = fixedType;
    // Every directive is read as key and value from its first two fields, which must be present. A
    // directive given twice is read twice, and the later value wins.
    for (const SourceLine& line : source.directives) {
        const std::string& key = line.fields[0];
        const std::string& value = line.fields[1];
        std::string why;
        if (key == "name") {
            // haveName follows the conversion of the latest @name, so a second @name that cannot
            // be converted fails here through why.
            haveName = ToCp936(value, header.name, why);
        } else if (key == "description") {
            ToCp936(value, header.description, why);
        } else if (key == "type" && fixedType < 0) {
            haveType = ParseInt(value, kEnglishFilter, kBothDirections, header.type);
            if (!haveType) {
                why = "the type is 0 (English filter), 1 (English-Chinese), 2 (Chinese-English) "
                      "or 3 (both)";
            }
        } else if (key == "class") {
            if (!ParseInt(value, kNormalClass, kUserClass, header.dictClass)) {
                why = "the class is 0 (normal), 1 (system) or 2 (user)";
            }
        } else if (key == "version") {
            if (!ParseVersion(value, header.version)) {
                why = "the version is \"major.minor\"";
            }
        } else if (key == "value") {
            std::int32_t number = 0;
            if (!ParseInt(value, 0, 0xFFFF, number)) {
                why = "the value is a number from 0 to 65535";
            }
            header.headerValue = static_cast<std::uint16_t>(number);
        } else {
            why = "\"@" + key + "\" is not a directive of this source";
        }
        // The first bad directive ends the read, and its message names that directive's line.
        if (!why.empty()) {
            error = LinePrefix(line.number) + why;
            return false;
        }
    }
    // Required directives are checked only after all directives are read, so their order in the
    // source does not matter.
    if (!haveName || !haveType) {
        error = fixedType < 0 ? "the source needs \"@name\" and \"@type\""
                              : "the source needs \"@name\"";
        return false;
    }
    return true;
}

// Converts one field and, on failure, puts the line's prefix before the conversion's own message.
bool FieldToCp936(const SourceLine& line, size_t field, CString& text, std::string& error) {
    if (!ToCp936(line.fields[field], text, error)) {
        error = LinePrefix(line.number) + error;
        return false;
    }
    return true;
}

// Pinyin as written; a control character would end or break the explanation's header.
bool PinyinToCp936(const std::string& pinyin, CString& text, std::string& error) {
    if (!ToCp936(pinyin, text, error)) {
        return false;
    }
    // Checks every converted byte, so a tab or a line break in the pinyin is refused as well.
    for (int i = 0; i < text.GetLength(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x20) {
            error = "a control character";
            return false;
        }
    }
    return true;
}

// Passes ok through so that a call can be wrapped inline. The path goes in front only on failure,
// and only when some message is already set.
bool WithPath(const CString& path, bool ok, std::string& error) {
    if (!ok && !error.empty()) {
        error = platform::Cp936ToUtf8(path.view()) + ": " + error;
    }
    return ok;
}

} // namespace

// Opens the file with DictFileReader and builds the CChineseOrder from all of its (word,
// explanation) texts. The reader's open message is converted to UTF-8 as the error.
bool LoadSortKeys(const CString& path, std::unique_ptr<CChineseOrder>& order, std::string& error) {
    DictFileReader reader;
    CString openError;
    if (!reader.Open(path, openError)) {
        error = platform::Cp936ToUtf8(openError.view());
        return false;
    }
    // The header's type is checked before the entries are read, so an unusable file costs no
    // further work.
    if (IsChineseKeyed(reader.GetHeader().type)) {
        error = platform::Cp936ToUtf8(path.view()) +
                ": a sort-key dictionary must be English-keyed (type 0 or 1)";
        return false;
    }
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    reader.ReadAllEntryTexts(entries);
    order = std::make_unique<CChineseOrder>(entries);
    return true;
}

bool BuildDictionaryFile(const CString& sourcePath, const CString& output, const CString& sortKeys,
                         const CString& ipaTablePath, std::string& error) {
    SourceText source;
    DictHeader header;
    // ReadHeader runs with -1, so @type must be given and is parsed.
    if (!LoadSource(sourcePath, source, error) ||
        !WithPath(sourcePath, ReadHeader(source, -1, header, error), error)) {
        return false;
    }
    std::unique_ptr<CChineseOrder> order;
    // Sort keys are loaded only for a Chinese-keyed type. The other types pass a null order to
    // WriteDictionary.
    if (IsChineseKeyed(header.type)) {
        if (sortKeys.IsEmpty()) {
            error = "a Chinese-keyed dictionary is sorted with the sort keys: give --sort-keys";
            return false;
        }
        if (!LoadSortKeys(sortKeys, order, error)) {
            return false;
        }
    }
    // A Chinese-keyed dictionary's phonetics are pinyin, stored as written; the others are IPA.
    const bool pinyin = IsChineseKeyed(header.type);
    IpaTable ipa;
    bool needsIpa = false;
    // The IPA table is loaded only when some three-field line of a non-pinyin dictionary has a
    // non-empty phonetic. A dictionary without phonetics therefore builds without the table.
    // Malformed lines are reported by the next loop, not this one.
    for (const SourceLine& line : source.lines) {
        needsIpa = needsIpa || (!pinyin && line.fields.size() == 3 && !line.fields[1].empty());
    }
    if (needsIpa && !ipa.Load(ipaTablePath, error)) {
        return false;
    }
    std::vector<DictSourceEntry> entries;
    for (const SourceLine& line : source.lines) {
        // Lines are checked in source order, so the first bad line is the one reported.
        if (line.fields.size() != 3) {
            error = LinePrefix(line.number) + "a line is \"headword<TAB>phonetic<TAB>explanation\"";
            return WithPath(sourcePath, false, error);
        }
        CDictResultEntry edited;
        if (!FieldToCp936(line, 0, edited.m_strWord, error) ||
            !FieldToCp936(line, 2, edited.m_strExplanation, error)) {
            return WithPath(sourcePath, false, error);
        }
        // The phonetic message gets "phonetic: " and the line prefix added here. The converters
        // themselves give only the bare reason.
        const bool converted = pinyin ? PinyinToCp936(line.fields[1], edited.m_strPhonetic, error)
                                      : ipa.Convert(line.fields[1], edited.m_strPhonetic, error);
        if (!converted) {
            error = LinePrefix(line.number) + "phonetic: " + error;
            return WithPath(sourcePath, false, error);
        }
        DictSourceEntry entry;
        entry.word = edited.m_strWord;
        // The stored explanation is encoded from the whole edited entry (word, phonetic and
        // explanation), not from the explanation field alone.
        entry.explanation = CDictManager::EncodeExplanation(edited);
        entry.line = line.number;
        entries.push_back(std::move(entry));
    }
    // WriteDictionary sorts, lays out, writes, reads back and renames. Any of its messages gets
    // the source path.
    return WithPath(sourcePath,
                    WriteDictionary(output, header, std::move(entries), order.get(), error), error);
}

bool BuildSortKeyFile(const CString& sourcePath, const CString& output, std::string& error) {
    SourceText source;
    DictHeader header;
    // The class is preset to system because ReadHeader changes it only when @class is given. The
    // type is fixed to kEnglishFilter, so @type is refused.
    header.dictClass = kSystemClass;
    if (!LoadSource(sourcePath, source, error) ||
        !WithPath(sourcePath, ReadHeader(source, kEnglishFilter, header, error), error)) {
        return false;
    }
    std::vector<DictSourceEntry> entries;
    for (const SourceLine& line : source.lines) {
        DictSourceEntry entry;
        entry.line = line.number;
        if (line.fields.size() != 2) {
            error = LinePrefix(line.number) + "a line is \"character<TAB>sort key\"";
            return WithPath(sourcePath, false, error);
        }
        if (!FieldToCp936(line, 0, entry.word, error) ||
            !FieldToCp936(line, 1, entry.explanation, error)) {
            return WithPath(sourcePath, false, error);
        }
        // A key belongs to exactly one two-byte character that starts with a lead byte. "a" (one
        // byte) is refused, and so is a pair of ASCII letters, since its first byte is no lead
        // byte.
        if (entry.word.GetLength() != 2 || !IsLeadByte(static_cast<unsigned char>(entry.word[0])) ||
            entry.explanation.IsEmpty()) {
            error = LinePrefix(line.number) +
                    "a sort key belongs to one two-byte character and is not empty";
            return WithPath(sourcePath, false, error);
        }
        entries.push_back(std::move(entry));
    }
    // The sort-key dictionary itself is English-keyed, so it is sorted without a Chinese order.
    return WithPath(sourcePath, WriteDictionary(output, header, std::move(entries), nullptr, error),
                    error);
}

bool BuildIrregularFormFile(const CString& sourcePath, const CString& output, std::string& error) {
    SourceText source;
    if (!LoadSource(sourcePath, source, error)) {
        return false;
    }
    // Any directive is refused, and the message names the first one's line.
    if (!source.directives.empty()) {
        error = LinePrefix(source.directives.front().number) +
                "the irregular-form source has no directives";
        return WithPath(sourcePath, false, error);
    }
    std::vector<IrregularForm> forms;
    for (const SourceLine& line : source.lines) {
        IrregularForm form;
        form.line = line.number;
        if (line.fields.size() != 2) {
            error = LinePrefix(line.number) + "a line is \"word<TAB>base forms\"";
            return WithPath(sourcePath, false, error);
        }
        if (!FieldToCp936(line, 0, form.word, error) ||
            !FieldToCp936(line, 1, form.baseForms, error)) {
            return WithPath(sourcePath, false, error);
        }
        forms.push_back(std::move(form));
    }
    std::string bytes;
    // The table is built in memory first, so the output is left untouched when building fails.
    if (!WithPath(sourcePath, BuildIrregularFormTable(std::move(forms), bytes, error), error)) {
        return false;
    }
    // The table is swapped in as a whole. Its status message is in code page 936 and is converted
    // for the error.
    platform::IoStatus status = platform::ReplaceFileAtomically(output, bytes);
    if (!status.IsOk()) {
        error = platform::Cp936ToUtf8(status.Message());
        return false;
    }
    return true;
}

bool BuildLexiconFile(const CString& sourcePath, const CString& output, const CString& ipaTablePath,
                      std::string& error) {
    SourceText source;
    IpaTable ipa;
    // Every lexicon needs the IPA table, even when all phonetics are empty.
    if (!LoadSource(sourcePath, source, error) || !ipa.Load(ipaTablePath, error)) {
        return false;
    }
    if (!source.directives.empty()) {
        error =
            LinePrefix(source.directives.front().number) + "the lexicon source has no directives";
        return WithPath(sourcePath, false, error);
    }
    std::string bytes;
    std::set<std::string> words; // folded as the engine's look-ups fold them
    for (const SourceLine& line : source.lines) {
        CString word;
        CString phonetic;
        if (line.fields.size() != 3) {
            error = LinePrefix(line.number) + "a line is \"word<TAB>classes<TAB>phonetic\"";
            return WithPath(sourcePath, false, error);
        }
        if (!FieldToCp936(line, 0, word, error)) {
            return WithPath(sourcePath, false, error);
        }
        // The lower-cased copy is what is checked for duplicates, while word keeps its case for
        // the output. So "Apple" after "apple" is refused, and so is an empty word.
        if (word.IsEmpty() || !words.insert(CString(word).MakeLower().str()).second) {
            error = LinePrefix(line.number) + "a word is not empty and listed once";
            return WithPath(sourcePath, false, error);
        }
        const std::string& classes = line.fields[1];
        // An empty class field passes, as do repeated letters, because find_first_not_of finds
        // nothing to refuse.
        if (classes.find_first_not_of("nvar") != std::string::npos) {
            error = LinePrefix(line.number) + "the classes are letters of \"nvar\"";
            return WithPath(sourcePath, false, error);
        }
        if (!ipa.Convert(line.fields[2], phonetic, error)) {
            error = LinePrefix(line.number) + "phonetic: " + error;
            return WithPath(sourcePath, false, error);
        }
        // The line is written with the converted phonetic, not the IPA as written in the source.
        bytes += word.str() + '\t' + classes + '\t' + phonetic.str() + '\n';
    }
    // Checked by loading it as the engine does.
    CWordLexicon lexicon;
    // The file is written only when these bytes load, so a word holding a tab or a line break
    // never reaches the output.
    if (!lexicon.LoadFromBytes(bytes)) {
        error = "the lexicon does not load (a tab or a line break in a word)";
        return WithPath(sourcePath, false, error);
    }
    platform::IoStatus status = platform::ReplaceFileAtomically(output, bytes);
    if (!status.IsOk()) {
        error = platform::Cp936ToUtf8(status.Message());
        return false;
    }
    return true;
}

bool BuildEmptyUserDictionary(const CString& folder, const CString& name, std::string& error) {
    CDictManager manager;
    // A manager that is not attached to the dictionary mutex cannot create anything, so this is
    // checked first.
    if (!manager.IsAttached()) {
        error = "the dictionary mutex cannot be opened";
        return false;
    }
    // The folder is set before the call, since CreateUserDict creates the files in the manager's
    // user folder.
    manager.SetUserFolder(folder);
    // A null result is the only failure sign that is given; the message offers its likely causes.
    if (manager.CreateUserDict(name, 0, CUserDictFile::kEnglishChinese, 1, 0, 0, CString()) ==
        nullptr) {
        error = "cannot create the user dictionary " + platform::Cp936ToUtf8(name.view()) +
                " (a bad name, or its files exist already)";
        return false;
    }
    return true;
}

bool BuildPhraseFile(const CString& sourcePath, const CString& output, std::string& error) {
    SourceText source;
    DictHeader header;
    if (!LoadSource(sourcePath, source, error) ||
        !WithPath(sourcePath, ReadHeader(source, kEnglishChinese, header, error), error)) {
        return false;
    }
    StoreHeader store;
    store.name = header.name;
    store.description = header.description;
    // The packed version is split back into halves, so 0x00010002 gives major 1, minor 2.
    store.major = static_cast<std::uint16_t>(header.version >> 16);
    store.minor = static_cast<std::uint16_t>(header.version & 0xFFFF);
    store.type = header.type;
    store.value = header.headerValue;
    std::vector<PhraseSourceEntry> phrases;
    for (const SourceLine& line : source.lines) {
        PhraseSourceEntry phrase;
        phrase.line = line.number;
        // Each line must be exactly one field.
        if (line.fields.size() != 1) {
            error = LinePrefix(line.number) + "a line is one phrase";
            return WithPath(sourcePath, false, error);
        }
        if (!FieldToCp936(line, 0, phrase.phrase, error)) {
            return WithPath(sourcePath, false, error);
        }
        phrases.push_back(std::move(phrase));
    }
    // BuildPhraseStore writes the store and its index; any of its messages gets the source path.
    return WithPath(sourcePath, BuildPhraseStore(store, phrases, output, error), error);
}

} // namespace dictgen
