// Loading an installation, and looking the words of a text up across groups.
#include "engine/config/DictGroup.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "engine/words/WordEntry.h"
#include "platform/base/CodePage.h"
#include "platform/speech/Voices.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/coverage/WordCoverage.h"
#include "tools/dictgen/Commands.h"
#include "tools/dictgen/DictBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = QUORIN_SOURCE_DIR;
// Headwords of the generated dictionary beside the sample dictionaries.
constexpr size_t kGeneratedEntries = 50000;
// Words of the text that the look-up benchmark walks.
constexpr size_t kTextWords = 10000;

void Fail(const std::string& what) {
    std::fprintf(stderr, "bench installation: %s\n", what.c_str());
    std::abort();
}

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The entries of the English-Chinese sample source (headword, phonetic, explanation in tag form),
// without their phonetics.
std::vector<dictgen::DictSourceEntry> SampleEntries() {
    std::vector<dictgen::DictSourceEntry> entries;
    std::istringstream lines(ReadText(kSourceDir / "data/en-zh-basic.tsv"));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t wordEnd = line.find('\t');
        const size_t phoneticEnd = line.find('\t', wordEnd + 1);
        if (line.empty() || line[0] == '#' || line[0] == '@' || phoneticEnd == std::string::npos) {
            continue;
        }
        CString explanation(platform::Utf8ToCp936(line.substr(phoneticEnd + 1)));
        CDictManager::TagsToCodes(explanation);
        entries.push_back({CString(line.substr(0, wordEnd)), explanation, 0});
    }
    return entries;
}

// The i-th headword of the generated dictionary.
std::string GeneratedWord(size_t i) {
    std::string word = "q";
    for (int digit = 0; digit < 4; ++digit) {
        word += static_cast<char>('b' + i % 20);
        i /= 20;
    }
    return word;
}

// An installation built in a temporary folder from the sample sources of data/ (the
// English-Chinese dictionary, the sort keys and the irregular forms), a generated
// English-Chinese dictionary of 50,000 entries and a user dictionary, with three groups.
class BenchInstallation {
public:
    BenchInstallation() {
        temporary_.UseAsRuntimeFolder();
        fs::create_directories(root_ / "Dict");
        fs::create_directories(root_ / "User");
        const fs::path data = kSourceDir / "data";
        const CString sortKeys((root_ / "scp.sdc").string());
        std::string error;
        if (!dictgen::BuildSortKeyFile(CString((data / "scp-sortkeys.tsv").string()), sortKeys,
                                       error) ||
            !dictgen::BuildIrregularFormFile(CString((data / "bwr-baseforms.tsv").string()),
                                             CString((root_ / "bwr.sdc").string()), error)) {
            Fail(error);
        }
        WriteDictionary("Dict/en-zh.dic", "Basic", SampleEntries());
        std::vector<dictgen::DictSourceEntry> entries;
        for (size_t i = 0; i < kGeneratedEntries; ++i) {
            entries.push_back({CString(GeneratedWord(i)),
                               CString("\x13\x89ph\x14\x02meaning " + std::to_string(i) + "\x06"),
                               0});
        }
        WriteDictionary("User/large.dic", "Large", std::move(entries));
        WriteUserDictionary();
        WriteText(root_ / "quorin.cfg", "<QUORIN><Option/></QUORIN>");
        WriteText(root_ / "group.cfg",
                  "<GroupList>"
                  "<Group Name=\"Large\" Index=\"0\"><Dict Name=\"Large\"/></Group>"
                  "<Group Name=\"Basic\" Index=\"1\"><Dict Name=\"Basic\"/></Group>"
                  "<Group Name=\"Mixed\" Index=\"2\"><Dict Name=\"Large\"/><Dict Name=\"Mine\"/>"
                  "<Dict Name=\"Basic\"/>"
                  "</Group></GroupList>");
    }

    CString Root() const { return CString(root_.string() + "/"); }
    const fs::path& Path() const { return root_; }

