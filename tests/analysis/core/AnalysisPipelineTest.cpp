/*
 * Tests AnalysisPipeline against the small AnalysisInstallation, with group Basic on tab 0, Second
 * on tab 1 and unknown words on tab 2. RecordingSink keeps the captions, the rows shown and the
 * tab selections that the pipeline reports, and it can raise the shared stop flag from inside
 * SetTabCaption when a chosen caption appears. Most cases render the pages as "tab[word*count
 * ...]" and compare that string. Others compare the one-pass CutWords list with the staged
 * TokenizeText, SplitContractions and MergeDuplicates calls, or compare a reused pipeline with a
 * fresh one.
 */
#include "analysis/core/AnalysisPipeline.h"

#include "engine/stores/HistoryRegist.h"
#include "tests/analysis/AnalysisInstallation.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

// Records what the pipeline reports, and sets the stop flag when a chosen caption appears.
class RecordingSink : public AnalysisSink {
public:
    // Holds a reference to the flag that the pipeline also reads, so the flag must outlive the
    // sink.
    explicit RecordingSink(CancelFlag& stop) : stop_(stop) {}

    void SetTabCaption(int tabIndex, const CString& caption) override {
        captions[tabIndex] = platform::Cp936ToUtf8(caption.view());
        // Raising the flag inside the callback stops the pipeline at an exact point of its run,
        // such as a group's in-progress caption.
        if (captions[tabIndex] == stopAtCaption) {
            stop_ = 1;
        }
    }
    void ShowPage(int tabIndex, const WordRows& rows) override {
        std::string shown;
        // Rows become "word*count" joined by spaces; a page with no rows records the empty string,
        // which Pages shows as "[]".
        for (const CWordEntry* row : rows) {
            shown += (shown.empty() ? "" : " ") + platform::Cp936ToUtf8(row->m_strWord.view()) +
                     "*" + std::to_string(row->m_nCount);
        }
        pages[tabIndex] = shown;
    }
    void SelectTab(int tabIndex) override { selected.push_back(tabIndex); }

    // Keyed by tab index, so iteration (as in Pages) lists tabs in ascending order whatever order
    // they were reported in.
    std::map<int, std::string> captions;
    std::map<int, std::string> pages;
    std::vector<int> selected;
    std::string stopAtCaption;

private:
    CancelFlag& stop_;
};

class AnalysisPipelineTest : public ::testing::Test {
protected:
    AnalysisInput Input(const AnalysisOptions& options) {
        AnalysisInput input;
        input.options = options;
        // The third field of each group is its tab: Basic on 0, Second on 1, and unknown words go
        // to tab 2.
        input.groups = {{"Basic", {"Basic"}, 0}, {"Second", {"Second"}, 1}};
        input.unknownTabIndex = 2;
        return input;
    }

    // The pages after analysing text, as "0[...] 1[...] 2[...]".
    std::string Pages(const char* text, const AnalysisOptions& options) {
        // A fresh flag, sink and pipeline for each call, so no case sees another's state.
        CancelFlag stop{0};
        RecordingSink sink(stop);
        AnalysisPipeline pipeline(installation.manager, Input(options), sink, stop);
        pipeline.AnalyseText(Cp936Text(text));
        std::string shown;
        for (const auto& [tab, rows] : sink.pages) {
            shown += (shown.empty() ? "" : " ") + std::to_string(tab) + "[" + rows + "]";
        }
        return shown;
    }

    AnalysisInstallation installation;
};

