// The explanation coding: parsing stored explanations, converting between codes
// and tags, and rendering bodies as plain text or HTML.
#include "engine/dictionaries/Explanation.h"

#include "engine/dictionaries/DictWordEntry.h"
#include "engine/support/WebText.h"
#include "engine/words/WordEntry.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace ExplanationCode;

// A code of the body and its tag, in the order in which TagsToCodes and CodesToTags replace them.
struct CodeTag {
    std::string_view code;
    std::string_view tag;
};

constexpr std::array<CodeTag, 19> kCodeTags = {{
    {"\x01", "<\xB4\xCA\xD0\xD4>"},  // <词性>
    {"\x05", "</\xB4\xCA\xD0\xD4>"}, // </词性>
    {"\x02", "<\xBD\xE2\xCA\xCD>"},  // <解释>
    {"\x06", "</\xBD\xE2\xCA\xCD>"}, // </解释>
    {"\x03", "<\xD3\xA2\xCE\xC4>"},  // <英文>
    {"\x07", "</\xD3\xA2\xCE\xC4>"}, // </英文>
    {"\x04", "<\xD6\xD0\xCE\xC4>"},  // <中文>
    {"\x08", "</\xD6\xD0\xCE\xC4>"}, // </中文>
    {"\x11\x81", "<\xD0\xF2\xBA\xC5\xC0\xE0\xD0\xCD"
                 "1>"}, // <序号类型1>
    {"\x12\x81", "</\xD0\xF2\xBA\xC5\xC0\xE0\xD0\xCD"
                 "1>"},                                  // </序号类型1>
    {"\x11\x90", "<\xD0\xF2\xBA\xC5>"},                  // <序号>
    {"\x0F\x85", "<\xB5\xA5\xB4\xCA\xC1\xD0\xB1\xED>"},  // <单词列表>
    {"\x10\x85", "</\xB5\xA5\xB4\xCA\xC1\xD0\xB1\xED>"}, // </单词列表>
    {"\x0F\x86", "<\xCD\xAC\xD2\xE5\xB4\xCA>"},          // <同义词>
    {"\x10\x86", "</\xCD\xAC\xD2\xE5\xB4\xCA>"},         // </同义词>
    {"\x0F\x87", "<\xB7\xB4\xD2\xE5\xB4\xCA>"},          // <反义词>
    {"\x10\x87", "</\xB7\xB4\xD2\xE5\xB4\xCA>"},         // </反义词>
    {"\x0F\x89", "<\xD2\xF4\xB1\xEA>"},                  // <音标>
    {"\x10\x89", "</\xD2\xF4\xB1\xEA>"},                 // </音标>
}};

// Class names of the four blocks in HTML, by opening code.
constexpr std::array<std::string_view, 4> kBlockClasses = {"qn-wt", "qn-explain", "qn-en", "qn-ch"};

// Six blanks behind every word link.
constexpr std::string_view kLinkGap = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";

unsigned char ByteAt(std::string_view text, size_t index) {
    return index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
}

// True when a two-byte character of code page 936 starts at index.
bool IsDoubleByteCharAt(std::string_view text, size_t index) {
    unsigned char trail = ByteAt(text, index + 1);
    return IsLeadByte(ByteAt(text, index)) && index + 1 < text.size() && trail >= 0x40 &&
           trail != 0x7F && trail != 0xFF;
}

bool IsTwoByteCode(unsigned char byte) {
    return byte >= kListOpen && byte <= kHeaderClose;
}

bool IsBlank(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

bool IsBlockCode(unsigned char byte) {
    return byte >= kPartOfSpeechOpen && byte <= kChineseOpen + kBlockCloseOffset;
}

bool IsCode(unsigned char byte) {
    return IsBlockCode(byte) || IsTwoByteCode(byte);
}

// The position of the first code at or after start, or body.size(). Eight bytes at a time: a
// group with no byte below the highest code's successor holds no code.
size_t NextCode(std::string_view body, size_t start) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    constexpr std::uint64_t kBelowCodesEnd = kOnes * (kHeaderClose + 1);
    size_t i = start;
    while (i < body.size()) {
        if (i + sizeof(std::uint64_t) <= body.size()) {
            std::uint64_t group = 0;
            std::memcpy(&group, body.data() + i, sizeof group);
            if (((group - kBelowCodesEnd) & ~group & kHighBits) == 0) {
                i += sizeof group;
                continue;
            }
        }
        if (IsCode(ByteAt(body, i))) {
            return i;
        }
        ++i;
    }
    return body.size();
}

