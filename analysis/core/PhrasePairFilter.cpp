#include "analysis/core/PhrasePairFilter.h"

#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"

PhrasePairFilter::PhrasePairFilter(const CDictManager& manager, const PhraseKeys& keys)
    : manager_(manager), keys_(keys) {}

bool PhrasePairFilter::MayBeginPhrase(const CString& first, const CString& second) {
    const Forms firsts = FormsOf(first);
    if (firsts.starts == 0) {
        return false;
    }
    const Forms seconds = FormsOf(second);
    for (std::size_t start = firsts.begin; start < firsts.begin + firsts.starts; ++start) {
        for (std::size_t next = seconds.begin; next < seconds.begin + seconds.count; ++next) {
            if (keys_.MayBeginKey({formKeys_[start], formKeys_[next]})) {
                return true;
            }
        }
    }
    return false;
}

bool PhrasePairFilter::MayContinuePhrase(const CString& candidate, const CString& third) {
    const std::string_view words = candidate.view();
    const std::size_t space = words.find(' ');
    if (keys_.GetType() == CPhraseFile::kChineseType || space == std::string_view::npos) {
        return true;
    }
    const PhraseKeys::WordKey first = PhraseKeys::KeyOfWord(words.substr(0, space));
    const PhraseKeys::WordKey second = PhraseKeys::KeyOfWord(words.substr(space + 1));
    const Forms thirds = FormsOf(third);
    for (std::size_t next = thirds.begin; next < thirds.begin + thirds.count; ++next) {
        if (keys_.MayBeginKey({first, second, formKeys_[next]})) {
            return true;
        }
    }
    return false;
}

PhrasePairFilter::Forms PhrasePairFilter::FormsOf(const CString& word) {
    bool added = false;
    Forms& forms = forms_.FindOrAdd(word.view(), added);
    if (!added) {
        return forms;
    }
    manager_.FindPhraseWordForms(word, words_);
    words_.push_back(word);
    forms.begin = formKeys_.size();
    others_.clear();
    for (const CString& form : words_) {
        const PhraseKeys::WordKey key = PhraseKeys::KeyOfWord(form.view());
        if (keys_.MayBeginKey({key})) {
            formKeys_.push_back(key);
        } else {
            others_.push_back(key);
        }
    }
    forms.starts = formKeys_.size() - forms.begin;
    formKeys_.insert(formKeys_.end(), others_.begin(), others_.end());
    forms.count = formKeys_.size() - forms.begin;
    return forms;
}