TEST_F(AnalysisPipelineTest, SortsWordsAndPhrasesIntoTheFirstGroupThatKnowsThem) {
    AnalysisOptions hyphen;
    hyphen.checkHyphen = true;
    AnalysisOptions quote;
    quote.checkSingleQuote = true;
    AnalysisOptions upper;
    upper.ignoreUpperCase = true;
    AnalysisOptions merge;
    merge.intelligentize = merge.mergeBaseWord = true;
    const AnalysisOptions none;
    // Each case is the text, the options and the expected pages. For example, "well-known" with
    // checkHyphen stays one unknown word on tab 2, while without it the text splits into well and
    // known, both found in Basic.
    struct Case {
        const char* text;
        AnalysisOptions options;
        const char* pages;
    } cases[] = {
        {"well-known", hyphen, "0[] 1[] 2[well-known*1]"},
        {"well-known", none, "0[well*1 known*1] 1[] 2[]"},
        {"it's", quote, "0[it*1] 1[] 2[]"},
        {"you'll see users' tree", quote, "0[tree*1] 1[] 2[you*1 see*1 users*1]"},
        {"it's", none, "0[it*1] 1[] 2[s*1]"},
        {"don't", quote, "0[] 1[] 2[don't*1]"},
        {"The THE the", none, "0[The*3] 1[] 2[]"},
        {"NATO I Nato", upper, "0[] 1[] 2[Nato*1]"},
        {"NATO I Nato", none, "0[] 1[] 2[NATO*2 I*1]"},
        {"look after", none, "0[look after*1] 1[] 2[]"},
        {"look\tafter it", none, "0[look\tafter*1 it*1] 1[] 2[]"},
        {"look  after", none, "0[look  after*1] 1[] 2[]"},
        {"look, after", none, "0[look*1 after*1] 1[] 2[]"},
        {"we look forward to it", none, "0[look forward to*1 it*1] 1[] 2[we*1]"},
        {"a word-", hyphen, "0[] 1[] 2[a*1 word-*1]"},
        {"a tree", none, "0[tree*1] 1[] 2[a*1]"},
        {"apple[x [y] tree] tree ] it", none, "0[apple*1 tree*1 it*1] 1[] 2[]"},
        // Brackets behind no word hold text.
        {"two [OPTIONS] [x]", none, "0[] 1[] 2[two*1 OPTIONS*1 x*1]"},
        {"apple苹果tree", none, "0[apple*1 tree*1] 1[] 2[]"},
        {"look，after", none, "0[look*1 after*1] 1[] 2[]"},
        {"look　after", none, "0[look after*1] 1[] 2[]"},
        {"Résumé tree", none, "0[tree*1] 1[] 2[Résumé*1]"},
        // A typographic apostrophe between letters is the word's apostrophe; a closing quote is
        // not.
        {"it’s don’t it's don't", quote, "0[it*2] 1[] 2[don't*2]"},
        {"rock’n’roll", quote, "0[] 1[] 2[rock'n'roll*1]"},
        {"‘word’ it’s[它是] users’", quote, "0[word*1 it*1] 1[] 2[users*1]"},
        {"it’s", none, "0[it*1] 1[] 2[s*1]"},
        {"look--after", hyphen, "0[look*1 after*1] 1[] 2[]"},
        // A "[" not closed on its line is no remark, nor does it join the words around it.
        {"the [[ apple\nthe[x] tree", none, "0[the*2 apple*1 tree*1] 1[] 2[]"},
        {"apple [over\nlines] tree", none, "0[apple*1 tree*1] 1[] 2[over*1 lines*1]"},
        {"array[i\n] = 0; done", none, "0[] 1[] 2[array*1 i*1 done*1]"},
        {"apple[\ntree it\n]", none, "0[apple*1 tree*1 it*1] 1[] 2[]"},
        {"banana apple mp3", none, "0[apple*1] 1[banana*1] 2[mp*1]"},
        {"go went goes", merge, "0[go;goes;went*3] 1[] 2[]"},
        {"go went goes", none, "0[go*1] 1[] 2[went*1 goes*1]"},
    };
    // The text is streamed with each failure so that the failing case is named.
    for (const Case& c : cases) {
        EXPECT_EQ(Pages(c.text, c.options), c.pages) << c.text;
    }
}

