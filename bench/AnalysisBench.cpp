// The word analysis of a 1 MB English text (stages 2 to 10, without widgets) through the three
// groups of the bench installation, beside two bounds measured in the same run: the same stages
// over std::unordered_map copies of the same dictionaries, irregular forms and phrases (the cost
// of the algorithm itself), and a bare tokenizer with one hash look-up a token.
#include "analysis/core/AnalysisPipeline.h"
#include "bench/BenchInstallation.h"
#include "engine/config/DictGroup.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"
#include "engine/words/WordEntry.h"
#include "engine/words/WordText.h"
#include "platform/base/text/CodePage.h"
#include "tests/support/DictManagerTestAccess.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Both generated texts stop at the first word that brings them to at least 1,048,576 bytes, so
// each ends slightly past this size.
constexpr size_t kTextBytes = 1 << 20;
// Expand adds a base-form combination only while its list holds at most this many, so one
// candidate list reaches at most 17 entries.
constexpr int kMaxCandidates = 16;

// About 1 MB of text from the bench generator's words: sentences of 4 to 15 words, now and then
// a comma, a hyphenated pair or a contraction, lines of about 80 bytes.
const std::string& SampleText() {
    // Built on the first call and kept for the process. The fixed seed 11 and the fixed word list
    // make every run and every benchmark read the same bytes.
    static const std::string text = [] {
        std::string out;
        std::mt19937 random(11);
        // The index wraps modulo the list size, so the loop ends by byte count, not by word count.
        const std::vector<std::string> words = bench::TextWords(200000);
        size_t line = 0;
        for (size_t i = 0; out.size() < kTextBytes; ++i) {
            std::string word = words[i % words.size()];
            // One draw in 40 appends a possessive, and another adds a hyphenated second word taken
            // from seven times further along the list. The other 38 leave the word as it is.
            const unsigned kind = random() % 40;
            if (kind == 0) {
                word += "'s";
            } else if (kind == 1) {
                word += "-" + words[(i * 7) % words.size()];
            }
            out += word;
            // Counts the word and one separator byte. The extra byte of ". " and ", " is not
            // counted, so a line can run a little longer than its count.
            line += word.size() + 1;
            // One draw in 12 ends a sentence, one adds a comma, and the rest add a single space.
            const unsigned end = random() % 12;
            out += end == 0 ? ". " : end == 1 ? ", " : " ";
            // The break follows the separator, so every line ends in a space before its CRLF and
            // the text never ends inside a word.
            if (line > 80) {
                out += "\r\n";
                line = 0;
            }
        }
        return out;
    }();
    return text;
}

// Counts the rows the pipeline hands over for display and ignores captions and tab selection. The
// count feeds DoNotOptimize, so the analysis output is used.
class CountingSink : public AnalysisSink {
public:
    void SetTabCaption(int, const CString&) override {}
    void ShowPage(int, const WordRows& rows) override { shown += rows.size(); }
    void SelectTab(int) override {}
    size_t shown = 0;
};

// All four options are on and the same for every engine benchmark here, so their timings compare.
AnalysisOptions Options() {
    AnalysisOptions options;
    options.intelligentize = true;
    options.mergeBaseWord = true;
    options.checkHyphen = true;
    options.checkSingleQuote = true;
    return options;
}

// Opens every dictionary of every group once and reads the phrase store's keys, as the program
// does at its start.
void OpenGroupDicts(CDictManager& manager) {
    // The array holds raw pointers into groups the manager owns, valid only while the manager
    // lives.
    CDictGroupPtrArray groups;
    for (const auto& group : manager.Groups()) {
        groups.push_back(group.get());
    }
    manager.PreloadGroupDicts(groups);
    manager.PreparePhraseKeys();
}

// One entry per group, with its tab numbered in the manager's group order. Words found in no group
// go to the tab after the last, which is 3 for the three bench groups.
AnalysisInput Input(const CDictManager& manager) {
    AnalysisInput input;
    input.options = Options();
    int tab = 0;
    for (const auto& group : manager.Groups()) {
        input.groups.push_back({group->m_strName, group->m_dictNames, tab++});
    }
    input.unknownTabIndex = tab;
    return input;
}

