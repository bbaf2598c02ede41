#pragma once

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

// A byte string in code page 936, with the familiar interface the dictionary algorithms are
// written in. Positions and lengths count bytes. A byte in 0x81..0xFE leads a two-byte
// character whose trail byte may be any byte (0x5C '\' and 0x7C '|' included); searching,
// replacing, splitting and cutting never treat a trail byte as a character of its own and never
// split a character. A lead byte at the end of the string or before a NUL stands alone. Case
// rules fold single-byte ASCII letters only.
//
// Cutting rule (Left, Mid, Right, Delete): the result holds the whole characters that lie
// inside the requested byte range; a range boundary that falls inside a two-byte character
// moves so that the character is left out.
class CString {
public:
    CString() = default;
    CString(const char* text); // NOLINT(google-explicit-constructor): string literals convert
    CString(const char* bytes, int length);
    CString(std::string_view bytes); // NOLINT(google-explicit-constructor)
    CString(std::string bytes);      // NOLINT(google-explicit-constructor)
    CString(char ch, int repeat);

    int GetLength() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }
    void Empty() { bytes_.clear(); }

    // The bytes, NUL-terminated.
    const char* GetString() const { return bytes_.c_str(); }
    const std::string& str() const { return bytes_; }
    std::string_view view() const { return bytes_; }

    // Byte access; an index outside 0..GetLength()-1 reads as 0 and writes nothing.
    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch);

    // True when the byte at index is the lead byte of a two-byte character, judged from the bytes
    // before it (a byte in 0x81..0xFE may be a trail byte).
    bool IsLeadByteAt(int index) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    // Searches return the byte position of the first match at or after start, or -1. A match
    // starts and ends on character boundaries; a single byte matches single-byte characters only.
    int Find(char ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int FindOneOf(const CString& charSet) const;
    int ReverseFind(char ch) const;

    // Replace every non-overlapping match from the left; returns the number of replacements.
    // An empty old text replaces nothing.
    int Replace(char oldCh, char newCh);
    int Replace(const CString& oldText, const CString& newText);
    // Removes every single-byte character ch; returns how many were removed.
    int Remove(char ch);
    // Inserts at a byte position (clamped to 0..length; a position inside a two-byte character
    // moves past it); returns the new length.
    int Insert(int index, char ch);
    int Insert(int index, const CString& text);
    // Deletes count bytes from index (whole characters only, see the cutting rule); returns the
    // new length.
    int Delete(int index, int count = 1);

    // Trimming without an argument removes ASCII white space (space, \t, \n, \v, \f, \r).
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* charSet);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* charSet);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* charSet);

    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse(); // reverses characters, keeping each two-byte character intact

    // Returns the next token at or after start, delimited by any character of delimiters; start
    // moves past the token and its delimiter. At the end returns an empty string and sets start
    // to -1.
    CString Tokenize(const char* delimiters, int& start) const;
    // The leading characters that are (or are not) in charSet.
    CString SpanIncluding(const char* charSet) const;
    CString SpanExcluding(const char* charSet) const;

    // Byte-wise comparison (<0, 0, >0).
    int Compare(const char* other) const;
    int Compare(const CString& other) const { return Compare(other.GetString()); }
    // Multibyte comparison with ASCII folding: _mbsicmp.
    int CompareNoCase(const char* other) const;
    int CompareNoCase(const CString& other) const { return CompareNoCase(other.GetString()); }

    // printf-style formatting in the C locale, whatever the process locale is.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    CString& operator+=(const CString& other);
    CString& operator+=(const char* other);
    CString& operator+=(char ch);
    void Append(const char* bytes, int length);

    friend bool operator==(const CString& a, const CString& b) { return a.bytes_ == b.bytes_; }
    friend bool operator==(const CString& a, const char* b) { return a.bytes_ == b; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.bytes_ <=> b.bytes_;
    }
    friend std::strong_ordering operator<=>(const CString& a, const char* b) {
        return a.bytes_ <=> std::string_view(b);
    }

private:
    std::string bytes_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

// True when the byte leads a two-byte character of code page 936.
constexpr bool IsLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>{}(s.str()); }
};
