// The text ranges of a web view's engine: remark navigation and removal, the ranges of reading
// aloud and analysis, and the word under the caret.
#include "analysis/core/WordText.h"
#include "engine/support/AppLog.h"
#include "engine/words/WordEntry.h"
#include "platform/html/PageLoader.h"
#include "remark/core/RemarkBrackets.h"
#include "web/core/HtmlRemarkEngine.h"

#include <algorithm>

using platform::html::Document;
using platform::html::EndPoint;
using platform::html::TextRange;
using platform::html::Unit;

namespace web {
namespace {

// Characters of the page text in its UTF-16 form: a line break ("\r\n") and a surrogate pair are
// one character each.
std::vector<char16_t> Characters(const std::u16string& text) {
    std::vector<char16_t> characters;
    characters.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        characters.push_back(c);
        if ((c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ||
            (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())) {
            ++i;
        }
    }
    return characters;
}

// The remarks of a text of characters; with all false only the first.
std::vector<remark::RemarkPair> MatchRemarks(const std::vector<char16_t>& text, bool all) {
    return remark::MatchRemarks(
        0, static_cast<int>(text.size()) - 1, [&](int p) { return text[static_cast<size_t>(p)]; },
        all);
}

} // namespace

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

std::vector<char16_t> HtmlRemarkEngine::TextToBodyEnd(const TextRange& from) {
    std::optional<TextRange> body = host_.GetDocument()->createBodyRange();
    if (!body) {
        return {};
    }
    TextRange rest = from;
    rest.setEndPoint(EndPoint::EndToEnd, *body);
    return Characters(rest.text());
}

bool HtmlRemarkEngine::PlaceOnRemark(TextRange& range, const remark::RemarkPair& pair) {
    // From the "[" as a search finds it, so that a remark inside one element lies inside it.
    range.setEndPoint(EndPoint::EndToStart, range);
    range.moveStart(Unit::Character, pair.open);
    if (!range.findText(u"[")) {
        return false;
    }
    range.moveEnd(Unit::Character, pair.close - pair.open);
    return true;
}

bool HtmlRemarkEngine::FindNextRemark(bool restrict) {
    if (!Prepared(remark_)) {
        return false;
    }
    TextRange& range = *remark_.working;
    std::vector<remark::RemarkPair> found = MatchRemarks(TextToBodyEnd(range), false);
    if (found.empty() || !PlaceOnRemark(range, found.front())) {
        return false;
    }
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
    CString html = remark_.working->htmlTextCp936();
    if (html.GetLength() >= 2 && html.GetAt(0) == '[' && html.GetAt(html.GetLength() - 1) == ']') {
        remark_.working->pasteHTML(u"");
    }
    return GoToNextRemark(false, choice);
}

void HtmlRemarkEngine::DeleteAllRemarksInScope(bool selection) {
    if (!m_bRemarkScopeActive || !Prepared(remark_)) {
        return;
    }
    TextRange& range = *remark_.working;
    if (!selection) {
        range.setEndPoint(EndPoint::EndToStart, *remark_.bounds);
        range.setEndPoint(EndPoint::StartToStart, *remark_.bounds);
    }
    // Every remark from the range on, read in one pass; with the selection, up to the first that
    // does not lie in the scope, on which the range then stays (it follows the deletions).
    std::vector<remark::RemarkPair> remarks = MatchRemarks(TextToBodyEnd(range), true);
    TextRange anchor = range;
    size_t kept = remarks.size();
    std::optional<TextRange> beyond;
    if (selection) {
        for (size_t i = 0; i < remarks.size() && !beyond; ++i) {
            TextRange probe = anchor;
            if (!PlaceOnRemark(probe, remarks[i]) || !remark_.bounds->inRange(probe)) {
                kept = i;
                beyond = probe;
            }
        }
    }
    // From the last to the first, so that the text before each remark stays as it was read.
    std::optional<TextRange> last;
    for (size_t i = kept; i-- > 0;) {
        TextRange target = anchor;
        if (PlaceOnRemark(target, remarks[i])) {
            target.pasteHTML(u"");
            if (!last) {
                last = target;
            }
        }
    }
    if (beyond) {
        range = *beyond;
    } else if (last) {
        range = *last;
    }
    host_.Flush();
}

void HtmlRemarkEngine::DeleteAllFromNavigation(const RemarkNavigationChoice& choice) {
    if (choice.wholeDocument) {
        DeleteAllRemarksInScope(false);
    } else if (choice.selection) {
        DeleteAllRemarksInScope(true);
    }
    if (choice.removeUnderlines) {
        RemoveUnderlines();
    }
}

void HtmlRemarkEngine::RemoveUnderlines() {
    if (!Prepared(remark_)) {
        return;
    }
    remark_.bounds->removeUnderlines();
    host_.Flush();
}

// --- The word under the caret ---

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

bool HtmlRemarkEngine::IsWordByte(char c) const {
    const CDictOptions& options = services_.manager->m_options;
    return IsWordCharacter(static_cast<unsigned char>(c), options.DictCheckHyphen != 0,
                           options.DictCheckSingleQuote != 0);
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
    auto first = [this](const CString& text) { return !text.IsEmpty() && IsWordByte(text[0]); };
    auto last = [this](const CString& text) {
        return !text.IsEmpty() && IsWordByte(text[text.GetLength() - 1]);
    };

    CString text = range.textCp936();
    if (text.IsEmpty()) {
        // A caret: widen it over the word around it.
        int moved = range.moveStart(Unit::Character, -1);
        track(moved);
        text = range.textCp936();
        if (moved != 0) {
            track(range.moveStart(Unit::Character, 1));
            if (first(text)) {
                track(range.moveStart(Unit::Word, -1));
            }
        }
        moved = range.moveEnd(Unit::Character, 1);
        track(moved);
        text = range.textCp936();
        if (moved != 0) {
            track(range.moveEnd(Unit::Character, -1));
            if (last(text)) {
                track(range.moveEnd(Unit::Word, 1));
                for (int i = 0; i < text.GetLength(); ++i) {
                    CString now = range.textCp936();
                    if (moveFailed || last(now)) {
                        break;
                    }
                    track(range.moveEnd(Unit::Character, -1));
                }
            }
        }
    }
    if (selectWord) {
        int limit = range.textCp936().GetLength();
        for (int i = 0; i < limit; ++i) {
            CString now = range.textCp936();
            if (moveFailed || last(now)) {
                break;
            }
            track(range.moveEnd(Unit::Character, -1));
        }
        limit = range.textCp936().GetLength();
        for (int i = 0; i < limit; ++i) {
            CString now = range.textCp936();
            if (moveFailed || first(now)) {
                break;
            }
            track(range.moveStart(Unit::Character, 1));
        }
        range.select();
        host_.Flush();
    }
    return range.textCp936();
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
    remark.found = manager.LookUpWord(entry, manager.m_options.DictIntelligentize != 0, nullptr, 0,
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

bool HtmlRemarkEngine::DeleteRemarks(const DeleteRemarksChoice& choice,
                                     RemarkNavigationChoice& navigation) {
    bool selection = !choice.currentDocument;
    if (choice.deleteAll) {
        m_bRemarkScopeActive = 1;
        PrepareRemarkScope(selection);
        DeleteAllRemarksInScope(selection);
        if (choice.removeUnderlines) {
            RemoveUnderlines();
        }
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
