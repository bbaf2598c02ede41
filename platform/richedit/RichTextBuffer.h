#pragma once

#include "platform/base/text/PlainTextCodec.h"
#include "platform/base/text/String.h"
#include "platform/base/text/TextSearch.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/rtf/RtfDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QBasicTimer>
#include <QObject>
#include <QSizeF>
#include <QTextCursor>
#include <QTextFormat>

class QTextBlock;
class QTextDocument;

namespace platform {

// How a paragraph end is written in the whole text and in plain-text files.
enum class LineEnd { CrLf, Lf, Cr };

enum class LoadResult {
    Ok,
    Malformed, // RTF with faults: what could be read was loaded
    TooLong,   // more than RichTextBuffer::kTextLimit characters: nothing was loaded
    Stopped,   // the monitor stopped the load: the buffer is empty
};

// Whoever waits for a long load or layout: told how far it got now and then, and able to stop it
// there.
class LoadMonitor {
public:
    virtual ~LoadMonitor() = default;

    // Whether a report is due; asked often, so cheap.
    virtual bool IsDue() = 0;
    // The part done, 0 to 1. False stops the load.
    virtual bool Report(double fraction) = 0;
};

// Runs work on a worker thread while the monitor is asked on this one every few milliseconds.
// False when the monitor stopped: a stop is answered once the work is done (it cannot be cut
// short).
bool RunBeside(const std::function<void()>& work, LoadMonitor& monitor);

// Whoever waits for a long undo or redo: told how far it got now and then. An undo or redo runs
// to its end: stopped part way, it would leave a text that no undo step holds.
class UndoMonitor {
public:
    virtual ~UndoMonitor() = default;

    // Whether a report is due; asked before each part, so cheap.
    virtual bool IsDue() = 0;
    // The part done, 0 to 1.
    virtual void Report(double fraction) = 0;
};

// A range of positions, start inclusive, end exclusive; start is -1 when there is none.
struct TextRange {
    int start = -1;
    int end = -1;

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The whole text of a buffer at one moment, with the selection measured in it, for reading on
// another thread. Cheap to copy.
// Text to insert, in the format it is given.
struct FormattedText {
    std::u16string text;
    CharFormat format;
};

// Text in one font face written otherwise when the text leaves the buffer as plain text (the
// phonetic font's codes as the symbols they stand for).
struct FaceTextRewrite {
    std::u16string face;
    std::function<std::u16string(std::u16string_view)> rewrite;
};

struct TextSnapshot {
    std::shared_ptr<const CString> text; // as RichTextBuffer::wholeText()
    int selectionStart = 0;              // byte offsets in text
    int selectionEnd = 0;
};

// The rich text of a text document over a QTextDocument, with the operations the document's
// views perform on it: reading by character position, loading and saving plain text and RTF,
// formats, selection, replacement with the rich edit control's format rule, find and undo.
//
// Positions count UTF-16 units: one per character (two for a character beyond U+FFFF), one per
// paragraph end, one per embedded object; the length leaves out the end of the last paragraph.
// Readings give a paragraph end as CR character by character, and as its line end (that of the
// loaded plain-text file, else CR LF) in the whole text and every text range; a line break inside
// a paragraph reads as VT (U+000B) and an embedded object as U+FFFC ('?' in code page 936). Raw
// bytes of a plain-text file (see PlainTextCodec.h) read as those bytes in code page 936, and a
// Latin letter with marks that the code page lacks as the letter without them (a combining mark
// not at all), so that the words stay whole. Byte offsets are measured on the code page 936 whole
// text.
//
// The QTextDocument belongs to the GUI thread; so does this object. The find and replace dialog
// searches it through TextSearchTarget.
class RichTextBuffer : public QObject, public TextSearchTarget {
    Q_OBJECT

public:
    // The most characters the buffer holds.
    static constexpr int kTextLimit = 0xFFFFFF;

    explicit RichTextBuffer(QObject* parent = nullptr);
    ~RichTextBuffer() override;

    // The document, for the view that shows and edits it.
    QTextDocument* document() const { return document_; }

    int length() const;
    // The positions that text takes once inserted (CR LF is one paragraph end).
    static int PositionsOf(std::u16string_view text);

    // Character by character; 0 outside 0..length-1.
    char16_t characterAt(int position) const;
    CString characterBytesAt(int position) const;
    // The characters of the positions from..to-1 (to -1: the end), one unit per position, as
    // characterAt reads them; one pass over the document.
    std::u16string characters(int from, int to) const;
    // The stretches of from..to (to -1: the end) whose characters carry the named character
    // style, in text order; adjacent stretches are joined.
    std::vector<TextRange> styledRanges(std::u16string_view style, int from, int to) const;

