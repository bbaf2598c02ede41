// Annotating a 100 KB English text on the rich-text buffer, beside the same walk over a string,
// and finding remarks among many unclosed brackets.
#include "QtBenchMain.h"
#include "engine/config/RemarkSetting.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"
#include "engine/words/WordEntry.h"
#include "platform/base/WholeFile.h"
#include "platform/richedit/RichTextBuffer.h"
#include "platform/speech/Voices.h"
#include "remark/core/RemarkRunMonitor.h"
#include "remark/core/RemarkTextBuilders.h"
#include "remark/core/SortedStringArray.h"
#include "remark/richtext/RemarkRemoval.h"
#include "remark/richtext/RichTextRemarker.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

// The text: the GPL 3 licence repeated up to 100 KB.
constexpr size_t kTextBytes = 100 * 1024;
constexpr int kRemarkSpacing = 4;

void Fail(const std::string& what) {
    std::fprintf(stderr, "remark bench: %s\n", what.c_str());
    std::abort();
}

// The sample installation, copied into a temporary folder and loaded, with its annotating group
// and style ("英语") including the phonetic.
class SampleRun {
public:
    SampleRun() {
        temporary_.UseAsRuntimeFolder();
        std::error_code error;
        fs::copy(QUORIN_SAMPLE_INSTALLATION, root_, fs::copy_options::recursive, error);
        if (error) {
            Fail("cannot copy the sample installation: " + error.message());
        }
        manager.m_pEnglishVoice = Owned<platform::SpeechVoice>::Adopt(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
        manager.m_pChineseVoice = Owned<platform::SpeechVoice>::Adopt(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
        manager.LoadEnvironment(CString(root_.string() + "/"), "quorin.cfg", nullptr);
        for (const auto& setting : manager.m_remarkSettings) {
            setting->m_bIncludePhone = 1;
        }
        manager.GetRemarkGroups(groups);
        manager.PreloadGroupDicts(groups);
        std::string licence;
        if (!platform::ReadWholeFile("/usr/share/common-licenses/GPL-3", licence).IsOk() ||
            licence.empty() || groups.empty()) {
            Fail("the installation or the text did not load");
        }
        while (text.size() < kTextBytes) {
            text += licence;
        }
        text.resize(kTextBytes);
    }

    TemporaryFolder temporary_;
    fs::path root_{temporary_ / "sample"};
    CDictManager manager;
    std::vector<CDictGroup*> groups;
    std::string text;
};

SampleRun& Sample() {
    static SampleRun run;
    return run;
}

// A wait dialog that is never stopped.
class StubMonitor : public RemarkRunMonitor {
public:
    void SetProgress(double) override {}
    bool IsStopped() override { return false; }
    void PumpMessages() override {}
    void FinishWork() override {}
};

void BM_RemarkSourceRichText(benchmark::State& state) {
    SampleRun& sample = Sample();
    platform::RichTextBuffer buffer;
    RichTextRemarker remarker(buffer, sample.manager);
    StubMonitor monitor;
    const bool remarking = true;
    int length = 0;
    for (auto _ : state) {
        state.PauseTiming();
        buffer.loadPlainText(sample.text);
        state.ResumeTiming();
        remarker.RemarkSource(false, sample.groups, remarking, monitor);
        length = buffer.length();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.text.size()));
    state.counters["annotated_length"] = length;
}
BENCHMARK(BM_RemarkSourceRichText)->Unit(benchmark::kMillisecond);

// "删除全部" with the underlines over the annotated 100 KB: every remark and every underline the
// run inserted, the text's own brackets passed over.
void BM_DeleteAllRemarksRichText(benchmark::State& state) {
    SampleRun& sample = Sample();
    platform::RichTextBuffer buffer;
    RichTextRemarker remarker(buffer, sample.manager);
    StubMonitor monitor;
    const bool remarking = true;
    const remark::RemarkJudge judge = [&](const CString& word, const CString& bracketText) {
        return remarker.IsRemarkOf(word, bracketText);
    };
    // Laid out at a page's width, as the source view shows it.
    buffer.document()->documentLayout();
    buffer.document()->setTextWidth(800);
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        buffer.loadPlainText(sample.text);
        remarker.RemarkSource(false, sample.groups, remarking, monitor);
        state.ResumeTiming();
        int to = buffer.length();
        deleted = remark::DeleteRemarksInRange(buffer, judge, 0, to, false);
        remark::RemoveUnderline(buffer, 0, buffer.length());
    }
    state.counters["deleted"] = deleted;
}
BENCHMARK(BM_DeleteAllRemarksRichText)->Unit(benchmark::kMillisecond);

