// The multi-file word statistics over 50 MB of English prose in 100 files (WordNet's glosses and
// examples, repeated), with the sample installation's phrase store, into a fresh history, beside
// two bounds measured in the same run: the coreutils pipeline
// `LC_ALL=C tr -cs 'A-Za-z' '\n' | tr A-Z a-z | sort | uniq -c` over the same files, and on one
// file a bare tokenizer with one hash count a token. BM_CountingThread times the counting into the
// history alone, of words cut beforehand, and BM_HistoryCount one count of 30 such files under
// one lock. BM_StatisticsShares splits one sequential
// pass into its stages: reading, cutting words with phrases (contractions split and repeats
// merged in the same pass, as the statistics do) and history writes.
#include "analysis/core/FolderStatistics.h"
#include "analysis/core/HistoryCount.h"
#include "bench/BenchInstallation.h"
#include "engine/manager/DictManager.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr size_t kFiles = 100;
constexpr size_t kFileBytes = 500 * 1024;

// The glosses of WordNet's data files (the text after " | "), one a line.
std::string Glosses() {
    std::string glosses;
    for (const char* part : {"noun", "verb", "adj", "adv"}) {
        std::ifstream file(std::string("/usr/share/wordnet/data.") + part);
        for (std::string line; std::getline(file, line);) {
            const size_t bar = line.find(" | ");
            if (!line.empty() && line[0] != ' ' && bar != std::string::npos) {
                glosses.append(line, bar + 3);
                glosses += "\r\n";
            }
        }
    }
    if (glosses.empty()) {
        bench::Fail("no WordNet glosses in /usr/share/wordnet");
    }
    return glosses;
}

// 100 files of 500 KB of glosses in a temporary folder, made once.
class GlossFolder {
public:
    GlossFolder() {
        const std::string glosses = Glosses();
        size_t offset = 0;
        for (size_t i = 0; i < kFiles; ++i) {
            std::string text;
            while (text.size() < kFileBytes) {
                const size_t end = glosses.find("\r\n", offset);
                text.append(glosses, offset, end + 2 - offset);
                offset = end + 2 >= glosses.size() ? 0 : end + 2;
            }
            char name[32];
            std::snprintf(name, sizeof name, "gloss%03zu.txt", i);
            const CString path(folder_.path() + "/" + name);
            if (!platform::WriteWholeFile(path, text).IsOk()) {
                bench::Fail("cannot write the gloss files");
            }
            files_.push_back(path);
            bytes_ += text.size();
        }
    }

    CString Folder() const { return CString(folder_.path() + "/"); }
    const std::vector<CString>& Files() const { return files_; }
    std::int64_t Bytes() const { return static_cast<std::int64_t>(bytes_); }

private:
    TemporaryFolder folder_;
    std::vector<CString> files_;
    size_t bytes_ = 0;
};

const GlossFolder& Glossary() {
    static const GlossFolder folder;
    return folder;
}

class SilentSink : public FolderStatisticsSink {
public:
    void ClearLog() override {}
    void AppendLog(const CString&) override { ++lines; }
    void SetWaitText(const CString&) override {}
    size_t lines = 0;
};

// The sample installation loaded with its phrase store, and a fresh history for every run.
class Counting {
public:
    Counting() : manager_(bench::LoadInstallation(bench::Sample().Root())) {
        if (!manager_->PhraseFile() || !manager_->OpenHistoryList()) {
            bench::Fail("the sample installation did not load");
        }
    }

    CDictManager& Manager() { return *manager_; }
    // A history of a name no earlier run in the process used: the installation's folder is
    // shared by every benchmark and by the repeated runs that settle a benchmark's iterations.
    CHistoryRegist* FreshHistory() {
        static int histories = 0;
        return manager_->AddHistory(CString("Bench" + std::to_string(++histories)), "", false,
                                    true);
    }

private:
    std::unique_ptr<CDictManager> manager_;
};

AnalysisOptions Options() {
    AnalysisOptions options;
    options.checkHyphen = true;
    options.checkSingleQuote = true;
    return options;
}

