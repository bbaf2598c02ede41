/*
 * Implements CString over a std::string of code page 936 bytes, where every method that takes a
 * position first moves its byte index to a character boundary. The helpers in the anonymous
 * namespace do that work. IsBoundary decides a position from the run of lead-range bytes before
 * it, and CharLengthAt steps one character forward. MatchesAt, CharInSet, SpanLength and
 * TrailingSpanStart build searching and trimming from those steps. Clamp turns int arguments into
 * byte positions in 0..length first, and the methods walk the text a character at a time from a
 * boundary, so a trail byte is never compared as a character of its own.
 */
#include "platform/base/text/String.h"

#include "platform/base/text/Locale.h"
#include "platform/base/text/MultibyteString.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// White space that the argument-less Trim functions remove.
constexpr char kWhiteSpace[] = " \t\n\v\f\r";

// A lead-range byte pairs with the next byte only when that byte exists and is not NUL; otherwise
// it is a one-byte character. index must be below text.size().
bool IsLeadAt(std::string_view text, size_t index) {
    return IsLeadByte(static_cast<unsigned char>(text[index])) && index + 1 < text.size() &&
           text[index + 1] != '\0';
}

// Length in bytes (1 or 2) of the character that starts at index. A lead byte at the end of the
// text or before a NUL stands alone.
size_t CharLengthAt(std::string_view text, size_t index) {
    return IsLeadAt(text, index) ? 2 : 1;
}

// True when pos (<= size) falls between two characters. Found from the bytes before pos, not from
// the start of the text: a byte outside 0x81..0xFE never leads a character, so a character ends
// with it, and the lead-range bytes after it pair up into characters.
bool IsBoundary(std::string_view text, size_t pos) {
    // Position 0, the size and any position past the end count as boundaries.
    if (pos == 0 || pos >= text.size()) {
        return true;
    }
    size_t runStart = pos;
    // Counts back over the run of lead-range bytes that ends just before pos; the byte before the
    // run, or the text start, ends a character, so the run pairs up from runStart. Example: for B0
    // A1 B0 at pos 2 the run is 2 long, which is even, so pos is a boundary; at pos 1 it is 1
    // long, so pos lies inside B0 A1.
    while (runStart > 0 && IsLeadByte(static_cast<unsigned char>(text[runStart - 1]))) {
        --runStart;
    }
    // With an odd count the byte before pos leads a character that spans pos, unless it stands
    // alone before a NUL.
    return (pos - runStart) % 2 == 0 || text[pos] == '\0';
}

// The nearest character boundary at or after pos (pos <= size).
size_t BoundaryAtOrAfter(std::string_view text, size_t pos) {
    // A non-boundary pos lies right after a lead byte, so one step forward reaches the end of that
    // character.
    return IsBoundary(text, pos) ? pos : pos + 1;
}

// The nearest character boundary at or before pos (pos <= size).
size_t BoundaryAtOrBefore(std::string_view text, size_t pos) {
    // A non-boundary pos lies right after a lead byte, so one step back reaches that character's
    // start.
    return IsBoundary(text, pos) ? pos : pos - 1;
}

// True when the bytes of sub start at index and end on a character boundary; index must be a
// boundary.
bool MatchesAt(std::string_view text, size_t index, std::string_view sub) {
    // Fails early when fewer than sub.size() bytes remain or the bytes differ.
    if (text.size() - index < sub.size() || text.compare(index, sub.size(), sub) != 0) {
        return false;
    }
    // Walks whole characters of the text across the matched bytes. If sub ends on a lead byte
    // whose trail follows in the text, end overshoots and the match is rejected. Example: "\xB0"
    // against B0 A1 steps to 2, not 1. An empty sub always matches.
    size_t end = index;
    while (end < index + sub.size()) {
        end += CharLengthAt(text, end);
    }
    return end == index + sub.size();
}

// True when the character text[index, index + length) is one of the characters of charSet.
bool CharInSet(std::string_view text, size_t index, size_t length, std::string_view charSet) {
    std::string_view ch = text.substr(index, length);
    // charSet is split by the same character rule, so a two-byte member matches only that same
    // character and a lone lead byte never matches part of one.
    for (size_t at = 0; at < charSet.size(); at += CharLengthAt(charSet, at)) {
        if (charSet.substr(at, CharLengthAt(charSet, at)) == ch) {
            return true;
        }
    }
    return false;
}

