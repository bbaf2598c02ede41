#include "engine/StoreDataFile.h"

using platform::PositionalFile;

bool CStoreDataFile::Open() {
    return file_.Open(path_, PositionalFile::Mode::OpenOrCreate).IsOk();
}

bool CStoreDataFile::OpenReadOnly() {
    return file_.Open(path_, PositionalFile::Mode::Read).IsOk();
}

void CStoreDataFile::Close() {
    file_.Close();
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
