// Annotating an English text on the rich-text buffer (alone, and shown in an editor at 100 KB and
// 1 MB), beside the same walk over a string, and finding remarks among many unclosed brackets.
#include "QtBenchMain.h"
#include "bench/BenchInstallation.h"
#include "engine/config/RemarkSetting.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/PhraseFile.h"
#include "engine/words/WordEntry.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/loop/PumpCadence.h"
#include "platform/base/process/LargeBlocks.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/richedit/RichTextBuffer.h"
#include "platform/speech/Voices.h"
#include "platform/ui/text/Fonts.h"
#include "remark/core/RemarkRunMonitor.h"
#include "remark/core/RemarkScope.h"
#include "remark/core/RemarkTextBuilders.h"
#include "remark/core/SortedStringArray.h"
#include "remark/richtext/RemarkFormats.h"
#include "remark/richtext/RemarkRemoval.h"
#include "remark/richtext/RichTextRemarker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

// The text: the GPL 3 licence repeated up to 100 KB, or up to 1 MB for the runs in an editor.
constexpr size_t kTextBytes = 100 * 1024;
constexpr size_t kLargeTextBytes = 1024 * 1024;
constexpr size_t kHugeTextBytes = 5 * 1024 * 1024;
constexpr int kRemarkSpacing = 4;

void Fail(const std::string& what) {
    std::fprintf(stderr, "remark bench: %s\n", what.c_str());
    std::abort();
}

// The sample installation (its copy of the run) loaded, with its annotating group
// and style ("英语") including the phonetic and annotating every occurrence (not only the
// first), so that the remarks grow with the text.
class SampleRun {
public:
    SampleRun() {
        manager.SetEnglishVoice(std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release()));
        manager.SetChineseVoice(std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release()));
        manager.LoadEnvironment(bench::Sample().Root(), "quorin.cfg", nullptr);
        for (const auto& setting : manager.RemarkSettings()) {
            setting->m_bIncludePhone = 1;
            setting->m_bRemarkFirst = 0;
        }
        manager.GetRemarkGroups(groups);
        manager.PreloadGroupDicts(groups);
        std::string licence;
        if (!platform::ReadWholeFile("/usr/share/common-licenses/GPL-3", licence).IsOk() ||
            licence.empty() || groups.empty()) {
            Fail("the installation or the text did not load");
        }
        while (largeText.size() < kLargeTextBytes) {
            largeText += licence;
        }
        hugeText = largeText;
        while (hugeText.size() < kHugeTextBytes) {
            hugeText += licence;
        }
        hugeText.resize(kHugeTextBytes);
        largeText.resize(kLargeTextBytes);
        text = largeText.substr(0, kTextBytes);
    }

    const std::string& TextOf(std::int64_t bytes) const {
        if (bytes == static_cast<std::int64_t>(kTextBytes)) {
            return text;
        }
        return bytes == static_cast<std::int64_t>(kLargeTextBytes) ? largeText : hugeText;
    }

    CDictManager manager;
    std::vector<CDictGroup*> groups;
    std::string text;
    std::string largeText;
    std::string hugeText;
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

// The wait dialog's side of a run in the program: the event loop gets its pass at the dialog's
// cadence, so the editor lays the text out and paints while the run goes on.
class PumpingMonitor : public RemarkRunMonitor {
public:
    void SetProgress(double) override {}
    bool IsStopped() override { return false; }
    bool IsPumpDue() override { return cadence_.IsDue(); }
    void PumpMessages() override {
        if (cadence_.IsDue()) {
            QCoreApplication::processEvents();
            cadence_.Pumped();
        }
    }
    void FinishWork() override {}

private:
    PumpCadence cadence_;
};

