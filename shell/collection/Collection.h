#pragma once

#include "platform/base/archive/Object.h"
#include "platform/base/text/String.h"

#include <string>

// One entry of the English collection: a word, phrase or sentence met while reading, with the
// user's note. Archived as its four strings in member order; the deleted mark is not stored.
class CCollect : public CObject {
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
    void Serialize(CArchive& archive) override;

    CString m_strEnglish; // never empty in the entries the program makes
    CString m_strSecond;  // never set by the program; read, kept and written back
    CString m_strNote;
    CString m_strFourth;     // like m_strSecond
    bool m_bDeleted = false; // dropped at the next save
};

// "collect.dat": an archive of one array of CCollect records. Load deletes the array's records
// and reads the file; a missing file gives an empty array and true, a damaged one (a record of
// another class, a length the bytes do not hold, bytes after the array) an empty array and false.
bool LoadCollection(CObArray& records, const CString& path);
// Creates the file's folder when missing, deletes the records marked deleted (from the last to
// the first) and replaces the file atomically; a damaged file there is kept as "<path>.bak"
// first. False when the file could not be written.
bool SaveCollection(CObArray& records, const CString& path);
// Deletes every record of the array and empties it.
void DeleteCollection(CObArray& records);

// The texts of the collection's dialogs, code page 936.
// The browser's preview of one entry: "【英文收集】" + English text + "\r\n【备注】" + note.
CString CollectPreviewText(const CCollect& record);
// The export of every record in order: each record's preview followed by "\r\n", in UTF-8 (plain
// text on this platform).
std::string CollectExportText(const CObArray& records);
// The messages for a file that could not be read or written (caption "错误", error icon).
CString CollectionDamagedText(const CString& path);
CString CollectionSaveFailedText(const CString& path);