// The core over the 100 files, read ahead on the machine's cores (argument 0: its choice) or on
// one thread (argument 1).
void BM_FolderStatistics(benchmark::State& state) {
    const GlossFolder& glossary = Glossary();
    Counting counting;
    FolderStatisticsSettings settings;
    settings.folder = glossary.Folder();
    settings.fileTypes = "*.txt";
    settings.skipCounted = false;
    for (auto _ : state) {
        state.PauseTiming();
        CHistoryRegist* history = counting.FreshHistory();
        WaitState wait;
        SilentSink sink;
        FolderStatistics run(counting.Manager(), Options(), history, wait, sink);
        if (state.range(0) == 1) {
            run.SetThreads(1);
        }
        state.ResumeTiming();
        if (run.Run(settings) != static_cast<int>(kFiles)) {
            state.SkipWithError("not every file was counted");
        }
    }
    state.SetBytesProcessed(state.iterations() * glossary.Bytes());
}
BENCHMARK(BM_FolderStatistics)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The words of the first count gloss files (of their first bytes each, when given), cut
// beforehand, with their history counts.
struct CutGlosses {
    std::vector<WordList> words;
    std::vector<std::vector<HistoryWordCount>> counts;
};

CutGlosses CutGlossFiles(Counting& counting, size_t count, int bytes = 0) {
    const GlossFolder& glossary = Glossary();
    CutGlosses cut;
    cut.words.resize(count);
    for (size_t i = 0; i < count; ++i) {
        CString text;
        CString error;
        ReadStatisticsText(glossary.Files()[i], text, error);
        if (bytes > 0) {
            text = text.Left(bytes);
        }
        CollectDocumentWords(
            counting.Manager(), Options(), text, [] { return false; }, cut.words[i]);
        cut.counts.push_back(HistoryCountsOf(cut.words[i]));
    }
    return cut;
}

