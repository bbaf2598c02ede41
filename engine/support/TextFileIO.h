#pragma once

#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

// One whole text file in memory: read from a file in one piece, or written to one, byte for
// byte (code page 936, no conversion).
class CTextFileIO {
public:
    CTextFileIO() = default;
    explicit CTextFileIO(const CString& text) : m_strText(text) {}

    // The text becomes the file's bytes up to its first zero byte. On failure the text is empty.
    platform::IoStatus ReadFile(const CString& path);
    // Creates the file's folder when missing and replaces the file with the text's bytes, without
    // a terminating zero; readers see the old or the new file, never a part.
    platform::IoStatus WriteFile(const CString& path) const;

    CString m_strText;
};
