#pragma once

#include "engine/config/RemarkSetting.h"
#include "engine/manager/DictManager.h"
#include "platform/base/text/String.h"
#include "platform/html/TextRange.h"
#include "remark/core/DeleteRemarksChoice.h"
#include "remark/core/RemarkRunMonitor.h"
#include "remark/core/SortedStringArray.h"
#include "web/core/HtmlPageHost.h"
#include "web/core/PageRemarks.h"

#include <optional>
#include <vector>

class CAppLog;
class CWordEntry;

namespace web {

// What one binding of the engine is handed by its program.
struct HtmlRemarkServices {
    CDictManager* manager = nullptr;
    const CRemarkSettingArray* remarkSettings = nullptr; // the styles, found by group name
    const CDictGroupPtrArray* remarkGroups = nullptr;    // the active annotating groups
    CAppLog* log = nullptr;
};

// Where the bindings of the engine differ: the browse view, the edit view, the browser plug-in.
struct HtmlRemarkVariant {
    bool sizeAsStyle = true;      // font sizes as styles in points, else as HTML sizes
    bool fullWidthIsBlank = true; // the word test of the walk reads "　" as a blank
    bool logStart = true;         // a run begins with a log line
    // The log's name of the view, and the numbers of the call sites in its log lines.
    const char* logName = "HtmlView";
    int remarkSourceSite = 1574;
    int batchSite = 1191;
};

HtmlRemarkVariant BrowseViewVariant();
HtmlRemarkVariant EditViewVariant();
// The browser plug-in's walk: sizes as styles, "　" no blank to the word test, no start line.
HtmlRemarkVariant PlugInVariant();

// The choices of the remark navigation toolbox.
struct RemarkNavigationChoice {
    bool wholeDocument = true;
    bool selection = false;
    bool removeUnderlines = true;
};

// The look-up behind the current-word command: the hit and the word its dialog shows.
struct CurrentWordRemark {
    bool found = false;
    CString dialogWord; // the word, with "(matched word)" when the dictionary's form differs
    CString matchedWord;
    CString explanation;
    CString phonetic;
    CString groupName;
};

// The annotation engine of one web view: the page walk and its markup, the text ranges of remark
// navigation, reading aloud and analysis, and the word under the caret. It works on the host's
// document, taken afresh for every operation, and flushes the host after every operation and at
// every pump. Ranges prepared on an earlier document count as never prepared. GUI thread only.
class HtmlRemarkEngine {
public:
    HtmlRemarkEngine(HtmlPageHost& host, HtmlRemarkServices services, HtmlRemarkVariant variant);

    // --- The walks ---
    // Annotates the page (or the selection) word by word with the active annotating groups.
    void RemarkSource(bool selectionOnly, RemarkRunMonitor& monitor);
    // Annotates the words of the page that one of the entries holds, in one style, and sets the
    // entries' annotated marks.
    void BatchRemarkWords(std::vector<CWordEntry*>& entries, const CString& groupText,
                          const CRemarkSetting& style, RemarkRunMonitor& monitor);

    // --- The markup ---
    bool BuildRemarkMarkup(platform::html::TextRange& range, const CString& word, int& spacing,
                           bool phrase);
    void BuildListRemarkMarkup(platform::html::TextRange& range, std::vector<CWordEntry*>& entries,
                               const CString& groupText, const CRemarkSetting& style, int& spacing,
                               const CString& word, bool phrase);
    void UnderlineFirstLetter(platform::html::TextRange& range);
    // The phrase that starts at the probe's word, and its word count; the probe moves on.
    bool MatchPhraseAtRange(platform::html::TextRange& probe, CString& phrase, int& count);

    // --- Text ranges ---
    void PrepareRemarkScope(bool selection);
    void PrepareReadRange(int mode);
    void PrepareAnalysisRange(bool selection);
    void FindInSource(const CString& word);
    void FindNextInSource(const CString& word);
    bool GetSelectionOffsets(int& start, int& end);
    // Leaves the remark range on the next remark from its start: the annotation's markup, whole.
    bool FindNextRemark(bool restrict);
    // Selects the next remark; false when none is left (underlines then removed when asked): the
    // toolbox then hides.
    bool GoToNextRemark(bool fromHere, const RemarkNavigationChoice& choice);
    bool DeleteCurrentRemark(const RemarkNavigationChoice& choice);
    // Deleting all (here, in DeleteAllFromNavigation and in DeleteRemarks) runs under the
    // monitor: progress after each remark and underline, the user's stop (what was deleted stays
    // deleted), the page brought up to date at each pump; the monitor is finished when everything
    // went.
    void DeleteAllRemarksInScope(bool selection, RemarkRunMonitor& monitor);
    // "删除全部(&A)" of the toolbox, which then hides.
    void DeleteAllFromNavigation(const RemarkNavigationChoice& choice, RemarkRunMonitor& monitor);
    // Removes the annotation's underlines in the remark scope (the author's stay); with a remark,
    // only the phrase underline that it follows.
    void RemoveUnderlines(const platform::html::Node* remark = nullptr);