// Byte length of the leading characters that are in charSet (or, with including false, not in
// it).
size_t SpanLength(std::string_view text, std::string_view charSet, bool including) {
    // Stops at the first character whose membership differs from including. An empty charSet gives
    // 0 with including true and the whole length with false.
    size_t index = 0;
    while (index < text.size()) {
        size_t length = CharLengthAt(text, index);
        if (CharInSet(text, index, length, charSet) != including) {
            break;
        }
        index += length;
    }
    return index;
}

// Byte position where the trailing characters that are in charSet begin.
size_t TrailingSpanStart(std::string_view text, std::string_view charSet) {
    size_t start = 0;
    // Walks forward because a character's start can only be found from the left. start moves to
    // just after each character that is not in the set, so it ends after the last non-member, or
    // at 0 when every character is a member. Example: "ab  " with " " gives 2.
    for (size_t index = 0; index < text.size();) {
        size_t length = CharLengthAt(text, index);
        index += length;
        if (!CharInSet(text, index - length, length, charSet)) {
            start = index;
        }
    }
    return start;
}

// Zero and negative values become 0 and values above limit become limit, so every int argument
// becomes a byte position inside the text.
size_t Clamp(int value, size_t limit) {
    if (value <= 0) {
        return 0;
    }
    return std::min(static_cast<size_t>(value), limit);
}

// Only ASCII letters change; lead bytes lie above that range.
char FoldToLower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 'a' - 'A') : ch;
}
char FoldToUpper(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

} // namespace

// A null pointer gives an empty string.
CString::CString(const char* text) : bytes_(text != nullptr ? text : "") {}

CString::CString(const char* bytes, int length) {
    // A null pointer or a non-positive length gives an empty string; otherwise length bytes are
    // copied as they are, NULs included.
    if (bytes != nullptr && length > 0) {
        bytes_.assign(bytes, static_cast<size_t>(length));
    }
}

CString::CString(std::string_view bytes) : bytes_(bytes) {}

CString::CString(std::string bytes) : bytes_(std::move(bytes)) {}

CString::CString(char ch, int repeat) {
    // A non-positive repeat gives an empty string.
    if (repeat > 0) {
        bytes_.assign(static_cast<size_t>(repeat), ch);
    }
}

char CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) {
        return '\0';
    }
    return bytes_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
    if (index >= 0 && index < GetLength()) {
        bytes_[static_cast<size_t>(index)] = ch;
    }
}

bool CString::IsLeadByteAt(int index) const {
    if (index < 0 || index >= GetLength()) {
        return false;
    }
    size_t pos = static_cast<size_t>(index);
    // The byte must start a character, judged from the bytes before it, and have a partner after
    // it. A lead-range byte that is a trail byte, or that stands alone at the end or before a NUL,
    // gives false.
    return IsBoundary(bytes_, pos) && IsLeadAt(bytes_, pos);
}

CString CString::Left(int count) const {
    // Example: Left(2) of 'A' B0 A1 cuts inside the two-byte character, moves back to 1 and gives
    // "A".
    return CString(bytes_.substr(0, BoundaryAtOrBefore(bytes_, Clamp(count, bytes_.size()))));
}

CString CString::Mid(int first) const {
    // Asking for the full length is enough, since the end is capped at the text's size.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // Start and end both come from the clamped first, so a first inside a character moves forward
    // past it. Example: Mid(2, 2) on 'A' B0 A1 'B' gives start 3 and end 4, so the result is "B".
    size_t start = BoundaryAtOrAfter(bytes_, Clamp(first, bytes_.size()));
    size_t requestedEnd = Clamp(first, bytes_.size()) + Clamp(count, bytes_.size());
    size_t end = BoundaryAtOrBefore(bytes_, std::min(requestedEnd, bytes_.size()));
    // When start reaches end, as when the whole range lies inside one character, the result is
    // empty.
    if (end <= start) {
        return CString();
    }
    return CString(bytes_.substr(start, end - start));
}

CString CString::Right(int count) const {
    size_t length = Clamp(count, bytes_.size());
    // A cut inside a two-byte character moves forward, leaving that character out.
    return CString(bytes_.substr(BoundaryAtOrAfter(bytes_, bytes_.size() - length)));
}

int CString::Find(char ch, int start) const {
    // Wrapped as a one-byte string, ch goes through MatchesAt and so matches only a byte that is a
    // character of its own.
    return Find(CString(&ch, 1), start);
}

int CString::Find(const CString& sub, int start) const {
    // A start past the end finds nothing; a negative start counts as 0.
    if (start > GetLength()) {
        return -1;
    }
    // The walk includes index == size, so an empty sub matches at the start boundary even at the
    // end of the text.
    for (size_t index = BoundaryAtOrAfter(bytes_, Clamp(start, bytes_.size()));
         index <= bytes_.size(); index += CharLengthAt(bytes_, index)) {
        if (MatchesAt(bytes_, index, sub.bytes_)) {
            return static_cast<int>(index);
        }
        // The end has no character to step over, so the walk stops there.
        if (index == bytes_.size()) {
            break;
        }
    }
    return -1;
}