// The counting thread's part alone: the 100 files cut beforehand, then counted into a fresh
// history in groups of 16 under one lock each, as the run counts the files cut ahead.
void BM_CountingThread(benchmark::State& state) {
    const GlossFolder& glossary = Glossary();
    Counting counting;
    const CutGlosses cut = CutGlossFiles(counting, glossary.Files().size());
    constexpr size_t kGroup = 16;
    for (auto _ : state) {
        state.PauseTiming();
        CHistoryRegist* history = counting.FreshHistory();
        state.ResumeTiming();
        for (size_t first = 0; first < cut.words.size(); first += kGroup) {
            std::vector<TextToCount> texts;
            for (size_t i = first; i < std::min(first + kGroup, cut.words.size()); ++i) {
                texts.push_back({glossary.Files()[i], &cut.words[i], &cut.counts[i]});
            }
            const std::vector<bool> counted = CountTextsIntoHistory(
                counting.Manager(), history, texts, [](std::size_t) { return true; });
            if (counted != std::vector<bool>(texts.size(), true)) {
                state.SkipWithError("not every file was counted");
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * glossary.Bytes());
}
BENCHMARK(BM_CountingThread)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One history count of argument-many gloss files (of their first KB as the second argument says,
// 0: whole), cut beforehand, into a fresh history: their counts and files under one lock with one
// durable write, as a group of texts is counted. Real time: the syncs that make it durable are
// part of it.
void BM_HistoryCount(benchmark::State& state) {
    const GlossFolder& glossary = Glossary();
    Counting counting;
    const CutGlosses cut = CutGlossFiles(counting, static_cast<size_t>(state.range(0)),
                                         static_cast<int>(state.range(1) * 1024));
    std::vector<TextToCount> texts;
    for (size_t i = 0; i < cut.words.size(); ++i) {
        texts.push_back({glossary.Files()[i], &cut.words[i], &cut.counts[i]});
    }
    for (auto _ : state) {
        state.PauseTiming();
        CHistoryRegist* history = counting.FreshHistory();
        state.ResumeTiming();
        const std::vector<bool> counted = CountTextsIntoHistory(counting.Manager(), history, texts,
                                                                [](std::size_t) { return true; });
        if (counted != std::vector<bool>(texts.size(), true)) {
            state.SkipWithError("not every file was counted");
        }
    }
}
BENCHMARK(BM_HistoryCount)
    ->Args({30, 0})
    ->Args({30, 4})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The bound: the coreutils pipeline over the same files.
void BM_CoreutilsPipeline(benchmark::State& state) {
    const GlossFolder& glossary = Glossary();
    const std::string command = "cd '" + glossary.Folder().str() +
                                "' && cat gloss*.txt | LC_ALL=C tr -cs 'A-Za-z' '\\n' | "
                                "LC_ALL=C tr A-Z a-z | LC_ALL=C sort | uniq -c > /dev/null";
    const std::string shell = "sh -c \"" + command + "\"";
    for (auto _ : state) {
        if (std::system(shell.c_str()) != 0) {
            state.SkipWithError("the pipeline failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * glossary.Bytes());
}
BENCHMARK(BM_CoreutilsPipeline)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One file through the core on one thread.
void BM_OneFile(benchmark::State& state) {
    const GlossFolder& glossary = Glossary();
    Counting counting;
    CString text;
    CString error;
    ReadStatisticsText(glossary.Files().front(), text, error);
    for (auto _ : state) {
        state.PauseTiming();
        CHistoryRegist* history = counting.FreshHistory();
        state.ResumeTiming();
        CString read;
        ReadStatisticsText(glossary.Files().front(), read, error);
        WordList words;
        CollectDocumentWords(
            counting.Manager(), Options(), read, [] { return false; }, words);
        CountWordsIntoHistory(counting.Manager(), history, glossary.Files().front(), words);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.GetLength()));
}
BENCHMARK(BM_OneFile)->UseRealTime()->Unit(benchmark::kMillisecond);

// The bound of one file: ASCII letter runs lower-cased and counted in one hash map.
void BM_OneFileBareCount(benchmark::State& state) {
    const GlossFolder& glossary = Glossary();
    std::string text;
    if (!platform::ReadWholeFile(glossary.Files().front(), text).IsOk()) {
        state.SkipWithError("cannot read the file");
        return;
    }
    for (auto _ : state) {
        std::unordered_map<std::string, int> counts;
        std::string token;
        for (const char c : text) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                token += static_cast<char>(c | 0x20);
                continue;
            }
            if (!token.empty()) {
                ++counts[token];
                token.clear();
            }
        }
        benchmark::DoNotOptimize(counts.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OneFileBareCount)->UseRealTime()->Unit(benchmark::kMillisecond);

// One sequential pass over the 100 files, each stage timed: its seconds as counters.
void BM_StatisticsShares(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const GlossFolder& glossary = Glossary();
    Counting counting;
    for (auto _ : state) {
        state.PauseTiming();
        CHistoryRegist* history = counting.FreshHistory();
        state.ResumeTiming();
        std::chrono::duration<double> reading{};
        std::chrono::duration<double> cutting{};
        std::chrono::duration<double> writing{};
        for (const CString& path : glossary.Files()) {
            Clock::time_point start = Clock::now();
            CString text;
            CString error;
            ReadStatisticsText(path, text, error);
            Clock::time_point end = Clock::now();
            reading += end - start;

            class Quiet : public AnalysisSink {
                void SetTabCaption(int, const CString&) override {}
                void ShowPage(int, const WordRows&) override {}
                void SelectTab(int) override {}
            } sink;
            AnalysisInput input;
            input.options = Options();
            const CancelFlag stop{0};
            AnalysisPipeline pipeline(counting.Manager(), input, sink, stop);
            WordList words;
            start = Clock::now();
            pipeline.CutWords(text, words);
            end = Clock::now();
            cutting += end - start;
            start = end;
            CountWordsIntoHistory(counting.Manager(), history, path, words);
            writing += Clock::now() - start;
        }
        state.counters["read_s"] = reading.count();
        state.counters["cut_s"] = cutting.count();
        state.counters["history_s"] = writing.count();
    }
    state.SetBytesProcessed(state.iterations() * glossary.Bytes());
}
BENCHMARK(BM_StatisticsShares)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