// The remarks of a run and the time each costs.
void CountPerRemark(benchmark::State& state, int remarks) {
    state.counters["remarks"] = remarks;
    state.counters["per_remark"] = benchmark::Counter(
        remarks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The runs at 100 KB and at 1 MB, in milliseconds.
void BothSizes(benchmark::internal::Benchmark* runs) {
    runs->Arg(static_cast<std::int64_t>(kTextBytes))
        ->Arg(static_cast<std::int64_t>(kLargeTextBytes))
        ->Unit(benchmark::kMillisecond);
}

// The remarks a run inserted: the stretches of the remark style.
int CountRemarks(const platform::RichTextBuffer& buffer) {
    return static_cast<int>(buffer.styledRanges(remark::kRemarkStyle, 0, -1).size());
}

// A text in an editor that shows it, laid out as the editor finishes it after a load, and its
// annotation as the program runs it under the wait dialog, with the annotated text laid out to
// its end.
class ShownText {
public:
    explicit ShownText(SampleRun& sample) : remarker_(buffer, sample.manager) {
        editor_.setDocument(buffer.document());
        editor_.resize(800, 600);
        editor_.show();
    }

    void Load(const std::string& text) {
        buffer.loadPlainText(text);
        buffer.document()->size();
        QCoreApplication::processEvents();
    }
    void Annotate(const SampleRun& sample) {
        PumpingMonitor monitor;
        const bool remarking = true;
        remarker_.RemarkSource(false, sample.groups, remarking, monitor);
        buffer.document()->size();
        QCoreApplication::processEvents();
    }
    bool IsRemarkOf(const CString& word, const CString& bracketText) const {
        return remarker_.IsRemarkOf(word, bracketText);
    }

    platform::RichTextBuffer buffer;

private:
    RichTextRemarker remarker_;
    QTextEdit editor_;
};

// The annotation of a text shown in an editor that has laid it out, as a user starts it after
// opening the text; per remark, against BM_RemarkSourceStringBound of the same size.
void BM_RemarkSourceShownEditor(benchmark::State& state) {
    SampleRun& sample = Sample();
    const std::string& text = sample.TextOf(state.range(0));
    ShownText shown(sample);
    int remarks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.Load(text);
        state.ResumeTiming();
        shown.Annotate(sample);
        state.PauseTiming();
        remarks = CountRemarks(shown.buffer);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    CountPerRemark(state, remarks);
}
BENCHMARK(BM_RemarkSourceShownEditor)->Apply(BothSizes);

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

// "删除全部" with the underlines in a shown editor, under a pumping wait dialog.
void BM_DeleteAllRemarksShownEditor(benchmark::State& state) {
    SampleRun& sample = Sample();
    const std::string& text = sample.TextOf(state.range(0));
    ShownText shown(sample);
    const remark::RemarkJudge judge = [&](const CString& word, const CString& bracketText) {
        return shown.IsRemarkOf(word, bracketText);
    };
    remark::DeleteRemarksChoice all;
    all.deleteAll = true;
    int remarks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.Load(text);
        shown.Annotate(sample);
        remarks = CountRemarks(shown.buffer);
        PumpingMonitor monitor;
        RemarkScope scope;
        state.ResumeTiming();
        remark::ApplyDeleteRemarksChoice(shown.buffer, judge, all, scope, false, monitor);
        QCoreApplication::processEvents();
    }
    CountPerRemark(state, remarks);
}
BENCHMARK(BM_DeleteAllRemarksShownEditor)->Apply(BothSizes);

// The whole layout of an annotated text read back in a shown editor: what laying the
// annotation's result out costs by itself, a part of BM_RemarkSourceShownEditor that the walk
// over a string does not have.
void BM_LayOutAnnotatedText(benchmark::State& state) {
    SampleRun& sample = Sample();
    ShownText annotated(sample);
    annotated.Load(sample.TextOf(state.range(0)));
    annotated.Annotate(sample);
    const std::string rtf = annotated.buffer.saveRtf();
    platform::RichTextBuffer buffer;
    QTextEdit editor;
    editor.setDocument(buffer.document());
    editor.resize(800, 600);
    editor.show();
    for (auto _ : state) {
        state.PauseTiming();
        buffer.loadRtf(rtf);
        state.ResumeTiming();
        buffer.document()->size();
    }
    state.counters["characters"] = buffer.length();
}
BENCHMARK(BM_LayOutAnnotatedText)->Apply(BothSizes);

// What the start of a text's analysis reads on the GUI thread: the code page 936 text it analyses
// (mode 0, its cache dropped by an edit), then the spellings with marks of the text's words (mode
// 1: nothing more for a text without such letters, as this licence text), as the source view
// reads them. Sizes 1 MB and 5 MB.
void BM_AnalysisTextOnGuiThread(benchmark::State& state) {
    SampleRun& sample = Sample();
    platform::RichTextBuffer buffer;
    buffer.loadPlainText(sample.TextOf(state.range(0)));
    const bool spellings = state.range(1) == 1;
    for (auto _ : state) {
        if (spellings) {
            if (buffer.wholeTextLosesMarks()) {
                benchmark::DoNotOptimize(platform::SpellingsWithMarks(buffer.wholeTextUtf16()));
            }
            continue;
        }
        state.PauseTiming();
        QTextCursor edit(buffer.document());
        edit.insertText(QStringLiteral("x"));
        edit.deletePreviousChar();
        state.ResumeTiming();
        benchmark::DoNotOptimize(buffer.wholeText());
    }
}
BENCHMARK(BM_AnalysisTextOnGuiThread)
    ->ArgsProduct({{static_cast<std::int64_t>(kLargeTextBytes),
                    static_cast<std::int64_t>(kHugeTextBytes)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

bool IsWordByte(char ch, bool hyphen, bool apostrophe) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (hyphen && ch == '-') ||
           (apostrophe && ch == '\'');
}

// What the walk over a string gives: the text with its remarks inserted, and their number.
struct StringRun {
    CString annotated;
    int remarks = 0;
};

// The same walk over a string: the words, the two-word phrase candidates, the look-ups, the
// spacing count and the remarks inserted into a copy of the text. What the run costs without the
// buffer.
StringRun WalkString(CDictManager& manager, const std::vector<CDictGroup*>& groups,
                     const CString& text) {
    const bool hyphen = manager.Options().CheckHyphen != 0;
    const bool apostrophe = manager.Options().CheckSingleQuote != 0;
    CSortedStringArray remarked;
    StringRun run;
    int copied = 0;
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
                if (manager.PhraseFile()->ContainsPhrase(candidate, flag) &&
                    (flag & CPhraseFile::kWholePhrase) != 0) {
                    word = candidate;
                    i = next;
                    break;
                }
            }
        }
        CWordEntryEx entry;
        entry.m_strWord = word;
        const bool found = manager.LookUpWordEx(entry, manager.Options().Intelligentize != 0,
                                                nullptr, groups, 0, kRenderPlainTextMain);
        const CRemarkSetting* style =
            found ? FindNamedRecord(entry.m_strGroupName, manager.RemarkSettings()) : nullptr;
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
        run.annotated += text.Mid(copied, i - copied);
        copied = i;
        if (style->m_bIncludePhone != 0 && !entry.m_strPhonetic.IsEmpty()) {
            run.annotated += "[" + entry.m_strPhonetic + "]";
        }
        run.annotated += BuildRemarkText(entry, *style);
        ++run.remarks;
        if (style->m_bRemarkFirst != 0) {
            remarked.AddUnique(word);
        }
        count = 0;
    }
    run.annotated += text.Mid(copied, length - copied);
    return run;
}