// Stages 2 to 10 through the engine: with the sample's phrase store (argument 1) or without.
void BM_AnalyseText(benchmark::State& state) {
    // Installation() builds the files once per process, and Load opens a new manager over them for
    // each benchmark run.
    std::unique_ptr<CDictManager> manager = bench::Installation().Load();
    // The bench group.cfg defines three groups and the installation copies a phrase store, so
    // anything else means the setup did not load as written.
    if (manager->Groups().size() != 3 || !manager->PhraseFile()) {
        state.SkipWithError("the installation did not load");
        return;
    }
    // Argument 0 drops the phrase store through the test access before the dictionaries are
    // opened, so the run measures analysis without the phrase store.
    if (state.range(0) == 0) {
        DictManagerTestAccess::PhraseFile(*manager) = nullptr;
    }
    OpenGroupDicts(*manager);
    // The conversion from the cached sample happens once, outside the timed loop.
    const CString text(SampleText());
    size_t words = 0;
    // Each iteration makes its own pipeline, sink and cancel flag, so only the manager and its
    // opened dictionaries carry over between iterations.
    for (auto _ : state) {
        CancelFlag stop{0};
        CountingSink sink;
        AnalysisPipeline pipeline(*manager, Input(*manager), sink, stop);
        pipeline.AnalyseText(text);
        // Only the last iteration's count is kept; it is reported as the distinct counter.
        words = pipeline.Words().size();
        benchmark::DoNotOptimize(sink.shown);
    }
    // Throughput per input byte: iterations times the text length in bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.GetLength()));
    state.counters["distinct"] = static_cast<double>(words);
}
// Argument 1 keeps the phrase store and argument 0 removes it.
BENCHMARK(BM_AnalyseText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// What one analysis in the child took: wall-clock and CPU seconds, and the page faults it made.
struct RunCost {
    double wall = 0;
    double cpu = 0;
    double faults = 0;
};

// CLOCK_PROCESS_CPUTIME_ID counts the CPU time of all threads of the process, returned here in
// seconds.
double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Minor faults since the process started; the difference across one analysis gives the faults it
// made.
double MinorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// Takes a copy to sort. With an even count it returns the upper middle value, for example index 2
// of 4. The vector must not be empty, which the caller ensures by returning early.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first analysis in a fresh process beside the second in the same process: a child forked
// before any analysis loads the installation, opens the groups' dictionaries and reads the phrase
// store's keys as the program does at its start, and times two analyses of the same text one after
// the other. On a loaded machine the
// CPU times and the page faults show the difference better than the wall-clock times.
void BM_FirstAnalysisInFreshProcess(benchmark::State& state) {
    // Built in the parent before any fork, so the child inherits the text and its construction
    // stays out of both timings.
    const CString text(SampleText());
    std::array<std::vector<RunCost>, 2> runs;
    for (auto _ : state) {
        // A new pipe each iteration carries the child's two RunCost records back to the parent.
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t child = ::fork();
        // Only the child runs this branch, so the manager it loads and the dictionaries it opens
        // are new to this process when the first analysis starts.
        if (child == 0) {
            ::close(pipeFds[0]);
            std::unique_ptr<CDictManager> manager = bench::Installation().Load();
            OpenGroupDicts(*manager);
            // Two records: the first analysis after loading, then a second with the same manager
            // and the dictionaries already used.
            std::array<RunCost, 2> costs{};
            for (RunCost& cost : costs) {
                const auto start = std::chrono::steady_clock::now();
                const double cpu = ProcessCpuSeconds();
                const double faults = MinorFaults();
                {
                    CancelFlag stop{0};
                    CountingSink sink;
                    AnalysisPipeline pipeline(*manager, Input(*manager), sink, stop);
                    pipeline.AnalyseText(text);
                }
                cost.wall =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                cost.cpu = ProcessCpuSeconds() - cpu;
                cost.faults = MinorFaults() - faults;
            }
            // Sends both records as raw bytes; parent and child are the same binary, so the layout
            // matches on both sides. The child then leaves with _exit, which skips static
            // destructors and atexit handlers of the state it copied from the parent.
            const bool written = ::write(pipeFds[1], costs.data(), sizeof costs) ==
                                 static_cast<ssize_t>(sizeof costs);
            ::_exit(written ? 0 : 1);
        }
        ::close(pipeFds[1]);
        std::array<RunCost, 2> costs{};
        // A failed fork gives a negative pid and skips the read, and a short read also counts as
        // no report.
        const bool read = child > 0 && ::read(pipeFds[0], costs.data(), sizeof costs) ==
                                           static_cast<ssize_t>(sizeof costs);
        ::close(pipeFds[0]);
        int status = 0;
        // Waits for the child whenever one was forked, so no finished child is left unreaped. Its
        // exit status is not checked, since the full read already shows that the write succeeded.
        if (child > 0) {
            ::waitpid(child, &status, 0);
        }
        if (!read) {
            state.SkipWithError("the child did not report");
            break;
        }
        // The first and second records are kept apart so that each gets its own medians.
        runs[0].push_back(costs[0]);
        runs[1].push_back(costs[1]);
        // With manual time, the reported iteration time is the first analysis alone.
        state.SetIterationTime(costs[0].wall);
    }
    // When the first iteration fails, nothing was recorded and Median would get an empty vector.
    if (runs[0].empty()) {
        return;
    }
    // Each measure gets its median separately, so the three values of one median record can come
    // from different iterations.
    std::array<RunCost, 2> medians{};
    for (size_t r = 0; r < 2; ++r) {
        std::vector<double> wall;
        std::vector<double> cpu;
        std::vector<double> faults;
        for (const RunCost& cost : runs[r]) {
            wall.push_back(cost.wall);
            cpu.push_back(cost.cpu);
            faults.push_back(cost.faults);
        }
        medians[r] = {Median(wall), Median(cpu), Median(faults)};
    }
    state.counters["first_s"] = medians[0].wall;
    state.counters["second_s"] = medians[1].wall;
    // First over second: medians of 0.9 s and 0.3 s, for example, give 3.
    state.counters["ratio"] = medians[0].wall / medians[1].wall;
    state.counters["first_cpu_s"] = medians[0].cpu;
    state.counters["second_cpu_s"] = medians[1].cpu;
    state.counters["cpu_ratio"] = medians[0].cpu / medians[1].cpu;
    state.counters["first_faults"] = medians[0].faults;
    state.counters["second_faults"] = medians[1].faults;
}
// Five forks give five pairs, so each median is the third of five sorted values.
BENCHMARK(BM_FirstAnalysisInFreshProcess)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// 1 MB of the generator's words separated only by spaces (argument 0), beside the same words with
// a line break after about 80 bytes (argument 1), its bound: one run of words without any break
// must cost what the same words cost in short runs.
const std::string& PlainWords(bool lineBreaks) {
    // Both texts come from one pass over the same words and are built on the first call. out[0]
    // decides when to stop, and each step adds the same word to both, so both hold the same words.
    static const std::array<std::string, 2> texts = [] {
        std::array<std::string, 2> out;
        const std::vector<std::string> words = bench::TextWords(200000);
        size_t line = 0;
        for (size_t i = 0; out[0].size() < kTextBytes; ++i) {
            const std::string& word = words[i % words.size()];
            out[0] += word + " ";
            out[1] += word;
            line += word.size() + 1;
            // After about 80 bytes the space after the word becomes a CRLF, so the second text is
            // one byte longer per line.
            if (line > 80) {
                out[1] += "\r\n";
                line = 0;
            } else {
                out[1] += " ";
            }
        }
        return out;
    }();
    // true selects the text with line breaks.
    return texts[lineBreaks ? 1 : 0];
}

// Same setup as BM_AnalyseText with the phrase store kept; the argument only selects which text is
// analysed.
void BM_AnalysePlainWords(benchmark::State& state) {
    std::unique_ptr<CDictManager> manager = bench::Installation().Load();
    if (manager->Groups().size() != 3 || !manager->PhraseFile()) {
        state.SkipWithError("the installation did not load");
        return;
    }
    OpenGroupDicts(*manager);
    const CString text(PlainWords(state.range(0) == 1));
    for (auto _ : state) {
        CancelFlag stop{0};
        CountingSink sink;
        AnalysisPipeline pipeline(*manager, Input(*manager), sink, stop);
        pipeline.AnalyseText(text);
        benchmark::DoNotOptimize(sink.shown);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.GetLength()));
}
BENCHMARK(BM_AnalysePlainWords)
    ->ArgName("lineBreaks")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The same stages over in-memory copies of the installation's data: the algorithm's own cost.