    // Text of the positions from..to-1 (to -1: the end).
    std::u16string textUtf16(int from, int to) const;
    CString text(int from, int to) const;
    std::u16string wholeTextUtf16() const;
    CString wholeText() const;
    // Whether a letter of the text loses its marks in wholeText() ("na\u00EFve" reads "naive").
    bool wholeTextLosesMarks() const;
    // Byte length of the code page 936 text before the position.
    int byteOffset(int position) const;
    TextSnapshot snapshot() const;

    // Loads replace the whole content, leave the caret at 0 and clear the undo history. Over a
    // shown document the text is laid out from the event loop in slices (see endDeferredLayout).
    // With a monitor, a plain text is decoded on a worker and inserted in slices of some tens of
    // thousands of characters, the monitor asked between them; the document takes the text as
    // one change at the end, as from a load in one piece. A stop leaves the buffer empty.
    LoadResult loadPlainText(std::string_view bytes, TextEncoding encoding = TextEncoding::Cp936,
                             LoadMonitor* monitor = nullptr);
    // With a rewrite, a Unicode save writes the runs in its face as the rewrite gives them (a code
    // page 936 save writes them as they are).
    std::string savePlainText(TextEncoding encoding = TextEncoding::Cp936,
                              const FaceTextRewrite* rewrite = nullptr) const;
    // The text that savePlainText encodes, read paragraph by paragraph, the monitor (if any) asked
    // between them: nothing when it stopped the reading.
    std::optional<std::u16string> savedText(TextEncoding encoding, const FaceTextRewrite* rewrite,
                                            LoadMonitor* monitor) const;
    // A text that does not start with "{\rtf" is loaded as code page 936 plain text.
    LoadResult loadRtf(std::string_view bytes);
    std::string saveRtf() const;

    // The format of plain-text loads and of text typed into an empty buffer; changing it changes
    // no text.
    CharFormat defaultFormat() const { return defaultFormat_; }
    void setDefaultFormat(const CharFormat& format, std::uint32_t mask);
    // Changes the masked attributes of every selected character, or of the insertion format when
    // nothing is selected (until the caret moves or the text changes).
    void setFormat(const CharFormat& format, std::uint32_t mask);
    // The format of the first selected character, with the mask bit of every attribute that
    // varies across the selection cleared; without a selection, the insertion format.
    CharFormat getFormat(std::uint32_t* mask = nullptr) const;
    // As setFormat and getFormat for the characters from..to (from < to), whatever is selected.
    void setFormatOf(int from, int to, const CharFormat& format, std::uint32_t mask);
    CharFormat formatOf(int from, int to, std::uint32_t* mask = nullptr) const;
    // As setFormatOf for the character at position, unless it has the attributes of keptMask as
    // format gives them already; a character that ends no paragraph is read once.
    void setCharacterFormatUnless(int position, const CharFormat& format, std::uint32_t mask,
                                  std::uint32_t keptMask);
    // Changes the masked attributes (PFM_*) of every paragraph the selection touches.
    void setParagraphFormat(const ParagraphFormat& format, std::uint32_t mask);
    // The format of the paragraph that holds the selection's start.
    ParagraphFormat paragraphFormat() const;

    // The selection as start <= end.
    TextRange selection() const;
    // Selects anchor..position, each clamped to 0..length; a negative value means the end.
    void setSelection(int anchor, int position);
    int caret() const;
    // Byte offsets of the selection's start and end.
    std::pair<int, int> selectionByteRange() const;

    // Replaces the selection and leaves the caret behind the new text. The new text takes the
    // insertion format, else the format of the character before the selection (of the character
    // after it at the start of a paragraph). CR LF, CR and LF become paragraph ends. A
    // replacement that cannot be undone is not recorded and clears the undo history. False, and
    // nothing changed, when the text would grow beyond kTextLimit.
    bool replaceSelection(std::u16string_view text, bool canUndo);
    bool replaceSelection(const CString& text, bool canUndo);
    // The format replaceSelection gives text inserted at position when nothing is selected there:
    // that of the character before it (after it at the start of a paragraph), without its
    // character style.
    CharFormat insertionFormatAt(int position) const;
    // Inserts the texts one behind the other at position, each in its own format, as one change
    // (an undo step of its own outside an undo group; canUndo as for replaceSelection). The
    // selection keeps to its characters; an end of it at position moves behind the new text.
    // Returns the positions inserted: 0, and nothing changed, when the text would grow beyond
    // kTextLimit.
    int insertFormatted(int position, const std::vector<FormattedText>& texts, bool canUndo);

