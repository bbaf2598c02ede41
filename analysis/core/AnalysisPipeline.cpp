#include "analysis/core/AnalysisPipeline.h"

#include "analysis/core/HistoryCount.h"
#include "analysis/core/PhrasePairFilter.h"
#include "analysis/core/WordText.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/PhraseFile.h"
#include "engine/stores/PhraseKeys.h"
#include "platform/base/CodePage.h"
#include "platform/base/Object.h"
#include "platform/base/Utf8Text.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Phrase candidates tried for two words, and continuations for each.
constexpr int kMaxPhraseCandidates = 16;
// The most words a phrase of the store can have.
constexpr size_t kLongestPhraseWords = CPhraseFile::kWordCountMask;

CString Caption(const CString& name, const char* suffixUtf8) {
    return name + Cp936Text(suffixUtf8);
}

CString CountCaption(const CString& name, size_t count) {
    CString caption;
    caption.Format("%s(%d)", name.GetString(), static_cast<int>(count));
    return caption;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

CWordEntry* MakeRecord(WordList& words, CString word, int position) {
    CWordEntry* record = words.NewRecord();
    record->m_strWord = std::move(word);
    record->m_nPosition = position;
    return record;
}

} // namespace

AnalysisPipeline::AnalysisPipeline(CDictManager& manager, AnalysisInput input, AnalysisSink& sink,
                                   const CancelFlag& stop)
    : manager_(manager), input_(std::move(input)), sink_(sink), stop_(stop) {}

AnalysisPipeline::~AnalysisPipeline() = default;

void AnalysisPipeline::AnalyseText(CString text) {
    StripRemarks(text);
    CutWords(text, words_);
    if (input_.options.checkHistory && input_.options.historyAutoUpdate) {
        AutoAddToHistory(words_);
    }
    FillHistoryCounts(words_);
    if (input_.options.intelligentize) {
        FindAllBaseForms(words_);
    }
    LookUpGroups();
    if (input_.unknownTabIndex >= 0 && !Stopped()) {
        FillUnknownPage();
    }
}

void AnalysisPipeline::TokenizeText(CString& text, WordList& words) {
    words.clear();
    // A byte search first: most texts hold no full-width space.
    if (text.view().find("\xA1\xA1") != std::string_view::npos) {
        text.Replace(CString("\xA1\xA1"), CString(" "));
    }
    const std::string_view bytes = text.view();
    const int length = static_cast<int>(bytes.size());
    // The bytes of the letter at index i: 1 for an ASCII letter, 2 for an accented one, else 0.
    const auto letterBytes = [&bytes, length](int i) {
        if (i >= length) {
            return 0;
        }
        if (IsLetter(bytes[static_cast<size_t>(i)])) {
            return 1;
        }
        return i + 1 < length && IsAccentedLetter(
                                     static_cast<unsigned char>(bytes[static_cast<size_t>(i)]),
                                     static_cast<unsigned char>(bytes[static_cast<size_t>(i + 1)]))
                   ? 2
                   : 0;
    };
    bool inWord = false;
    bool pending = false;
    CString word;
    std::vector<CWordEntry*> run;
    auto flush = [&] {
        MatchPhrases(text, words, run, true);
        pending = false;
    };
    int i = 0;
    while (i < length) {
        const char byte = bytes[static_cast<size_t>(i)];
        if (const int letter = letterBytes(i); letter > 0) {
            if (!inWord) {
                word.Empty();
                inWord = true;
                pending = true;
            }
            word.Append(bytes.data() + i, letter);
            i += letter;
            continue;
        }
        if (inWord) {
            const bool joiner = (byte == '-' && input_.options.checkHyphen) ||
                                (byte == '\'' && input_.options.checkSingleQuote);
            // Any letter after the joiner stands as 'a'.
            const char32_t next =
                i + 1 >= length ? 0
                : letterBytes(i + 1) > 0
                    ? U'a'
                    : static_cast<unsigned char>(bytes[static_cast<size_t>(i + 1)]);
            if (joiner && JoinsWord(static_cast<unsigned char>(byte), next)) {
                word += byte;
                ++i;
                continue;
            }
            run.push_back(MakeRecord(words, std::move(word), i - 1));
            inWord = false;
            // A long run without line breaks is consumed as it grows, keeping what a phrase at
            // its head may still read.
            if (run.size() >= 4 * kLongestPhraseWords) {
                MatchPhrases(text, words, run, true, kLongestPhraseWords);
            }
        }
        if (pending && !IsBlank(byte)) {
            flush();
        }
        ++i;
    }
    if (inWord) {
        run.push_back(MakeRecord(words, std::move(word), length - 1));
    }
    if (pending) {
        flush();
    }
}

