/*
 * Gives an index list its words from one dictionary picked by name and direction.
 * MakeDictIndexSource looks for a system dictionary first, then a user dictionary, and otherwise
 * returns a source with no rows. Each source keeps only the manager, name and direction, and finds
 * its dictionary again on every call. A replaced dictionary object is therefore picked up, and a
 * vanished one reads as 0 rows and position -1. System sources read rows one at a time from the
 * dictionary's index, while user sources hand a whole page to the user dictionary with a bounded
 * wait.
 */
#include "lookup/index/IndexSource.h"

#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"

#include <algorithm>

namespace {

// A system dictionary's index, read under the dictionary's own lock.
class SystemIndexSource : public IndexSource {
public:
    SystemIndexSource(CDictManager& manager, const CString& name, std::int32_t direction)
        : manager_(manager), name_(name), direction_(direction) {}

    // Preloads the dictionary before counting its rows; a dictionary gone since the choice counts
    // 0 rows, not -1.
    int Prepare() override {
        CDictFile* dictionary = Find();
        if (dictionary == nullptr) {
            return 0;
        }
        dictionary->Preload();
        return dictionary->GetEntryCount();
    }
    int ReadPage(int first, int count, std::vector<CString>& words) override {
        words.clear();
        CDictFile* dictionary = Find();
        if (dictionary == nullptr) {
            return 0;
        }
        const int total = dictionary->GetEntryCount();
        // A negative first makes end equal first, so nothing is read. Otherwise the sum is taken
        // in long long so it cannot overflow int, then capped at total. With 100 rows, first 95
        // and count 10, end is 100 and rows 95 to 99 are read; with first 120, end is 100 and
        // nothing is read.
        const int end =
            first < 0 ? first : static_cast<int>(std::min<long long>(total, 1LL * first + count));
        for (int row = first; row < end; ++row) {
            words.push_back(dictionary->GetIndexWord(row));
        }
        // The count is returned even when the page held no rows, so callers learn the current size
        // from any read.
        return total;
    }
    int Locate(const CString& word) override {
        CDictFile* dictionary = Find();
        return dictionary != nullptr ? dictionary->FindIndexPosition(word) : -1;
    }
    CDictFile* EntryDictionary() override { return Find(); }

private:
    // Looked up on each call rather than kept, so the manager's replacement objects are always the
    // ones read.
    CDictFile* Find() const { return manager_.FindDictFile(name_, direction_); }

    CDictManager& manager_;
    CString name_;
    std::int32_t direction_;
};

// A user dictionary's index: each read takes the dictionary mutex once, with a short wait.
class UserIndexSource : public IndexSource {
public:
    UserIndexSource(CDictManager& manager, const CString& name, std::int32_t direction)
        : manager_(manager), name_(name), direction_(direction) {}

    int Prepare() override {
        std::vector<CString> none;
        // Counts through a read of no rows, so the count comes under the same single lock and wait
        // as every page.
        return ReadPage(0, 0, none);
    }
    int ReadPage(int first, int count, std::vector<CString>& words) override {
        words.clear();
        CUserDictFile* dictionary = Find();
        // Whatever GetWordsAt returns is passed on as is; 0 only when the dictionary is gone.
        return dictionary != nullptr ? dictionary->GetWordsAt(first, count, words, kIndexPageWaitMs)
                                     : 0;
    }
    int Locate(const CString& word) override {
        CUserDictFile* dictionary = Find();
        if (dictionary == nullptr) {
            return -1;
        }
        // The rank's own lock nests in this one and waits no longer.
        ScopedStoreLock lock(*dictionary, kIndexPageWaitMs);
        // A lock not taken within kIndexPageWaitMs gives -1, the same answer as no dictionary.
        return lock.IsLocked() ? dictionary->GetWordRank(word) : -1;
    }
    // Null, so a focused row of a user index shows no entry.
    CDictFile* EntryDictionary() override { return nullptr; }

private:
    CUserDictFile* Find() const { return manager_.FindUserDict(name_, direction_); }

    CDictManager& manager_;
    CString name_;
    std::int32_t direction_;
};

// No dictionary of the name: no rows.
class EmptyIndexSource : public IndexSource {
public:
    int Prepare() override { return 0; }
    int ReadPage(int, int, std::vector<CString>& words) override {
        words.clear();
        return 0;
    }
    int Locate(const CString&) override { return -1; }
    CDictFile* EntryDictionary() override { return nullptr; }
};

} // namespace

std::unique_ptr<IndexSource> MakeDictIndexSource(CDictManager& manager, const CString& name,
                                                 std::int32_t direction) {
    // A system dictionary wins when both kinds share the name and direction.
    if (manager.FindDictFile(name, direction) != nullptr) {
        return std::make_unique<SystemIndexSource>(manager, name, direction);
    }
    if (manager.FindUserDict(name, direction) != nullptr) {
        return std::make_unique<UserIndexSource>(manager, name, direction);
    }
    return std::make_unique<EmptyIndexSource>();
}
