#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <string_view>

// The coding of stored dictionary explanations. A stored explanation is an optional header
// (kHeaderOpen, field type, field text, ..., kHeaderClose; the only field with a meaning is
// kFieldPhonetic) followed by the body: text with the control codes below. A byte kListOpen to
// kHeaderClose always takes the byte after it as its type. The editable form replaces every code
// of the body by its tag ("<词性>", "</词性>", "<单词列表>", ...); CDictManager converts between
// the forms and renders bodies (ParseExplanation, ExplanationToHtml, TagsToCodes, CodesToTags).
namespace ExplanationCode {

// Block codes: the closing code of a block is its opening code plus 4.
constexpr unsigned char kPartOfSpeechOpen = 0x01; // "词性"
constexpr unsigned char kExplanationOpen = 0x02;  // "解释"
constexpr unsigned char kEnglishOpen = 0x03;      // "英文"
constexpr unsigned char kChineseOpen = 0x04;      // "中文"
constexpr unsigned char kBlockCloseOffset = 4;
constexpr unsigned char kLineBreak = 0x0A;

// Two-byte codes: one of these, then a type byte.
constexpr unsigned char kListOpen = 0x0F;
constexpr unsigned char kListClose = 0x10;
constexpr unsigned char kNumberingOpen = 0x11;
constexpr unsigned char kNumberingClose = 0x12;
constexpr unsigned char kHeaderOpen = 0x13;
constexpr unsigned char kHeaderClose = 0x14;

// Type bytes after kListOpen / kListClose.
constexpr unsigned char kWordList = 0x85;
constexpr unsigned char kSynonyms = 0x86;
constexpr unsigned char kAntonyms = 0x87;
constexpr unsigned char kPhonetic = 0x89; // also the phonetic field type of the header

// Type bytes after kNumberingOpen / kNumberingClose.
constexpr unsigned char kNumberingRestart = 0x80; // restarts at 1; has no tag
constexpr unsigned char kNumberedList = 0x81;     // "序号类型1"
constexpr unsigned char kNumberMark = 0x90;       // "序号": the next number

} // namespace ExplanationCode

// How an explanation body is rendered: 1 verbatim, 3 and 4 plain text, 5 the editable form with
// tags, any other value HTML.
using ExplanationRenderMode = std::int32_t;
constexpr ExplanationRenderMode kRenderHtml = 0;
constexpr ExplanationRenderMode kRenderVerbatim = 1;
constexpr ExplanationRenderMode kRenderPlainText = 3;
constexpr ExplanationRenderMode kRenderPlainTextMain = 4; // the main program's look-ups
constexpr ExplanationRenderMode kRenderTags = 5;

class CDictResultEntry;
class CDictWordEntry;
class CWordEntry;

// Puts a dictionary's hit into a look-up's word entry: the headword as the matched word, and the
// explanation (as plain text) and phonetic of the stored entry.
void SetFoundEntry(const CDictWordEntry& hit, CWordEntry& entry);

// The coding's operations; CDictManager offers them as static members of the same names.
namespace ExplanationCode {

// Copies the headword into result; unless the stored explanation is empty, splits off its
// header (the phonetic goes into result, which keeps its phonetic when the header has none)
// and renders the body by mode into result's explanation.
void ParseExplanation(const CDictWordEntry& source, CDictResultEntry& result,
                      ExplanationRenderMode mode);
// The same for a headword and a stored explanation that lie elsewhere.
void ParseExplanation(std::string_view word, std::string_view stored, CDictResultEntry& result,
                      ExplanationRenderMode mode);
// Renders a body: 1 verbatim, 3 and 4 plain text, 5 tags, any other mode HTML. The HTML
// escapes the dictionary's text, so that no entry can inject markup into a page.
CString ExplanationToHtml(const CString& text, ExplanationRenderMode mode);
// Replace every code of a body by its tag, and back. Other text stays as it is.
void CodesToTags(CString& text);
void TagsToCodes(CString& text);
// The stored form of an entry whose explanation holds the editable form: the header, then
// the explanation after TagsToCodes (converted in place).
CString EncodeExplanation(CDictResultEntry& entry);
// 0x13, 0x89, the phonetic, 0x14; empty when the phonetic is empty.
CString BuildExplanationHeader(const CDictResultEntry& entry);
// HTML links to "qn-lookup:" for a ";"-separated word list; the word in the link is
// percent-encoded UTF-8, the text escaped.
CString BuildWordLinks(const CString& list);
// The bytes from start up to (not including) the first terminator before length, or to
// length; position ends one past the terminator (at length when there is none).
CString ReadFieldText(const CString& text, int start, int& position, int length, char terminator);
// Stores text as result's phonetic when fieldType is the phonetic field; ignores other types.
void StoreHeaderField(unsigned char fieldType, CDictResultEntry& result, const CString& text);

} // namespace ExplanationCode
