// word_coverage INSTALLATION FILE...: the share of the words of each English text that the
// installation's analysis groups explain, the share of those whose first hit is in Chinese, the
// share with a phonetic in the first hit, the remark lengths, and the words most often missed.
#include "engine/manager/DictManager.h"
#include "platform/speech/Voices.h"
#include "tools/coverage/WordCoverage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kShown = 15; // words listed after each text

bool ReadText(const char* path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return file.good() || file.eof();
}

void PrintMostFrequent(const char* caption, const std::map<std::string, std::size_t>& counts) {
    std::vector<std::pair<std::size_t, std::string>> sorted;
    for (const auto& [word, count] : counts) {
        sorted.emplace_back(count, word);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("  %s:", caption);
    for (std::size_t k = 0; k < std::min(kShown, sorted.size()); ++k) {
        std::printf(" %s (%zu)", sorted[k].second.c_str(), sorted[k].first);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: word_coverage INSTALLATION FILE...\n");
        return 2;
    }
    CDictManager manager;
    // Silent voices, so that loading needs no sound device.
    for (Owned<platform::SpeechVoice>* voice :
         {&manager.m_pEnglishVoice, &manager.m_pChineseVoice}) {
        *voice = Owned<platform::SpeechVoice>::Adopt(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
    }
    if (!manager.LoadEnvironment(CString(argv[1]), "quorin.cfg", nullptr)) {
        std::fprintf(stderr, "word_coverage: cannot load the installation %s\n", argv[1]);
        return 1;
    }
    CDictGroupPtrArray groups;
    manager.ParseGroupList(manager.m_options.AnalyseGroup, groups);
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        std::string text;
        if (!ReadText(argv[i], text)) {
            std::fprintf(stderr, "word_coverage: cannot read %s\n", argv[i]);
            status = 1;
            continue;
        }
        const coverage::Coverage counted =
            coverage::MeasureCoverage(manager, groups, coverage::EnglishWords(text));
        std::printf("%s: %zu words, %zu found, %.1f%%; first hit in Chinese %.1f%%; phonetic in "
                    "the first hit %.1f%% of %zu; remark bytes median %zu, 90th percentile %zu\n",
                    argv[i], counted.words, counted.found, 100.0 * counted.Share(),
                    100.0 * counted.ChineseShare(), 100.0 * counted.PhoneticShare(),
                    counted.phoneticKnown, counted.RemarkBytesAt(0.5), counted.RemarkBytesAt(0.9));
        PrintMostFrequent("missing", counted.missing);
        PrintMostFrequent("not in Chinese", counted.notInChinese);
    }
    return status;
}
