#include "engine/StoreDataFile.h"

using platform::RandomAccessFile;

bool CStoreDataFile::Open() {
    return file_.Open(path_, RandomAccessFile::Mode::OpenOrCreate).IsOk();
}

bool CStoreDataFile::OpenExisting() {
    return file_.Open(path_, RandomAccessFile::Mode::ReadWrite).IsOk();
}

bool CStoreDataFile::OpenReadOnly() {
    return file_.Open(path_, RandomAccessFile::Mode::Read).IsOk();
}

void CStoreDataFile::Close() {
    // Every write went out through pwrite; closing has nothing left to lose.
    static_cast<void>(file_.Close());
}

const char* CStoreDataFile::ReadKeyText(const FileBTreeKey& key, std::vector<char>& longText) {
    char* text = keyBuffer_;
    if (key.length >= kKeyBufferSize) {
        longText.resize(static_cast<size_t>(key.length) + 1);
        text = longText.data();
    }
    const bool read = file_.ReadAt(key.offset, text, key.length).IsOk();
    text[read ? key.length : 0] = '\0';
    return text;
}