CString RenderPlainText(std::string_view body) {
    std::string out;
    out.reserve(body.size()); // never longer: a blank goes in only where a code was left out
    // Text after a block's opening code is kept apart from the text before it by a blank, so
    // that a part of speech does not run into the word or explanation beside it.
    bool blockOpened = false;
    size_t i = 0;
    while (i < body.size()) {
        const unsigned char byte = ByteAt(body, i);
        if (IsBlockCode(byte)) {
            blockOpened = blockOpened || byte <= kChineseOpen;
            ++i;
            continue;
        }
        if (IsTwoByteCode(byte)) {
            i += 2; // the type byte goes with it
            continue;
        }
        // A run of text up to the next code goes in as it stands.
        const size_t end = NextCode(body, i + 1);
        if (blockOpened && !out.empty() && !IsBlank(static_cast<unsigned char>(out.back())) &&
            !IsBlank(byte)) {
            out += ' ';
        }
        blockOpened = false;
        out.append(body.substr(i, end - i));
        i = end;
    }
    return CString(std::move(out));
}

CString RenderHtml(const CString& text) {
    std::string_view body = text.view();
    std::string out;
    bool afterBlock = false; // a line break right after a block or a list produces nothing
    int number = 0;          // the next number of a numbered list
    size_t i = 0;
    while (i < body.size()) {
        unsigned char byte = ByteAt(body, i);
        if (byte >= 0x20) {
            AppendEscaped(out, body.substr(i, 1));
            afterBlock = false;
            ++i;
        } else if (byte >= kPartOfSpeechOpen && byte <= kChineseOpen) {
            out += "<div class=";
            out += kBlockClasses[byte - kPartOfSpeechOpen];
            out += '>';
            ++i;
        } else if (byte > kChineseOpen && byte <= kChineseOpen + kBlockCloseOffset) {
            out += "</div>";
            afterBlock = true;
            ++i;
        } else if (byte == kLineBreak) {
            if (!afterBlock) {
                out += "<br>";
            }
            ++i;
        } else if (byte == kListOpen) {
            unsigned char type = ByteAt(body, i + 1);
            if (type == kWordList || type == kSynonyms || type == kAntonyms || type == kPhonetic) {
                int position = 0;
                CString field = ReadFieldText(text, static_cast<int>(i) + 2, position,
                                              text.GetLength(), kListClose);
                i = static_cast<size_t>(position) + 1; // the type byte after the closing code
                if (type == kPhonetic) {
                    out += "<div class=\"qn-phonetic\">[";
                    AppendEscaped(out, field.view());
                    out += "]</div>";
                } else {
                    if (type == kSynonyms) {
                        out += "\xCD\xAC\xD2\xE5\xB4\xCA:"; // 同义词:
                    } else if (type == kAntonyms) {
                        out += "\xB7\xB4\xD2\xE5\xB4\xCA:"; // 反义词:
                    }
                    out += BuildWordLinks(field).view();
                    out += "<br>";
                }
            } else {
                i += 2; // unknown field: its text is rendered as ordinary bytes
            }
            afterBlock = true;
        } else if (byte == kNumberingOpen) {
            unsigned char type = ByteAt(body, i + 1);
            if (type == kNumberingRestart || type == kNumberedList) {
                number = 1;
            } else if (type == kNumberMark) {
                out += "(" + std::to_string(number) + ") ";
                ++number;
            }
            i += 2;
        } else if (IsTwoByteCode(byte)) {
            i += 2; // a closing code or a header byte: consumed, nothing shown
        } else {
            out += static_cast<char>(byte);
            ++i;
        }
    }
    return CString(std::move(out));
}

} // namespace