    // Finds text in the positions between from and to (to -1: the end): the first match when
    // from <= to, the last when from > to; no wrapping. A whole word begins and ends where the
    // character class changes: ASCII letters and digits (and other letters), punctuation and
    // blanks, CJK characters. A paragraph end in text matches a paragraph end.
    TextRange find(std::u16string_view text, bool matchCase, bool wholeWord, int from,
                   int to) const;
    TextRange find(const CString& text, bool matchCase, bool wholeWord, int from, int to) const;

    // TextSearchTarget: find with wrap around the ends, replace the matched selection, replace all.
    // Replace All finds every match in the text as it stands (matches do not overlap), then
    // replaces them front to back as one undo step, each in the format replaceSelection would give
    // it, and leaves the caret behind the last replacement. With a monitor it reports whenever the
    // monitor is due, and from its first report, or once its changes span kLargeStepSpan
    // positions, it defers the layout to its end (then laid out in slices, as after
    // endDeferredLayout); the changes between two reports are a part of the step (see undoIsLarge).
    // The last matches, whose replacements would take the text beyond kTextLimit, are left as they
    // are, the monitor told how many (ReplaceMonitor::LeftOut) before the first replacement.
    bool FindNext(std::u16string_view text, const SearchOptions& options) override;
    bool ReplaceSelection(std::u16string_view text, std::u16string_view replacement,
                          const SearchOptions& options) override;
    int ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                   const SearchOptions& options, ReplaceMonitor* monitor) override;

    bool canUndo() const;
    bool canRedo() const;
    // Whether the next undo (redo) is of a large step: one made in parts (an undo group that
    // paused: an annotation run, Replace All under its wait dialog), or one whose change spans
    // kLargeStepSpan positions or more (Replace All that ended before its first pause). Such a
    // step is undone (redone) part by part with the layout deferred, the monitor told how far it
    // got before each part, and the selection stays with the characters it had, as during the
    // run; any other step as one change, the caret where it ends.
    bool undoIsLarge() const;
    bool redoIsLarge() const;
    // A change spanning this many positions is laid out for a time that shows (≈0.1 s).
    static constexpr int kLargeStepSpan = 131072;
    bool undo(UndoMonitor* monitor = nullptr);
    bool redo(UndoMonitor* monitor = nullptr);
    // Undo steps kept; 0 keeps all (see docs/rich-text.md for what the limit does).
    void setUndoLimit(int limit);
    // Joins the changes made until the matching endUndoGroup into one undo step; groups nest.
    // Readings inside a group see every change at once.
    void beginUndoGroup();
    void endUndoGroup();
    // Inside an undo group: closes it for a moment, so that the document's layout catches up
    // with the changes made so far (once, however many they were), runs pause (which may run the
    // event loop), and goes on with the same undo step, in a part of its own.
    void pauseUndoGroup(const std::function<void()>& pause);
    // Until the matching endDeferredLayout (they nest), a shown document that is laid out to its
    // end is not laid out: changes cost no layout, and a view that shows the document shows no
    // text meanwhile. The end lays the whole text out once, from its start, in slices from the
    // event loop that each end once kLayoutSlice has passed (or at once for a view that asks for
    // a position in it), so the window answers between them; a load of a shown document lays its
    // text out in the same slices. A layout still under way after a load is deferred as well. No
    // slice runs while an undo group is open (not paused): the layout goes on once it ends.
    void beginDeferredLayout();
    void endDeferredLayout();
    // Whether a layout that a load or endDeferredLayout started is still under way.
    bool isLayingOut() const { return layoutPacer_.isActive() || layoutWaitsForGroup_; }
    static constexpr int kLayoutSlice = 20; // milliseconds
    // Whether a view may ask for the paragraph that holds position (-1: the last one) without
    // making the document lay the text out up to there at once: it is laid out, or the layout is
    // deferred.
    bool isLaidOutTo(int position) const;
    // Lays the text out now up to the paragraph that holds position (-1: to its end), in the
    // steps of the paced layout, and reports to the monitor whenever it is due (the part of the
    // way done); false when the monitor stopped it. What is laid out stays, and the paced layout
    // goes on from there. Does nothing inside an undo group.
    bool layOutTo(int position, LoadMonitor& monitor);
    // As isLaidOutTo and layOutTo for the text down to a height in the document's layout (where
    // a view's vertical scroll offset measures from): a view may paint down to there without
    // making the document lay the text out up to there at once.
    bool isLaidOutToHeight(qreal height) const;
    bool layOutToHeight(qreal height, LoadMonitor& monitor);

signals:
    // Every change of the text or of its formats.
    void changed();
    // A load starts replacing the whole content; until loaded, a view's own cursors on the
    // document move with the insertions (to its end).
    void loadStarted();
    // A load replaced the whole content; sent before selectionChanged.
    void loaded();
    void selectionChanged();
    // The outermost deferral of the layout of a shown document began: for a view that holds the
    // deferral beyond the end of the run that began it.
    void layoutDeferralStarted();

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TextCache;

