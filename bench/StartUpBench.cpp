// Loading an installation, and looking the words of a text up across groups.
#include "bench/BenchInstallation.h"
#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "tools/coverage/WordCoverage.h"

#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using bench::BenchInstallation;
using bench::Installation;
using bench::LoadInstallation;
using bench::MeasureInChild;
using bench::ReadText;
using bench::ResidentBytes;
using bench::Sample;
using bench::SampleInstallation;

// Words of the text that the look-up benchmark walks.
constexpr size_t kTextWords = 10000;

void BM_LoadEnvironment(benchmark::State& state) {
    const BenchInstallation& installation = Installation(); // built before the timing starts
    for (auto _ : state) {
        benchmark::DoNotOptimize(installation.Load());
    }
}
BENCHMARK(BM_LoadEnvironment)->Unit(benchmark::kMillisecond);

void BM_LoadSampleInstallation(benchmark::State& state) {
    const SampleInstallation& sample = Sample(); // copied before the timing starts
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadInstallation(sample.Root()));
    }
}
BENCHMARK(BM_LoadSampleInstallation)->Unit(benchmark::kMillisecond);

// What loading the sample installation, with every dictionary of its groups opened, adds to the
// resident size: measured in a child process, whose heap starts with its free memory given back,
// so that nothing the benchmarks before it freed is reused unseen. Counters: "resident" (bytes
// added), "files" (bytes of the installation's files), "ratio" (resident / files).
void BM_SampleResidentSize(benchmark::State& state) {
    const SampleInstallation& sample = Sample();
    std::vector<std::int64_t> numbers;
    const bool measured = MeasureInChild(
        [&sample] {
            const std::int64_t before = ResidentBytes();
            std::unique_ptr<CDictManager> manager = LoadInstallation(sample.Root());
            CDictGroupPtrArray groups;
            for (const auto& group : manager->Groups()) {
                groups.push_back(group.get());
            }
            manager->PreloadGroupDicts(groups);
            return std::vector<std::int64_t>{ResidentBytes() - before};
        },
        numbers);
    if (!measured || numbers.size() != 1) {
        state.SkipWithError("the measuring process failed");
        return;
    }
    const std::int64_t added = numbers[0];
    for (auto _ : state) {
        benchmark::DoNotOptimize(added);
    }
    state.counters["resident"] = static_cast<double>(added);
    state.counters["files"] = static_cast<double>(sample.FileBytes());
    state.counters["ratio"] = static_cast<double>(added) / static_cast<double>(sample.FileBytes());
}
BENCHMARK(BM_SampleResidentSize)->Iterations(1);

// Looks every word up, with its base forms, through the groups; first hit only, as the annotation
// engines look up.
void RunGroupLookUps(benchmark::State& state, CDictManager& manager,
                     const CDictGroupPtrArray& groups, const std::vector<std::string>& words) {
    manager.PreloadGroupDicts(groups);
    std::vector<CWordEntry> entries;
    for (const std::string& word : words) {
        CWordEntry entry;
        entry.m_strWord = CString(word);
        manager.FindBaseForms(&entry);
        entries.push_back(std::move(entry));
    }
    size_t found = 0;
    for (auto _ : state) {
        for (const CWordEntry& entry : entries) {
            CWordEntryExArray results;
            found += manager.LookUpInGroupsEx(entry, results, true, nullptr, groups,
                                              CDictManager::kDirectionEnglish, false,
                                              kRenderPlainTextMain);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries.size()));
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * entries.size());
}

// The words of the benchmark text through the three groups.
void BM_LookUpInGroupsEx(benchmark::State& state) {
    std::unique_ptr<CDictManager> manager = Installation().Load();
    CDictGroupPtrArray groups;
    for (const auto& group : manager->Groups()) {
        groups.push_back(group.get());
    }
    if (groups.size() != 3) {
        state.SkipWithError("the groups did not load");
        return;
    }
    RunGroupLookUps(state, *manager, groups, bench::TextWords(kTextWords));
}
BENCHMARK(BM_LookUpInGroupsEx)->Unit(benchmark::kMillisecond);