bool IsWordByte(char ch, bool hyphen, bool apostrophe) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (hyphen && ch == '-') ||
           (apostrophe && ch == '\'');
}

// The same walk over a string: the words, the two-word phrase candidates, the look-ups, the
// spacing count and the remark texts appended to a string. What the run costs without the buffer.
CString WalkString(CDictManager& manager, const std::vector<CDictGroup*>& groups,
                   const CString& text) {
    const bool hyphen = manager.m_options.CheckHyphen != 0;
    const bool apostrophe = manager.m_options.CheckSingleQuote != 0;
    CSortedStringArray remarked;
    CString remarks;
    int count = kRemarkSpacing;
    const int length = text.GetLength();
    int i = 0;
    while (i < length) {
        const char ch = text[i];
        if (!IsWordByte(ch, hyphen, apostrophe)) {
            if (ch == '.' || ch == ',' || ch == ';' || ch == '?' || ch == '\r' || ch == '\n') {
                count = kRemarkSpacing;
            }
            ++i;
            continue;
        }
        const int start = i;
        while (i < length && IsWordByte(text[i], hyphen, apostrophe)) {
            ++i;
        }
        CString word = text.Mid(start, i - start);
        int next = i;
        while (next < length && (text[next] == ' ' || text[next] == '\t')) {
            ++next;
        }
        const int secondStart = next;
        while (next < length && IsWordByte(text[next], true, true)) {
            ++next;
        }
        if (next > secondStart) {
            std::vector<CString> candidates;
            manager.ExpandPhraseForms({word, text.Mid(secondStart, next - secondStart)}, 2,
                                      candidates, 15);
            for (const CString& candidate : candidates) {
                unsigned char flag = 0;
                if (manager.m_pPhraseFile->ContainsPhrase(candidate, flag) &&
                    (flag & CPhraseFile::kWholePhrase) != 0) {
                    word = candidate;
                    i = next;
                    break;
                }
            }
        }
        CWordEntryEx entry;
        entry.m_strWord = word;
        const bool found = manager.LookUpWordEx(entry, manager.m_options.Intelligentize != 0,
                                                nullptr, groups, 0, kRenderPlainTextMain);
        const CRemarkSetting* style =
            found ? FindNamedRecord(entry.m_strGroupName, manager.m_remarkSettings) : nullptr;
        if (style == nullptr) {
            ++count;
            continue;
        }
        if (style->m_bRemark == 0) {
            continue;
        }
        if ((style->m_bRemarkFirst != 0 && remarked.Contains(word)) || count < kRemarkSpacing) {
            ++count;
            continue;
        }
        if (style->m_bIncludePhone != 0 && !entry.m_strPhonetic.IsEmpty()) {
            remarks += "[" + entry.m_strPhonetic + "]";
        }
        remarks += BuildRemarkText(entry, *style);
        if (style->m_bRemarkFirst != 0) {
            remarked.AddUnique(word);
        }
        count = 0;
    }
    return remarks;
}

void BM_RemarkSourceStringBound(benchmark::State& state) {
    SampleRun& sample = Sample();
    const CString text(sample.text);
    int remarkBytes = 0;
    for (auto _ : state) {
        remarkBytes = WalkString(sample.manager, sample.groups, text).GetLength();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.text.size()));
    state.counters["remark_bytes"] = remarkBytes;
}
BENCHMARK(BM_RemarkSourceStringBound)->Unit(benchmark::kMillisecond);

// FindRemark over a text of unclosed "[" only: one pass.
void BM_FindRemarkUnclosed(benchmark::State& state) {
    platform::RichTextBuffer buffer;
    buffer.loadPlainText(std::string(static_cast<size_t>(state.range(0)), '['));
    for (auto _ : state) {
        int open = 0;
        int close = 0;
        benchmark::DoNotOptimize(remark::FindRemark(
            buffer, [](const CString&, const CString&) { return true; }, 0, buffer.length(), open,
            close));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindRemarkUnclosed)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The buffer needs the application object; the benchmarks need no display.
int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    QGuiApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