    void onContentsChange();
    void onUndoCommandAdded();
    // Counts a change's span to the undo step it belongs to.
    void onChangeSpan(int removed, int added);
    const TextCache& textCache() const;
    // The text with one unit per position, as find reads it.
    const std::u16string& positionText() const;
    // The same, the monitor asked between stretches of paragraphs while it is read; null when
    // the monitor stopped the reading.
    const std::u16string* positionText(ReplaceMonitor* monitor) const;
    // As characters(), the monitor (if any) asked between stretches of paragraphs; nothing when
    // it stopped the reading.
    std::optional<std::u16string> readCharacters(int from, int to, ReplaceMonitor* monitor) const;
    LineEnd lineEndAfter(const QTextBlock& block) const;
    // A load empties the document with undo off and ends with the caret at 0 and no history.
    void beginLoad(QTextCursor& edit);
    void endLoad(QTextCursor& edit);
    CharFormat formatAtInsertionPoint(int position) const;
    // Whether a cursor placed at position has Qt lay out nothing: the text is laid out there, the
    // layout is deferred, or an undo group is open (no layout until it ends or pauses).
    bool cursorLaysNothingOut(int position) const;
    // The format of the character or paragraph end at position, read from its paragraph's
    // fragments (no cursor).
    QTextCharFormat formatOfUnit(int position) const;
    // Whether from..to is one character that ends no paragraph, and its format read with at (or
    // from its paragraph's fragments where at would lay the text out).
    bool isOneCharacter(int from, int to) const;
    QTextCharFormat formatOfCharacter(QTextCursor& at, int position) const;
    // The document's format for format, converted once and kept for the next insertions.
    const QTextCharFormat& preparedFormat(const CharFormat& format);
    // Our format for a format of the document, converted once and kept for the next readings.
    const CharFormat& convertedFormat(const QTextCharFormat& format) const;
    void clearUndoHistory();
    // One of Qt's smallest steps of the layout where it stands; false when none was laid out
    // (the text is laid out, the layout is deferred, or Qt's layout leaves a block out).
    bool layOutStep();
    // Undoes (redoes) the parts of one step, the layout deferred and the selection kept.
    void undoInParts(int parts, bool redo, UndoMonitor* monitor);
    // Undoes (redoes) one step: a large one in parts.
    void undoStep(bool redo, UndoMonitor* monitor);
    // The bottom of the text laid out so far, in the document's layout.
    qreal laidOutHeight() const;
    // Lays the text out in the steps of layOutTo until reached tells it is far enough, Qt's
    // stretches ending at position end at the furthest, and reports done (the part of the way
    // done) to the monitor.
    bool layOutUntil(const std::function<bool()>& reached, int end,
                     const std::function<double()>& done, LoadMonitor& monitor);
    // One slice of the paced layout; stops the pacer at the text's end.
    void layOutSlice();
    // Starts the slices again that waited for the open undo groups, once none is open.
    void resumeWaitingLayout();

    QTextDocument* document_;
    QTextCursor cursor_; // the selection; follows edits made by others
    CharFormat defaultFormat_;
    std::optional<CharFormat> insertionFormat_;
    LineEnd defaultLineEnd_ = LineEnd::CrLf;
    int undoLimit_ = 0;
    int undoDepth_ = 0; // undo steps within the limit, counted when the limit is set
    // Each undo step that Qt's history holds, oldest first: its parts (Qt's own steps, one for
    // each stretch between the pauses of a group) and the most positions one of its changes
    // spanned. The steps before stepsDone_ can be undone.
    struct UndoStep {
        int parts = 1;
        int span = 0;
    };
    std::vector<UndoStep> steps_;
    size_t stepsDone_ = 0;
    bool replayingHistory_ = false; // an undo or redo changes the text
    bool groupRecorded_ = false;    // the outermost open undo group has a step of its own
    mutable std::unique_ptr<TextCache> textCache_;
    QTextCursor insertion_; // inserts text at a position without moving the selection
    std::vector<std::pair<CharFormat, QTextCharFormat>> preparedFormats_;
    mutable std::vector<std::pair<QTextCharFormat, CharFormat>> convertedFormats_;
    int layoutDeferrals_ = 0;
    bool layoutDeferred_ = false;      // the outermost deferral stopped the layout
    QSizeF deferredPageSize_;          // the page size the layout had before it was deferred
    QBasicTimer layoutPacer_;          // a slice of the layout at each pass of the event loop
    bool nudgingLayout_ = false;       // a range marked changed only to pace the layout
    int openUndoGroups_ = 0;           // undo groups begun and not ended nor paused
    bool layoutWaitsForGroup_ = false; // the paced layout goes on when the open groups end
};

} // namespace platform
