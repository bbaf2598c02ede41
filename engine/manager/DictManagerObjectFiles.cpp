/*
 * Saves one object to a file and loads an array of objects back from one, both through a CArchive.
 * A save serializes into memory first and writes only when the archive reports no error, replacing
 * the file atomically. A load first empties the array.
 */
#include "engine/manager/DictManager.h"
#include "platform/base/archive/Archive.h"
#include "platform/base/archive/Object.h"
#include "platform/base/files/WholeFile.h"

#include <string>
#include <utility>

bool CDictManager::SaveObjectToFile(CObject* object, const CString& path) {
    if (!object) {
        return false;
    }
    CArchive archive;
    object->Serialize(archive);
    return archive.IsOk() && platform::ReplaceFileAtomically(path, archive.GetStoredBytes()).IsOk();
}

bool CDictManager::LoadObjectFromFile(CObArray* array, const CString& path) {
    if (!array) {
        return false;
    }
    // The array owns its elements, so each is deleted before RemoveAll, and the array stays empty
    // when the file cannot be read.
    for (int i = 0; i < array->GetSize(); ++i) {
        delete array->GetAt(i);
    }
    array->RemoveAll();
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes).IsOk()) {
        return false;
    }
    CArchive archive(std::move(bytes));
    array->Serialize(archive);
    return archive.IsOk();
}