class MapAnalysis {
public:
    // The maps carry the bench dictionaries' names and are filled from the same sources, so group
    // look-ups match the installation's contents. On a duplicate headword, emplace keeps the first
    // explanation.
    MapAnalysis() {
        // Only the Basic headwords are case-folded; generated and user words are lower-case as
        // made.
        auto& basic = dicts_["Basic"];
        for (const dictgen::DictSourceEntry& entry : bench::SampleEntries()) {
            basic.emplace(FoldCaseKey(entry.word), entry.explanation);
        }
        auto& large = dicts_["Large"];
        for (size_t i = 0; i < bench::kGeneratedEntries; ++i) {
            large.emplace(bench::GeneratedWord(i), bench::GeneratedExplanation(i));
        }
        auto& mine = dicts_["Mine"];
        for (size_t i = 0; i < bench::kUserEntries; ++i) {
            mine.emplace(bench::UserWord(i), bench::UserExplanation());
        }
        // The same three groups, in the same order, as the installation's group.cfg.
        groups_ = {{"Large"}, {"Basic"}, {"Large", "Mine", "Basic"}};
        // Each line holds a key, a tab, then semicolon-separated forms. Empty lines, lines
        // starting with '#' and lines without a tab are skipped, and a repeated key appends to the
        // same list.
        std::istringstream forms(
            bench::ReadText(std::string(QUORIN_SOURCE_DIR) + "/data/bwr-baseforms.tsv"));
        for (std::string line; std::getline(forms, line);) {
            const size_t tab = line.find('\t');
            if (line.empty() || line[0] == '#' || tab == std::string::npos) {
                continue;
            }
            std::vector<CString>& list = irregular_[FoldCaseKey(CString(line.substr(0, tab)))];
            std::istringstream parts(line.substr(tab + 1));
            for (std::string form; std::getline(parts, form, ';');) {
                list.emplace_back(form);
            }
        }
        // Each phrase sets a flag byte per key. Its first two words get the phrase's word count in
        // the low seven bits, the largest over all phrases sharing them, and the whole phrase gets
        // 0x80. For "take care of", the key "take care" gets at least 3 and "take care of" gets
        // 0x80; a two-word phrase gets both 2 and 0x80 on one key.
        std::istringstream phrases(bench::SamplePhraseList());
        for (std::string line; std::getline(phrases, line);) {
            if (line.empty() || line[0] == '#' || line[0] == '@') {
                continue;
            }
            // Converted with Utf8ToCp936 before folding and splitting, as the dictionary
            // explanations are.
            const CString phrase = CString(platform::Utf8ToCp936(line));
            std::vector<std::string> words = Split(FoldCaseKey(phrase));
            std::string key;
            for (size_t i = 0; i < words.size(); ++i) {
                key += (i ? " " : "") + words[i];
                if (i == 1) {
                    unsigned char& flag = phrases_[key];
                    flag = static_cast<unsigned char>((flag & 0x80) |
                                                      std::max<size_t>(flag & 0x7F, words.size()));
                }
            }
            phrases_[key] |= 0x80;
        }
    }