int CString::Find(const char* sub, int start) const {
    return Find(CString(sub), start);
}

int CString::FindOneOf(const CString& charSet) const {
    // With including false the span runs up to the first member; reaching the end means there is
    // none.
    size_t index = SpanLength(bytes_, charSet.bytes_, false);
    return index < bytes_.size() ? static_cast<int>(index) : -1;
}

int CString::ReverseFind(char ch) const {
    int found = -1;
    // Scans forward and keeps the last hit, since characters can only be told apart from the left;
    // a byte inside a two-byte character never counts.
    for (size_t index = 0; index < bytes_.size(); index += CharLengthAt(bytes_, index)) {
        if (bytes_[index] == ch && CharLengthAt(bytes_, index) == 1) {
            found = static_cast<int>(index);
        }
    }
    return found;
}

int CString::Replace(char oldCh, char newCh) {
    int count = 0;
    for (size_t index = 0; index < bytes_.size(); index += CharLengthAt(bytes_, index)) {
        // Only one-byte characters are changed, so a trail byte equal to oldCh stays.
        if (bytes_[index] == oldCh && CharLengthAt(bytes_, index) == 1) {
            bytes_[index] = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const CString& oldText, const CString& newText) {
    if (oldText.IsEmpty()) {
        return 0;
    }
    int count = 0;
    std::string result;
    size_t index = 0;
    // Unmatched text is copied one whole character at a time, so a match can only start on a
    // boundary, and matches never overlap because index jumps past each one.
    while (index < bytes_.size()) {
        if (MatchesAt(bytes_, index, oldText.bytes_)) {
            result += newText.bytes_;
            index += oldText.bytes_.size();
            ++count;
        } else {
            size_t length = CharLengthAt(bytes_, index);
            result.append(bytes_, index, length);
            index += length;
        }
    }
    // Without a match the bytes are left untouched.
    if (count > 0) {
        bytes_ = std::move(result);
    }
    return count;
}

int CString::Remove(char ch) {
    std::string result;
    int count = 0;
    for (size_t index = 0; index < bytes_.size();) {
        size_t length = CharLengthAt(bytes_, index);
        // A two-byte character is copied whole even when its trail byte equals ch.
        if (length == 1 && bytes_[index] == ch) {
            ++count;
        } else {
            result.append(bytes_, index, length);
        }
        index += length;
    }
    bytes_ = std::move(result);
    return count;
}

int CString::Insert(int index, char ch) {
    return Insert(index, CString(&ch, 1));
}

int CString::Insert(int index, const CString& text) {
    // Example: Insert(2, "x") on 'A' B0 A1 inserts at 3, after the two-byte character.
    size_t pos = BoundaryAtOrAfter(bytes_, Clamp(index, bytes_.size()));
    bytes_.insert(pos, text.bytes_);
    return GetLength();
}

int CString::Delete(int index, int count) {
    // Example: Delete(1, 1) on 'A' B0 A1 gives start 1 and end 1, since 2 lies inside the
    // character, so nothing is deleted.
    size_t first = Clamp(index, bytes_.size());
    size_t start = BoundaryAtOrAfter(bytes_, first);
    size_t end =
        BoundaryAtOrBefore(bytes_, std::min(first + Clamp(count, bytes_.size()), bytes_.size()));
    if (end > start) {
        bytes_.erase(start, end - start);
    }
    return GetLength();
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char ch) {
    return TrimRight(ch).TrimLeft(ch);
}
CString& CString::Trim(const char* charSet) {
    return TrimRight(charSet).TrimLeft(charSet);
}

CString& CString::TrimLeft() {
    return TrimLeft(kWhiteSpace);
}
CString& CString::TrimLeft(char ch) {
    // The set ends at its NUL, so a ch of NUL gives an empty set, which trims nothing.
    const char set[] = {ch, '\0'};
    return TrimLeft(set);
}
CString& CString::TrimLeft(const char* charSet) {
    // A null set counts as empty and removes nothing.
    bytes_.erase(0, SpanLength(bytes_, charSet != nullptr ? charSet : "", true));
    return *this;
}

CString& CString::TrimRight() {
    return TrimRight(kWhiteSpace);
}
CString& CString::TrimRight(char ch) {
    // A ch of NUL gives an empty set, so TrailingSpanStart returns the size and nothing is erased.
    const char set[] = {ch, '\0'};
    return TrimRight(set);
}
CString& CString::TrimRight(const char* charSet) {
    // When the last character is not in the set, the start is the size and nothing is erased.
    bytes_.erase(TrailingSpanStart(bytes_, charSet != nullptr ? charSet : ""));
    return *this;
}

CString& CString::MakeLower() {
    // Stepping by whole characters keeps trail bytes in A..Z from being folded; lead bytes lie
    // above that range.
    for (size_t index = 0; index < bytes_.size(); index += CharLengthAt(bytes_, index)) {
        bytes_[index] = FoldToLower(bytes_[index]);
    }
    return *this;
}

CString& CString::MakeUpper() {
    for (size_t index = 0; index < bytes_.size(); index += CharLengthAt(bytes_, index)) {
        bytes_[index] = FoldToUpper(bytes_[index]);
    }
    return *this;
}

CString& CString::MakeReverse() {
    // Each character is copied into the result from the back, keeping its bytes in order. Example:
    // 'A' B0 A1 becomes B0 A1 'A'.
    std::string result(bytes_.size(), '\0');
    size_t out = bytes_.size();
    for (size_t index = 0; index < bytes_.size();) {
        size_t length = CharLengthAt(bytes_, index);
        out -= length;
        result.replace(out, length, bytes_, index, length);
        index += length;
    }
    bytes_ = std::move(result);
    return *this;
}

CString CString::Tokenize(const char* delimiters, int& start) const {
    std::string_view delimiterSet = delimiters != nullptr ? delimiters : "";
    // Any start outside 0..length-1 ends the tokenizing.
    if (start >= 0 && start < GetLength()) {
        size_t from = BoundaryAtOrAfter(bytes_, static_cast<size_t>(start));
        std::string_view rest = std::string_view(bytes_).substr(from);
        size_t skipped = SpanLength(rest, delimiterSet, true);
        // When only delimiters remain, there is no token.
        if (skipped < rest.size()) {
            rest.remove_prefix(skipped);
            size_t tokenLength = SpanLength(rest, delimiterSet, false);
            size_t tokenStart = from + skipped;
            size_t tokenEnd = tokenStart + tokenLength;
            // The next start skips the one delimiter character that ended the token; at the text's
            // end it goes one past the length, so the next call reports the end. Example: "a,b"
            // with "," gives "a" and 2, then "b" and 4, then empty and -1.
            start = static_cast<int>(tokenEnd == bytes_.size()
                                         ? tokenEnd + 1
                                         : tokenEnd + CharLengthAt(bytes_, tokenEnd));
            return CString(rest.substr(0, tokenLength));
        }
    }
    start = -1;
    return CString();
}

CString CString::SpanIncluding(const char* charSet) const {
    return CString(bytes_.substr(0, SpanLength(bytes_, charSet != nullptr ? charSet : "", true)));
}

CString CString::SpanExcluding(const char* charSet) const {
    return CString(bytes_.substr(0, SpanLength(bytes_, charSet != nullptr ? charSet : "", false)));
}

int CString::Compare(const char* other) const {
    // strcmp stops at the first NUL, so bytes after an embedded NUL are not compared; the result
    // is reduced to -1, 0 or 1.
    int result = std::strcmp(GetString(), other != nullptr ? other : "");
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int CString::CompareNoCase(const char* other) const {
    return _mbsicmp(GetString(), other != nullptr ? other : "");
}

// Format replaces the bytes and AppendFormat adds to them; both hand their va_list to the V forms,
// which build the text with platform::FormatCV.
void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    bytes_ = platform::FormatCV(format, args);
}

void CString::AppendFormatV(const char* format, va_list args) {
    bytes_ += platform::FormatCV(format, args);
}

CString& CString::operator+=(const CString& other) {
    bytes_ += other.bytes_;
    return *this;
}

CString& CString::operator+=(const char* other) {
    // A null pointer appends nothing.
    if (other != nullptr) {
        bytes_ += other;
    }
    return *this;
}

CString& CString::operator+=(char ch) {
    bytes_ += ch;
    return *this;
}

void CString::Append(const char* bytes, int length) {
    // Copies length bytes as they are, NULs included; a null pointer or a non-positive length does
    // nothing.
    if (bytes != nullptr && length > 0) {
        bytes_.append(bytes, static_cast<size_t>(length));
    }
}

CString operator+(const CString& a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, const char* b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const char* a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, char b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(char a, const CString& b) {
    // The repeat constructor turns the char into a one-byte string.
    CString result(a, 1);
    result += b;
    return result;
}