void BM_RemarkSourceStringBound(benchmark::State& state) {
    SampleRun& sample = Sample();
    const std::string& bytes = sample.TextOf(state.range(0));
    const CString text(bytes);
    StringRun run;
    for (auto _ : state) {
        run = WalkString(sample.manager, sample.groups, text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["remark_bytes"] = run.annotated.GetLength() - text.GetLength();
    CountPerRemark(state, run.remarks);
}
BENCHMARK(BM_RemarkSourceStringBound)->Apply(BothSizes);

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The processor time of the calling thread: unlike the wall clock, it leaves out the time other
// processes of a loaded machine hold the processor.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The wait dialog's side of a run as the program has it (a pass of the event loop at the
// dialog's cadence), recording the longest time between two passes, in which the window answered
// nothing; stopped once stopAfter seconds of the run passed, when stopAfter is not negative.
class PauseRecordingMonitor : public RemarkRunMonitor {
public:
    explicit PauseRecordingMonitor(double stopAfter = -1) : stopAfter_(stopAfter) {}

    void SetProgress(double) override {}
    bool IsStopped() override {
        if (!stoppedAt_ && stopAfter_ >= 0 && SecondsBetween(start_, Clock::now()) >= stopAfter_) {
            stoppedAt_ = Clock::now();
        }
        return stoppedAt_.has_value();
    }
    bool IsPumpDue() override { return cadence_.IsDue(); }
    void PumpMessages() override {
        if (cadence_.IsDue()) {
            Pass();
            cadence_.Pumped();
        }
    }
    void FinishWork() override {}

    // A pass of the event loop; the time since the last pass ended, its own included, is a pause.
    void Pass() {
        QCoreApplication::processEvents();
        if (!firstPass_) {
            firstPass_ = SecondsBetween(start_, Clock::now());
        }
        Until(Clock::now());
    }
    // The moment the event loop could answer again.
    void Until(Clock::time_point now) {
        if (SecondsBetween(last_, now) > longest_) {
            longest_ = SecondsBetween(last_, now);
            longestEnd_ = SecondsBetween(start_, now);
        }
        last_ = now;
    }
    void Start() { start_ = last_ = Clock::now(); }
    Clock::time_point StartedAt() const { return start_; }
    std::optional<Clock::time_point> StoppedAt() const { return stoppedAt_; }
    double LongestPause() const { return longest_; }
    // When the longest pause ended, from the start.
    double LongestPauseEnd() const { return longestEnd_; }
    // When the first pass of the event loop ended (the wait dialog shown), from the start; none
    // before the first.
    std::optional<double> FirstPass() const { return firstPass_; }

private:
    double stopAfter_;
    PumpCadence cadence_;
    Clock::time_point start_;
    Clock::time_point last_;
    std::optional<Clock::time_point> stoppedAt_;
    std::optional<double> firstPass_;
    double longest_ = 0;
    double longestEnd_ = 0;
};

// An editor showing a buffer, as the source view holds it: seated anew after each load, and the
// loaded text laid out to its end, as it is a while after the user opened it.
class ShownEditor {
public:
    explicit ShownEditor(platform::RichTextBuffer& buffer) : buffer_(buffer) {
        editor.resize(800, 600);
        editor.show();
    }
    void Load(const std::string& text) {
        buffer_.loadPlainText(text);
        QTextDocument scratch;
        editor.setDocument(&scratch);
        editor.setDocument(buffer_.document());
        while (!LaidOut()) {
            QCoreApplication::processEvents();
        }
    }
    // As the source view after a command: the editor shows the buffer's selection, when its own
    // cursor (which followed the insertions) has not.
    void ShowSelection() {
        const platform::TextRange range = buffer_.selection();
        const int caret = buffer_.caret();
        const int anchor = caret == range.start ? range.end : range.start;
        QTextCursor cursor = editor.textCursor();
        if (cursor.anchor() != anchor || cursor.position() != caret) {
            cursor.setPosition(anchor);
            cursor.setPosition(caret, QTextCursor::KeepAnchor);
            editor.setTextCursor(cursor);
        }
    }
    // Whether the document's layout reached its last paragraph: it lays out from the start.
    bool LaidOut() const { return buffer_.document()->lastBlock().layout()->lineCount() > 0; }

    QTextEdit editor;

private:
    platform::RichTextBuffer& buffer_;
};

// What an annotation run in a shown editor took: to its first screen painted, the longest pause
// of the event loop until the whole text was laid out again, and that.
struct ShownRun {
    double firstScreen = 0;
    double firstScreenCpu = 0; // the thread's processor time up to the first screen
    double runPause = 0;       // the longest pause up to the first screen
    double longestPause = 0;
    double longestPauseEnd = 0; // when it ended, from the run's start
    double laidOut = 0;
    double stopToScreen = -1; // from the stop to the first screen, when it was stopped
};

ShownRun AnnotateShown(SampleRun& sample, RichTextRemarker& remarker, ShownEditor& shown,
                       double stopAfter) {
    PauseRecordingMonitor monitor(stopAfter);
    const bool remarking = true;
    const double cpuStart = ThreadSeconds();
    monitor.Start();
    remarker.RemarkSource(false, sample.groups, remarking, monitor);
    shown.ShowSelection();
    shown.editor.viewport()->repaint();
    const Clock::time_point painted = Clock::now();
    const double cpuPainted = ThreadSeconds();
    monitor.Until(painted);
    const double runPause = monitor.LongestPause();
    while (!shown.LaidOut()) {
        monitor.Pass();
    }
    ShownRun run;
    run.firstScreen = SecondsBetween(monitor.StartedAt(), painted);
    run.firstScreenCpu = cpuPainted - cpuStart;
    run.runPause = runPause;
    run.longestPause = monitor.LongestPause();
    run.longestPauseEnd = monitor.LongestPauseEnd();
    run.laidOut = SecondsBetween(monitor.StartedAt(), Clock::now());
    if (monitor.StoppedAt()) {
        run.stopToScreen = SecondsBetween(*monitor.StoppedAt(), painted);
    }
    return run;
}

// "标注全文" on a text shown in an editor, as the user sees it: from the run's start to the
// annotated first screen painted, against the walk over a string of the same text in the same
// iteration (goal: 1.5x); the longest pause of the event loop during the run and after it while
// the rest of the text is laid out (goal: 100 ms). Wall-clock seconds; the same ratio in the
// thread's processor time beside it, which the machine's load moves less.
void BM_RemarkSourceToFirstScreen(benchmark::State& state) {
    SampleRun& sample = Sample();
    const std::string& text = sample.TextOf(state.range(0));
    const CString walked(text);
    platform::RichTextBuffer buffer;
    RichTextRemarker remarker(buffer, sample.manager);
    remarker.SetUndoRemark(true);
    ShownEditor shown(buffer);
    double walk = 0;
    double ratio = 0;
    double walkCpu = 0;
    double runCpu = 0;
    double runPause = 0;
    double longestPause = 0;
    double longestPauseEnd = 0;
    double laidOut = 0;
    for (auto _ : state) {
        shown.Load(text);
        const Clock::time_point walkStart = Clock::now();
        const double walkCpuStart = ThreadSeconds();
        benchmark::DoNotOptimize(WalkString(sample.manager, sample.groups, walked));
        walkCpu += ThreadSeconds() - walkCpuStart;
        const double walkSeconds = SecondsBetween(walkStart, Clock::now());
        const ShownRun run = AnnotateShown(sample, remarker, shown, -1);
        state.SetIterationTime(run.firstScreen);
        runCpu += run.firstScreenCpu;
        walk += walkSeconds;
        ratio = std::max(ratio, run.firstScreen / walkSeconds);
        runPause = std::max(runPause, run.runPause);
        if (run.longestPause > longestPause) {
            longestPause = run.longestPause;
            longestPauseEnd = run.longestPauseEnd;
        }
        laidOut += run.laidOut;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["string_walk_s"] = walk / iterations;
    state.counters["worst_ratio"] = ratio;
    state.counters["cpu_ratio"] = runCpu / walkCpu;
    state.counters["run_pause_ms"] = runPause * 1000;
    state.counters["longest_pause_ms"] = longestPause * 1000;
    state.counters["longest_pause_end_s"] = longestPauseEnd;
    state.counters["laid_out_s"] = laidOut / iterations;
}
BENCHMARK(BM_RemarkSourceToFirstScreen)
    ->Arg(static_cast<std::int64_t>(kLargeTextBytes))
    ->Arg(static_cast<std::int64_t>(kHugeTextBytes))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// "停止标注" half a second into the run on 5 MB: from the stop to the first screen painted with
// what was annotated (goal: 100 ms), and the longest pause until the text is laid out again.
void BM_StopRemarkSource(benchmark::State& state) {
    SampleRun& sample = Sample();
    platform::RichTextBuffer buffer;
    RichTextRemarker remarker(buffer, sample.manager);
    remarker.SetUndoRemark(true);
    ShownEditor shown(buffer);
    constexpr double kStopAfter = 0.5;
    double longestPause = 0;
    double longestPauseEnd = 0;
    for (auto _ : state) {
        shown.Load(sample.TextOf(static_cast<std::int64_t>(kHugeTextBytes)));
        const ShownRun run = AnnotateShown(sample, remarker, shown, kStopAfter);
        state.SetIterationTime(run.stopToScreen);
        if (run.longestPause > longestPause) {
            longestPause = run.longestPause;
            longestPauseEnd = run.longestPauseEnd;
        }
    }
    state.counters["longest_pause_ms"] = longestPause * 1000;
    state.counters["longest_pause_end_s"] = longestPauseEnd;
}
BENCHMARK(BM_StopRemarkSource)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// "删除全部" with the underlines on an annotated text of 1 MB / 5 MB shown in an editor and laid
// out to its end, under a wait dialog that passes through the event loop at its cadence, as the
// text view runs it: when the first pass came (the wait dialog shows at it; goal: 0.5 s), the
// longest pause of the event loop until the text is laid out again (goal: 100 ms), and the whole
// removal per remark.
void BM_DeleteAllRemarksUnderTheWait(benchmark::State& state) {
    SampleRun& sample = Sample();
    platform::RichTextBuffer buffer;
    RichTextRemarker remarker(buffer, sample.manager);
    remarker.SetUndoRemark(true);
    ShownEditor shown(buffer);
    const remark::RemarkJudge judge = [&](const CString& word, const CString& bracketText) {
        return remarker.IsRemarkOf(word, bracketText);
    };
    remark::DeleteRemarksChoice all;
    all.deleteAll = true;
    double firstPass = 0;
    double longestPause = 0;
    double longestPauseEnd = 0;
    int remarks = 0;
    for (auto _ : state) {
        shown.Load(sample.TextOf(state.range(0)));
        StubMonitor quiet;
        const bool remarking = true;
        remarker.RemarkSource(false, sample.groups, remarking, quiet);
        while (!shown.LaidOut()) {
            QCoreApplication::processEvents();
        }
        remarks = CountRemarks(buffer);
        PauseRecordingMonitor monitor;
        RemarkScope scope;
        monitor.Start();
        remark::ApplyDeleteRemarksChoice(buffer, judge, all, scope, true, monitor);
        shown.ShowSelection();
        while (!shown.LaidOut()) {
            monitor.Pass();
        }
        monitor.Pass();
        state.SetIterationTime(SecondsBetween(monitor.StartedAt(), Clock::now()));
        firstPass = std::max(firstPass, monitor.FirstPass().value_or(0));
        if (monitor.LongestPause() > longestPause) {
            longestPause = monitor.LongestPause();
            longestPauseEnd = monitor.LongestPauseEnd();
        }
    }
    CountPerRemark(state, remarks);
    state.counters["first_pass_s"] = firstPass;
    state.counters["longest_pause_ms"] = longestPause * 1000;
    state.counters["longest_pause_end_s"] = longestPauseEnd;
}
BENCHMARK(BM_DeleteAllRemarksUnderTheWait)
    ->Arg(static_cast<std::int64_t>(kLargeTextBytes))
    ->Arg(static_cast<std::int64_t>(kHugeTextBytes))
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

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

// Annotating a text whose words are each followed by a "[" that never closes: "cat[ " again and
// again, every word the look-up of the sample installation knows.
void BM_RemarkSourceUnclosedBrackets(benchmark::State& state) {
    SampleRun& sample = Sample();
    platform::RichTextBuffer buffer;
    RichTextRemarker remarker(buffer, sample.manager);
    StubMonitor monitor;
    const bool remarking = true;
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        text += "cat[ ";
    }
    for (auto _ : state) {
        state.PauseTiming();
        buffer.loadPlainText(text);
        state.ResumeTiming();
        remarker.RemarkSource(false, sample.groups, remarking, monitor);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemarkSourceUnclosedBrackets)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace

// The buffer and the editor need the application object; the benchmarks need no display. The
// fonts are the program's, so that the phonetic lays out in its own face as users see it, and
// large blocks are allocated as the program allocates them.
int main(int argc, char** argv) {
    platform::MapLargeBlocks();
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    if (!InstallFonts()) {
        Fail("the phonetic font could not be added");
    }
    return bench::RunBenchmarks(argc, argv);
}