// A licence text (GPL 3, 5,600 words) through the analysis groups of the sample installation.
void BM_LookUpSampleText(benchmark::State& state) {
    std::unique_ptr<CDictManager> manager = LoadInstallation(Sample().Root());
    CDictGroupPtrArray groups;
    manager->ParseGroupList(manager->Options().AnalyseGroup, groups);
    const std::string text = ReadText("/usr/share/common-licenses/GPL-3");
    if (groups.empty() || text.empty()) {
        state.SkipWithError("the installation or the text did not load");
        return;
    }
    RunGroupLookUps(state, *manager, groups, coverage::EnglishWords(text));
}
BENCHMARK(BM_LookUpSampleText)->Unit(benchmark::kMillisecond);

// The analysis groups of the sample installation and the words of the licence text.
struct SampleLookUps {
    std::unique_ptr<CDictManager> manager = LoadInstallation(Sample().Root());
    CDictGroupPtrArray groups;
    std::vector<std::string> words;

    SampleLookUps() {
        manager->ParseGroupList(manager->Options().AnalyseGroup, groups);
        words = coverage::EnglishWords(ReadText("/usr/share/common-licenses/GPL-3"));
        manager->PreloadGroupDicts(groups);
    }
    bool Loaded() const { return !groups.empty() && !words.empty(); }
};

// LookUpWordEx over the words of the licence text as the annotation looks each word up: base
// forms found for every word, first hit only, its explanation rendered.
void BM_LookUpWordSampleText(benchmark::State& state) {
    SampleLookUps sample;
    if (!sample.Loaded()) {
        state.SkipWithError("the installation or the text did not load");
        return;
    }
    std::vector<CString> words(sample.words.begin(), sample.words.end());
    size_t found = 0;
    for (auto _ : state) {
        for (const CString& word : words) {
            CWordEntryEx entry;
            entry.m_strWord = word;
            found +=
                sample.manager->LookUpWordEx(entry, true, nullptr, sample.groups,
                                             CDictManager::kDirectionEnglish, kRenderPlainTextMain);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * words.size()));
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * words.size());
}
BENCHMARK(BM_LookUpWordSampleText)->Unit(benchmark::kMillisecond);

// The bound of BM_LookUpWordSampleText: the same words found in one std::unordered_map holding
// every headword of the same groups' dictionaries, the hit's explanation copied.
void BM_LookUpWordMapBound(benchmark::State& state) {
    SampleLookUps sample;
    if (!sample.Loaded()) {
        state.SkipWithError("the installation or the text did not load");
        return;
    }
    std::unordered_map<std::string, std::string> headwords;
    for (const CDictGroup* group : sample.groups) {
        for (const CString& name : group->m_dictNames) {
            CDictFile* dict = sample.manager->FindDictFile(name, CDictManager::kDirectionEnglish);
            std::vector<std::pair<std::string_view, std::string_view>> entries;
            if (dict != nullptr && dict->Open(true) && dict->ReadAllEntryTexts(entries)) {
                for (const auto& [word, explanation] : entries) {
                    headwords.emplace(word, explanation);
                }
            }
            if (dict != nullptr) {
                dict->Release(false);
            }
        }
    }
    std::vector<CString> words(sample.words.begin(), sample.words.end());
    size_t found = 0;
    for (auto _ : state) {
        for (const CString& word : words) {
            CWordEntryEx entry;
            entry.m_strWord = word;
            if (auto hit = headwords.find(word.str()); hit != headwords.end()) {
                entry.m_strExplanation = CString(hit->second);
                ++found;
            }
            benchmark::DoNotOptimize(entry);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * words.size()));
    state.counters["headwords"] = static_cast<double>(headwords.size());
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * words.size());
}
BENCHMARK(BM_LookUpWordMapBound)->Unit(benchmark::kMillisecond);

} // namespace