    // True when the page is a frameset page: a page-wide run finds no body to walk.
    bool IsFramesetPage();

    // --- The word under the caret ---
    // The body text and the text of every readable frame, each followed by "\r\n".
    bool GetAllText(CString& text);
    CString GetCurrentWord(bool selectWord);
    void RemarkCurrentWord(const CString& word, const CString& dictWord, const CString& explanation,
                           const CString& group, const CString& phonetic,
                           const CRemarkSetting& style);
    // The look-up of the current-word command, with the options of single words.
    CurrentWordRemark LookUpCurrentWord(const CString& word);
    // Whether the deletion dialog opens on the selected text: the current word holds "[" and "]".
    bool DeleteRemarksPresetsSelection();
    // Runs the deletion dialog's choice; deleting all reports to the monitor. Navigation: true
    // when the toolbox is to show.
    bool DeleteRemarks(const remark::DeleteRemarksChoice& choice,
                       RemarkNavigationChoice& navigation, RemarkRunMonitor& monitor);

    CSortedStringArray m_remarkedWords;     // annotated in the current run
    unsigned char m_bRemarkScopeActive = 0; // the remark pair is prepared for a removal
    const HtmlRemarkVariant& variant() const { return variant_; }

private:
    struct RangePair {
        std::optional<platform::html::TextRange> bounds;
        std::optional<platform::html::TextRange> working;
    };
    struct FoundRemark {
        PageRemark remark;
        platform::html::TextRange range;
    };
    class RemovalSteps;
    struct ListWalk {
        std::vector<CWordEntry*>* entries;
        const CString* groupText;
        const CRemarkSetting* style;
    };

    void Walk(bool selectionOnly, const ListWalk* list, RemarkRunMonitor& monitor);
    // Whether a dictionary of the remark groups (or, from a word list, the list) explains the
    // phrase; one that none explains is annotated word by word.
    bool IsExplainedPhrase(const CString& phrase, const ListWalk* list);
    // True when the walk leaves the word alone: it lies in code or a remark, or in an address.
    bool IsPassedOver(const platform::html::TextRange& word) const;
    // Reports a word to the wait dialog and, when the dialog says a pump is due, lets the page and
    // the windows catch up.
    void ReportProgress(RemarkRunMonitor& monitor, long long walked, int total);
    void Annotate(platform::html::TextRange& range, const ListWalk* list, const CString& word,
                  int& spacing, bool phrase);
    void PasteAnnotation(platform::html::TextRange& range, const CRemarkSetting& style,
                         const CString& remarkText, const CString& phonetic, bool phrase);
    // Makes both ranges of the pair from the selection or the body; false, the pair unchanged,
    // when that cannot be had.
    bool Prepare(RangePair& pair, bool fromSelection, bool boundsFromSelection);
    // True when the pair's ranges exist and belong to the host's current document.
    bool Prepared(const RangePair& pair);
    // The annotation's underlines in the remark scope; with a remark, only the one it follows.
    std::vector<const platform::html::Element*>
    ChooseUnderlines(platform::html::Document& document, const platform::html::Node* remark);
    // The remarks from the remark range on; with the selection, up to the first beyond the scope.
    std::vector<PageRemark> ChooseRemarks(platform::html::Document& document, bool selection,
                                          std::optional<platform::html::TextRange>& beyond);
    size_t CountRemovalSteps(bool selection, bool underlines, bool remarks);
    // The removal of the underlines, then of the remarks (with the scope active), in the remark
    // scope under the monitor.
    void RemoveInScope(bool selection, bool underlines, bool remarks, RemarkRunMonitor& monitor);
    // Each false when the user stopped or the page went.
    bool UnwrapUnderlines(RemovalSteps& steps);
    bool DeleteRemarksFromRange(bool selection, RemovalSteps& steps);
    // The first remark that lies from the range's start on, and a range over its elements.
    std::optional<FoundRemark> NextRemark(const platform::html::TextRange& from);
    // Whether character, between before and after, is one of a word's as the options cut words.
    bool IsWordCharacterOf(char32_t before, char32_t character, char32_t after) const;

    HtmlPageHost& host_;
    HtmlRemarkServices services_;
    HtmlRemarkVariant variant_;
    RangePair remark_;
    RangePair read_;
    RangePair analysis_;
};

} // namespace web