    // Takes the text by value because StripRemarks and Tokenize change it. Contractions are split
    // before duplicates merge, so split halves join the counts of equal words, and base forms come
    // after merging, so each distinct word is reduced once. The groups then take words in turn
    // from one shared remaining list, so a word lands in at most one group; the result is all rows
    // shown plus the words left unfound.
    size_t Analyse(CString text) {
        StripRemarks(text);
        // words_ is emptied first so that one object can analyse again.
        words_.clear();
        Tokenize(text);
        SplitContractions();
        MergeDuplicates();
        for (auto& word : words_) {
            // Phrases skip the base-form search and are looked up only by their text.
            if (!word->m_bPhrase) {
                FindBaseForms(*word);
            }
        }
        std::vector<CWordEntry*> remaining;
        for (const auto& word : words_) {
            remaining.push_back(word.get());
        }
        size_t shown = 0;
        for (const std::vector<std::string>& group : groups_) {
            WordRows rows;
            for (const std::string& dict : group) {
                MoveFound(dicts_.at(dict), remaining, rows);
            }
            MergeBaseWords(rows);
            shown += rows.size();
        }
        return shown + remaining.size();
    }

private:
    using Dict = std::unordered_map<std::string, CString>;

    // Splits on any whitespace and drops empty pieces, so an empty string gives no words.
    static std::vector<std::string> Split(const std::string& text) {
        std::vector<std::string> words;
        std::istringstream parts(text);
        for (std::string word; parts >> word;) {
            words.push_back(word);
        }
        return words;
    }