    // A manager with silent voices (no sound device) that loaded the installation.
    std::unique_ptr<CDictManager> Load() const {
        auto manager = std::make_unique<CDictManager>();
        manager->m_pEnglishVoice = Owned<platform::SpeechVoice>::Adopt(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
        manager->m_pChineseVoice = Owned<platform::SpeechVoice>::Adopt(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
        manager->LoadEnvironment(Root(), "quorin.cfg", nullptr);
        return manager;
    }

private:
    void WriteDictionary(const char* file, const char* name,
                         std::vector<dictgen::DictSourceEntry> entries) const {
        DictCodec::DictHeader header;
        header.name = name;
        header.type = DictCodec::kEnglishChinese;
        std::string error;
        if (!dictgen::WriteDictionary(CString((root_ / file).string()), header, std::move(entries),
                                      nullptr, error)) {
            Fail(error);
        }
    }

    // A user dictionary "Mine" of 2,000 words in User/, created through a manager of its own.
    void WriteUserDictionary() const {
        CDictManager manager;
        CUserDictFile dict(&manager);
        if (!dict.Create(CString(root_.string() + "/User/"), "Mine", 2, DictCodec::kEnglishChinese,
                         1, 0, 2, "") ||
            !dict.Lock()) {
            Fail("cannot create the user dictionary");
        }
        for (size_t i = 0; i < 2000; ++i) {
            CDictWordEntry entry;
            entry.m_strWord = CString("mine" + GeneratedWord(i));
            entry.m_strExplanation = "\x02mine\x06";
            bool existed = false;
            if (!dict.AddWord(entry, existed)) {
                Fail("cannot fill the user dictionary");
            }
        }
        static_cast<void>(dict.Unlock(true));
    }

    TemporaryFolder temporary_;
    fs::path root_{temporary_.path()};
};

BenchInstallation& Installation() {
    static BenchInstallation installation;
    return installation;
}

// The single-word headwords of the English-Chinese sample source.
std::vector<std::string> SampleHeadwords() {
    std::vector<std::string> words;
    std::istringstream lines(ReadText(kSourceDir / "data/en-zh-basic.tsv"));
    std::string line;
    while (std::getline(lines, line)) {
        const std::string word = line.substr(0, line.find('\t'));
        if (!word.empty() &&
            word.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
            words.push_back(word);
        }
    }
    return words;
}

// A 10,000-word English text, the same on every run: mostly words of the sample dictionary, some
// of them inflected, words of the generated dictionary, and words that no dictionary knows.
std::vector<std::string> TextWords() {
    const std::vector<std::string> sample = SampleHeadwords();
    std::mt19937 random(7);
    std::vector<std::string> text;
    text.reserve(kTextWords);
    while (text.size() < kTextWords) {
        const unsigned kind = random() % 20;
        std::string word = sample[random() % sample.size()];
        if (kind < 3) {
            word += kind == 0 ? "s" : kind == 1 ? "ed" : "ing";
        } else if (kind < 6) {
            word = GeneratedWord(random() % kGeneratedEntries);
        } else if (kind < 8) {
            word = "zx" + word; // in no dictionary
        }
        text.push_back(word);
    }
    return text;
}

void BM_LoadEnvironment(benchmark::State& state) {
    const BenchInstallation& installation = Installation(); // built before the timing starts
    for (auto _ : state) {
        benchmark::DoNotOptimize(installation.Load());
    }
}
BENCHMARK(BM_LoadEnvironment)->Unit(benchmark::kMillisecond);

// Every word of the text, with its base forms, through the three groups; first hit only, as the
// annotation engines look up.
void BM_LookUpInGroupsEx(benchmark::State& state) {
    std::unique_ptr<CDictManager> manager = Installation().Load();
    CDictGroupPtrArray groups;
    for (const auto& group : manager->m_groups) {
        groups.push_back(group.get());
    }
    if (groups.size() != 3) {
        state.SkipWithError("the groups did not load");
        return;
    }
    manager->PreloadGroupDicts(groups);
    std::vector<CWordEntry> entries;
    for (const std::string& word : TextWords()) {
        CWordEntry entry;
        entry.m_strWord = CString(word);
        manager->FindBaseForms(&entry);
        entries.push_back(std::move(entry));
    }
    size_t found = 0;
    for (auto _ : state) {
        for (const CWordEntry& entry : entries) {
            CWordEntryExArray results;
            found += manager->LookUpInGroupsEx(entry, results, true, nullptr, groups,
                                               CDictManager::kDirectionEnglish, false,
                                               kRenderPlainTextMain);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries.size()));
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * entries.size());
}
BENCHMARK(BM_LookUpInGroupsEx)->Unit(benchmark::kMillisecond);

// A copy of the sample installation that the build makes (five dictionaries, 240,000 headwords),
// since loading opens the list of counted files in History/.
class SampleCopy {
public:
    SampleCopy() {
        temporary_.UseAsRuntimeFolder();
        fs::copy(QUORIN_SAMPLE_INSTALLATION, root_, fs::copy_options::recursive);
    }

    std::unique_ptr<CDictManager> Load() const {
        auto manager = std::make_unique<CDictManager>();
        manager->m_pEnglishVoice = Owned<platform::SpeechVoice>::Adopt(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
        manager->m_pChineseVoice = Owned<platform::SpeechVoice>::Adopt(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
        manager->LoadEnvironment(CString(root_.string() + "/"), "quorin.cfg", nullptr);
        return manager;
    }

private:
    TemporaryFolder temporary_;
    fs::path root_{temporary_ / "sample"};
};

SampleCopy& Sample() {
    static SampleCopy sample;
    return sample;
}

void BM_LoadSampleInstallation(benchmark::State& state) {
    const SampleCopy& sample = Sample();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sample.Load());
    }
}
BENCHMARK(BM_LoadSampleInstallation)->Unit(benchmark::kMillisecond);

// Every word of a licence text (GPL 3, 5,600 words), with its base forms, through the analysis
// groups of the sample installation; first hit only.
void BM_LookUpSampleText(benchmark::State& state) {
    std::unique_ptr<CDictManager> manager = Sample().Load();
    CDictGroupPtrArray groups;
    manager->ParseGroupList(manager->m_options.AnalyseGroup, groups);
    const std::string text = ReadText("/usr/share/common-licenses/GPL-3");
    if (groups.empty() || text.empty()) {
        state.SkipWithError("the installation or the text did not load");
        return;
    }
    manager->PreloadGroupDicts(groups);
    std::vector<CWordEntry> entries;
    for (const std::string& word : coverage::EnglishWords(text)) {
        CWordEntry entry;
        entry.m_strWord = CString(word);
        manager->FindBaseForms(&entry);
        entries.push_back(std::move(entry));
    }
    size_t found = 0;
    for (auto _ : state) {
        for (const CWordEntry& entry : entries) {
            CWordEntryExArray results;
            found += manager->LookUpInGroupsEx(entry, results, true, nullptr, groups,
                                               CDictManager::kDirectionEnglish, false,
                                               kRenderPlainTextMain);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries.size()));
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * entries.size());
}
BENCHMARK(BM_LookUpSampleText)->Unit(benchmark::kMillisecond);

} // namespace
