/*
 * Screens phrase candidates by key prefixes. FormsOf reduces a word to the keys of its base forms
 * and of itself, appends them to the shared formKeys_ deque with the keys that may begin a key
 * first, and returns index ranges into it. MayBeginPhrase pairs keys from two such ranges.
 * MayContinuePhrase rebuilds two keys from a candidate's text and tries each form of a third word.
 * A Forms value is only meaningful for the filter that made it.
 */
#include "analysis/core/PhrasePairFilter.h"

#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"

PhrasePairFilter::PhrasePairFilter(const CDictManager& manager, const PhraseKeys& keys)
    : manager_(manager), keys_(keys) {}

bool PhrasePairFilter::MayBeginPhrase(const Forms& first, const Forms& second) const {
    // Only the first word's keys in [begin, begin + starts) are tried as the first element;
    // FormsOf moved the keys that MayBeginKey rejected alone past starts. Every key of the second
    // word is tried.
    for (std::size_t start = first.begin; start < first.begin + first.starts; ++start) {
        for (std::size_t next = second.begin; next < second.begin + second.count; ++next) {
            if (keys_.MayBeginKey({formKeys_[start], formKeys_[next]})) {
                return true;
            }
        }
    }
    return false;
}

bool PhrasePairFilter::MayContinuePhrase(const CString& candidate, const Forms& third) const {
    const std::string_view words = candidate.view();
    const std::size_t space = words.find(' ');
    // For a Chinese store, or for a candidate without a space, nothing is filtered out.
    if (keys_.GetType() == CPhraseFile::kChineseType || space == std::string_view::npos) {
        return true;
    }
    // The candidate is split at its first space, and the second key takes everything after it:
    // "take off" gives "take" and "off".
    const PhraseKeys::WordKey first = PhraseKeys::KeyOfWord(words.substr(0, space));
    const PhraseKeys::WordKey second = PhraseKeys::KeyOfWord(words.substr(space + 1));
    for (std::size_t next = third.begin; next < third.begin + third.count; ++next) {
        if (keys_.MayBeginKey({first, second, formKeys_[next]})) {
            return true;
        }
    }
    return false;
}

PhrasePairFilter::Forms PhrasePairFilter::FormsOf(const CString& word) {
    Forms forms;
    forms.bases = bases_.size();
    // bases_ is a deque, so the references that BaseForms has returned stay valid when a new list
    // is added at the end.
    std::vector<CString>& bases = bases_.emplace_back();
    manager_.FindPhraseWordForms(word, bases);
    forms.begin = formKeys_.size();
    // others_ is scratch space that is reused for each word.
    others_.clear();
    const auto sort = [this](std::string_view form) {
        const PhraseKeys::WordKey key = PhraseKeys::KeyOfWord(form);
        if (keys_.MayBeginKey({key})) {
            formKeys_.push_back(key);
        } else {
            others_.push_back(key);
        }
    };
    for (const CString& form : bases) {
        sort(form.view());
    }
    // The word itself is sorted after its bases, so within each group its key comes last.
    sort(word.view());
    forms.starts = formKeys_.size() - forms.begin;
    // Example: three bases plus the word give four keys; if one may begin a key, starts is 1 and
    // count is 4.
    formKeys_.insert(formKeys_.end(), others_.begin(), others_.end());
    forms.count = formKeys_.size() - forms.begin;
    return forms;
}