// A run of words without any break is consumed as it grows; phrases anywhere in it, across the
// places where it is cut, are found as in a short run.
TEST_F(AnalysisPipelineTest, ALongRunWithoutBreaksFindsEveryPhrase) {
    std::string text;
    // There are 300 groups. The 43 groups with group % 7 == 3 (3, 10, ..., 297) hold three trees
    // and the other 257 hold one, so 257 + 43 * 3 = 386 trees and 300 look-after phrases.
    for (int group = 0; group < 300; ++group) {
        text += std::string(group % 7 == 3 ? "tree tree tree " : "tree ") + "look after ";
    }
    EXPECT_EQ(Pages(text.c_str(), AnalysisOptions{}), "0[tree*386 look after*300] 1[] 2[]");
}

// Each word of a list as "word*count@position", a phrase marked "+".
std::string ListedWords(const WordList& words) {
    // Each entry ends with a space, including the last; both sides of a comparison are built the
    // same way, so the space does not affect results.
    std::string out;
    for (const CWordEntry* word : words) {
        out += word->m_strWord.str() + "*" + std::to_string(word->m_nCount) + "@" +
               std::to_string(word->m_nPosition) + (word->m_bPhrase ? "+" : "") + " ";
    }
    return out;
}

// Cutting in one pass keeps one record per distinct word, and the list is the one the three
// stages make one after the other: spelling and place of the first occurrence, summed counts.
TEST_F(AnalysisPipelineTest, CuttingInOnePassGivesTheListOfTheThreeStages) {
    // Mixes contractions, case variants of apple, a possessive on an acronym and phrases in
    // several cases, so each option has words to act on.
    const char* const text = "It's the APPLE tree; it's an apple, Apple's tree. You're NASA's "
                             "look after them, LOOK AFTER it, we'll look after-all you'd it";
    // All eight combinations of the three options.
    for (const bool quote : {false, true}) {
        for (const bool upper : {false, true}) {
            for (const bool hyphen : {false, true}) {
                AnalysisOptions options;
                options.checkSingleQuote = quote;
                options.ignoreUpperCase = upper;
                options.checkHyphen = hyphen;
                CancelFlag stop{0};
                RecordingSink sink(stop);
                AnalysisPipeline pipeline(installation.manager, Input(options), sink, stop);
                // Each path gets its own copy of the text.
                CString staged(text);
                WordList stages;
                pipeline.TokenizeText(staged, stages);
                // SplitContractions is staged only when checkSingleQuote is on; the expectation is
                // that CutWords does the same for that option.
                if (quote) {
                    pipeline.SplitContractions(stages);
                }
                pipeline.MergeDuplicates(stages);
                CString cut(text);
                WordList onePass;
                pipeline.CutWords(cut, onePass);
                EXPECT_EQ(ListedWords(onePass), ListedWords(stages)) << quote << upper << hyphen;
            }
        }
    }
}

// A pipeline that cuts several texts one after the other lists each as a pipeline of its own
// would: what it kept for a spelling met in an earlier text (its forms, the record it counted
// into) never leaks into a later one, whatever the case, joiners or letters of the words.
TEST_F(AnalysisPipelineTest, CuttingTextsInARowListsEachAsAFreshPipelineWould) {
    // Spellings recur across the texts in changed case and with joiners, and some texts hold
    // non-ASCII bytes, so any state kept for a spelling from an earlier text would change a later
    // list.
    const char* const texts[] = {
        "It's the APPLE tree; it's an apple, Apple's tree. you're NASA's",
        "apple APPLE It it's IT'S look after them, LOOK AFTER it",
        "well-known Well-Known well known r\xA8\xA6sum\xA8\xA6 R\xA8\xA6SUM\xA8\xA6 apple",
        "\xC6\xBB\xB9\xFB"
        "apple look\xA1\xA1"
        "after we'll WE'LL o'clock users' apple",
        "apple",
    };
    for (const bool quote : {false, true}) {
        for (const bool upper : {false, true}) {
            AnalysisOptions options;
            options.checkSingleQuote = quote;
            options.ignoreUpperCase = upper;
            options.checkHyphen = true;
            CancelFlag stop{0};
            RecordingSink sink(stop);
            // One pipeline is reused for every text; for each text a fresh one is built with the
            // same input. Both share the sink and the flag, and only their cut lists are compared.
            AnalysisPipeline inARow(installation.manager, Input(options), sink, stop);
            for (const char* text : texts) {
                CString again(text);
                WordList words;
                inARow.CutWords(again, words);
                AnalysisPipeline fresh(installation.manager, Input(options), sink, stop);
                CString once(text);
                WordList expected;
                fresh.CutWords(once, expected);
                // Guards against a vacuous pass in which both lists are empty.
                EXPECT_FALSE(expected.empty()) << text;
                EXPECT_EQ(ListedWords(words), ListedWords(expected))
                    << quote << upper << " " << text;
            }
        }
    }
}