    // Clears first because Expand reuses one entry for every word. An irregular form list replaces
    // inflection reduction entirely; only words without one go to ReduceInflection.
    void FindBaseForms(CWordEntry& entry) const {
        entry.m_baseForms.clear();
        const auto it = irregular_.find(FoldCaseKey(entry.m_strWord));
        if (it != irregular_.end()) {
            entry.m_baseForms = it->second;
            return;
        }
        entry.ReduceInflection(entry.m_strWord);
    }

    // Builds every combination of each word or one of its base forms, joined by spaces. For "went
    // home" with "go" as the only form of "went", the first word gives went, go, and the second
    // turns them into went home, go home. An empty input gives an empty list.
    std::vector<CString> Expand(const std::vector<CString>& words) const {
        std::vector<CString> candidates;
        CWordEntry entry;
        for (const CString& word : words) {
            entry.m_strWord = word;
            FindBaseForms(entry);
            if (candidates.empty()) {
                candidates.push_back(word);
                for (const CString& form : entry.m_baseForms) {
                    if (candidates.size() <= static_cast<size_t>(kMaxCandidates)) {
                        candidates.push_back(form);
                    }
                }
                continue;
            }
            // Walks down from the old size so that entries appended in this pass are not extended
            // again. Each existing candidate gets the word in place and one new entry for each
            // form.
            for (size_t j = candidates.size(); j-- > 0;) {
                const CString prefix = candidates[j] + " ";
                candidates[j] = prefix + word;
                for (const CString& form : entry.m_baseForms) {
                    if (candidates.size() <= static_cast<size_t>(kMaxCandidates)) {
                        candidates.push_back(prefix + form);
                    }
                }
            }
        }
        return candidates;
    }

    // Returns the flag byte from 0 to 255, or -1 when the folded key is no phrase key.
    int Flag(const CString& key) const {
        const auto it = phrases_.find(FoldCaseKey(key));
        return it == phrases_.end() ? -1 : it->second;
    }

    // Splits the text into words and collects words that follow each other into runs, which
    // MatchPhrases turns into phrases and single words.
    void Tokenize(CString& text) {
        // The two-byte sequence becomes a space before the view is taken, because the replacement
        // shortens the text and positions must index the text that MatchPhrases reads.
        text.Replace(CString("\xA1\xA1"), CString(" "));
        const std::string_view bytes = text.view();
        std::vector<std::unique_ptr<CWordEntry>> run;
        size_t start = 0;
        auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        auto flush = [&] { MatchPhrases(text, run); };
        for (size_t i = 0; i < bytes.size();) {
            // Spaces and tabs keep the run going. Any other non-letter, such as punctuation, a
            // digit or a line break, ends it, so a phrase never crosses a comma or a line end.
            if (!isLetter(bytes[i])) {
                if (!run.empty() && bytes[i] != ' ' && bytes[i] != '\t') {
                    flush();
                }
                ++i;
                continue;
            }
            start = i;
            // A word starts with an ASCII letter and goes on through letters, hyphens and
            // apostrophes, so "well-known" and "cat's" stay one word while a leading hyphen is
            // dropped.
            while (i < bytes.size() &&
                   (isLetter(bytes[i]) || bytes[i] == '-' || bytes[i] == '\'')) {
                ++i;
            }
            auto record = std::make_unique<CWordEntry>();
            record->m_strWord = CString(std::string(bytes.substr(start, i - start)));
            // The position is the index of the word's last byte; MatchPhrases derives the first
            // byte from it.
            record->m_nPosition = static_cast<int>(i - 1);
            run.push_back(std::move(record));
        }
        // The last run has no character after it to end it.
        flush();
    }