void AnalysisPipeline::CutWords(CString& text, WordList& words) {
    TextKeyedTable<CWordEntry*> firstOccurrences;
    firstOccurrences_ = &firstOccurrences;
    TokenizeText(text, words);
    firstOccurrences_ = nullptr;
}

void AnalysisPipeline::MatchPhrases(const CString& text, WordList& words,
                                    std::vector<CWordEntry*>& run, bool phrases, size_t keep) {
    if (!phraseKeys_ && manager_.m_pPhraseFile) {
        phraseKeys_ = manager_.m_pPhraseFile->Keys();
        pairFilter_ = std::make_unique<PhrasePairFilter>(manager_, *phraseKeys_);
    }
    const bool matching = phrases && phraseKeys_;
    // A phrase at the head reads at most keep words, so a head with more words after it matches
    // as it would at the run's end.
    const size_t lookahead = matching ? keep : 0;
    // The run is consumed from its front by an index: erasing the front per word would make a
    // long run without line breaks quadratic.
    size_t head = 0;
    while (matching && run.size() - head >= std::max<size_t>(2, lookahead + 1)) {
        CWordEntry* phrase = nullptr;
        if (pairFilter_->MayBeginPhrase(run[head]->m_strWord, run[head + 1]->m_strWord)) {
            phrase = MatchPhraseAt(text, run, head);
        }
        if (!phrase) {
            phrase = run[head];
            ++head;
        }
        AppendWord(phrase, words);
    }
    const size_t end = run.size() - std::min(lookahead, run.size() - head);
    for (size_t k = head; k < end; ++k) {
        AppendWord(run[k], words);
    }
    run.erase(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(end));
}

CWordEntry* AnalysisPipeline::MatchPhraseAt(const CString& text,
                                            const std::vector<CWordEntry*>& run, size_t& head) {
    const PhraseKeys* store = phraseKeys_.get();
    const std::vector<CString> pair{run[head]->m_strWord, run[head + 1]->m_strWord};
    std::vector<CString> candidates;
    manager_.ExpandPhraseForms(pair, 2, candidates, kMaxPhraseCandidates);
    for (const CString& candidate : candidates) {
        unsigned char flag = 0;
        if (!store->ContainsPhrase(candidate, flag)) {
            continue;
        }
        const size_t longest = flag & CPhraseFile::kWordCountMask;
        const size_t left = run.size() - head;
        if (longest > 2 && left >= 3 &&
            pairFilter_->MayContinuePhrase(candidate, run[head + 2]->m_strWord)) {
            std::vector<CString> following;
            for (size_t k = 2; k < std::min(longest, left); ++k) {
                following.push_back(run[head + k]->m_strWord);
            }
            std::vector<CString> continuations;
            manager_.ExpandPhraseForms(following, static_cast<int>(following.size()), continuations,
                                       kMaxPhraseCandidates);
            for (const CString& continuation : continuations) {
                std::vector<CString> phraseWords;
                PhraseKeys::SplitPhrase(store->GetType(), candidate + " " + continuation,
                                        phraseWords);
                CString matched;
                int count = 0;
                if (store->MatchLongestPhrase(phraseWords, matched, count, flag)) {
                    return BuildPhraseEntry(text, run, head, count, matched);
                }
            }
        } else if (flag & CPhraseFile::kWholePhrase) {
            return BuildPhraseEntry(text, run, head, 2, candidate);
        }
    }
    return nullptr;
}

void AnalysisPipeline::AppendWord(CWordEntry* word, WordList& words) {
    if (input_.options.ignoreUpperCase) {
        CString upper = word->m_strWord;
        upper.MakeUpper();
        if (upper == word->m_strWord) {
            words.GiveBack(word);
            return;
        }
    }
    if (firstOccurrences_ == nullptr) {
        words.push_back(word);
        return;
    }
    std::vector<CString> parts;
    if (input_.options.checkSingleQuote && SplitContraction(word->m_strWord, parts)) {
        word->m_strWord = parts[0];
    }
    bool isNew = false;
    CWordEntry*& first = firstOccurrences_->FindOrAdd(FoldCaseKey(word->m_strWord), isNew);
    if (isNew) {
        first = word;
        words.push_back(word);
    } else {
        first->m_nCount += word->m_nCount;
        words.GiveBack(word);
    }
}

CWordEntry* AnalysisPipeline::BuildPhraseEntry(const CString& text,
                                               const std::vector<CWordEntry*>& run, size_t& head,
                                               int count, const CString& phrase) {
    const size_t words =
        std::clamp<size_t>(static_cast<size_t>(std::max(count, 1)), 1, run.size() - head);
    CWordEntry* first = run[head];
    const int start = first->m_nPosition - first->m_strWord.GetLength() + 1;
    const int end = words == 1 ? first->m_nPosition : run[head + words - 1]->m_nPosition;
    first->m_strWord = text.Mid(start, end - start + 1);
    first->m_strMatchedWord = phrase;
    first->m_bPhrase = 1;
    head += words;
    return first;
}