namespace ExplanationCode {

void ParseExplanation(const CDictWordEntry& source, CDictResultEntry& result,
                      ExplanationRenderMode mode) {
    ParseExplanation(source.m_strWord.view(), source.m_strExplanation.view(), result, mode);
}

void ParseExplanation(std::string_view word, std::string_view stored, CDictResultEntry& result,
                      ExplanationRenderMode mode) {
    result.m_strWord = word;
    if (stored.empty()) {
        return;
    }
    std::string_view body = stored;
    if (ByteAt(stored, 0) == kHeaderOpen) {
        body = {};
        unsigned char fieldType = 0;
        size_t fieldStart = 0; // where the text of the field of fieldType begins
        size_t i = 0;
        while (i < stored.size()) {
            unsigned char byte = ByteAt(stored, i);
            if (byte == kHeaderOpen) {
                StoreHeaderField(fieldType, result,
                                 CString(stored.substr(fieldStart, i - fieldStart)));
                fieldType = ByteAt(stored, i + 1);
                i += 2;
                fieldStart = i;
            } else if (byte == kHeaderClose) {
                StoreHeaderField(fieldType, result,
                                 CString(stored.substr(fieldStart, i - fieldStart)));
                body = stored.substr(i + 1);
                break;
            } else {
                ++i;
            }
        }
    }
    // The plain text is rendered from the stored bytes where they lie.
    result.m_strExplanation = mode == kRenderPlainText || mode == kRenderPlainTextMain
                                  ? RenderPlainText(body)
                                  : ExplanationToHtml(CString(body), mode);
}

CString ExplanationToHtml(const CString& text, ExplanationRenderMode mode) {
    switch (mode) {
    case kRenderVerbatim:
        return text;
    case kRenderPlainText:
    case kRenderPlainTextMain:
        return RenderPlainText(text.view());
    case kRenderTags: {
        CString tagged = text;
        CodesToTags(tagged);
        return tagged;
    }
    default:
        return RenderHtml(text);
    }
}

void CodesToTags(CString& text) {
    std::string_view body = text.view();
    std::string out;
    size_t i = 0;
    while (i < body.size()) {
        size_t unit = 1;
        if (IsTwoByteCode(ByteAt(body, i)) || IsDoubleByteCharAt(body, i)) {
            unit = std::min<size_t>(2, body.size() - i);
        }
        std::string_view piece = body.substr(i, unit);
        std::string_view replacement = piece;
        for (const CodeTag& pair : kCodeTags) {
            if (pair.code == piece) {
                replacement = pair.tag;
                break;
            }
        }
        out += replacement;
        i += unit;
    }
    text = CString(std::move(out));
}

void TagsToCodes(CString& text) {
    std::string_view editable = text.view();
    std::string out;
    size_t i = 0;
    while (i < editable.size()) {
        if (editable[i] == '<') {
            const CodeTag* match = nullptr;
            for (const CodeTag& pair : kCodeTags) {
                if (editable.substr(i, pair.tag.size()) == pair.tag) {
                    match = &pair;
                    break;
                }
            }
            if (match != nullptr) {
                out += match->code;
                i += match->tag.size();
                continue;
            }
        }
        size_t unit = IsDoubleByteCharAt(editable, i) ? 2 : 1;
        out += editable.substr(i, unit);
        i += unit;
    }
    text = CString(std::move(out));
}

CString EncodeExplanation(CDictResultEntry& entry) {
    TagsToCodes(entry.m_strExplanation);
    return BuildExplanationHeader(entry) + entry.m_strExplanation;
}

CString BuildExplanationHeader(const CDictResultEntry& entry) {
    if (entry.m_strPhonetic.IsEmpty()) {
        return CString();
    }
    std::string header{static_cast<char>(kHeaderOpen), static_cast<char>(kPhonetic)};
    header += entry.m_strPhonetic.view();
    header += static_cast<char>(kHeaderClose);
    return CString(std::move(header));
}

CString BuildWordLinks(const CString& list) {
    std::string out;
    std::string_view words = list.view();
    size_t start = 0;
    while (start <= words.size()) {
        size_t end = std::min(words.find(';', start), words.size());
        std::string_view word = words.substr(start, end - start);
        if (!word.empty()) {
            out += "<a href=\"qn-lookup:";
            AppendPercentEncoded(out, word);
            out += "\">";
            AppendEscaped(out, word);
            out += "</a>";
            out += kLinkGap;
        }
        start = end + 1;
    }
    return CString(std::move(out));
}

CString ReadFieldText(const CString& text, int start, int& position, int length, char terminator) {
    std::string_view bytes = text.view().substr(0, static_cast<size_t>(std::max(length, 0)));
    size_t from = std::min(static_cast<size_t>(std::max(start, 0)), bytes.size());
    size_t end = bytes.find(terminator, from);
    if (end == std::string_view::npos) {
        position = static_cast<int>(bytes.size());
        return CString(bytes.substr(from));
    }
    position = static_cast<int>(end) + 1;
    return CString(bytes.substr(from, end - from));
}

void StoreHeaderField(unsigned char fieldType, CDictResultEntry& result, const CString& text) {
    if (fieldType == kPhonetic) {
        result.m_strPhonetic = text;
    }
}

} // namespace ExplanationCode

void SetFoundEntry(const CDictWordEntry& hit, CWordEntry& entry) {
    CDictResultEntry rendered;
    ExplanationCode::ParseExplanation(hit, rendered, kRenderPlainText);
    entry.m_strMatchedWord = hit.m_strWord;
    entry.m_strExplanation = rendered.m_strExplanation;
    entry.m_strPhonetic = rendered.m_strPhonetic;
}
