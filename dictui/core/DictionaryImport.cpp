#include "dictui/core/DictionaryImport.h"

#include "dictui/core/StoreMessages.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "engine/support/TextFileIO.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Locale.h"
#include "platform/base/text/PlainTextCodec.h"
#include "platform/base/text/Utf8Text.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dictui {
namespace {

CString Number(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// The failure summary with its cause and the number of words stored before it.
CString FailureSummary(const CString& cause, int stored) {
    return Cp936Text("\r\n导入失败! \r\n") + cause + Cp936Text(" 已保存单词个数:") + Number(stored);
}

// Whether decoding left every byte a character: no raw-byte stand-in in the text.
bool DecodedWhole(const std::u16string& text) {
    for (const char16_t ch : text) {
        if (ch >= platform::kRawByteBase && ch <= platform::kRawByteBase + 0xFF) {
            return false;
        }
    }
    return true;
}

bool HasNonAscii(std::string_view bytes) {
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            return true;
        }
    }
    return false;
}

// A character that code page 936 lacks, in the decoded text of a UTF source: this mark (a code of
// the code page's user-defined area, which no character uses) and its code point in six hex
// digits. Unlike "?" or "&#N;" it is told apart from the source's own text and passes the
// formats' separators unharmed.
constexpr std::string_view kLackingMark = "\xFE\xFE";
constexpr size_t kLackingDigits = 6;

// The text of a UTF source in code page 936, each character the code page lacks as its mark.
std::string MarkLackingCharacters(const std::u16string& decoded) {
    const std::string referenced = platform::Utf16ToCp936(decoded, platform::Unmappable::CharRef);
    if (referenced.find("&#") == std::string::npos) {
        return referenced;
    }
    // The references of the conversion, told from the source's own "&#N;" by the code page: a
    // character it holds was never written as a reference.
    std::string out;
    for (size_t i = 0; i < referenced.size(); ++i) {
        const auto byte = static_cast<unsigned char>(referenced[i]);
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < referenced.size()) {
            out.append(referenced, i, 2); // a trail byte is never '&'
            ++i;
            continue;
        }
        size_t end = i + 2;
        char32_t code = 0;
        while (byte == '&' && end < referenced.size() && end < i + 10 && referenced[end] >= '0' &&
               referenced[end] <= '9') {
            code = code * 10 + static_cast<char32_t>(referenced[end] - '0');
            ++end;
        }
        std::string mapped;
        if (byte == '&' && i + 1 < referenced.size() && referenced[i + 1] == '#' && end > i + 2 &&
            end < referenced.size() && referenced[end] == ';' &&
            !platform::CodePointToCp936(code, mapped)) {
            out += kLackingMark;
            out += platform::FormatC("%06X", static_cast<unsigned>(code));
            i = end;
            continue;
        }
        out += referenced[i];
    }
    return out;
}

// Rewrites every marked character of text as spell(code point); false when there is none.
template <typename Spell>
bool RewriteLackingCharacters(CString& text, Spell spell) {
    const std::string_view bytes = text.view();
    if (bytes.find(kLackingMark) == std::string_view::npos) {
        return false;
    }
    std::string out;
    bool found = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (bytes.substr(i, kLackingMark.size()) == kLackingMark &&
            i + kLackingMark.size() + kLackingDigits <= bytes.size()) {
            const std::string digits(bytes.substr(i + kLackingMark.size(), kLackingDigits));
            out += spell(static_cast<char32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
            found = true;
            i += kLackingMark.size() + kLackingDigits - 1;
        } else if (byte >= 0x81 && byte <= 0xFE && i + 1 < bytes.size()) {
            out.append(bytes.substr(i, 2));
            ++i;
        } else {
            out += bytes[i];
        }
    }
    text = CString(std::move(out));
    return found;
}

// How the summary names a character that code page 936 lacks: "<U+00EF>".
std::string CodePointName(char32_t code) {
    return platform::FormatC("<U+%04X>", static_cast<unsigned>(code));
}

// The summary's report of the words that were not stored: how many, and the first of them.
CString UnstoredSummary(const std::vector<CString>& words) {
    constexpr size_t kListed = 20;
    CString text = Cp936Text("\r\n未导入的单词(代码页936无法保存其中的字符):") +
                   Number(static_cast<int>(words.size()));
    for (size_t i = 0; i < words.size() && i < kListed; ++i) {
        text += "\r\n" + words[i];
    }
    if (words.size() > kListed) {
        text += "\r\n...";
    }
    return text;
}

} // namespace

bool DecodeImportSource(std::string_view bytes, CString& text, CString& encoding) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
    constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
    std::u16string decoded;
    const char* name = nullptr;
    if (bytes.starts_with(kUtf8Mark)) {
        decoded =
            platform::DecodeText(bytes.substr(kUtf8Mark.size()), platform::TextEncoding::Utf8);
        name = "UTF-8";
    } else if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
        std::string units(bytes.substr(2));
        if (bytes.starts_with(kUtf16BeMark)) {
            for (size_t i = 0; i + 1 < units.size(); i += 2) {
                std::swap(units[i], units[i + 1]);
            }
        }
        decoded = platform::DecodeText(units, platform::TextEncoding::Utf16);
        name = "UTF-16";
    } else if (HasNonAscii(bytes) &&
               DecodedWhole(decoded = platform::DecodeText(bytes, platform::TextEncoding::Utf8))) {
        name = "UTF-8";
    } else if (DecodedWhole(platform::DecodeText(bytes, platform::TextEncoding::Cp936))) {
        text = CString(std::string(bytes));
        encoding = "GBK";
        return true;
    } else {
        return false;
    }
    if (!DecodedWhole(decoded)) {
        return false;
    }
    text = CString(MarkLackingCharacters(decoded));
    encoding = name;
    return true;
}