// Pairs whose words and base forms begin no phrase are passed over without look-ups; a phrase
// is found whatever form, case or joined word its first words have.
TEST(AnalysisPipelinePhrases, EveryPhraseOfTheStoreIsFoundWhateverItsWordsLookLike) {
    // Each added phrase is met below in another form: go after through went, go on and on through
    // goes, and well-known fact with a changed case or with facts.
    AnalysisInstallation installation("go after\ngo on and on\nwell-known fact\no'clock news\n"
                                      "up to date\n");
    struct Case {
        const char* text;
        const char* words;
    } cases[] = {
        {"we went after it", "we|went after|it"},
        {"it goes on and on", "it|goes on and on"},
        {"it went on and off", "it|went|on|and|off"},
        {"a Well-Known FACT", "a|Well-Known FACT"},
        {"a well-known facts list", "a|well-known facts|list"},
        {"the o'clock news", "the|o'clock news"},
        {"we LOOKED After it", "we|LOOKED After|it"},
        {"looking forward to it", "looking forward to|it"},
        {"Looks forward To", "Looks forward To"},
        {"look forward, to", "look|forward|to"},
        {"Up To Date", "Up To Date"},
        {"up to dates up to", "up to dates|up|to"},
        {"after look after", "after|look after"},
    };
    AnalysisOptions options;
    options.checkHyphen = options.checkSingleQuote = true;
    for (const Case& c : cases) {
        CancelFlag stop{0};
        RecordingSink sink(stop);
        // No groups are set, because only the cut list is checked here, not the pages.
        AnalysisInput input;
        input.options = options;
        AnalysisPipeline pipeline(installation.manager, input, sink, stop);
        CString text(c.text);
        WordList words;
        pipeline.CutWords(text, words);
        std::string listed;
        for (const CWordEntry* word : words) {
            listed += (listed.empty() ? "" : "|") + word->m_strWord.str();
        }
        EXPECT_EQ(listed, c.words) << c.text;
    }
}

// A phrase of the store that no dictionary of the groups explains is no phrase: its words are
// counted and looked up one by one, into the records of the same words met alone.
TEST(AnalysisPipelinePhrases, APhraseNoDictionaryExplainsIsCountedWordByWord) {
    // Two store phrases that no dictionary has as a headword, so both fall back to single words.
    AnalysisInstallation installation("apple tree\nbanana apple\n");
    struct Case {
        const char* text;
        const char* pages;
    } cases[] = {
        {"Apple tree, the apple tree and a tree", "0[Apple*2 tree*3 the*1] 1[] 2[and*1 a*1]"},
        {"banana apple, look after it", "0[apple*1 look after*1 it*1] 1[banana*1] 2[]"},
        {"we look after banana apple", "0[look after*1 apple*1] 1[banana*1] 2[we*1]"},
    };
    for (const Case& c : cases) {
        CancelFlag stop{0};
        RecordingSink sink(stop);
        AnalysisInput input;
        // The same groups and unknown tab as Input, but with default options.
        input.groups = {{"Basic", {"Basic"}, 0}, {"Second", {"Second"}, 1}};
        input.unknownTabIndex = 2;
        AnalysisPipeline pipeline(installation.manager, input, sink, stop);
        // In the first case, Apple and apple count into one record spelled Apple with 2, and tree
        // counts 3, because the phrase's words add to the records of the same words met alone.
        pipeline.AnalyseText(CString(c.text));
        std::string shown;
        for (const auto& [tab, rows] : sink.pages) {
            shown += (shown.empty() ? "" : " ") + std::to_string(tab) + "[" + rows + "]";
        }
        EXPECT_EQ(shown, c.pages) << c.text;
    }
}

