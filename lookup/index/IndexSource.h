#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDictFile;
class CDictManager;

// The longest the user-interface thread waits for the dictionary mutex to read an index page.
inline constexpr std::uint32_t kIndexPageWaitMs = 50;

// Where an index list's words come from: one dictionary's index, in its own order.
class IndexSource {
public:
    virtual ~IndexSource() = default;

    // Makes the source ready (index built, changes of other processes caught up) and returns its
    // number of rows; -1 when it cannot be read now.
    virtual int Prepare() = 0;
    // words gets the rows first to first + count - 1 that exist (none past the end). Returns the
    // current number of rows, or -1 (words empty) when the source cannot be read now.
    virtual int ReadPage(int first, int count, std::vector<CString>& words) = 0;
    // The row where the word is or would be (the number of rows past the end); -1 without a
    // dictionary or when it cannot be read now.
    virtual int Locate(const CString& word) = 0;
    // The system dictionary whose entry a focused row shows; null for any other source.
    virtual CDictFile* EntryDictionary() = 0;
};

// The index named in the options: the system dictionary of that name and direction when there is
// one, else the user dictionary of that name and direction, else nothing (0 rows). The choice is
// made here; every later use finds that dictionary again by its name and kind, since the settings
// sheet replaces the manager's dictionary objects while the lists are shown. A user dictionary
// reads a page under one lock and waits at most kIndexPageWaitMs for the mutex.
std::unique_ptr<IndexSource> MakeDictIndexSource(CDictManager& manager, const CString& name,
                                                 std::int32_t direction);
