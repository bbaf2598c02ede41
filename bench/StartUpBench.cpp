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
#include <malloc.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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

// A manager with silent voices (no sound device) that loaded the installation at root.
std::unique_ptr<CDictManager> LoadInstallation(const CString& root) {
    auto manager = std::make_unique<CDictManager>();
    manager->m_pEnglishVoice = Owned<platform::SpeechVoice>::Adopt(
        platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
    manager->m_pChineseVoice = Owned<platform::SpeechVoice>::Adopt(
        platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
    manager->LoadEnvironment(root, "quorin.cfg", nullptr);
    return manager;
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

    std::unique_ptr<CDictManager> Load() const { return LoadInstallation(Root()); }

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

// The sample installation that the build makes from data/ (five dictionaries, 229,000
// headwords), copied into a temporary folder, since a load opens the list of counted files in
// History/.
class SampleInstallation {
public:
    SampleInstallation() {
        temporary_.UseAsRuntimeFolder();
        std::error_code error;
        fs::copy(QUORIN_SAMPLE_INSTALLATION, root_, fs::copy_options::recursive, error);
        if (error) {
            Fail("cannot copy the sample installation: " + error.message());
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
            if (entry.is_regular_file()) {
                fileBytes_ += entry.file_size();
            }
        }
    }

    CString Root() const { return CString(root_.string() + "/"); }
    // The size of every file of the installation as copied.
    std::uintmax_t FileBytes() const { return fileBytes_; }

private:
    TemporaryFolder temporary_;
    fs::path root_{temporary_ / "sample"};
    std::uintmax_t fileBytes_ = 0;
};

const SampleInstallation& Sample() {
    static SampleInstallation installation;
    return installation;
}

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

void BM_LoadSampleInstallation(benchmark::State& state) {
    const SampleInstallation& sample = Sample(); // copied before the timing starts
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadInstallation(sample.Root()));
    }
}
BENCHMARK(BM_LoadSampleInstallation)->Unit(benchmark::kMillisecond);

// The resident size of the process (VmRSS), in bytes.
std::int64_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoll(line.substr(6)) * 1024;
        }
    }
    return -1;
}

// What loading the sample installation, with every dictionary of its groups opened, adds to the
// resident size: measured in a child process, whose heap starts with its free memory given back,
// so that nothing the benchmarks before it freed is reused unseen. Counters: "resident" (bytes
// added), "files" (bytes of the installation's files), "ratio" (resident / files).
void BM_SampleResidentSize(benchmark::State& state) {
    const SampleInstallation& sample = Sample();
    int channel[2];
    if (::pipe(channel) != 0) {
        state.SkipWithError("pipe failed");
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::malloc_trim(0);
        const std::int64_t before = ResidentBytes();
        std::unique_ptr<CDictManager> manager = LoadInstallation(sample.Root());
        CDictGroupPtrArray groups;
        for (const auto& group : manager->m_groups) {
            groups.push_back(group.get());
        }
        manager->PreloadGroupDicts(groups);
        const std::int64_t added = ResidentBytes() - before;
        const bool written = ::write(channel[1], &added, sizeof added) == sizeof added;
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    std::int64_t added = -1;
    const bool read = child > 0 && ::read(channel[0], &added, sizeof added) == sizeof added;
    ::close(channel[0]);
    if (child > 0) {
        ::waitpid(child, nullptr, 0);
    }
    if (!read) {
        state.SkipWithError("the measuring process failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(added);
    }
    state.counters["resident"] = static_cast<double>(added);
    state.counters["files"] = static_cast<double>(sample.FileBytes());
    state.counters["ratio"] = static_cast<double>(added) / static_cast<double>(sample.FileBytes());
}
BENCHMARK(BM_SampleResidentSize)->Iterations(1);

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

// Every word of a licence text (GPL 3, 5,600 words), with its base forms, through the analysis
// groups of the sample installation; first hit only.
void BM_LookUpSampleText(benchmark::State& state) {
    std::unique_ptr<CDictManager> manager = LoadInstallation(Sample().Root());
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
