#include "lookup/results/core/LocalResult.h"

#include "engine/dictionaries/DictFile.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/support/WebText.h"
#include "engine/words/WordEntry.h"
#include "lookup/results/core/ResultTemplate.h"
#include "platform/base/text/Utf8Text.h"

#include <set>
#include <string>
#include <utility>

namespace {

// The full-width blank of code page 936.
constexpr const char* kFullWidthBlank = "\xA1\xA1";
// The group type whose hits show once per dictionary and headword.
constexpr std::int32_t kDistinctHeadwordGroup = 4;
// Explanations as HTML, with the engine's word links.
constexpr ExplanationRenderMode kResultExplanations = 2;
// 【历史总次数】 and 【历史文件次数】.
constexpr const char* kHistoryTotal = "\xA1\xBE\xC0\xFA\xCA\xB7\xD7\xDC\xB4\xCE\xCA\xFD\xA1\xBF";
constexpr const char* kHistoryFiles =
    "\xA1\xBE\xC0\xFA\xCA\xB7\xCE\xC4\xBC\xFE\xB4\xCE\xCA\xFD\xA1\xBF";

// Room for the page of these hits: the template's head and tail, and for each hit its
// explanation with the sections, the speak link and the rows around them.
size_t EstimatedSize(const CResultTemplate& resultTemplate, const CWordEntryExArray& hits) {
    constexpr size_t kRowsAndNames = 512;
    size_t perHit = resultTemplate.DictSection().str().size() +
                    resultTemplate.ItemHeadSection().str().size() +
                    resultTemplate.ItemContentSection().str().size() +
                    resultTemplate.ContentSection().str().size() +
                    resultTemplate.SpeakLinkFormat().str().size() + kRowsAndNames;
    size_t size =
        resultTemplate.Head().str().size() + resultTemplate.Tail().str().size() + kRowsAndNames;
    for (const std::unique_ptr<CWordEntryEx>& hit : hits) {
        size += hit->m_strExplanation.str().size() + perHit;
    }
    return size;
}

// The row of a word that no dictionary of the groups holds: the word, then "<未识别>", as the
// capture's popup shows such a word.
CString UnrecognisedRow(const CString& word) {
    std::string row = "<span class = \"word\">";
    AppendEscaped(row, word.view());
    row += "</span> ";
    AppendEscaped(row, Cp936Text("<未识别>").view());
    return ResultRow(CString(std::move(row)));
}

CString HistoryRow(std::uint32_t total, std::uint32_t files) {
    return ResultRow(CString("<hr>") + kHistoryTotal + ":" +
                     FormatThousands(CString(std::to_string(total))) + "\r\n" + kHistoryFiles +
                     ":" + FormatThousands(CString(std::to_string(files))) + "\r\n");
}

} // namespace

LocalResult BuildLocalResult(CDictManager& manager, const CResultTemplate& resultTemplate,
                             const CDictGroupPtrArray& groups, const CString& word,
                             const CancelFlag* cancel) {
    LocalResult result;
    ResultPageBuilder builder(resultTemplate);
    CString page = builder.PageStart();

    CWordEntry entry;
    entry.m_strWord = word;
    entry.m_strWord.Replace(kFullWidthBlank, " ");
    entry.m_strWord.Trim(' ');
    const CString trimmed = entry.m_strWord;
    result.chinese = CDictManager::IsChineseText(entry.m_strWord);

    const CDictOptions& options = manager.Options();
    bool intelligent = options.DictIntelligentize != 0;
    if (intelligent && !result.chinese) {
        manager.FindBaseForms(&entry);
        manager.ExpandPhraseEntry(entry);
    }
    manager.LookUpInGroupsEx(entry, result.hits, intelligent, cancel, groups,
                             result.chinese ? CDictManager::kDirectionChinese
                                            : CDictManager::kDirectionEnglish,
                             true, kResultExplanations);

    // The rows are written into room for all of them: a few hundred hits make a page of
    // megabytes, and growing it step by step would copy it again and again.
    std::string rows = page.str();
    rows.reserve(EstimatedSize(resultTemplate, result.hits));
    std::set<std::string> shown;
    for (const std::unique_ptr<CWordEntryEx>& hit : result.hits) {
        if (hit->m_pGroup != nullptr && hit->m_pGroup->m_nType == kDistinctHeadwordGroup &&
            !shown.insert((hit->m_strDictName + ":" + hit->m_strMatchedWord).str()).second) {
            continue;
        }
        rows +=
            builder
                .RenderEntry(hit->m_strGroupName + ":" + hit->m_strDictName, hit->m_strMatchedWord,
                             hit->m_strPhonetic, hit->m_strWord, hit->m_strExplanation)
                .view();
    }
    if (result.hits.empty()) {
        rows += UnrecognisedRow(trimmed).view();
    }
    page = CString(std::move(rows));

    std::uint32_t total = 0;
    std::uint32_t files = 0;
    if (options.CheckHistory != 0 && !result.chinese &&
        manager.GetHistoryCounts(trimmed, total, files)) {
        page += HistoryRow(total, files);
    }
    builder.FinishPage(page);
    result.page = std::move(page);
    return result;
}

std::optional<CString> BuildIndexEntry(CDictManager& manager, const CResultTemplate& resultTemplate,
                                       CDictFile& dictionary, const CString& word) {
    CDictWordEntry stored;
    bool found =
        dictionary.Open(manager.IndexUserClassDicts()) && dictionary.LookUpExact(word, stored);
    dictionary.Release(false);
    if (!found) {
        return std::nullopt;
    }
    CDictResultEntry entry;
    CDictManager::ParseExplanation(stored, entry, kResultExplanations);
    ResultPageBuilder builder(resultTemplate);
    CString page = builder.PageStart();
    page += builder.RenderEntry({}, stored.m_strWord, entry.m_strPhonetic, stored.m_strWord,
                                entry.m_strExplanation);
    builder.FinishPage(page);
    return page;
}
