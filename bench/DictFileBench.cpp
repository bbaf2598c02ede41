#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/dictgen/DictBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

constexpr size_t kEntryCount = 50000;

// A 50,000-entry English-Chinese dictionary written by the dictionary builder, with a manager of
// its own (its shared block in a private runtime folder).
class BenchDictionary {
public:
    BenchDictionary() {
        temporary_.UseAsRuntimeFolder();
        manager_ = std::make_unique<CDictManager>();
        std::vector<dictgen::DictSourceEntry> entries;
        for (size_t i = 0; i < kEntryCount; ++i) {
            entries.push_back({CString(Word(i)), Explanation(i), 0});
            CDictWordEntry& entry = map_[Word(i)];
            entry.m_strWord = CString(Word(i));
            entry.m_strExplanation = Explanation(i);
        }
        DictCodec::DictHeader header;
        header.name = "bench";
        header.type = DictCodec::kEnglishChinese;
        path_ = CString((folder_ / "bench.dic").string());
        std::string error;
        if (!manager_->IsAttached() ||
            !dictgen::WriteDictionary(path_, header, std::move(entries), nullptr, error)) {
            std::abort();
        }
    }
    ~BenchDictionary() { manager_.reset(); }

    // The i-th headword: letters only, so that the word plus "s" reduces to it.
    static std::string Word(size_t i) {
        std::string word = "w";
        for (int digit = 0; digit < 4; ++digit) {
            word += static_cast<char>('b' + i % 20);
            i /= 20;
        }
        return word;
    }

    static CString Explanation(size_t i) {
        return CString("\x13\x89ph\x14\x02meaning " + std::to_string(i) + "\x06");
    }

    CDictManager& Manager() { return *manager_; }
    const CString& Path() const { return path_; }
    // The same entries in a bare std::unordered_map by headword: the in-memory bound.
    const std::unordered_map<std::string, CDictWordEntry>& Map() const { return map_; }

private:
    TemporaryFolder temporary_;
    fs::path folder_{temporary_.path()};
    std::unique_ptr<CDictManager> manager_;
    CString path_;
    std::unordered_map<std::string, CDictWordEntry> map_;
};

BenchDictionary& Dictionary() {
    static BenchDictionary dictionary;
    return dictionary;
}

// Words to look up in a random order that does not repeat within 50,000 look-ups.
std::vector<size_t> Shuffled() {
    std::vector<size_t> order(kEntryCount);
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    return order;
}

void BM_OpenAndIndex(benchmark::State& state) {
    BenchDictionary& dictionary = Dictionary(); // written before the timing starts
    for (auto _ : state) {
        CDictFile dict(&dictionary.Manager().Context());
        if (!dict.Attach(dictionary.Path()) || !dict.Open(true)) {
            state.SkipWithError("cannot open the dictionary");
        }
        dict.Release(true);
    }
}
BENCHMARK(BM_OpenAndIndex)->Unit(benchmark::kMillisecond);

void BM_ExactLookUp(benchmark::State& state) {
    CDictFile dict(&Dictionary().Manager().Context());
    if (!dict.Attach(Dictionary().Path()) || !dict.Open(true)) {
        state.SkipWithError("cannot open the dictionary");
        return;
    }
    std::vector<CString> words;
    for (size_t i : Shuffled()) {
        words.emplace_back(BenchDictionary::Word(i));
    }
    size_t next = 0;
    CDictWordEntry found;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dict.LookUpExact(words[next], found));
        next = (next + 1) % words.size();
    }
    state.SetItemsProcessed(state.iterations());
    dict.Release(false);
}
BENCHMARK(BM_ExactLookUp);

// The bound of BM_ExactLookUp: the same look-ups and copies of the hit in a std::unordered_map.
void BM_ExactLookUpMapBound(benchmark::State& state) {
    const auto& map = Dictionary().Map();
    std::vector<CString> words;
    for (size_t i : Shuffled()) {
        words.emplace_back(BenchDictionary::Word(i));
    }
    size_t next = 0;
    CDictWordEntry found;
    for (auto _ : state) {
        auto hit = map.find(words[next].str());
        if (hit != map.end()) {
            found.CopyFrom(hit->second);
        }
        benchmark::DoNotOptimize(found);
        next = (next + 1) % words.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExactLookUpMapBound);

// A word of a text that only its base form finds: the base forms are found and tried, and the
// hit's explanation is rendered as plain text.
void BM_BaseFormLookUp(benchmark::State& state) {
    CDictManager& manager = Dictionary().Manager();
    CDictFile dict(&manager.Context());
    if (!dict.Attach(Dictionary().Path()) || !dict.Open(true)) {
        state.SkipWithError("cannot open the dictionary");
        return;
    }
    std::vector<CString> words;
    for (size_t i : Shuffled()) {
        words.emplace_back(BenchDictionary::Word(i) + "s");
    }
    size_t next = 0;
    for (auto _ : state) {
        CWordEntry entry;
        entry.m_strWord = words[next];
        manager.FindBaseForms(&entry);
        benchmark::DoNotOptimize(dict.LookupWithBase(entry, true));
        next = (next + 1) % words.size();
    }
    state.SetItemsProcessed(state.iterations());
    dict.Release(false);
}
BENCHMARK(BM_BaseFormLookUp);

// The bound of BM_BaseFormLookUp: the same base forms tried in a std::unordered_map, and the hit
// put into the entry the same way.
void BM_BaseFormLookUpMapBound(benchmark::State& state) {
    CDictManager& manager = Dictionary().Manager();
    const auto& map = Dictionary().Map();
    std::vector<CString> words;
    for (size_t i : Shuffled()) {
        words.emplace_back(BenchDictionary::Word(i) + "s");
    }
    auto lookUp = [&](const CString& key, CWordEntry& entry) {
        auto hit = map.find(key.str());
        if (hit == map.end()) {
            return false;
        }
        SetFoundEntry(hit->second, entry);
        return true;
    };
    size_t next = 0;
    for (auto _ : state) {
        CWordEntry entry;
        entry.m_strWord = words[next];
        manager.FindBaseForms(&entry);
        bool found = lookUp(entry.m_strWord, entry);
        for (size_t form = 0; !found && form < entry.m_baseForms.size(); ++form) {
            found = lookUp(entry.m_baseForms[form], entry);
        }
        benchmark::DoNotOptimize(found);
        next = (next + 1) % words.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaseFormLookUpMapBound);

} // namespace
