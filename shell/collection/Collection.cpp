/*
 * Reads and writes the English collection file as one archived array of CCollect records, and
 * builds the texts shown for it. Loading clears the array, reads the whole file and decodes it. A
 * decode that fails deletes whatever records it had already read. Saving drops the marked records,
 * keeps a damaged file on disk by checking it with the same decoder, then writes every remaining
 * record at once. The records are heap objects held by the array, and DeleteCollection is what
 * frees them.
 */
#include "shell/collection/Collection.h"

#include "platform/base/archive/Archive.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "shell/app/UrlHistory.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

// Schema 2, versionable; the Create factory lets an array reading an archive construct each
// record.
const CRuntimeClass CCollect::runtimeClass("CCollect", VERSIONABLE_SCHEMA | 2,
                                           CRuntimeClass::Create<CCollect>, &CObject::runtimeClass);

// Loading reads the strings in the same order as storing writes them, so reordering either side
// breaks existing files.
void CCollect::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_strEnglish << m_strSecond << m_strNote << m_strFourth;
    } else {
        archive >> m_strEnglish >> m_strSecond >> m_strNote >> m_strFourth;
    }
}

namespace {

// Success needs a sound archive with every byte consumed, so trailing bytes count as damage; on
// failure the records read so far are freed, leaving the array empty.
bool DecodeCollection(const std::string& bytes, CObArray& records) {
    CArchive archive(bytes);
    records.Serialize(archive);
    if (archive.IsOk() && archive.GetRemaining() == 0) {
        return true;
    }
    DeleteCollection(records);
    return false;
}

// The check handed to KeepDamagedFile: decodes into a throwaway array and frees it whatever the
// result.
bool IsValidCollection(const std::string& bytes) {
    CObArray records(&CCollect::runtimeClass);
    const bool valid = DecodeCollection(bytes, records);
    DeleteCollection(records);
    return valid;
}

} // namespace

void DeleteCollection(CObArray& records) {
    for (int i = 0; i < records.GetSize(); ++i) {
        delete records.GetAt(i);
    }
    records.RemoveAll();
}

// Cleared first, so every failing path returns an empty array; a missing file (ENOENT) is success,
// any other read error is false.
bool LoadCollection(CObArray& records, const CString& path) {
    DeleteCollection(records);
    std::string bytes;
    const platform::IoStatus status = platform::ReadWholeFile(path, bytes);
    if (!status.IsOk()) {
        return status.SystemCode() == ENOENT;
    }
    return DecodeCollection(bytes, records);
}

bool SaveCollection(CObArray& records, const CString& path) {
    // Skipped when there is no slash or the only slash is the first character; a failed
    // create_directories is ignored and the failure surfaces at the write.
    const int slash = platform::NormalizeSeparators(path).ReverseFind('/');
    if (slash > 0) {
        std::error_code error;
        std::filesystem::create_directories(platform::ToDiskPath(path.Left(slash)), error);
    }
    // Walking backwards keeps the unvisited indices valid after RemoveAt: with records 0, 1, 2 and
    // both 0 and 2 marked, 2 goes, 1 stays, 0 goes, and the old 1 ends at index 0.
    for (int i = records.GetSize() - 1; i >= 0; --i) {
        auto* record = dynamic_cast<CCollect*>(records.GetAt(i));
        if (record != nullptr && record->m_bDeleted) {
            records.RemoveAt(i);
            delete record;
        }
    }
    // Nothing is written if a damaged file could not be kept first.
    if (!KeepDamagedFile(path, IsValidCollection)) {
        return false;
    }
    CArchive archive;
    records.Serialize(archive);
    return platform::ReplaceFileAtomically(path, archive.GetStoredBytes()).IsOk();
}

CString CollectPreviewText(const CCollect& record) {
    return Cp936Text("【英文收集】") + record.m_strEnglish + Cp936Text("\r\n【备注】") +
           record.m_strNote;
}

std::string CollectExportText(const CObArray& records) {
    std::string text;
    for (int i = 0; i < records.GetSize(); ++i) {
        if (const auto* record = dynamic_cast<const CCollect*>(records.GetAt(i))) {
            text += platform::Cp936ToUtf8(CollectPreviewText(*record).view()) + "\r\n";
        }
    }
    return text;
}

CString CollectionDamagedText(const CString& path) {
    return Cp936Text("英文收集文件 ") + path + Cp936Text(" 已损坏或无法读取!");
}

CString CollectionSaveFailedText(const CString& path) {
    return Cp936Text("无法保存英文收集文件 ") + path + Cp936Text("!");
}
