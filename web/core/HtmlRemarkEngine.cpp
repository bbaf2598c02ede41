/*
 * Annotates a web page word by word. RemarkSource and BatchRemarkWords both go through Walk, which
 * slides a TextRange one word at a time over the body or the selection. At each step Walk first
 * probes for a dictionary phrase, and it holds a single word back in paste and pending until the
 * following step shows the word has ended, which lets hyphenated words join. Annotate then sends
 * the word or phrase to the dictionary markup or the word-list markup. Both paste through
 * PasteAnnotation, or underline only the first letter when the word is too close to the last
 * annotation. The spacing count, shared by reference, and m_remarkedWords carry this state from
 * word to word within one run.
 */
#include "web/core/HtmlRemarkEngine.h"

#include "engine/stores/PhraseFile.h"
#include "engine/support/AppLog.h"
#include "engine/words/WordEntry.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/html/PageLoader.h"
#include "remark/core/RemarkTextBuilders.h"
#include "web/core/RemarkMarkupText.h"

#include <algorithm>
#include <string>

using platform::html::Document;
using platform::html::EndPoint;
using platform::html::TextRange;
using platform::html::Unit;

namespace web {
namespace {

// Where an annotation may stand again: a count of words passed since the last one.
constexpr int kSpacing = 4;
// Candidates of the phrase probe, for the first two words and for the tails.
constexpr int kPhraseCandidates = 16;
// The progress shown when the walked text has no length, so no division by zero takes place.
constexpr double kNoProgress = 0.0;

CString Trimmed(CString text) {
    text.Trim();
    return text;
}

// Leaves range covering exactly the same span as onto.
void Place(TextRange& range, const TextRange& onto) {
    range.setEndPoint(EndPoint::EndToEnd, onto);
    range.setEndPoint(EndPoint::StartToStart, onto);
}

void CollapseToEnd(TextRange& range) {
    // Moves the start onto the end, leaving an empty range at the old end.
    range.setEndPoint(EndPoint::StartToEnd, range);
}

void CollapseToStart(TextRange& range) {
    range.setEndPoint(EndPoint::EndToStart, range);
}

} // namespace

HtmlRemarkVariant BrowseViewVariant() {
    // The browse view uses every default of HtmlRemarkVariant.
    return {};
}

HtmlRemarkVariant EditViewVariant() {
    // The edit view writes font sizes as HTML sizes and logs under its own name and call-site
    // numbers.
    HtmlRemarkVariant variant;
    variant.sizeAsStyle = false;
    variant.logName = "HtmlEditView";
    variant.remarkSourceSite = 1494;
    variant.batchSite = 1111;
    return variant;
}

HtmlRemarkVariant PlugInVariant() {
    HtmlRemarkVariant variant;
    variant.fullWidthIsBlank = false;
    variant.logStart = false;
    return variant;
}

HtmlRemarkEngine::HtmlRemarkEngine(HtmlPageHost& host, HtmlRemarkServices services,
                                   HtmlRemarkVariant variant)
    : host_(host), services_(services), variant_(variant) {}

// --- The walks ---

void HtmlRemarkEngine::RemarkSource(bool selectionOnly, RemarkRunMonitor& monitor) {
    // The start line is written only when a log is set and the variant asks for it; the plug-in's
    // variant does not.
    if (services_.log != nullptr && variant_.logStart) {
        services_.log->Format("(%s,%d):RemarkSource", variant_.logName, variant_.remarkSourceSite);
    }
    Walk(selectionOnly, nullptr, monitor);
}

void HtmlRemarkEngine::BatchRemarkWords(std::vector<CWordEntry*>& entries, const CString& groupText,
                                        const CRemarkSetting& style, RemarkRunMonitor& monitor) {
    if (services_.log != nullptr && variant_.logStart) {
        services_.log->Format("(%s,%d):Batch Word RemarkSource", variant_.logName,
                              variant_.batchSite);
    }
    // Points at the caller's objects, so the ListWalk is valid only while Walk runs.
    ListWalk list{&entries, &groupText, &style};
    Walk(false, &list, monitor);
}

void HtmlRemarkEngine::Annotate(TextRange& range, const ListWalk* list, const CString& word,
                                int& spacing, bool phrase) {
    // One-letter words ("C", "a") are no new words; a word that a remark follows was annotated
    // by an earlier run, and counts as annotated in this one.
    if (RemarkAfter(range.end()) != nullptr) {
        // With no word given, the range's own text is recorded, its trailing blanks trimmed so
        // that it matches how later lookups spell the word.
        CString seen = word.IsEmpty() ? range.textCp936() : word;
        seen.TrimRight();
        m_remarkedWords.AddUnique(seen);
        // Zero makes the next kSpacing words too close for a full annotation: a remark already
        // present counts as the last annotation.
        spacing = 0;
        return;
    }
    // A one-character range is not annotated but counts as a word passed, so spacing still grows;
    // phrases skip this test.
    if (!phrase && range.text().size() <= 1) {
        ++spacing;
        return;
    }
    // With no list the dictionary decides; from a list, a phrase is looked up by its trimmed text,
    // and a single word by the range's text.
    if (list == nullptr) {
        BuildRemarkMarkup(range, word, spacing, phrase);
    } else if (phrase) {
        CString text = range.textCp936();
        text.TrimRight();
        BuildListRemarkMarkup(range, *list->entries, *list->groupText, *list->style, spacing, text,
                              true);
    } else {
        BuildListRemarkMarkup(range, *list->entries, *list->groupText, *list->style, spacing, {},
                              false);
    }
}

void HtmlRemarkEngine::ReportProgress(RemarkRunMonitor& monitor, long long walked, int total) {
    // The fraction is capped at 1.0, so a walked count beyond the total shows as complete; e.g.
    // 150 walked of 300 shows 0.5.
    monitor.SetProgress(total > 0 ? std::min(1.0, static_cast<double>(walked) / total)
                                  : kNoProgress);
    if (monitor.IsPumpDue()) {
        // The changes are handed to the page before events are pumped, so the page shows them
        // while the wait dialog runs.
        host_.Send();
        monitor.PumpMessages();
    }
}

void HtmlRemarkEngine::Walk(bool selectionOnly, const ListWalk* list, RemarkRunMonitor& monitor) {
    // Starting at kSpacing lets the very first word be annotated.
    int spacing = kSpacing;
    // Cleared for every run, so annotate-first-only styles restart on each walk.
    m_remarkedWords.RemoveAll();
    std::shared_ptr<Document> document = host_.GetDocument();
    std::optional<TextRange> base;
    if (document != nullptr) {
        base = selectionOnly ? document->createSelectionRange() : document->createBodyRange();
    }
    // With no document, or no body or selection range, nothing is walked; the monitor is finished
    // unless the user already stopped it.
    if (!base) {
        if (!monitor.IsStopped()) {
            monitor.FinishWork();
        }
        return;
    }
    // walking steps over the words, paste marks what is to be annotated, probe looks ahead for
    // phrases, and scope bounds a selection-only walk.
    TextRange walking = *base;
    TextRange paste = *base;
    TextRange probe = *base;
    std::optional<TextRange> scope;
    if (selectionOnly) {
        scope = *base;
    }
    bool checkHyphen = services_.manager->Options().CheckHyphen != 0;
    // The total is the CP936 length of the whole base text, taken before walking is collapsed to
    // its start.
    int total = walking.textCp936().GetLength();
    long long walked = 0;
    CollapseToStart(walking);

    // Only the end moves in the first pass, and in the pass after a phrase's annotation, whose
    // walking range was collapsed behind it.
    bool onlyEnd = true;
    bool done = false;
    // nextPass: a word is pending and is annotated on the next step; hyphenWait: with hyphen
    // checking on, the pending word waits to see whether a hyphen follows; hyphenSeen: one hyphen
    // came after it.
    bool phrase = false;
    bool nextPass = false;
    bool hyphenWait = false;
    bool hyphenSeen = false;
    CString pending;
    int moveCount = 0;
    while (!done) {
        // A stop flushes what was pasted so far and returns without finishing the monitor.
        if (monitor.IsStopped()) {
            host_.Flush();
            return;
        }
        // On the first pass only the end moves, so the range covers the first word; after that
        // start and end each move one word, sliding the range.
        if (onlyEnd) {
            moveCount = walking.moveEnd(Unit::Word, 1);
        } else {
            walking.moveStart(Unit::Word, 1);
            moveCount = walking.moveEnd(Unit::Word, 1);
        }
        onlyEnd = false;
        // Leaving the scope sets done, but this step is still processed, and the loop ends after
        // it.
        if (scope && !scope->inRange(walking)) {
            done = true;
        }
        CString current = walking.textCp936();
        walked += current.GetLength();
        // Text that fails the word test is skipped by moving the start one more word; moveCount
        // then reflects that move.
        if (!IsCleanWordText(current, variant_.fullWidthIsBlank)) {
            moveCount = walking.moveStart(Unit::Word, 1);
            current = walking.textCp936();
            if (services_.log != nullptr) {
                services_.log->Format("\r\nReGetWord:%s", current.GetString());
            }
        }
        if (IsPassedOver(walking)) {
            // Code, addresses and remarks are no words: they end a pending word as punctuation
            // does.
            if (nextPass || hyphenWait) {
                Annotate(paste, list, pending, spacing, false);
            }
            nextPass = hyphenWait = hyphenSeen = false;
            // A move of less than one word means the text has ended.
            if (moveCount < 1) {
                break;
            }
            continue;
        }
        // The probe starts on the current word; MatchPhraseAtRange moves it forward.
        Place(probe, walking);
        CString phraseText;
        int wordCount = 0;
        if (MatchPhraseAtRange(probe, phraseText, wordCount) &&
            IsExplainedPhrase(phraseText, list)) {
            // The end grows by the phrase's remaining words: a three-word phrase moves it two
            // words.
            moveCount = walking.moveEnd(Unit::Word, wordCount - 1);
            current = phraseText;
            phrase = true;
        }
        // A phrase proves the pending word ended, so that word is annotated first, ahead of the
        // phrase.
        if (nextPass) {
            Annotate(paste, list, pending, spacing, false);
            nextPass = hyphenWait = false;
        }
        if (phrase) {
            Place(paste, walking);
            int count = 0;
            // Trailing blanks are cut off paste, so the annotation sits right after the phrase's
            // last letter.
            TrimTrailingBlanks(paste.textCp936(), count);
            if (count > 0) {
                paste.moveEnd(Unit::Character, -count);
            }
            Annotate(paste, list, current, spacing, true);
            nextPass = hyphenWait = phrase = false;
            // Go on behind the annotation: the phrase's words are read, and the annotation is no
            // page text to walk.
            walking.setEndPoint(EndPoint::StartToEnd, paste);
            CollapseToEnd(walking);
            onlyEnd = true;
            ReportProgress(monitor, walked, total);
            continue;
        }
        // At the end of the text, a word still waiting for a hyphen is annotated before the loop
        // stops.
        if (moveCount < 1) {
            if (hyphenWait) {
                Annotate(paste, list, pending, spacing, false);
            }
            break;
        }
        // When a hyphen was seen, paste stretches over the hyphen and this word, so "well-known"
        // becomes one pending word.
        if (IsLettersAndSpaces(current)) {
            int count = 0;
            if (hyphenSeen) {
                paste.setEndPoint(EndPoint::EndToEnd, walking);
                pending = TrimTrailingBlanks(paste.textCp936(), count);
            } else {
                pending = TrimTrailingBlanks(current, count);
                Place(paste, walking);
            }
            hyphenSeen = false;
            // A trailing blank shows the word has ended, so it is due on the next step; without
            // one, hyphen checking makes it wait for a possible hyphen.
            if (count > 0) {
                paste.moveEnd(Unit::Character, -count);
                nextPass = true;
            } else if (checkHyphen) {
                hyphenWait = true;
            } else {
                nextPass = true;
            }
            ReportProgress(monitor, walked, total);
        } else {
            // After a waiting word, a first "-" is recorded and a second one annotates the word
            // alone; any other text annotates it.
            if (hyphenWait) {
                if (current == "-") {
                    if (hyphenSeen) {
                        Annotate(paste, list, pending, spacing, false);
                        hyphenSeen = false;
                    } else {
                        hyphenSeen = true;
                    }
                } else {
                    Annotate(paste, list, pending, spacing, false);
                    hyphenWait = false;
                }
            }
            if (IsPunctuationStart(current)) {
                // Punctuation restores full spacing, so the word after it may be annotated at
                // once.
                spacing = kSpacing;
            }
        }
    }
    // The closing Flush waits for the page to show everything handed over at the pumps.
    host_.Flush();
    if (!monitor.IsStopped()) {
        monitor.FinishWork();
    }
}

bool HtmlRemarkEngine::IsPassedOver(const TextRange& word) const {
    // Only the node at the word's start is tested: an element the walk leaves unannotated, or an
    // address token around that point.
    const platform::html::Node* node = NodeAtPoint(word.start());
    return node != nullptr &&
           (IsInUnannotatedElement(*node) || IsAddressText(TokenAroundPoint(word.start())));
}

bool HtmlRemarkEngine::MatchPhraseAtRange(TextRange& probe, CString& phrase, int& count) {
    CDictManager& manager = *services_.manager;
    // The first word comes from the probe; sliding one word gives the second, which must be
    // letters and spaces, and a phrase file must exist.
    CString first = Trimmed(probe.textCp936());
    probe.moveEnd(Unit::Word, 1);
    probe.moveStart(Unit::Word, 1);
    CString second = Trimmed(probe.textCp936());
    if (!IsLettersAndSpaces(second) || !manager.PhraseFile()) {
        return false;
    }
    CPhraseFile& phrases = *manager.PhraseFile();
    std::vector<CString> candidates;
    // Up to kPhraseCandidates forms of the word pair are tried in turn.
    manager.ExpandPhraseForms({first, second}, 2, candidates, kPhraseCandidates);
    std::vector<CString> extraWords;
    bool stop = false;
    for (const CString& candidate : candidates) {
        unsigned char flag = 0;
        if (!phrases.ContainsPhrase(candidate, flag)) {
            continue;
        }
        // The code reads the flag's low seven bits as a word count, two of which are the pair
        // itself; the rest are extra words still needed.
        int needed = (flag & 0x7F) - 2;
        // Extra words are read once and shared across candidates; the first word that is not
        // letters stops all further reading.
        while (static_cast<int>(extraWords.size()) < needed && !stop) {
            probe.moveEnd(Unit::Word, 1);
            probe.moveStart(Unit::Word, 1);
            CString word = Trimmed(probe.textCp936());
            if (IsLettersAndSpaces(word)) {
                extraWords.push_back(word);
            } else {
                stop = true;
            }
        }
        // Every form of the extra words is tried behind the candidate, and the longest phrase that
        // matches is taken.
        if (needed > 0 && !extraWords.empty()) {
            std::vector<CString> tails;
            manager.ExpandPhraseForms(extraWords, needed, tails, kPhraseCandidates);
            for (const CString& tail : tails) {
                std::vector<CString> words;
                phrases.SplitPhrase(candidate + " " + tail, words);
                if (phrases.MatchLongestPhrase(words, phrase, count, flag)) {
                    return true;
                }
            }
        }
        // With the high bit set, the two-word candidate stands as a phrase by itself.
        if ((flag & 0x80) != 0) {
            phrase = candidate;
            count = 2;
            return true;
        }
    }
    return false;
}

bool HtmlRemarkEngine::IsExplainedPhrase(const CString& phrase, const ListWalk* list) {
    // From a list, only phrase entries count, compared case-insensitively with their matched word.
    if (list != nullptr) {
        return std::any_of(
            list->entries->begin(), list->entries->end(), [&](const CWordEntry* entry) {
                return entry->m_bPhrase && entry->m_strMatchedWord.CompareNoCase(phrase) == 0;
            });
    }
    return services_.manager->ExplainsPhrase(phrase, *services_.remarkGroups);
}

// --- The markup ---

bool HtmlRemarkEngine::BuildRemarkMarkup(TextRange& range, const CString& word, int& spacing,
                                         bool phrase) {
    CDictManager& manager = *services_.manager;
    CWordEntryEx entry;
    entry.m_strWord = word;
    const CRemarkSetting* style = nullptr;
    // The look-up fills the entry; its group name then finds the style.
    if (manager.LookUpWordEx(entry, manager.Options().Intelligentize != 0, nullptr,
                             *services_.remarkGroups, 0, kRenderPlainTextMain)) {
        style = FindNamedRecord(entry.m_strGroupName, *services_.remarkSettings);
    }
    // A word with no style, or whose style does not annotate, counts as passed.
    if (style == nullptr || !style->m_bRemark) {
        ++spacing;
        return false;
    }
    // A repeat under an annotate-first-only style, or a word within kSpacing of the last
    // annotation, gets only its first letter underlined; e.g. two words after an annotation,
    // spacing is 2, below 4.
    if ((style->m_bRemarkFirst && m_remarkedWords.Contains(word)) || spacing < kSpacing) {
        UnderlineFirstLetter(range);
        ++spacing;
        return false;
    }
    PasteAnnotation(range, *style, BuildRemarkText(entry, *style), entry.m_strPhonetic, phrase);
    if (style->m_bRemarkFirst) {
        m_remarkedWords.AddUnique(word);
    }
    spacing = 0;
    return true;
}

void HtmlRemarkEngine::BuildListRemarkMarkup(TextRange& range, std::vector<CWordEntry*>& entries,
                                             const CString& groupText, const CRemarkSetting& style,
                                             int& spacing, const CString& word, bool phrase) {
    // Entries are matched by their word, case-insensitively, against the phrase text or the
    // range's text.
    CString find = phrase ? word : range.textCp936();
    auto found = std::find_if(entries.begin(), entries.end(), [&](const CWordEntry* entry) {
        return entry->m_strWord.CompareNoCase(find) == 0;
    });
    if (found == entries.end()) {
        ++spacing;
        return;
    }
    if ((style.m_bRemarkFirst && m_remarkedWords.Contains(find)) || spacing < kSpacing) {
        UnderlineFirstLetter(range);
        ++spacing;
        return;
    }
    CWordEntry& entry = **found;
    PasteAnnotation(range, style,
                    FormatRemarkText(entry.m_strWord, entry.m_strMatchedWord,
                                     entry.m_strExplanation, groupText,
                                     style.m_bIncludeExplain != 0, style.m_bIncludeGroup != 0, -1),
                    entry.m_strPhonetic, phrase);
    // The entry is marked as annotated, so the caller can see which list words were found on the
    // page.
    entry.m_bAnnotated = 1;
    if (style.m_bRemarkFirst) {
        m_remarkedWords.AddUnique(find);
    }
    spacing = 0;
}

void HtmlRemarkEngine::PasteAnnotation(TextRange& range, const CRemarkSetting& style,
                                       const CString& remarkText, const CString& phonetic,
                                       bool phrase) {
    RemarkTags tags = BuildRemarkTags(style, variant_.sizeAsStyle);
    // The remark text is HTML-escaped; the word's own HTML is pasted back as the page had it.
    CString text = HtmlEscape(remarkText);
    CString phoneticPart = BuildPhoneticMarkup(tags, style, phonetic);
    if (phrase) {
        // A phrase is first wrapped in an underline, before any colour wraps it.
        range.pasteHTML("<u>" + range.htmlTextCp936() + "</u>");
    }
    if (style.m_bRemarkWordColor) {
        // A coloured word is pasted again inside the tags, followed by the phonetic and the
        // remark; the phonetic is added even when the text is empty.
        range.pasteHTML(tags.open + range.htmlTextCp936() + tags.close + phoneticPart + tags.open +
                        text + tags.close);
    } else if (!text.IsEmpty()) {
        // Otherwise only the phonetic and the remark are pasted, after the word, and nothing is
        // pasted when the remark text is empty.
        CollapseToEnd(range);
        range.pasteHTML(phoneticPart + tags.open + text + tags.close);
    }
}

void HtmlRemarkEngine::UnderlineFirstLetter(TextRange& range) {
    const std::u16string html = range.htmlText();
    const std::u16string text = range.text();
    // Nothing is underlined when the range's HTML is empty or begins with a tag, or when the range
    // has no text.
    if (html.empty() || html.front() == u'<' || text.empty()) {
        return;
    }
    // Only the first letter is pasted over, whole with its combining marks ("e\u0301"); the rest
    // of the word stays as the page has it, so that an element the word only begins or ends in is
    // not written twice and taking the underline away gives the page back.
    int characters = 1;
    while (characters < static_cast<int>(text.size()) &&
           platform::IsCombiningMark(text[static_cast<size_t>(characters)])) {
        ++characters;
    }
    TextRange letter = range;
    CollapseToStart(letter);
    letter.moveEnd(Unit::Character, characters);
    letter.pasteHTML(u"<u>" + letter.htmlText() + u"</u>");
    // The range's start is then set to the letter range's start.
    range.setEndPoint(EndPoint::StartToStart, letter);
}

} // namespace web