CUserDictFile* FindOrCreateUserDict(CDictManager& manager, const ImportRequest& request) {
    CUserDictFile* dict = manager.FindUserDict(request.dictName, CDictManager::kDirectionAny);
    if (dict != nullptr) {
        return dict;
    }
    constexpr std::int32_t kUserClass = 2;
    constexpr std::int32_t kValue = 2;
    return manager.CreateUserDict(request.dictName, kUserClass, request.type, request.major,
                                  request.minor, kValue, CString());
}

ImportResult RunDictionaryImport(const ImportRequest& request, ImportSink& sink,
                                 const CancelFlag& cancel) {
    ImportResult result;
    CTextFileIO source;
    if (!source.ReadFile(request.sourcePath).IsOk()) {
        result.outcome = ImportOutcome::SourceUnreadable;
        result.summary = FailureSummary(Cp936Text("无法读取源文件!"), 0);
        return result;
    }
    CString sourceText;
    CString encoding;
    if (!DecodeImportSource(source.m_strText.view(), sourceText, encoding)) {
        result.outcome = ImportOutcome::SourceNotText;
        result.summary =
            FailureSummary(Cp936Text("源文件既不是UTF-8编码也不是GBK编码的文本，无法导入!"), 0);
        return result;
    }
    // Only a source that could be read finds or creates the dictionary. Its entries are then
    // parsed, encoded and stored one at a time, so the list is never held whole in memory.
    CUserDictFile* dict = sink.FindOrCreate(request);
    if (dict == nullptr) {
        result.outcome = ImportOutcome::CreationRefused;
        result.summary = Cp936Text("\r\n导入失败! \r\n保存文件失败！");
        return result;
    }
    result.dataPath = dict->GetDataPath();

    std::optional<ScopedStoreLock> lock(std::in_place, *dict);
    if (!lock->IsLocked()) {
        result.outcome = ImportOutcome::LockFailed;
    }
    int durable = 0;   // the words stored when the last flush worked
    CString whyFailed; // why a flush failed
    // Gives the lock back, which flushes the words stored under it. When that fails they are
    // gone: the run is a failed write.
    const auto release = [&] {
        if (lock->Release()) {
            durable = result.stored;
            return true;
        }
        result.outcome = ImportOutcome::WriteFailed;
        result.stored = durable;
        whyFailed = FlushFailureReason(*dict);
        return false;
    };
    const bool marked = encoding != "GBK";
    CDictWordEntry word;
    VisitImportEntries(request.format, sourceText.view(), [&](CDictResultEntry& entry) {
        if (result.outcome != ImportOutcome::Imported) {
            return false;
        }
        if (cancel.load() != 0) {
            result.outcome = ImportOutcome::Cancelled;
            return false;
        }
        ++result.parsed;
        // A headword the code page cannot hold would be stored altered: it is reported instead.
        // Only a UTF source holds marks; a GBK source is stored as it is.
        if (CString headword = entry.m_strWord;
            marked && RewriteLackingCharacters(headword, CodePointName)) {
            result.unstored.push_back(std::move(headword));
            return true;
        }
        for (CString* text : {&entry.m_strExplanation, &entry.m_strPhonetic}) {
            if (marked) {
                RewriteLackingCharacters(*text, [](char32_t) { return std::string("?"); });
            }
        }
        word.m_strWord = entry.m_strWord;
        word.m_strExplanation = CDictManager::EncodeExplanation(entry);
        bool existed = false;
        if (dict->AddWord(word, existed)) {
            ++result.stored;
        } else if (!existed) {
            result.outcome = ImportOutcome::WriteFailed;
        } else {
            // The question is asked with the lock given back, so that no program waits on it.
            if (!release()) {
                return false;
            }
            const bool replace = sink.ReplaceExisting(word);
            lock.emplace(*dict);
            if (!lock->IsLocked()) {
                result.outcome = ImportOutcome::LockFailed;
            } else if (replace) {
                // Another program may have deleted the word meanwhile: it is added then.
                if (dict->AddWord(word, existed) ||
                    (existed && dict->UpdateWord(word) && dict->SetCompactFlag(1))) {
                    ++result.stored;
                } else {
                    result.outcome = ImportOutcome::WriteFailed;
                }
            }
        }
        return result.outcome == ImportOutcome::Imported;
    });
    // A run that stopped keeps what it stored before.
    release();

    switch (result.outcome) {
    case ImportOutcome::Imported:
        // The count is of the words the dictionary now holds from the source (added, replaced
        // or kept); a word not stored is counted in the list of such words instead.
        result.summary = Cp936Text("\r\n导入成功！\r\n词典名:") + request.dictName +
                         Cp936Text("\r\n文件路径:") + result.dataPath + Cp936Text("\r\n单词个数:") +
                         Number(result.parsed - static_cast<int>(result.unstored.size())) +
                         Cp936Text("\r\n源文件编码:") + encoding;
        if (!result.unstored.empty()) {
            result.summary += UnstoredSummary(result.unstored);
        }
        break;
    case ImportOutcome::LockFailed:
        result.summary =
            FailureSummary(StoreFailureText(StoreFailure::Lock, request.dictName), result.stored);
        break;
    case ImportOutcome::WriteFailed:
        result.summary = FailureSummary(
            StoreFailureText(StoreFailure::Write, request.dictName, whyFailed), result.stored);
        break;
    default:
        break;
    }
    return result;
}

} // namespace dictui
