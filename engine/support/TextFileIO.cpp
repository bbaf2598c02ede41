/*
 * Moves a file's bytes into m_strText and back through ReadWholeFile and ReplaceFileAtomically,
 * with CDiskObject creating the folder tree before a write.
 */
#include "engine/support/TextFileIO.h"

#include "engine/support/DiskObject.h"
#include "platform/base/files/WholeFile.h"

#include <string>

platform::IoStatus CTextFileIO::ReadFile(const CString& path) {
    std::string bytes;
    platform::IoStatus status =
        platform::ReadWholeFile(path, bytes, platform::WholeFileRead::CutAtNul);
    // m_strText is replaced in every case, so a failed read never keeps the previous text.
    m_strText = CString(std::move(bytes));
    return status;
}

platform::IoStatus CTextFileIO::WriteFile(const CString& path) const {
    CDiskObject disk;
    const CString folder = disk.GetDirectoryName(path);
    // A bare file name has no folder to create; a failed creation returns its system error before
    // anything is written.
    if (!folder.IsEmpty() && !disk.CreateDirectoryTree(folder)) {
        return platform::IoStatus::FromSystem(static_cast<int>(disk.GetErrorCode()),
                                              "create the folder of", path);
    }
    return platform::ReplaceFileAtomically(path, m_strText.view());
}
