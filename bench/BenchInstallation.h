#pragma once

#include "engine/manager/DictManager.h"
#include "platform/base/text/String.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/dictgen/DictBuilder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The installations that the engine and analysis benchmarks share, and the texts they walk.
namespace bench {

// Headwords of the generated dictionary beside the sample dictionaries.
inline constexpr size_t kGeneratedEntries = 50000;

[[noreturn]] void Fail(const std::string& what);
std::string ReadText(const std::filesystem::path& path);

// The entries of the English-Chinese sample source (headword, phonetic, explanation in tag form),
// without their phonetics.
std::vector<dictgen::DictSourceEntry> SampleEntries();
// The i-th headword of the generated dictionary.
std::string GeneratedWord(size_t i);
// The explanation stored for the i-th generated headword.
CString GeneratedExplanation(size_t i);
// The user dictionary's i-th word and its explanation.
std::string UserWord(size_t i);
inline constexpr size_t kUserEntries = 2000;
CString UserExplanation();
// The phrases of the sample installation's phrase store, one a line with its directives, as the
// build wrote them for the store.
std::string SamplePhraseList();

// A manager with silent voices (no sound device) that loaded the installation at root.
std::unique_ptr<CDictManager> LoadInstallation(const CString& root);

// An installation built in a temporary folder from the sample sources of data/ (the
// English-Chinese dictionary, the sort keys and the irregular forms), a generated
// English-Chinese dictionary of 50,000 entries, a user dictionary and the sample's phrase store,
// with three groups: "Large", "Basic" and "Mixed" (Large, Mine, Basic).
class BenchInstallation {
public:
    BenchInstallation();

    CString Root() const { return CString(root_.string() + "/"); }
    const std::filesystem::path& Path() const { return root_; }
    std::unique_ptr<CDictManager> Load() const { return LoadInstallation(Root()); }

private:
    void WriteDictionary(const char* file, const char* name,
                         std::vector<dictgen::DictSourceEntry> entries) const;
    void WriteUserDictionary() const;

    TemporaryFolder temporary_;
    std::filesystem::path root_{temporary_.path()};
};

// The sample installation that the build makes from data/ (five dictionaries, 229,000
// headwords), copied into a temporary folder, since a load opens the list of counted files in
// History/.
class SampleInstallation {
public:
    SampleInstallation();

    CString Root() const { return CString(root_.string() + "/"); }
    // The size of every file of the installation as copied.
    std::uintmax_t FileBytes() const { return fileBytes_; }

private:
    TemporaryFolder temporary_;
    std::filesystem::path root_{temporary_ / "sample"};
    std::uintmax_t fileBytes_ = 0;
};

const SampleInstallation& Sample();
BenchInstallation& Installation();

// The single-word headwords of the English-Chinese sample source.
std::vector<std::string> SampleHeadwords();
// An English text of count words, the same on every run: mostly words of the sample dictionary,
// some of them inflected, words of the generated dictionary, and words that no dictionary knows.
std::vector<std::string> TextWords(size_t count);

// The resident size of the process (VmRSS), in bytes.
std::int64_t ResidentBytes();
// Runs measure in a child process whose heap starts with its free memory given back, so that
// nothing the benchmarks before it freed is reused unseen, and hands back the numbers it gave;
// false when the child failed.
bool MeasureInChild(const std::function<std::vector<std::int64_t>()>& measure,
                    std::vector<std::int64_t>& numbers);

} // namespace bench
