#pragma once

#include "dictui/core/ImportFormats.h"
#include "engine/support/CancelFlag.h"
#include "platform/base/text/String.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CDictManager;
class CDictWordEntry;
class CUserDictFile;

// One import of a text file into a user dictionary, without windows: the import wizard runs it on
// its worker thread, the benchmark on its own.
namespace dictui {

// What the user asked for.
struct ImportRequest {
    CString sourcePath;
    ImportFormat format = ImportFormat::Own;
    CString dictName;
    std::int32_t type = 1; // used only when the dictionary is created
    std::uint16_t major = 1;
    std::uint16_t minor = 0;
};

// What the run needs from its host. The calls come from the thread that runs the import.
class ImportSink {
public:
    virtual ~ImportSink() = default;
    // The user dictionary named in the request, created when none of that name exists; null when
    // the creation was refused. Asked only once the source was read.
    virtual CUserDictFile* FindOrCreate(const ImportRequest& request) = 0;
    // Asked for each word that is stored already, with the dictionary's lock given back (the
    // words before it flushed): whether the import replaces it.
    virtual bool ReplaceExisting(const CDictWordEntry& entry) = 0;
};

enum class ImportOutcome {
    Imported,
    CreationRefused,  // no dictionary of that name and none could be created
    SourceUnreadable, // the source file could not be read
    SourceNotText,    // the source decodes neither as UTF-8 (or UTF-16 with its mark) nor as GBK
    LockFailed,       // the dictionary's lock could not be had
    WriteFailed,      // a word could not be stored, or the dictionary not flushed (the words
                      // since the last flush are then not stored)
    Cancelled,        // the cancel flag was set; the words before it are stored
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Imported;
    int parsed = 0;   // entries read from the source (up to where the run stopped)
    int stored = 0;   // entries added or replaced (after a failed flush: those flushed before)
    CString dataPath; // the dictionary's data file, once found or created
    // Headwords not stored because code page 936 lacks a character of theirs, each such character
    // written "<U+00EF>".
    std::vector<CString> unstored;
    // The text the wizard's last page shows.
    CString summary;
};

// The user dictionary of the request's name (any direction), or a new one of its type and version
// (class 2, value 2, no description) when none exists; null when the manager refuses to create it
// (a system dictionary has the name, files of that name exist). On the thread that changes the
// manager's lists.
CUserDictFile* FindOrCreateUserDict(CDictManager& manager, const ImportRequest& request);

// The text of an import source in code page 936, and the name of the encoding it was read in:
// "UTF-8" or "UTF-16" when it begins with that byte-order mark, "UTF-8" when it is valid UTF-8
// with a non-ASCII character, else "GBK" when it decodes as code page 936. False, with nothing
// set, when it is none of them. A character of a UTF text that the code page lacks becomes a mark
// of its own (a code of the user-defined area and the code point), which the import tells apart.
bool DecodeImportSource(std::string_view bytes, CString& text, CString& encoding);

// Reads the source, finds or creates the dictionary through the sink, then parses, encodes and
// stores one entry after the other under the dictionary's lock, asking the sink about words that
// exist with the lock given back, and taking it again for the answer (a replaced word marks the
// dictionary for compaction; one deleted meanwhile is added). A headword with a character the
// code page lacks is not stored but listed in the result; such a character of an explanation
// is stored as '?'. cancel is polled before every
// entry; each entry is stored whole. The lock is given back before the run returns, whatever
// happened.
ImportResult RunDictionaryImport(const ImportRequest& request, ImportSink& sink,
                                 const CancelFlag& cancel);

} // namespace dictui