    // Repeatedly takes the longest phrase starting at the run's first word, or else moves that
    // word out alone. What it takes goes to words_ in order, and the run is empty afterwards.
    void MatchPhrases(const CString& text, std::vector<std::unique_ptr<CWordEntry>>& run) {
        while (run.size() >= 2) {
            std::unique_ptr<CWordEntry> made;
            // Candidates cover the first two words and their base forms, so an inflected pair can
            // match a phrase key written in base form.
            for (const CString& candidate : Expand({run[0]->m_strWord, run[1]->m_strWord})) {
                const int flag = Flag(candidate);
                if (flag < 0) {
                    continue;
                }
                // The low bits hold the longest phrase known to begin with this pair, so only that
                // many words are tried.
                const size_t longest = static_cast<size_t>(flag & 0x7F);
                size_t count = 0;
                CString matched;
                if (longest > 2 && run.size() >= 3) {
                    std::vector<CString> following;
                    // Indexes 2 up to longest minus 1, capped by the run: longest 4 in a run of 10
                    // gives the third and fourth words.
                    for (size_t k = 2; k < std::min(longest, run.size()); ++k) {
                        following.push_back(run[k]->m_strWord);
                    }
                    for (const CString& continuation : Expand(following)) {
                        std::vector<std::string> words =
                            Split(candidate.str() + " " + continuation.str());
                        // Tries the longest prefix first and stops at the first one with the
                        // full-phrase bit, so with both "a b c" and "a b c d" listed, "a b c d"
                        // wins.
                        for (size_t n = words.size(); n >= 3 && count == 0; --n) {
                            std::string key;
                            for (size_t w = 0; w < n; ++w) {
                                key += (w ? " " : "") + words[w];
                            }
                            if (Flag(CString(key)) >= 0x80) {
                                count = n;
                                matched = CString(key);
                            }
                        }
                        // When the candidate is a full phrase itself, the first continuation
                        // without a longer match settles on the two words.
                        if (count == 0 && (flag & 0x80)) {
                            count = 2;
                            matched = candidate;
                        }
                        if (count > 0) {
                            break;
                        }
                    }
                } else if (flag & 0x80) {
                    count = 2;
                    matched = candidate;
                }
                if (count > 0) {
                    made = std::move(run.front());
                    // The first word's start is its last index minus its length plus one: a
                    // four-letter word ending at 13 starts at 10. With the second word ending at
                    // 18, the phrase text is Mid(10, 9), as written in the text with its spacing
                    // and case.
                    const int from = made->m_nPosition - made->m_strWord.GetLength() + 1;
                    made->m_strWord = text.Mid(from, run[count - 1]->m_nPosition - from + 1);
                    // The matched key keeps the folded form used for look-up, while the word shows
                    // the text as written.
                    made->m_strMatchedWord = matched;
                    made->m_bPhrase = 1;
                    run.erase(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(count));
                    break;
                }
            }
            if (!made) {
                made = std::move(run.front());
                run.erase(run.begin());
            }
            words_.push_back(std::move(made));
        }
        // A single word left over cannot start a pair and goes out as it is.
        for (auto& record : run) {
            words_.push_back(std::move(record));
        }
        run.clear();
    }

    // SplitContraction decides. On a split, the word keeps the first part and a new record with
    // the second part follows right after it, so order is kept.
    void SplitContractions() {
        std::vector<std::unique_ptr<CWordEntry>> split;
        split.reserve(words_.size());
        for (auto& word : words_) {
            std::vector<CString> parts;
            const bool contraction = AnalysisPipeline::SplitContraction(word->m_strWord, parts);
            if (contraction) {
                word->m_strWord = parts[0];
            }
            split.push_back(std::move(word));
            if (contraction) {
                auto suffix = std::make_unique<CWordEntry>();
                suffix->m_strWord = parts[1];
                split.push_back(std::move(suffix));
            }
        }
        words_ = std::move(split);
    }

