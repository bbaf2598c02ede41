// The web annotation engine on our HTML model: RemarkSource over a 100 KB page of the sample
// installation's words, beside the same walk over a plain code page 936 text with the same
// look-ups and the remarks appended to a string (the bound); the search for the next remark over
// a page of unclosed "[" and the deletion of every remark of a page, which must stay linear; the
// memory a large page holds while open and after it closed.
#include "bench/BenchInstallation.h"
#include "bench/ModelPageHost.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/CodePage.h"
#include "platform/html/HtmlDocument.h"
#include "platform/speech/Voices.h"
#include "remark/core/RemarkTextBuilders.h"
#include "tests/support/TemporaryFolder.h"
#include "web/core/HtmlRemarkEngine.h"
#include "web/core/RemarkMarkupText.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <sstream>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

class Monitor : public RemarkRunMonitor {
public:
    void SetProgress(double fraction) override { benchmark::DoNotOptimize(fraction); }
    bool IsStopped() override { return false; }
    void FinishWork() override {}
    void PumpMessages() override {}
};

// HTML of English from the WordNet licence, in paragraphs with links and bold words: about bytes
// of it, or words words when words is not 0.
std::string PageText(size_t bytes = 100 * 1024, int words = 0) {
    std::ifstream file(QUORIN_SOURCE_DIR "/data/WORDNET-LICENSE", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::istringstream in(text.str());
    std::string word;
    std::string html;
    int count = 0;
    while (words > 0 ? count < words : html.size() < bytes) {
        if (!(in >> word)) {
            in.clear();
            in.str(text.str());
            continue;
        }
        if (count % 60 == 0) {
            html += "<p>";
        }
        html += count % 23 == 0   ? "<a href=\"x.htm\">" + word + "</a> "
                : count % 17 == 0 ? "<b>" + word + "</b> "
                                  : word + " ";
        ++count;
    }
    return html;
}

// The bound's work: the words of the text, each probed for a phrase and looked up as the walk
// does, the remarks built and appended to a string.
CString RemarkWords(CDictManager& manager, const CDictGroupPtrArray& groups, const CString& text) {
    std::vector<CString> words;
    std::string current;
    for (char c : text.view()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            current += c;
        } else if (!current.empty()) {
            words.emplace_back(current);
            current.clear();
        }
    }
    CString out;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        std::vector<CString> candidates;
        manager.ExpandPhraseForms({words[i], words[i + 1]}, 2, candidates, 16);
        for (const CString& candidate : candidates) {
            unsigned char flag = 0;
            benchmark::DoNotOptimize(manager.PhraseFile()->ContainsPhrase(candidate, flag));
        }
        CWordEntryEx entry;
        entry.m_strWord = words[i];
        out += words[i];
        if (manager.LookUpWordEx(entry, false, nullptr, groups, 0, 4)) {
            if (const CRemarkSetting* style =
                    FindNamedRecord(entry.m_strGroupName, manager.RemarkSettings())) {
                web::RemarkTags tags = web::BuildRemarkTags(*style, true);
                out += web::BuildPhoneticMarkup(tags, *style, entry.m_strPhonetic) + tags.open +
                       web::HtmlEscape(BuildRemarkText(entry, *style)) + tags.close;
            }
        }
        out += " ";
    }
    return out;
}

CString PageBodyText() {
    return platform::html::Document::parse(platform::Utf8ToUtf16(PageText()))->bodyTextCp936();
}

// The sample installation, loaded once, with the styles of its annotating groups including the
// phonetic.
struct Sample {
    Sample() {
        runtime.UseAsRuntimeFolder();
        manager.SetEnglishVoice(std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release()));
        manager.SetChineseVoice(std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release()));
        if (!manager.LoadEnvironment(bench::Sample().Root(), "quorin.cfg", nullptr)) {
            std::abort();
        }
        for (auto& style : manager.RemarkSettings()) {
            style->m_bRemark = 1;
            style->m_bIncludePhone = 1;
        }
        manager.GetRemarkGroups(groups);
        // The first look-ups of a word open and read the dictionaries: both measurements start
        // warm.
        benchmark::DoNotOptimize(RemarkWords(manager, groups, PageBodyText()));
    }
    TemporaryFolder runtime;
    CDictManager manager;
    CDictGroupPtrArray groups;
};

Sample& TheSample() {
    static Sample sample;
    return sample;
}

void RemarkSourceOnThePage(benchmark::State& state) {
    Sample& sample = TheSample();
    std::u16string html = platform::Utf8ToUtf16(PageText());
    bench::ModelPageHost host;
    Monitor monitor;
    for (auto _ : state) {
        state.PauseTiming();
        host.document = platform::html::Document::parse(html);
        state.ResumeTiming();
        web::HtmlRemarkEngine engine(
            host, {&sample.manager, &sample.manager.RemarkSettings(), &sample.groups, nullptr},
            web::BrowseViewVariant());
        engine.RemarkSource(false, monitor);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(html.size()));
}
BENCHMARK(RemarkSourceOnThePage)->Unit(benchmark::kMillisecond);