// An empty text still captions each tab with a zero count, and with autoSwitch it selects tabs 0,
// 1 and 2 in order.
TEST_F(AnalysisPipelineTest, CaptionsCountEveryPageAndAnEmptyTextGivesZero) {
    CancelFlag stop{0};
    RecordingSink sink(stop);
    AnalysisOptions options;
    options.autoSwitch = true;
    AnalysisPipeline pipeline(installation.manager, Input(options), sink, stop);
    pipeline.AnalyseText("");
    EXPECT_EQ(sink.captions[0], "Basic(0)");
    EXPECT_EQ(sink.captions[1], "Second(0)");
    EXPECT_EQ(sink.captions[2], "未识别(0)");
    EXPECT_EQ(sink.selected, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(pipeline.Words().empty());
}

// The flag is raised when Second shows its in-progress caption. Basic finishes with one word,
// Second ends with zero and an empty page, and neither the added Third group (tab 3) nor the
// unknown tab (4) gets a caption.
TEST_F(AnalysisPipelineTest, AStopInsideAGroupShowsItsRowsAndLeavesTheLaterGroupsWaiting) {
    CancelFlag stop{0};
    RecordingSink sink(stop);
    sink.stopAtCaption = "Second(正在解析...)";
    AnalysisOptions options;
    options.autoSwitch = true;
    AnalysisInput input = Input(options);
    input.groups.push_back({"Third", {"Second"}, 3});
    input.unknownTabIndex = 4;
    AnalysisPipeline pipeline(installation.manager, std::move(input), sink, stop);
    pipeline.AnalyseText("apple banana");
    EXPECT_EQ(sink.captions[0], "Basic(1)");
    EXPECT_EQ(sink.captions[1], "Second(0)");
    EXPECT_EQ(sink.pages[1], "");
    EXPECT_EQ(sink.captions.count(3), 0u);
    EXPECT_EQ(sink.captions.count(4), 0u);
    // Only tab 0 was selected, so the stop also prevented the automatic switch to Second.
    EXPECT_EQ(sink.selected, (std::vector<int>{0}));
}

TEST_F(AnalysisPipelineTest, CountsASavedTextIntoTheHistoryOnceAndAnUnsavedOneNever) {
    CDictManager& manager = installation.manager;
    // Turns on history checking in the manager's options, alongside the pipeline's own
    // checkHistory and historyAutoUpdate.
    manager.EditOptions().CheckHistory = 1;
    CHistoryRegist* history = manager.AddHistory("Reading", "", true, true);
    ASSERT_NE(history, nullptr);
    AnalysisOptions options;
    options.checkHistory = options.historyAutoUpdate = true;

    // Each call builds its own pipeline on the shared manager, so history totals accumulate across
    // calls. It returns whether this run updated the history, then apple's total and file count.
    auto run = [&](const CString& path) {
        CancelFlag stop{0};
        RecordingSink sink(stop);
        AnalysisInput input = Input(options);
        input.sourcePath = path;
        input.history = manager.GetDefaultHistory();
        AnalysisPipeline pipeline(manager, std::move(input), sink, stop);
        pipeline.AnalyseText("apple apple tree");
        std::uint32_t total = 0;
        std::uint32_t files = 0;
        manager.GetHistoryCounts("apple", total, files);
        return std::make_tuple(pipeline.HistoryUpdated(), total, files);
    };
    // With no source path nothing is counted. The first saved run adds two apples from one file,
    // the same path again adds nothing, and "about:blank" is not counted either.
    EXPECT_EQ(run(""), std::make_tuple(false, 0u, 0u));
    EXPECT_EQ(run(installation.Path("story.txt")), std::make_tuple(true, 2u, 1u));
    EXPECT_EQ(run(installation.Path("story.txt")), std::make_tuple(false, 2u, 1u));
    EXPECT_EQ(run("about:blank"), std::make_tuple(false, 2u, 1u));
}

} // namespace