    // Keeps the first record for each case-folded word and adds later counts to it. The map holds
    // raw pointers, which stay valid because moving a unique_ptr does not move the record; later
    // duplicates are destroyed when words_ is replaced.
    void MergeDuplicates() {
        std::unordered_map<std::string, CWordEntry*> first;
        std::vector<std::unique_ptr<CWordEntry>> kept;
        for (auto& word : words_) {
            auto [it, isNew] = first.emplace(FoldCaseKey(word->m_strWord), word.get());
            if (isNew) {
                kept.push_back(std::move(word));
            } else {
                it->second->m_nCount += word->m_nCount;
            }
        }
        words_ = std::move(kept);
    }

    // Walks the source backwards, tries the word and then each base form in order, and moves each
    // hit to the front of the rows with its explanation and the dictionary key it matched. Both
    // lists are built in reverse and restored by reverse iterators, so source and the moved block
    // keep their original order. Because each dictionary's block goes in front, in the Large,
    // Mine, Basic group the Basic hits come first in the rows.
    static void MoveFound(const Dict& dict, std::vector<CWordEntry*>& source, WordRows& target) {
        std::vector<CWordEntry*> moved;
        std::vector<CWordEntry*> kept;
        for (size_t i = source.size(); i-- > 0;) {
            CWordEntry& entry = *source[i];
            auto hit = dict.find(FoldCaseKey(entry.m_strWord));
            for (size_t b = 0; hit == dict.end() && b < entry.m_baseForms.size(); ++b) {
                hit = dict.find(FoldCaseKey(entry.m_baseForms[b]));
            }
            if (hit == dict.end()) {
                kept.push_back(source[i]);
                continue;
            }
            entry.m_strExplanation = hit->second;
            entry.m_strMatchedWord = CString(hit->first);
            moved.push_back(source[i]);
        }
        source.assign(kept.rbegin(), kept.rend());
        target.insert(target.begin(), moved.rbegin(), moved.rend());
    }

    // Dictionaries by name, each mapping a headword to its explanation.
    std::unordered_map<std::string, Dict> dicts_;
    // Dictionary names of each group, in look-up order.
    std::vector<std::vector<std::string>> groups_;
    std::unordered_map<std::string, std::vector<CString>> irregular_;
    // Phrase keys mapped to the flag byte built in the constructor.
    std::unordered_map<std::string, unsigned char> phrases_;
    // Owns the records of the current analysis, shared by Analyse and its steps.
    std::vector<std::unique_ptr<CWordEntry>> words_;
};

// The maps are built once, outside the timed loop; each iteration copies the cached text into
// Analyse.
void BM_AnalyseTextMapBound(benchmark::State& state) {
    MapAnalysis analysis;
    const CString text(SampleText());
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis.Analyse(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.GetLength()));
}
BENCHMARK(BM_AnalyseTextMapBound)->Unit(benchmark::kMillisecond);

// ASCII letter runs, lower-cased, each looked up once in one hash set of every headword.
void BM_BareTokenizer(benchmark::State& state) {
    // Holds only Basic and Large headwords, leaving the user words out. The value is unused; only
    // presence is counted.
    std::unordered_map<std::string, int> headwords;
    for (const dictgen::DictSourceEntry& entry : bench::SampleEntries()) {
        headwords.emplace(FoldCaseKey(entry.word), 0);
    }
    for (size_t i = 0; i < bench::kGeneratedEntries; ++i) {
        headwords.emplace(bench::GeneratedWord(i), 0);
    }
    const std::string& text = SampleText();
    for (auto _ : state) {
        size_t found = 0;
        std::string token;
        // Unlike the engine, hyphens and apostrophes end a token here.
        for (const char c : text) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                // OR with 0x20 lower-cases an ASCII capital, turning 'A' (0x41) into 'a' (0x61),
                // and leaves lower case as it is.
                token += static_cast<char>(c | 0x20);
                continue;
            }
            // A token is looked up when a non-letter ends it. The sample always ends in a space or
            // a line break, so its last token is counted too.
            if (!token.empty()) {
                found += headwords.count(token);
                token.clear();
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareTokenizer)->Unit(benchmark::kMillisecond);

} // namespace
