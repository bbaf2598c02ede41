// word_coverage INSTALLATION FILE...: the share of the words of each English text that the
// installation's analysis groups explain, and the words most often missed.
#include "engine/manager/DictManager.h"
#include "platform/speech/Voices.h"
#include "tools/coverage/WordCoverage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kMissingShown = 15;

bool ReadText(const char* path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return file.good() || file.eof();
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
        std::printf("%s: %zu words, %zu found, %.1f%%\n", argv[i], counted.words, counted.found,
                    100.0 * counted.Share());
        std::vector<std::pair<std::size_t, std::string>> missing;
        for (const auto& [word, count] : counted.missing) {
            missing.emplace_back(count, word);
        }
        std::sort(missing.begin(), missing.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("  missing:");
        for (std::size_t k = 0; k < std::min(kMissingShown, missing.size()); ++k) {
            std::printf(" %s (%zu)", missing[k].second.c_str(), missing[k].first);
        }
        std::printf("\n");
    }
    return status;
}
