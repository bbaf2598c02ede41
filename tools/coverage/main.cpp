// word_coverage INSTALLATION FILE...: the share of the words of each English text (those outside
// remarks, as the analysis takes them; how many lie inside remarks is said beside) that the
// installation's analysis groups explain, the share of those whose first hit is in Chinese, the
// share with a phonetic in the first hit, the remark lengths, and the words most often missed.
// word_coverage --first-hits INSTALLATION WORD_LIST: the first hit of each word of a list.
#include "engine/manager/DictManager.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/CodePage.h"
#include "tools/coverage/WordCoverage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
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

// The first hit of every word of the list (one a line), as the annotation would show it:
// "word<TAB>dictionary<TAB>matched word<TAB>explanation" in UTF-8, line breaks as " / ".
int PrintFirstHits(CDictManager& manager, const CDictGroupPtrArray& groups, const char* list) {
    std::string words;
    if (!ReadText(list, words)) {
        std::fprintf(stderr, "word_coverage: cannot read %s\n", list);
        return 1;
    }
    std::istringstream lines(words);
    for (std::string word; std::getline(lines, word);) {
        CWordEntryEx entry;
        entry.m_strWord = CString(word);
        std::string dictionary;
        std::string matched;
        std::string explanation;
        if (manager.LookUpWordEx(entry, true, nullptr, groups, CDictManager::kDirectionEnglish,
                                 kRenderPlainTextMain)) {
            dictionary = platform::Cp936ToUtf8(entry.m_strDictName.view());
            matched = entry.m_strMatchedWord.str();
            explanation = platform::Cp936ToUtf8(entry.m_strExplanation.view());
            std::replace(explanation.begin(), explanation.end(), '\t', ' ');
            for (size_t at = explanation.find_first_of("\r\n"); at != std::string::npos;
                 at = explanation.find_first_of("\r\n", at)) {
                explanation.replace(at, 1, " / ");
            }
        }
        std::printf("%s\t%s\t%s\t%s\n", word.c_str(), dictionary.c_str(), matched.c_str(),
                    explanation.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool firstHits = argc == 4 && std::string_view(argv[1]) == "--first-hits";
    if (argc < 3 || (std::string_view(argv[1]) == "--first-hits" && !firstHits)) {
        std::fprintf(stderr, "usage: word_coverage INSTALLATION FILE...\n"
                             "       word_coverage --first-hits INSTALLATION WORD_LIST\n");
        return 2;
    }
    CDictManager manager;
    if (!coverage::LoadSilentInstallation(manager, argv[firstHits ? 2 : 1], "word_coverage")) {
        return 1;
    }
    CDictGroupPtrArray groups;
    manager.ParseGroupList(manager.Options().AnalyseGroup, groups);
    if (firstHits) {
        return PrintFirstHits(manager, groups, argv[3]);
    }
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
        std::printf("%s: %zu words (and %zu inside remarks, not counted), %zu found, %.1f%%; "
                    "first hit in Chinese %.1f%%; phonetic in the first hit %.1f%% of %zu; remark "
                    "bytes median %zu, 90th percentile %zu\n",
                    argv[i], counted.words, coverage::WordsInRemarks(text).size(), counted.found,
                    100.0 * counted.Share(), 100.0 * counted.ChineseShare(),
                    100.0 * counted.PhoneticShare(), counted.phoneticKnown,
                    counted.RemarkBytesAt(0.5), counted.RemarkBytesAt(0.9));
        PrintMostFrequent("missing", counted.missing);
        PrintMostFrequent("not in Chinese", counted.notInChinese);
    }
    return status;
}
