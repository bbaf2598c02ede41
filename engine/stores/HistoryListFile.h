#pragma once

#include "engine/stores/IndexedStore.h"
#include "platform/base/text/String.h"

#include <vector>

struct EngineContext;

// The list of files already counted into the histories, so that a file is not counted twice:
// "hlist.hldat" holds the names' bytes one after the other, without separators, and
// "hlist.hlinx" indexes them (a CFileBTree, names ignoring case). Byte layout:
// docs/formats/history.md.
//
// Several processes count files at once, so the list is kept like the histories: every
// operation takes the history mutex itself (CLockedStore; the mutex is recursive, so a caller
// that holds it already may call in) and announces its changes through the history change
// counter.
class CHistoryListFile : public CIndexedStore {
public:
    explicit CHistoryListFile(const EngineContext* context);

    void SetPaths(const CString& indexPath, const CString& dataPath);
    const CString& GetDataPath() const { return m_dataFile.GetPath(); }
    const CString& GetIndexPath() const { return m_index.GetPath(); }
    // Opens (or creates) both files. False when they cannot be opened or the lock cannot be had.
    bool Open();

    // Whether the list holds the file name, ignoring case.
    bool Contains(const CString& fileName);
    // Adds the file name unless the list holds it already. True when the list holds the name
    // afterwards; false when the list cannot be locked and opened, for an empty name, or when
    // writing failed.
    [[nodiscard]] bool Add(const CString& fileName);
    // Adds each of the file names, in order, under one lock: one durable write for them all. True
    // when the list holds every name afterwards; false as Add, for any empty name too.
    [[nodiscard]] bool Add(const std::vector<CString>& fileNames);
    // Empties the list. False when the list cannot be locked and opened or writing failed.
    [[nodiscard]] bool Clear();

    // Implementation details follow.
private:
    bool OpenFiles() override;
    // The names' bytes one after the other: a damaged index is made anew from the entries its
    // slots still hold.
    const RecordLayout* Records() const override;
};
