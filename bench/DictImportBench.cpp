// The dictionary import beside its bound: importing a 100,000-line list in the system's own format
// ("#word|explanation|phonetic" per line, no duplicates) into a new user dictionary, against
// inserting the same entries, already encoded, with CUserDictFile::AddWord under one lock. The
// import reads, parses and encodes on top of that insertion. Parsing alone (each entry visited as
// the import visits it) runs at 100,000 and 200,000 lines; its time per line should stay the same.

#include "dictui/core/DictionaryImport.h"
#include "dictui/core/ImportFormats.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/files/WholeFile.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Distinct words (a letter prefix and a number, shuffled by the number's digits) with an
// explanation and a phonetic each, one entry a line.
const std::string& OwnFormatText(int lines) {
    static std::map<int, std::string> texts;
    std::string& text = texts[lines];
    if (text.empty()) {
        for (int i = 0; i < lines; ++i) {
            const std::string number = std::to_string((i * 7919) % lines);
            text += "#w" + number + "x|n. the explanation of word " + number +
                    " in a few words|'w3d\r\n";
        }
    }
    return text;
}

class BenchFolder : public TemporaryFolder {
public:
    BenchFolder() {
        UseAsRuntimeFolder();
        std::filesystem::create_directory(std::filesystem::path(path()) / "User");
    }
};

class ManagerSink : public dictui::ImportSink {
public:
    explicit ManagerSink(CDictManager& manager) : manager_(manager) {}
    CUserDictFile* FindOrCreate(const dictui::ImportRequest& request) override {
        return dictui::FindOrCreateUserDict(manager_, request);
    }
    bool ReplaceExisting(const CDictWordEntry&) override { return false; }

private:
    CDictManager& manager_;
};

constexpr int kLines = 100000;

void BM_ImportOwnFormat(benchmark::State& state) {
    BenchFolder folder;
    CDictManager manager;
    manager.SetInstallFolder(CString(folder.Prefix()), "quorin.cfg");
    const CString source(folder.Prefix() + "source.txt");
    if (!platform::WriteWholeFile(source, OwnFormatText(kLines)).IsOk()) {
        std::abort();
    }
    ManagerSink sink(manager);
    CancelFlag cancel{0};
    int round = 0;
    for (auto _ : state) {
        dictui::ImportRequest request;
        request.sourcePath = source;
        request.dictName = CString("import" + std::to_string(round++));
        const dictui::ImportResult result = dictui::RunDictionaryImport(request, sink, cancel);
        if (result.outcome != dictui::ImportOutcome::Imported || result.stored != kLines) {
            std::abort();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ImportOwnFormat)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertEncodedEntries(benchmark::State& state) {
    BenchFolder folder;
    CDictManager manager;
    manager.SetInstallFolder(CString(folder.Prefix()), "quorin.cfg");
    std::vector<CDictResultEntry> parsed;
    dictui::ParseOwnFormatText(OwnFormatText(kLines), parsed);
    std::vector<CDictWordEntry> entries(parsed.size());
    for (size_t i = 0; i < parsed.size(); ++i) {
        entries[i].m_strWord = parsed[i].m_strWord;
        entries[i].m_strExplanation = CDictManager::EncodeExplanation(parsed[i]);
    }
    int round = 0;
    for (auto _ : state) {
        CUserDictFile* dict = manager.CreateUserDict(CString("insert" + std::to_string(round++)), 2,
                                                     1, 1, 0, 2, CString());
        if (dict == nullptr) {
            std::abort();
        }
        ScopedStoreLock lock(*dict);
        bool existed = false;
        for (const CDictWordEntry& entry : entries) {
            if (!dict->AddWord(entry, existed)) {
                std::abort();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_InsertEncodedEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseOwnFormat(benchmark::State& state) {
    const std::string& text = OwnFormatText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int entries = 0;
        dictui::VisitImportEntries(dictui::ImportFormat::Own, text, [&entries](CDictResultEntry&) {
            ++entries;
            return true;
        });
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseOwnFormat)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