bool AnalysisPipeline::SplitContraction(const CString& word, std::vector<CString>& parts) {
    // A byte search first: it rules out most words without the character walk.
    if (word.view().find('\'') == std::string_view::npos || word.Find('\'') < 0) {
        return false;
    }
    static const char* const kLong[] = {"'re", "'ve", "'ll"};
    static const char* const kShort[] = {"'s", "'m", "'d"};
    auto split = [&](const char* const* suffixes, int count, int length) {
        if (word.GetLength() < length) {
            return false;
        }
        const CString tail = word.Right(length);
        for (int i = 0; i < count; ++i) {
            if (tail.CompareNoCase(suffixes[i]) == 0) {
                parts = {word.Left(word.GetLength() - length), tail};
                return true;
            }
        }
        return false;
    };
    return split(kLong, 3, 3) || split(kShort, 3, 2);
}

void AnalysisPipeline::SplitContractions(WordList& words) const {
    for (size_t i = 0; i < words.size() && !Stopped(); ++i) {
        std::vector<CString> parts;
        if (SplitContraction(words[i]->m_strWord, parts)) {
            words[i]->m_strWord = parts[0];
        }
    }
}

void AnalysisPipeline::MergeDuplicates(WordList& words) const {
    std::unordered_map<std::string, CWordEntry*> first;
    first.reserve(words.size());
    std::vector<CWordEntry*> kept;
    kept.reserve(words.size());
    size_t i = 0;
    for (; i < words.size() && !Stopped(); ++i) {
        auto [it, isNew] = first.try_emplace(FoldCaseKey(words[i]->m_strWord), words[i]);
        if (isNew) {
            kept.push_back(words[i]);
        } else {
            it->second->m_nCount += words[i]->m_nCount;
        }
    }
    kept.insert(kept.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
    words.KeepOnly(kept);
}

void AnalysisPipeline::AutoAddToHistory(WordList& words) {
    const CString& path = input_.sourcePath;
    if (!IsCountablePath(path)) {
        return;
    }
    if (manager_.m_pHistoryListFile && manager_.m_pHistoryListFile->Contains(path)) {
        return;
    }
    if (CountWordsIntoHistory(manager_, input_.history, path, words)) {
        historyUpdated_ = true;
    }
}

void AnalysisPipeline::FillHistoryCounts(WordList& words) const {
    for (const auto& word : words) {
        std::uint32_t total = 0;
        std::uint32_t files = 0;
        manager_.GetHistoryCounts(word->m_strWord, total, files);
        word->m_nPosition = static_cast<std::int32_t>(total);
        word->m_nHistoryFiles = static_cast<std::int32_t>(files);
    }
}

void AnalysisPipeline::FindAllBaseForms(WordList& words) const {
    for (const auto& word : words) {
        if (!word->m_bPhrase) {
            manager_.FindBaseForms(word);
        }
    }
}

void AnalysisPipeline::LookUpGroups() {
    WordRows remaining;
    remaining.reserve(words_.size());
    for (const auto& word : words_) {
        remaining.push_back(word);
    }
    for (const AnalysisGroup& group : input_.groups) {
        if (Stopped()) {
            break;
        }
        if (group.tabIndex < 0) {
            continue; // no page to fill: its words stay for the later groups
        }
        sink_.SetTabCaption(group.tabIndex, Caption(group.name, "(正在解析...)"));
        WordRows rows;
        for (const CString& dictName : group.dictNames) {
            if (Stopped()) {
                break;
            }
            manager_.MoveFoundWords(dictName, remaining, rows, &stop_);
        }
        for (CWordEntry* row : rows) {
            row->m_nGroupIndex = group.tabIndex;
        }
        if (input_.options.mergeBaseWord) {
            MergeBaseWords(rows);
        }
        sink_.ShowPage(group.tabIndex, rows);
        sink_.SetTabCaption(group.tabIndex, CountCaption(group.name, rows.size()));
        if (input_.options.autoSwitch && !Stopped()) {
            sink_.SelectTab(group.tabIndex);
        }
    }
}

void AnalysisPipeline::FillUnknownPage() {
    WordRows rows;
    for (const auto& word : words_) {
        if (Stopped()) {
            break;
        }
        if (word->m_nGroupIndex == -1) {
            rows.push_back(word);
        }
    }
    sink_.ShowPage(input_.unknownTabIndex, rows);
    sink_.SetTabCaption(input_.unknownTabIndex, CountCaption(Cp936Text("未识别"), rows.size()));
    if (input_.options.autoSwitch && !Stopped()) {
        sink_.SelectTab(input_.unknownTabIndex);
    }
}
