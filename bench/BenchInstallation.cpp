/*
 * Builds a temporary program installation for the benchmarks and hands out the word lists from
 * which the benchmark texts and in-memory copies are made. The BenchInstallation constructor
 * writes a sort-key file and an irregular-form file from the source tables, copies the sample's
 * phrase store, writes the Basic and Large dictionaries and the Mine user dictionary, and then
 * writes the configuration with three groups. Installation() and Sample() each build their
 * installation once, on the first call, and keep it for the process. Every setup error goes
 * through Fail, which aborts. ResidentBytes and MeasureInChild let a caller measure memory in a
 * forked child, so the parent's heap does not count.
 */
#include "bench/BenchInstallation.h"

#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/stores/UserDictFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/speech/Voices.h"
#include "tools/dictgen/Commands.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace fs = std::filesystem;

namespace {

const fs::path kSourceDir = QUORIN_SOURCE_DIR;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// Prints the reason and aborts, so no benchmark runs over a half-built installation.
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

// Each usable line holds a headword, a phonetic field and the explanation, separated by tabs.
// Lines that are empty, start with '#' or '@', or lack the second tab are skipped, and the
// phonetic field is dropped.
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
        // Converted with Utf8ToCp936 and then TagsToCodes before it goes to the dictionary writer.
        CString explanation(platform::Utf8ToCp936(line.substr(phoneticEnd + 1)));
        CDictManager::TagsToCodes(explanation);
        entries.push_back({CString(line.substr(0, wordEnd)), explanation, 0});
    }
    return entries;
}

// Builds 'q' and four base-20 digits, least significant first, as the letters 'b' to 'u': 21 gives
// "qccbb". Indexes below 160,000 give distinct words; larger ones repeat.
std::string GeneratedWord(size_t i) {
    std::string word = "q";
    for (int digit = 0; digit < 4; ++digit) {
        word += static_cast<char>('b' + i % 20);
        i /= 20;
    }
    return word;
}

// The same fixed bytes surround the index for every entry, so explanations differ only by their
// number.
CString GeneratedExplanation(size_t i) {
    return CString("\x13\x89ph\x14\x02meaning " + std::to_string(i) + "\x06");
}

// Large's words start with 'q' and these with "mine", so the two never share a headword.
std::string UserWord(size_t i) {
    return "mine" + GeneratedWord(i);
}

CString UserExplanation() {
    return "\x02mine\x06";
}

std::string SamplePhraseList() {
    return ReadText(QUORIN_PHRASE_LIST);
}

// Both voices are silent, so loading needs no speech output; the manager reads quorin.cfg under
// the given root.
std::unique_ptr<CDictManager> LoadInstallation(const CString& root) {
    auto manager = std::make_unique<CDictManager>();
    manager->SetEnglishVoice(std::unique_ptr<platform::SpeechVoice>(
        platform::CreateSilentVoice(platform::CreateImmediateOutput()).release()));
    manager->SetChineseVoice(std::unique_ptr<platform::SpeechVoice>(
        platform::CreateSilentVoice(platform::CreateImmediateOutput()).release()));
    manager->LoadEnvironment(root, "quorin.cfg", nullptr);
    return manager;
}

