#include "analysis/core/PhrasePairFilter.h"

#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"

PhrasePairFilter::PhrasePairFilter(const CDictManager& manager, const PhraseKeys& keys)
    : manager_(manager), keys_(keys) {}

bool PhrasePairFilter::MayBeginPhrase(const CString& first, const CString& second) {
    const Forms& firsts = FormsOf(first);
    if (firsts.starts.empty()) {
        return false;
    }
    const Forms& seconds = FormsOf(second);
    for (const PhraseKeys::WordKey& start : firsts.starts) {
        for (const PhraseKeys::WordKey& next : seconds.all) {
            if (keys_.MayBeginKey({start, next})) {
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
    for (const PhraseKeys::WordKey& next : FormsOf(third).all) {
        if (keys_.MayBeginKey({first, second, next})) {
            return true;
        }
    }
    return false;
}

const PhrasePairFilter::Forms& PhrasePairFilter::FormsOf(const CString& word) {
    if (const auto found = forms_.find(word.str()); found != forms_.end()) {
        return found->second;
    }
    Forms& forms = forms_[word.str()];
    manager_.PhraseWordForms(word, words_);
    for (const CString& form : words_) {
        const PhraseKeys::WordKey key = PhraseKeys::KeyOfWord(form.view());
        forms.all.push_back(key);
        if (keys_.MayBeginKey({key})) {
            forms.starts.push_back(key);
        }
    }
    return forms;
}