// The bound: the same words of the same text, looked up and remarked into a string.
void RemarkPlainText(benchmark::State& state) {
    Sample& sample = TheSample();
    CString text = PageBodyText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RemarkWords(sample.manager, sample.groups, text));
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(platform::Utf8ToUtf16(PageText()).size()));
}
BENCHMARK(RemarkPlainText)->Unit(benchmark::kMillisecond);

// RemarkSource over pages of 5,000, 20,000 and 50,000 words, annotating every occurrence (0) or
// the first (1), without the phonetic: the cost per remark and per word must not grow with the
// page (goal: 50,000 words within 1.3x of 5,000). With the first occurrence only, the remarks
// stop growing once the page's vocabulary was met, so the cost per word is the one to compare.
void RemarkSourceBySize(benchmark::State& state) {
    Sample& sample = TheSample();
    const int words = static_cast<int>(state.range(0));
    const bool first = state.range(1) != 0;
    std::vector<std::pair<unsigned char, unsigned char>> kept;
    for (auto& style : sample.manager.RemarkSettings()) {
        kept.emplace_back(style->m_bRemarkFirst, style->m_bIncludePhone);
        style->m_bRemarkFirst = first ? 1 : 0;
        style->m_bIncludePhone = 0;
    }
    const std::u16string html = platform::Utf8ToUtf16(PageText(0, words));
    const auto brackets = [](const std::u16string& text) {
        return std::count(text.begin(), text.end(), u'[');
    };
    bench::ModelPageHost host;
    Monitor monitor;
    std::int64_t remarks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.document = platform::html::Document::parse(html);
        const auto before = brackets(host.document->bodyText());
        state.ResumeTiming();
        web::HtmlRemarkEngine engine(
            host, {&sample.manager, &sample.manager.RemarkSettings(), &sample.groups, nullptr},
            web::BrowseViewVariant());
        engine.RemarkSource(false, monitor);
        state.PauseTiming();
        remarks = brackets(host.document->bodyText()) - before;
        state.ResumeTiming();
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        sample.manager.RemarkSettings()[i]->m_bRemarkFirst = kept[i].first;
        sample.manager.RemarkSettings()[i]->m_bIncludePhone = kept[i].second;
    }
    state.counters["remarks"] = static_cast<double>(remarks);
    state.counters["per_remark"] = benchmark::Counter(
        static_cast<double>(remarks),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_word"] = benchmark::Counter(
        words, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RemarkSourceBySize)
    ->ArgsProduct({{5000, 20000, 50000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void FindNextRemarkOverUnclosedBrackets(benchmark::State& state) {
    std::u16string html = u"<p>";
    for (int i = 0; i < state.range(0); ++i) {
        html += u"[ a ";
    }
    bench::ModelPageHost host;
    host.document = platform::html::Document::parse(html);
    CDictManager* manager = nullptr;
    web::HtmlRemarkEngine engine(host, {manager, nullptr, nullptr, nullptr},
                                 web::BrowseViewVariant());
    engine.PrepareRemarkScope(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.FindNextRemark(false));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FindNextRemarkOverUnclosedBrackets)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void MergeFreeBlocks() {
    void* block = ::malloc(4096);
    benchmark::DoNotOptimize(block);
    ::free(block);
}

// How a page's words are laid out in blocks: paragraphs of 20 words, all in one paragraph, or
// lines of 10 words in one div, split by line breaks (a change log's shape).
enum class Blocks { Paragraphs, OneParagraph, LinesInOneDiv };

// A page of n copies of the word's markup in the blocks' shape, parsed afresh for each run of
// remove; the time per word is reported as "per_word".
void DeleteOnPage(benchmark::State& state, const std::u16string& word, Blocks blocks,
                  const std::function<void(web::HtmlRemarkEngine&, Monitor&)>& remove) {
    std::u16string html = blocks == Blocks::LinesInOneDiv ? u"<div>" : u"<p>";
    for (int i = 0; i < state.range(0); ++i) {
        if (i > 0 && blocks == Blocks::Paragraphs && i % 20 == 0) {
            html += u"<p>";
        } else if (i > 0 && blocks == Blocks::LinesInOneDiv && i % 10 == 0) {
            html += u"<br>";
        }
        html += word;
    }
    bench::ModelPageHost host;
    CDictManager* manager = nullptr;
    Monitor monitor;
    for (auto _ : state) {
        state.PauseTiming();
        // The last run's page goes first, so that the new one takes its memory. The allocator
        // merges the small blocks freed by then only at its next larger request: one is made
        // after each step, so that the timing holds the deletion alone.
        host.document.reset();
        MergeFreeBlocks();
        host.document = platform::html::Document::parse(html);
        MergeFreeBlocks();
        web::HtmlRemarkEngine engine(host, {manager, nullptr, nullptr, nullptr},
                                     web::BrowseViewVariant());
        engine.PrepareRemarkScope(false);
        engine.m_bRemarkScopeActive = 1;
        state.ResumeTiming();
        remove(engine, monitor);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_word"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// "删除全部(&A)" over a page of n remarks, each in a font element behind its word, in the blocks'
// shape of the second argument (Blocks): linear in n whatever the shape (goal: the time per
// remark within 1.5x from 1,000 to 10,000).
void DeleteAllRemarks(benchmark::State& state) {
    DeleteOnPage(state, u"word<font color=#0000FF>[remark]</font> ",
                 static_cast<Blocks>(state.range(1)),
                 [](web::HtmlRemarkEngine& engine, Monitor& monitor) {
                     engine.DeleteAllRemarksInScope(false, monitor);
                 });
}
BENCHMARK(DeleteAllRemarks)
    ->ArgsProduct({{1000, 10000}, {0, 1, 2}})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

// "删除全部" of the toolbox with the underlines: every word's first letter underlined (as the
// annotation marks a passed-over word) and a remark behind it, in the blocks' shape of the second
// argument.
void DeleteAllRemarksAndUnderlines(benchmark::State& state) {
    DeleteOnPage(state, u"<u>w</u>ord<font color=#0000FF>[remark]</font> ",
                 static_cast<Blocks>(state.range(1)),
                 [](web::HtmlRemarkEngine& engine, Monitor& monitor) {
                     engine.DeleteAllFromNavigation(web::RemarkNavigationChoice{}, monitor);
                 });
}
BENCHMARK(DeleteAllRemarksAndUnderlines)
    ->ArgsProduct({{1000, 10000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// A page of the first argument's MB of HTML, parsed and its text read as the analyser reads it
// (the text model built whole), then closed; measured in child processes. Counters (bytes):
// "text" (the page text in UTF-16), "open" (resident size added while the page is open),
// "closed" (still added after it closed), "trimmed" (after the heap gave its free memory back),
// "open/text"; and, measured apart with the free memory given back at each step, "tree" (the
// parsed page) and "model" (its text model).
void PageMemory(benchmark::State& state) {
    const std::string html = PageText(static_cast<size_t>(state.range(0)) << 20);
    auto read = [](bench::ModelPageHost& host) {
        CDictManager* manager = nullptr;
        CString text;
        web::HtmlRemarkEngine(host, {manager, nullptr, nullptr, nullptr}, web::BrowseViewVariant())
            .GetAllText(text);
        return text;
    };
    std::vector<std::int64_t> held;
    std::vector<std::int64_t> parts;
    const bool measured =
        bench::MeasureInChild(
            [&] {
                const std::int64_t start = bench::ResidentBytes();
                bench::ModelPageHost host;
                host.document = platform::html::Document::parseBytes(html);
                CString text = read(host);
                const std::int64_t open = bench::ResidentBytes();
                const auto textBytes =
                    static_cast<std::int64_t>(host.document->bodyText().size() * 2);
                host.document.reset();
                text.Empty();
                const std::int64_t closed = bench::ResidentBytes();
                ::malloc_trim(0);
                return std::vector<std::int64_t>{textBytes, open - start, closed - start,
                                                 bench::ResidentBytes() - start};
            },
            held) &&
        bench::MeasureInChild(
            [&] {
                const std::int64_t start = bench::ResidentBytes();
                bench::ModelPageHost host;
                host.document = platform::html::Document::parseBytes(html);
                ::malloc_trim(0);
                const std::int64_t tree = bench::ResidentBytes();
                benchmark::DoNotOptimize(host.document->bodyText().size());
                ::malloc_trim(0);
                return std::vector<std::int64_t>{tree - start, bench::ResidentBytes() - tree};
            },
            parts);
    if (!measured || held.size() != 4 || parts.size() != 2) {
        state.SkipWithError("the measuring process failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(held);
    }
    state.counters["text"] = static_cast<double>(held[0]);
    state.counters["open"] = static_cast<double>(held[1]);
    state.counters["closed"] = static_cast<double>(held[2]);
    state.counters["trimmed"] = static_cast<double>(held[3]);
    state.counters["open/text"] = static_cast<double>(held[1]) / static_cast<double>(held[0]);
    state.counters["tree"] = static_cast<double>(parts[0]);
    state.counters["model"] = static_cast<double>(parts[1]);
}
BENCHMARK(PageMemory)->Arg(21)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
