#pragma once

#include "engine/config/XML.h"
#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"

#include <memory>

// Saving a configuration file that other programs of the suite write too: only on change,
// merged with what they saved meanwhile, under a lock shared by every configuration file.
//
// The caller keeps, per file, the written form of the tree it last read or wrote (the base). A
// save whose tree writes the same text as the base does nothing. Otherwise it takes the lock,
// reads the file again and merges by units: a unit whose text this process changed since the
// base takes this process's value (present or absent), every other unit the file's; units only
// the file holds stay. The result is written (atomically) only when its bytes differ from the
// file's. A file that no longer parses, or ends before its root's end tag, is kept as
// "<file>.bak" and this process's tree written; so is the tree of a caller without a base (it
// never read the file).

// How a configuration file splits into units.
enum class ConfigUnits {
    Options,      // each attribute of the root's children; each of their children as a whole
    GroupsByName, // each child as a whole, known by its "Name" ignoring case; "Index" renumbered
    WholeFile,    // the whole document is one unit
};

// The outcome of a save: its status, and what the merge found.
class ConfigSaveResult : public platform::IoStatus {
public:
    ConfigSaveResult() = default;
    ConfigSaveResult(platform::IoStatus status) // NOLINT(google-explicit-constructor)
        : platform::IoStatus(std::move(status)) {}

    bool othersChanged = false; // other programs' units came in: the caller adopts the result
    bool keptDamaged = false;   // the file did not parse or was cut short; kept as "<file>.bak"
};

// One configuration file and the lock that guards it.
struct ConfigFileSave {
    CString path;
    CString rootName;
    ConfigUnits units = ConfigUnits::WholeFile;
    CString lockPath;   // "cfg.lock" in the installation folder
    int lockWaitMs = 0; // how long to wait for another process's lock before failing
};

// The written form of a tree, as the files hold it and as bases are kept.
CString WrittenConfigText(CXML& root);

// Merges by units as described above. ours and theirs give up the children that go into the
// result; base is only read.
std::unique_ptr<CXML> MergeConfigTrees(CXML& ours, CXML& base, CXML& theirs, ConfigUnits units);

// Saves ours against base. When something was written or merged, merged receives the tree now
// in the file (null otherwise, and on failure). A failure changes no file, but for a damaged file
// already kept as "<file>.bak" when the write fails.
ConfigSaveResult SaveConfigFile(const ConfigFileSave& save, std::unique_ptr<CXML> ours,
                                const CString& base, std::unique_ptr<CXML>& merged);