BenchInstallation::BenchInstallation() {
    temporary_.UseAsRuntimeFolder();
    fs::create_directories(root_ / "Dict");
    fs::create_directories(root_ / "User");
    const fs::path data = kSourceDir / "data";
    const CString sortKeys((root_ / "scp.sdc").string());
    std::string error;
    // The sort-key file and the irregular-form file are built from the source tables before
    // anything else, and either failure aborts with the builder's message.
    if (!dictgen::BuildSortKeyFile(CString((data / "scp-sortkeys.tsv").string()), sortKeys,
                                   error) ||
        !dictgen::BuildIrregularFormFile(CString((data / "bwr-baseforms.tsv").string()),
                                         CString((root_ / "bwr.sdc").string()), error)) {
        Fail(error);
    }
    std::error_code copyError;
    for (const char* store : {"rgp.sdc", "rgp.sdx"}) {
        // Any copy error for either store file aborts with its message.
        fs::copy_file(fs::path(QUORIN_SAMPLE_INSTALLATION) / store, root_ / store, copyError);
        if (copyError) {
            Fail("cannot copy the phrase store: " + copyError.message());
        }
    }
    WriteDictionary("Dict/en-zh.dic", "Basic", SampleEntries());
    std::vector<dictgen::DictSourceEntry> entries;
    for (size_t i = 0; i < kGeneratedEntries; ++i) {
        entries.push_back({CString(GeneratedWord(i)), GeneratedExplanation(i), 0});
    }
    // Large holds generated words only, so texts can mix words found in Large with words found in
    // Basic.
    WriteDictionary("User/large.dic", "Large", std::move(entries));
    WriteUserDictionary();
    WriteText(root_ / "quorin.cfg", "<QUORIN><Option/></QUORIN>");
    // These group names, indexes and dictionary orders are the ones MapAnalysis copies, and the
    // engine benchmarks expect exactly these three groups.
    WriteText(root_ / "group.cfg",
              "<GroupList>"
              "<Group Name=\"Large\" Index=\"0\"><Dict Name=\"Large\"/></Group>"
              "<Group Name=\"Basic\" Index=\"1\"><Dict Name=\"Basic\"/></Group>"
              "<Group Name=\"Mixed\" Index=\"2\"><Dict Name=\"Large\"/><Dict Name=\"Mine\"/>"
              "<Dict Name=\"Basic\"/>"
              "</Group></GroupList>");
}

void BenchInstallation::WriteDictionary(const char* file, const char* name,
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
void BenchInstallation::WriteUserDictionary() const {
    // The manager serves only to supply the context that the user dictionary file needs. The
    // dictionary is locked before words are added and unlocked afterwards, and the result of
    // Unlock is ignored.
    CDictManager manager;
    CUserDictFile dict(&manager.Context());
    if (!dict.Create(CString(root_.string() + "/User/"), "Mine", 2, DictCodec::kEnglishChinese, 1,
                     0, 2, "") ||
        !dict.Lock()) {
        Fail("cannot create the user dictionary");
    }
    for (size_t i = 0; i < kUserEntries; ++i) {
        CDictWordEntry entry;
        entry.m_strWord = CString(UserWord(i));
        entry.m_strExplanation = UserExplanation();
        bool existed = false;
        if (!dict.AddWord(entry, existed)) {
            Fail("cannot fill the user dictionary");
        }
    }
    static_cast<void>(dict.Unlock(true));
}

// Copies the whole sample installation and sums the sizes of its regular files into fileBytes_.
SampleInstallation::SampleInstallation() {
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

const SampleInstallation& Sample() {
    // A function-local static: built once on the first call, then shared until the process ends.
    static SampleInstallation installation;
    return installation;
}

BenchInstallation& Installation() {
    static BenchInstallation installation;
    return installation;
}

// Keeps first fields made only of lower-case ASCII letters, which also drops comment lines; a line
// without a tab gives its whole text.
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

// Seed 7 gives the same list on every call. Of every 20 draws, 3 add an inflection ending, 3 take
// a generated word from Large, 2 prefix "zx", and 12 keep the sample word. The sample list must
// not be empty.
std::vector<std::string> TextWords(size_t count) {
    const std::vector<std::string> sample = SampleHeadwords();
    std::mt19937 random(7);
    std::vector<std::string> text;
    text.reserve(count);
    while (text.size() < count) {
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

// Reads the VmRSS line of /proc/self/status, given in kB, and returns bytes, or -1 when no such
// line is found.
std::int64_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoll(line.substr(6)) * 1024;
        }
    }
    return -1;
}

// Runs measure in a forked child after malloc_trim(0) returns free heap to the system, and sends
// its numbers back as raw 64-bit values. The parent reads whole values until end of file and
// succeeds only when the child exited with status 0. numbers keeps what was read even on failure,
// and a failed fork reads nothing and returns false.
bool MeasureInChild(const std::function<std::vector<std::int64_t>()>& measure,
                    std::vector<std::int64_t>& numbers) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::malloc_trim(0);
        const std::vector<std::int64_t> measured = measure();
        const auto size = static_cast<ssize_t>(measured.size() * sizeof(std::int64_t));
        const bool written =
            ::write(channel[1], measured.data(), static_cast<size_t>(size)) == size;
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    numbers.clear();
    std::int64_t number = 0;
    while (child > 0 && ::read(channel[0], &number, sizeof number) == sizeof number) {
        numbers.push_back(number);
    }
    ::close(channel[0]);
    int status = 1;
    if (child > 0) {
        ::waitpid(child, &status, 0);
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace bench
