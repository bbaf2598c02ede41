// The text ranges of a web view's engine: remark navigation and removal, the ranges of reading
// aloud and analysis, and the word under the caret.
#include "engine/support/AppLog.h"
#include "engine/words/WordEntry.h"
#include "engine/words/WordText.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/html/PageLoader.h"
#include "platform/html/Tree.h"
#include "web/core/HtmlRemarkEngine.h"
#include "web/core/PageRemarks.h"

#include <algorithm>
#include <set>

using platform::html::Document;
using platform::html::EndPoint;
using platform::html::TextRange;
using platform::html::Unit;

namespace web {
bool HtmlRemarkEngine::Prepare(RangePair& pair, bool fromSelection, bool boundsFromSelection) {
    std::shared_ptr<Document> document = host_.GetDocument();
    if (document == nullptr) {
        return false;
    }
    std::optional<TextRange> selection;
    std::optional<TextRange> body;
    if (fromSelection || boundsFromSelection) {
        selection = document->createSelectionRange();
        if (!selection) {
            return false;
        }
    }
    if (!fromSelection || !boundsFromSelection) {
        body = document->createBodyRange();
        if (!body) {
            return false;
        }
    }
    pair.bounds = boundsFromSelection ? *selection : *body;
    pair.working = fromSelection ? *selection : *body;
    return true;
}

bool HtmlRemarkEngine::Prepared(const RangePair& pair) {
    std::shared_ptr<Document> document = host_.GetDocument();
    return document != nullptr && pair.bounds && pair.working &&
           &pair.bounds->document() == document.get() &&
           &pair.working->document() == document.get();
}

void HtmlRemarkEngine::PrepareRemarkScope(bool selection) {
    Prepare(remark_, selection, selection);
}

void HtmlRemarkEngine::PrepareAnalysisRange(bool selection) {
    Prepare(analysis_, selection, selection);
}

void HtmlRemarkEngine::PrepareReadRange(int mode) {
    switch (mode) {
    case 0:
        Prepare(read_, false, false);
        break;
    case 1:
        Prepare(read_, true, true);
        break;
    case 2:
        Prepare(read_, true, false);
        break;
    default:
        break;
    }
}

void HtmlRemarkEngine::FindInSource(const CString& word) {
    if (!Prepared(analysis_)) {
        return;
    }
    TextRange& range = *analysis_.working;
    range.setEndPoint(EndPoint::StartToStart, *analysis_.bounds);
    range.setEndPoint(EndPoint::EndToStart, *analysis_.bounds);
    if (range.findText(word, 1, platform::html::kFindWholeWord)) {
        range.select();
        host_.Flush();
    }
}

void HtmlRemarkEngine::FindNextInSource(const CString& word) {
    if (!Prepared(read_)) {
        return;
    }
    TextRange& range = *read_.working;
    if (range.findText(word, 1, 0) && read_.bounds->inRange(range)) {
        range.select();
        host_.Flush();
    }
}

bool HtmlRemarkEngine::GetSelectionOffsets(int& start, int& end) {
    start = end = -1;
    std::shared_ptr<Document> document = host_.GetDocument();
    if (document == nullptr) {
        return false;
    }
    std::optional<TextRange> selection = document->createSelectionRange();
    std::optional<TextRange> body = document->createBodyRange();
    if (!selection || !body) {
        return false;
    }
    int selected = selection->textCp936().GetLength();
    selection->setEndPoint(EndPoint::StartToStart, *body);
    end = selection->textCp936().GetLength();
    start = end - selected;
    return true;
}

std::optional<HtmlRemarkEngine::FoundRemark> HtmlRemarkEngine::NextRemark(const TextRange& from) {
    std::shared_ptr<Document> document = host_.GetDocument();
    std::optional<TextRange> body = document->createBodyRange();
    if (!body) {
        return std::nullopt;
    }
    TextRange rest = from;
    rest.setEndPoint(EndPoint::EndToEnd, *body);
    for (const PageRemark& remark : FindPageRemarks(*document->body())) {
        std::optional<TextRange> range = document->createNodeRange(*remark.first, *remark.last);
        if (range && rest.inRange(*range)) {
            return FoundRemark{remark, *range};
        }
    }
    return std::nullopt;
}

bool HtmlRemarkEngine::FindNextRemark(bool restrict) {
    if (!Prepared(remark_)) {
        return false;
    }
    TextRange& range = *remark_.working;
    std::optional<FoundRemark> next = NextRemark(range);
    if (!next) {
        return false;
    }
    range = next->range;
    return !restrict || remark_.bounds->inRange(range);
}

bool HtmlRemarkEngine::GoToNextRemark(bool fromHere, const RemarkNavigationChoice& choice) {
    if (!Prepared(remark_)) {
        return false;
    }
    TextRange& range = *remark_.working;
    if (!fromHere) {
        range.setEndPoint(EndPoint::StartToEnd, range);
    }
    bool found = FindNextRemark(choice.selection);
    if (!found && choice.wholeDocument) {
        range.setEndPoint(EndPoint::EndToStart, *remark_.bounds);
        range.setEndPoint(EndPoint::StartToStart, *remark_.bounds);
        found = FindNextRemark(choice.selection);
    }
    if (found) {
        range.select();
    } else if (choice.removeUnderlines) {
        RemoveUnderlines();
    }
    host_.Flush();
    return found;
}

bool HtmlRemarkEngine::DeleteCurrentRemark(const RemarkNavigationChoice& choice) {
    if (!Prepared(remark_)) {
        return false;
    }
    TextRange& range = *remark_.working;
    std::optional<FoundRemark> current = NextRemark(range);
    if (current && current->range.inRange(range) && range.inRange(current->range)) {
        if (choice.removeUnderlines) {
            // A phrase's underline is told by the remark behind it: it goes with its remark.
            RemoveUnderlines(current->remark.first);
        }
        current->range.pasteHTML(u"");
        range = current->range;
    }
    return GoToNextRemark(false, choice);
}

// The steps of one removal, watched by the monitor: the progress after each, the user's stop, and
// at a pump the page brought up to date and the event loop run. The page's scripts run during a
// pump, so the nodes chosen before it may be gone: after a pump in which the page changed its
// tree, only those of the rest that are still there are kept.
class HtmlRemarkEngine::RemovalSteps {
public:
    enum class Next { Go, ChooseAgain, Stop };

    RemovalSteps(HtmlPageHost& host, RemarkRunMonitor& monitor, size_t total)
        : host_(host), monitor_(monitor), total_(std::max<size_t>(total, 1)) {}

    Next Done() {
        ++done_;
        monitor_.SetProgress(std::min(1.0, static_cast<double>(done_) / total_));
        bool pageChanged = false;
        if (monitor_.IsPumpDue()) {
            const long long mark = host_.PageChangeMark();
            host_.Send();
            monitor_.PumpMessages();
            pageChanged = host_.PageChangeMark() != mark;
        }
        if (monitor_.IsStopped()) {
            return Next::Stop;
        }
        return pageChanged ? Next::ChooseAgain : Next::Go;
    }

private:
    HtmlPageHost& host_;
    RemarkRunMonitor& monitor_;
    size_t total_;
    size_t done_ = 0;
};

std::vector<const platform::html::Element*>
HtmlRemarkEngine::ChooseUnderlines(Document& document, const platform::html::Node* remark) {
    std::vector<const platform::html::Element*> chosen;
    for (const platform::html::Element* underline : FindAnnotationUnderlines(*document.body())) {
        if (remark != nullptr && RemarkAfter(platform::html::PointAfter(*underline)) != remark) {
            continue;
        }
        std::optional<TextRange> range = document.createNodeRange(*underline, *underline);
        if (range && remark_.bounds->inRange(*range)) {
            chosen.push_back(underline);
        }
    }
    return chosen;
}

std::vector<PageRemark> HtmlRemarkEngine::ChooseRemarks(Document& document, bool selection,
                                                        std::optional<TextRange>& beyond) {
    TextRange rest = *remark_.working;
    rest.setEndPoint(EndPoint::EndToEnd, *document.createBodyRange());
    std::vector<PageRemark> chosen;
    for (const PageRemark& remark : FindPageRemarks(*document.body())) {
        std::optional<TextRange> target = document.createNodeRange(*remark.first, *remark.last);
        if (!target || !rest.inRange(*target)) {
            continue;
        }
        if (selection && !remark_.bounds->inRange(*target)) {
            beyond = target;
            break;
        }
        chosen.push_back(remark);
    }
    return chosen;
}

bool HtmlRemarkEngine::UnwrapUnderlines(RemovalSteps& steps) {
    std::shared_ptr<Document> document = host_.GetDocument();
    std::vector<const platform::html::Element*> chosen = ChooseUnderlines(*document, nullptr);
    for (size_t i = 0; i < chosen.size(); ++i) {
        document->unwrapElement(*chosen[i]);
        const RemovalSteps::Next next = steps.Done();
        if (next == RemovalSteps::Next::Stop) {
            return false;
        }
        if (next == RemovalSteps::Next::ChooseAgain) {
            // Only those of the rest that are still underlines of the page (a walk of the tree,
            // no text model).
            if (!Prepared(remark_)) {
                return false;
            }
            const std::vector<const platform::html::Element*> now =
                FindAnnotationUnderlines(*document->body());
            const std::set<const platform::html::Element*> present(now.begin(), now.end());
            chosen.erase(std::remove_if(chosen.begin() + static_cast<long>(i) + 1, chosen.end(),
                                        [&present](const platform::html::Element* underline) {
                                            return !present.contains(underline);
                                        }),
                         chosen.end());
        }
    }
    return true;
}

bool HtmlRemarkEngine::DeleteRemarksFromRange(bool selection, RemovalSteps& steps) {
    // Every remark from the remark range on; with the selection, up to the first that does not
    // lie in the scope, on which the range then stays. They are chosen before the first deletion,
    // so the text model is read once; each remark goes with its elements, so that no empty font
    // is left behind, and the range follows the deletions.
    std::shared_ptr<Document> document = host_.GetDocument();
    TextRange& range = *remark_.working;
    std::optional<TextRange> beyond;
    std::vector<PageRemark> chosen = ChooseRemarks(*document, selection, beyond);
    bool pageChanged = false;
    for (size_t i = 0; i < chosen.size(); ++i) {
        range = *document->createNodeRange(*chosen[i].first, *chosen[i].last);
        range.pasteHTML(u"");
        const RemovalSteps::Next next = steps.Done();
        if (next == RemovalSteps::Next::Stop) {
            return false;
        }
        if (next == RemovalSteps::Next::ChooseAgain) {
            // Only those of the rest that are still remarks of the page (a walk of the tree, no
            // text model); the first beyond the scope is read again at the end.
            if (!Prepared(remark_)) {
                return false;
            }
            std::set<std::pair<const platform::html::Element*, const platform::html::Element*>>
                present;
            for (const PageRemark& remark : FindPageRemarks(*document->body())) {
                present.emplace(remark.first, remark.last);
            }
            pageChanged = true;
            chosen.erase(std::remove_if(chosen.begin() + static_cast<long>(i) + 1, chosen.end(),
                                        [&present](const PageRemark& remark) {
                                            return !present.contains({remark.first, remark.last});
                                        }),
                         chosen.end());
        }
    }
    if (pageChanged && beyond) {
        std::optional<TextRange> beyondNow;
        ChooseRemarks(*document, selection, beyondNow);
        beyond = beyondNow;
    }
    if (beyond) {
        range = *beyond;
    }
    return true;
}

size_t HtmlRemarkEngine::CountRemovalSteps(bool selection, bool underlines, bool remarks) {
    std::shared_ptr<Document> document = host_.GetDocument();
    std::optional<TextRange> beyond;
    return (underlines ? ChooseUnderlines(*document, nullptr).size() : 0) +
           (remarks ? ChooseRemarks(*document, selection, beyond).size() : 0);
}

void HtmlRemarkEngine::RemoveInScope(bool selection, bool underlines, bool remarks,
                                     RemarkRunMonitor& monitor) {
    remarks = remarks && m_bRemarkScopeActive;
    if (!Prepared(remark_)) {
        monitor.FinishWork();
        return;
    }
    // The wait dialog shows before the page is read for what to remove.
    if (monitor.IsPumpDue()) {
        monitor.PumpMessages();
    }
    if (monitor.IsStopped()) {
        return;
    }
    if (!Prepared(remark_)) {
        monitor.FinishWork();
        return;
    }
    TextRange& range = *remark_.working;
    if (remarks && !selection) {
        range.setEndPoint(EndPoint::EndToStart, *remark_.bounds);
        range.setEndPoint(EndPoint::StartToStart, *remark_.bounds);
    }
    RemovalSteps steps(host_, monitor, CountRemovalSteps(selection, underlines, remarks));
    // Underlines first: a phrase's underline is told by the remark behind it.
    bool finished = !underlines || UnwrapUnderlines(steps);
    finished = finished && (!remarks || DeleteRemarksFromRange(selection, steps));
    host_.Flush();
    if (finished) {
        monitor.FinishWork();
    }
}

void HtmlRemarkEngine::DeleteAllRemarksInScope(bool selection, RemarkRunMonitor& monitor) {
    RemoveInScope(selection, false, true, monitor);
}

void HtmlRemarkEngine::DeleteAllFromNavigation(const RemarkNavigationChoice& choice,
                                               RemarkRunMonitor& monitor) {
    RemoveInScope(!choice.wholeDocument && choice.selection, choice.removeUnderlines,
                  choice.wholeDocument || choice.selection, monitor);
}

void HtmlRemarkEngine::RemoveUnderlines(const platform::html::Node* remark) {
    if (!Prepared(remark_)) {
        return;
    }
    // The underlines in the scope are chosen before the first is unwrapped, so the text model is
    // read once.
    std::shared_ptr<Document> document = host_.GetDocument();
    for (const platform::html::Element* underline : ChooseUnderlines(*document, remark)) {
        document->unwrapElement(*underline);
    }
    host_.Flush();
}

bool HtmlRemarkEngine::IsFramesetPage() {
    std::shared_ptr<Document> document = host_.GetDocument();
    return document != nullptr && document->body() == nullptr;
}

// --- The word under the caret ---

namespace {

// The character offset characters from the caret (-1 the one before it, 1 the one after it), read
// at the far end of a probe over the characters between; 0 where there is none. A character of
// two units (a line break, a surrogate pair) reads as one of them, which is never a letter.
char32_t CharacterBeside(const TextRange& caret, int offset) {
    TextRange probe = caret;
    const int moved = offset < 0 ? -probe.moveStart(Unit::Character, offset)
                                 : probe.moveEnd(Unit::Character, offset);
    if (moved != (offset < 0 ? -offset : offset)) {
        return 0;
    }
    const std::u16string text = probe.text();
    if (text.empty()) {
        return 0;
    }
    return offset < 0 ? text.front() : text.back();
}

} // namespace

bool HtmlRemarkEngine::GetAllText(CString& text) {
    text.Empty();
    std::shared_ptr<Document> document = host_.GetDocument();
    if (document == nullptr) {
        if (services_.log != nullptr) {
            services_.log->Format("%s GetAllText exception!", variant_.logName);
        }
        return false;
    }
    text = platform::html::PageText(*document);
    return true;
}

bool HtmlRemarkEngine::IsWordCharacterOf(char32_t before, char32_t character,
                                         char32_t after) const {
    const CDictOptions& options = services_.manager->Options();
    const bool apostrophe = options.DictCheckSingleQuote != 0;
    return platform::IsWordLetter(character) ||
           IsWordCharacter(character, options.DictCheckHyphen != 0, apostrophe) ||
           (apostrophe && platform::IsApostropheOfWord(before, character, after));
}

CString HtmlRemarkEngine::GetCurrentWord(bool selectWord) {
    std::shared_ptr<Document> document = host_.GetDocument();
    if (document == nullptr) {
        return {};
    }
    std::optional<TextRange> found = document->createSelectionRange();
    if (!found) {
        return {};
    }
    TextRange& range = *found;
    bool moveFailed = false; // the most recent move of the range moved nothing
    auto track = [&moveFailed](int moved) { moveFailed = moved == 0; };
    // A word never starts or ends with the typographic apostrophe, so its first and last
    // characters are tested alone.
    auto first = [this](const std::u16string& text) {
        return !text.empty() && IsWordCharacterOf(0, text.front(), 0);
    };
    auto last = [this](const std::u16string& text) {
        return !text.empty() && IsWordCharacterOf(0, text.back(), 0);
    };

    if (range.text().empty()) {
        // A caret: widen it over the word around it. The typographic apostrophe beside the caret
        // is the word's when letters stand on either side of it.
        const char32_t before2 = CharacterBeside(range, -2);
        const char32_t before = CharacterBeside(range, -1);
        const char32_t after = CharacterBeside(range, 1);
        const char32_t after2 = CharacterBeside(range, 2);
        if (IsWordCharacterOf(before2, before, after)) {
            track(range.moveStart(Unit::Word, -1));
        }
        if (IsWordCharacterOf(before, after, after2)) {
            track(range.moveEnd(Unit::Word, 1));
            const size_t limit = range.text().size();
            for (size_t i = 0; i < limit; ++i) {
                if (moveFailed || last(range.text())) {
                    break;
                }
                track(range.moveEnd(Unit::Character, -1));
            }
        }
    }
    if (selectWord) {
        size_t limit = range.text().size();
        for (size_t i = 0; i < limit; ++i) {
            if (moveFailed || last(range.text())) {
                break;
            }
            track(range.moveEnd(Unit::Character, -1));
        }
        limit = range.text().size();
        for (size_t i = 0; i < limit; ++i) {
            if (moveFailed || first(range.text())) {
                break;
            }
            track(range.moveStart(Unit::Character, 1));
        }
        range.select();
        host_.Flush();
    }
    // As the word analysis reads it: "don\u2019t" is looked up as "don't".
    CString word = range.textCp936();
    PlainApostrophesBetweenLetters(word);
    return word;
}

void HtmlRemarkEngine::RemarkCurrentWord(const CString& word, const CString& dictWord,
                                         const CString& explanation, const CString& group,
                                         const CString& phonetic, const CRemarkSetting& style) {
    CWordEntry entry;
    entry.m_strWord = word;
    entry.m_strExplanation = explanation;
    entry.m_strMatchedWord = dictWord;
    entry.m_strPhonetic = phonetic;
    std::vector<CWordEntry*> entries{&entry};
    std::shared_ptr<Document> document = host_.GetDocument();
    if (document == nullptr) {
        return;
    }
    std::optional<TextRange> range = document->createSelectionRange();
    if (!range) {
        return;
    }
    int spacing = 4;
    BuildListRemarkMarkup(*range, entries, group, style, spacing, {}, false);
    host_.Flush();
}

CurrentWordRemark HtmlRemarkEngine::LookUpCurrentWord(const CString& word) {
    CDictManager& manager = *services_.manager;
    CWordEntryEx entry;
    entry.m_strWord = word;
    CurrentWordRemark remark;
    remark.found = manager.LookUpWord(entry, manager.Options().DictIntelligentize != 0, nullptr, 0,
                                      1, kRenderPlainTextMain);
    remark.dialogWord = word;
    if (remark.found) {
        if (!entry.m_strMatchedWord.IsEmpty() && entry.m_strMatchedWord != word) {
            remark.dialogWord += "(" + entry.m_strMatchedWord + ")";
        }
        remark.matchedWord = entry.m_strMatchedWord;
        remark.explanation = entry.m_strExplanation;
        remark.phonetic = entry.m_strPhonetic;
        remark.groupName = entry.m_strGroupName;
    }
    return remark;
}

bool HtmlRemarkEngine::DeleteRemarksPresetsSelection() {
    CString word = GetCurrentWord(false);
    return word.Find('[') >= 0 && word.Find(']') >= 0;
}

bool HtmlRemarkEngine::DeleteRemarks(const remark::DeleteRemarksChoice& choice,
                                     RemarkNavigationChoice& navigation,
                                     RemarkRunMonitor& monitor) {
    bool selection = !choice.currentDocument;
    if (choice.deleteAll) {
        m_bRemarkScopeActive = 1;
        PrepareRemarkScope(selection);
        RemoveInScope(selection, choice.removeUnderlines, true, monitor);
        m_bRemarkScopeActive = 0;
        return false;
    }
    navigation = {choice.currentDocument, selection, choice.removeUnderlines};
    PrepareRemarkScope(selection);
    m_bRemarkScopeActive = 1;
    if (Prepared(remark_)) {
        remark_.working->setEndPoint(EndPoint::EndToStart, *remark_.working);
    }
    return GoToNextRemark(true, navigation);
}

} // namespace web
