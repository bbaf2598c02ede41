#include "platform/rtf/RtfReader.h"

#include "platform/base/text/Locale.h"
#include "platform/rtf/CodePageConverter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform {

namespace {

// RTF limits control word names to 32 letters; longer names are read as unknown words.
constexpr size_t kMaxControlWordLength = 32;
// Numeric parameters saturate at the range of a 32-bit integer.
constexpr long long kMaxParameter = INT32_MAX;
// The largest indent or spacing that word processors accept: 22 inches in twips.
constexpr int kMaxTwips = 22 * 1440;
// Font sizes in half points (\fs): 12 points unless told, at most 1638 points.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276;
// Twips per half point (\fs counts half points; heights are kept in twips).
constexpr int kTwipsPerHalfPoint = 10;
// \ucN: how many fallback characters follow \uN; one unless told.
constexpr int kDefaultUnicodeSkip = 1;
constexpr int kMaxUnicodeSkip = 255;
// Code page of "\ansi" and of documents that name none.
constexpr int kAnsiCodePage = 1252;

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr char16_t kLineSeparator = 0x2028;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Destinations whose text is not part of the document: metadata, tables of lists,
// headers and footers, the old form of list numbers (lists keep the text of \listtext), field
// instructions, alternatives to pictures kept elsewhere.
constexpr std::string_view kSkippedDestinations[] = {
    "aftncn",       "aftnsep",    "aftnsepc",
    "annotation",   "atnauthor",  "atnid",
    "bkmkend",      "bkmkstart",  "falt",
    "fldinst",      "filetbl",    "footer",
    "footerf",      "footerl",    "footerr",
    "footnote",     "ftncn",      "ftnsep",
    "ftnsepc",      "generator",  "header",
    "headerf",      "headerl",    "headerr",
    "info",         "listtable",  "listoverridetable",
    "nonesttables", "nonshppict", "panose",
    "pgdsctbl",     "pn",         "pntext",
    "pntxta",       "pntxtb",     "revtbl",
    "rsidtbl",      "tc",         "template",
    "txe",          "xe",         "xmlnstbl",
};

// Destinations kept as embedded objects, verbatim.
constexpr std::string_view kObjectDestinations[] = {"object", "pict", "shp", "shppict"};

bool Contains(std::span<const std::string_view> words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The code page that a document-level word (\ansicpgN, \ansi, \mac, \pc, \pca) declares.
int DocumentCodePage(std::string_view word, int parameter) {
    if (word == "ansicpg" && parameter > 0) {
        return parameter;
    }
    if (word == "mac") {
        return 10000;
    }
    if (word == "pc") {
        return 437;
    }
    if (word == "pca") {
        return 850;
    }
    return kAnsiCodePage;
}

enum class Destination { Body, FontTable, ColorTable, StyleSheet };

// What a group carries: its destination and the character and paragraph properties in force.
struct GroupState {
    size_t start = 0; // offset of the group's '{' in the input
    // changes_ when the group opened; the group changed the document when changes_ has moved on.
    long long changesAtStart = 0;
    Destination destination = Destination::Body;
    int font = -1; // index into the font table; -1 for none
    int halfPoints = kDefaultHalfPoints;
    int color = -1;     // index into the colour table; -1 for the automatic colour
    int charStyle = -1; // \csN; -1 for none
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    VerticalPosition verticalPosition = VerticalPosition::Normal;
    int unicodeSkip = kDefaultUnicodeSkip;
    ParagraphFormat paragraph;
};

struct FontEntry {
    std::u16string name;
    int charSet = kDefaultCharSet;
};

// One pass over an RTF text: the tokenizer, the stack of group states and the model being filled.
class Reader {
public:
    explicit Reader(std::string_view input) : in_(input) {}

    RtfReadResult read();

private:
    void openGroup(size_t start);
    void closeGroup();
    void readControl();
    void controlWord(std::string_view name, bool hasParameter, int parameter);
    void bodyWord(std::string_view name, bool hasParameter, int parameter);
    void controlSymbol(char symbol);
    void textByte(char byte);
    void escapedByte(char byte);

    void skipGroup();
    void captureObject();
    // Offset just past the '}' that closes the group whose content starts at from; npos when the
    // input ends first.
    size_t findGroupEnd(size_t from) const;
    void endCurrentGroup();
    void skipBinary(int length);

    void unicodeCharacter(int value);
    void bodyByte(char byte);
    // Appends text in the current format, after the text bytes still pending.
    void appendText(std::u16string_view text);
    void appendRun(const CharFormat& format, std::u16string_view text);
    void appendObject(std::string_view object);
    void flushText();
    void endParagraph();
    void finish();

    void flushStyleName();
    void finishStyleEntry();
    void startFontEntry(int index);
    void flushFontName();
    void finishFontEntry();

    CharFormat formatOf(const GroupState& state) const;
    int currentCodePage() const;
    void fault(std::string_view problem);
    bool skipping();

    GroupState& top() { return groups_.back(); }

    std::string_view in_;
    size_t pos_ = 0;
    std::vector<GroupState> groups_;
    int overflowDepth_ = 0; // groups opened beyond kMaxRtfGroupDepth and not yet closed
    bool finished_ = false;
    bool pendingStar_ = false;    // "\*" seen: the next control word is an optional destination
    int skipRemaining_ = 0;       // fallback characters of the last \uN still to skip
    bool pendingCellTab_ = false; // a table cell ended; a tab separates it from what follows
    // Text bytes not decoded yet, all in one format and code page: a code page may combine a
    // byte with those before it, so the bytes of one run are decoded together whatever control
    // words and groups stand between them.
    std::string pendingBytes_;
    CharFormat pendingFormat_;
    int pendingCodePage_ = 0;
    // A group or control word came since the last text byte: the format may have changed.
    bool formatMayHaveChanged_ = true;
    // Counts every change to the document and to its tables and code page.
    long long changes_ = 0;

    int codePage_ = kAnsiCodePage; // \ansicpg
    int defaultFont_ = -1;         // \deff
    std::map<int, FontEntry> fonts_;
    std::vector<std::optional<std::uint32_t>> colors_; // nullopt: the automatic entry

    // Font table entry being read.
    bool fontEntryOpen_ = false;
    int fontIndex_ = 0;
    int fontCharSet_ = -1; // -1 while the entry names none
    std::string fontNameBytes_;
    std::u16string fontName_;

    // Character styles of the stylesheet by number, and the entry being read (-1: not one): its
    // name so far and the bytes after it not decoded yet.
    std::map<int, std::u16string> charStyles_;
    int styleEntryIndex_ = -1;
    std::string styleNameBytes_;
    std::u16string styleName_;

    // Colour table entry being read.
    std::array<int, 3> colorComponents_{};
    bool colorHasComponent_ = false;

    CodePageConverter converter_;
    RtfDocument document_;
    std::string problem_;
};

RtfReadResult Reader::read() {
    RtfReadResult result;
    if (!in_.starts_with("{\\rtf")) {
        result.status = RtfReadStatus::NotRtf;
        result.problem = "the text does not start with {\\rtf";
        return result;
    }
    document_.paragraphs.emplace_back();
    while (pos_ < in_.size() && !finished_) {
        const char c = in_[pos_++];
        switch (c) {
        case '{':
            openGroup(pos_ - 1);
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            readControl();
            break;
        default:
            textByte(c);
            break;
        }
    }
    if (!finished_) {
        fault("the document ends inside a group");
        finish();
    }
    result.document = std::move(document_);
    if (!problem_.empty()) {
        result.status = RtfReadStatus::Malformed;
        result.problem = std::move(problem_);
    }
    return result;
}

void Reader::fault(std::string_view problem) {
    if (problem_.empty()) {
        problem_ = problem;
    }
}

bool Reader::skipping() {
    if (skipRemaining_ == 0) {
        return false;
    }
    --skipRemaining_;
    return true;
}

void Reader::openGroup(size_t start) {
    formatMayHaveChanged_ = true;
    pendingStar_ = false;
    skipRemaining_ = 0;
    if (groups_.size() >= static_cast<size_t>(kMaxRtfGroupDepth)) {
        fault("groups are nested deeper than the reader allows");
        ++overflowDepth_;
        return;
    }
    GroupState state = groups_.empty() ? GroupState{} : top();
    state.start = start;
    state.changesAtStart = changes_;
    groups_.push_back(std::move(state));
}

void Reader::closeGroup() {
    formatMayHaveChanged_ = true;
    pendingStar_ = false;
    skipRemaining_ = 0;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (top().destination == Destination::FontTable) {
        finishFontEntry();
    } else if (top().destination == Destination::StyleSheet) {
        finishStyleEntry();
    }
    if (groups_.size() == 1) {
        finish();
        return;
    }
    groups_.pop_back();
}

void Reader::endCurrentGroup() {
    if (overflowDepth_ > 0) {
        --overflowDepth_;
    } else if (groups_.size() > 1) {
        groups_.pop_back();
    }
}

void Reader::readControl() {
    if (pos_ >= in_.size()) {
        return;
    }
    if (!IsLetter(in_[pos_])) {
        controlSymbol(in_[pos_++]);
        return;
    }
    const size_t nameStart = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) {
        ++pos_;
    }
    std::string_view name = in_.substr(nameStart, pos_ - nameStart);
    if (name.size() > kMaxControlWordLength) {
        name = {};
    }
    bool hasParameter = false;
    long long value = 0;
    bool negative = false;
    if (pos_ < in_.size() && (IsDigit(in_[pos_]) || (in_[pos_] == '-' && pos_ + 1 < in_.size() &&
                                                     IsDigit(in_[pos_ + 1])))) {
        hasParameter = true;
        negative = in_[pos_] == '-';
        if (negative) {
            ++pos_;
        }
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            value = std::min(value * 10 + (in_[pos_] - '0'), kMaxParameter);
            ++pos_;
        }
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') {
        ++pos_;
    }
    const int parameter = static_cast<int>(negative ? -value : value);
    controlWord(name, hasParameter, parameter);
}

void Reader::controlWord(std::string_view name, bool hasParameter, int parameter) {
    formatMayHaveChanged_ = true;
    if (skipping()) {
        if (name == "bin") {
            skipBinary(parameter);
        }
        return;
    }
    const bool optional = std::exchange(pendingStar_, false);
    if (top().destination == Destination::StyleSheet && name == "cs") {
        // A character style's entry ("{\*\csN ... name;}"); other entries are paragraph and
        // table styles.
        styleEntryIndex_ = parameter;
        return;
    }
    if (Contains(kObjectDestinations, name)) {
        captureObject();
        return;
    }
    if (optional || Contains(kSkippedDestinations, name)) {
        skipGroup();
        return;
    }
    if (name == "bin") {
        skipBinary(parameter);
        return;
    }
    if (name == "uc") {
        top().unicodeSkip = std::clamp(parameter, 0, kMaxUnicodeSkip);
        return;
    }
    if (name == "u") {
        unicodeCharacter(parameter);
        return;
    }
    if (name == "fonttbl") {
        top().destination = Destination::FontTable;
        return;
    }
    if (name == "colortbl") {
        top().destination = Destination::ColorTable;
        return;
    }
    if (name == "stylesheet") {
        top().destination = Destination::StyleSheet;
        return;
    }
    switch (top().destination) {
    case Destination::FontTable:
        if (name == "f") {
            startFontEntry(parameter);
        } else if (name == "fcharset" && fontEntryOpen_) {
            fontCharSet_ = std::clamp(parameter, 0, 255);
        }
        break;
    case Destination::ColorTable:
        if (name == "red") {
            colorComponents_[0] = std::clamp(parameter, 0, 255);
            colorHasComponent_ = true;
        } else if (name == "green") {
            colorComponents_[1] = std::clamp(parameter, 0, 255);
            colorHasComponent_ = true;
        } else if (name == "blue") {
            colorComponents_[2] = std::clamp(parameter, 0, 255);
            colorHasComponent_ = true;
        }
        break;
    case Destination::StyleSheet:
        break;
    case Destination::Body:
        bodyWord(name, hasParameter, parameter);
        break;
    }
}

void Reader::bodyWord(std::string_view name, bool hasParameter, int parameter) {
    GroupState& state = top();
    // A toggle word without parameter, or with one other than 0, switches the property on.
    const bool on = !hasParameter || parameter != 0;
    const int twips = std::clamp(parameter, -kMaxTwips, kMaxTwips);

    static const std::map<std::string_view, char16_t> kSymbols = {
        {"emdash", 0x2014},    {"endash", 0x2013},       {"bullet", 0x2022},
        {"lquote", 0x2018},    {"rquote", 0x2019},       {"ldblquote", 0x201C},
        {"rdblquote", 0x201D}, {"line", kLineSeparator}, {"tab", u'\t'},
    };
    if (auto symbol = kSymbols.find(name); symbol != kSymbols.end()) {
        appendText(std::u16string_view(&symbol->second, 1));
    } else if (name == "par" || name == "page") {
        endParagraph();
    } else if (name == "cell" || name == "nestcell") {
        // Cells are separated by tabs; the last cell of a row gets none.
        flushText();
        if (pendingCellTab_) {
            pendingCellTab_ = false;
            appendText(u"\t");
        }
        pendingCellTab_ = true;
        ++changes_;
    } else if (name == "row" || name == "nestrow") {
        endParagraph();
    } else if (name == "plain") {
        state.font = defaultFont_;
        state.halfPoints = kDefaultHalfPoints;
        state.color = -1;
        state.bold = state.italic = state.underline = state.strikeOut = false;
        state.verticalPosition = VerticalPosition::Normal;
        state.charStyle = -1;
    } else if (name == "cs") {
        state.charStyle = parameter;
    } else if (name == "pard") {
        state.paragraph = ParagraphFormat{};
    } else if (name == "f") {
        state.font = parameter;
    } else if (name == "fs") {
        state.halfPoints = parameter > 0 ? std::min(parameter, kMaxHalfPoints) : kDefaultHalfPoints;
    } else if (name == "cf") {
        state.color = std::max(parameter, -1);
    } else if (name == "b") {
        state.bold = on;
    } else if (name == "i") {
        state.italic = on;
    } else if (name == "ul" || name == "uld" || name == "uldb" || name == "ulw" ||
               name == "uldash" || name == "uldashd" || name == "uldashdd" || name == "ulth" ||
               name == "ulwave" || name == "ulhair") {
        state.underline = on;
    } else if (name == "ulnone") {
        state.underline = false;
    } else if (name == "strike" || name == "striked") {
        state.strikeOut = on;
    } else if (name == "sub") {
        state.verticalPosition = VerticalPosition::Subscript;
    } else if (name == "super") {
        state.verticalPosition = VerticalPosition::Superscript;
    } else if (name == "nosupersub") {
        state.verticalPosition = VerticalPosition::Normal;
    } else if (name == "up" || name == "dn") {
        // A raised or lowered base line (H\dn2 2O, x\up4 2) reads as super- or subscript.
        state.verticalPosition = !on            ? VerticalPosition::Normal
                                 : name == "up" ? VerticalPosition::Superscript
                                                : VerticalPosition::Subscript;
    } else if (name == "li" || name == "lin") {
        state.paragraph.leftIndent = twips;
    } else if (name == "ri" || name == "rin") {
        state.paragraph.rightIndent = twips;
    } else if (name == "fi") {
        state.paragraph.firstLineIndent = twips;
    } else if (name == "sb") {
        state.paragraph.spaceBefore = std::max(twips, 0);
    } else if (name == "sa") {
        state.paragraph.spaceAfter = std::max(twips, 0);
    } else if (name == "ql") {
        state.paragraph.alignment = Alignment::Left;
    } else if (name == "qc") {
        state.paragraph.alignment = Alignment::Center;
    } else if (name == "qr") {
        state.paragraph.alignment = Alignment::Right;
    } else if (name == "qj") {
        state.paragraph.alignment = Alignment::Justify;
    } else if (name == "ansicpg" || name == "ansi" || name == "mac" || name == "pc" ||
               name == "pca") {
        codePage_ = DocumentCodePage(name, parameter);
        ++changes_;
    } else if (name == "deff") {
        defaultFont_ = parameter;
        ++changes_;
        state.font = parameter;
    }
}

void Reader::controlSymbol(char symbol) {
    if (symbol == '\'') {
        const int high = pos_ < in_.size() ? HexDigitValue(in_[pos_]) : -1;
        const int low = pos_ + 1 < in_.size() ? HexDigitValue(in_[pos_ + 1]) : -1;
        if (high < 0 || low < 0) {
            fault("a \\' escape is not followed by two hexadecimal digits");
            return;
        }
        pos_ += 2;
        escapedByte(static_cast<char>(high * 16 + low));
        return;
    }
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
        escapedByte(symbol);
        return;
    }
    if (skipping()) {
        return;
    }
    if (symbol == '*') {
        pendingStar_ = true;
        return;
    }
    pendingStar_ = false;
    if (top().destination != Destination::Body) {
        return;
    }
    switch (symbol) {
    case '~':
        appendText(u"\u00A0");
        break;
    case '-':
        appendText(u"\u00AD");
        break;
    case '_':
        appendText(u"\u2011");
        break;
    case '\r':
    case '\n':
        endParagraph();
        break;
    default:
        break;
    }
}

void Reader::textByte(char byte) {
    pendingStar_ = false;
    if (byte == '\r' || byte == '\n' || byte == '\0') {
        return;
    }
    if (skipping()) {
        return;
    }
    switch (top().destination) {
    case Destination::FontTable:
        if (byte == ';') {
            finishFontEntry();
        } else if (fontEntryOpen_) {
            fontNameBytes_ += byte;
        }
        break;
    case Destination::ColorTable:
        if (byte == ';') {
            colors_.push_back(colorHasComponent_
                                  ? std::optional<std::uint32_t>(
                                        static_cast<std::uint32_t>(colorComponents_[0]) |
                                        static_cast<std::uint32_t>(colorComponents_[1]) << 8 |
                                        static_cast<std::uint32_t>(colorComponents_[2]) << 16)
                                  : std::nullopt);
            colorComponents_ = {};
            colorHasComponent_ = false;
            ++changes_;
        }
        break;
    case Destination::StyleSheet:
        if (byte == ';') {
            finishStyleEntry();
        } else if (styleEntryIndex_ >= 0) {
            styleNameBytes_ += byte;
        }
        break;
    case Destination::Body:
        bodyByte(byte);
        break;
    }
}

void Reader::escapedByte(char byte) {
    pendingStar_ = false;
    if (skipping()) {
        return;
    }
    switch (top().destination) {
    case Destination::FontTable:
        if (fontEntryOpen_) {
            fontNameBytes_ += byte;
        }
        break;
    case Destination::ColorTable:
        break;
    case Destination::StyleSheet:
        if (styleEntryIndex_ >= 0) {
            styleNameBytes_ += byte;
        }
        break;
    case Destination::Body:
        bodyByte(byte);
        break;
    }
}

size_t Reader::findGroupEnd(size_t from) const {
    int depth = 1;
    size_t p = from;
    while (p < in_.size()) {
        const char c = in_[p++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                return p;
            }
        } else if (c == '\\' && p < in_.size()) {
            if (!IsLetter(in_[p])) {
                ++p; // a control symbol: "\{" and "\}" are no braces
                continue;
            }
            const size_t nameStart = p;
            while (p < in_.size() && IsLetter(in_[p])) {
                ++p;
            }
            if (in_.substr(nameStart, p - nameStart) != "bin") {
                continue;
            }
            long long length = 0;
            while (p < in_.size() && IsDigit(in_[p])) {
                length = std::min(length * 10 + (in_[p] - '0'), kMaxParameter);
                ++p;
            }
            if (p < in_.size() && in_[p] == ' ') {
                ++p;
            }
            if (static_cast<unsigned long long>(length) > in_.size() - p) {
                return std::string_view::npos;
            }
            p += static_cast<size_t>(length);
        }
    }
    return std::string_view::npos;
}

void Reader::skipGroup() {
    if (groups_.size() == 1 && overflowDepth_ == 0) {
        return; // never skip the document itself
    }
    const size_t end = findGroupEnd(pos_);
    if (end == std::string_view::npos) {
        fault("the document ends inside a group");
        pos_ = in_.size();
        return;
    }
    pos_ = end;
    endCurrentGroup();
}

void Reader::captureObject() {
    // An object is its whole group, kept verbatim; a group that changed the document before it
    // named the object would repeat that change when read again, so it is dropped instead.
    if (overflowDepth_ > 0 || groups_.size() == 1 || top().destination != Destination::Body ||
        top().changesAtStart != changes_) {
        skipGroup();
        return;
    }
    const size_t end = findGroupEnd(pos_);
    if (end == std::string_view::npos) {
        fault("the document ends inside an embedded object");
        pos_ = in_.size();
        return;
    }
    const size_t start = top().start;
    pos_ = end;
    appendObject(in_.substr(start, end - start));
    endCurrentGroup();
}

void Reader::skipBinary(int length) {
    const size_t wanted = static_cast<size_t>(std::max(length, 0));
    if (wanted > in_.size() - pos_) {
        fault("\\bin data is cut short");
        pos_ = in_.size();
        return;
    }
    pos_ += wanted;
}

void Reader::unicodeCharacter(int value) {
    if (top().destination == Destination::FontTable) {
        flushFontName();
    } else if (top().destination == Destination::StyleSheet) {
        flushStyleName();
    }
    char16_t unit = kReplacementCharacter;
    if (value >= -32768 && value < 0) {
        unit = static_cast<char16_t>(value + 65536);
    } else if (value >= 0 && value <= 0xFFFF) {
        unit = static_cast<char16_t>(value);
    }
    skipRemaining_ = top().unicodeSkip;
    switch (top().destination) {
    case Destination::FontTable:
        if (fontEntryOpen_) {
            fontName_ += unit;
        }
        break;
    case Destination::StyleSheet:
        if (styleEntryIndex_ >= 0) {
            styleName_ += unit;
        }
        break;
    case Destination::ColorTable:
        break;
    case Destination::Body:
        appendText(std::u16string_view(&unit, 1));
        break;
    }
}

int Reader::currentCodePage() const {
    const auto font = fonts_.find(groups_.back().font);
    if (font != fonts_.end()) {
        if (const int codePage = CodePageOfCharacterSet(font->second.charSet); codePage != 0) {
            return codePage;
        }
    }
    return codePage_;
}

CharFormat Reader::formatOf(const GroupState& state) const {
    CharFormat format;
    if (const auto font = fonts_.find(state.font); font != fonts_.end()) {
        format.face = font->second.name;
        format.charSet = font->second.charSet;
    }
    format.height = state.halfPoints * kTwipsPerHalfPoint;
    if (state.color >= 0 && static_cast<size_t>(state.color) < colors_.size() &&
        colors_[static_cast<size_t>(state.color)]) {
        format.autoColor = false;
        format.color = *colors_[static_cast<size_t>(state.color)];
    }
    format.bold = state.bold;
    format.italic = state.italic;
    format.underline = state.underline;
    format.strikeOut = state.strikeOut;
    format.verticalPosition = state.verticalPosition;
    if (const auto style = charStyles_.find(state.charStyle); style != charStyles_.end()) {
        format.characterStyle = style->second;
    }
    return format;
}

void Reader::bodyByte(char byte) {
    if (pendingBytes_.empty() || formatMayHaveChanged_) {
        CharFormat format = formatOf(top());
        const int codePage = currentCodePage();
        if (!pendingBytes_.empty() && (format != pendingFormat_ || codePage != pendingCodePage_)) {
            flushText();
        }
        if (pendingBytes_.empty()) {
            pendingFormat_ = std::move(format);
            pendingCodePage_ = codePage;
        }
        formatMayHaveChanged_ = false;
    }
    pendingBytes_ += byte;
    ++changes_;
}

void Reader::flushText() {
    if (pendingBytes_.empty()) {
        return;
    }
    const std::u16string text = converter_.decode(pendingCodePage_, pendingBytes_);
    pendingBytes_.clear();
    appendRun(pendingFormat_, text);
}

void Reader::appendText(std::u16string_view text) {
    flushText();
    appendRun(formatOf(top()), text);
}

void Reader::appendRun(const CharFormat& format, std::u16string_view text) {
    if (text.empty()) {
        return;
    }
    if (pendingCellTab_) {
        pendingCellTab_ = false;
        appendRun(format, u"\t");
    }
    ++changes_;
    std::vector<RtfRun>& runs = document_.paragraphs.back().runs;
    if (!runs.empty() && !runs.back().isObject() && runs.back().format == format) {
        runs.back().text += text;
    } else {
        runs.push_back(RtfRun{format, std::u16string(text), {}});
    }
}

void Reader::appendObject(std::string_view object) {
    flushText();
    if (pendingCellTab_) {
        pendingCellTab_ = false;
        appendText(u"\t");
    }
    ++changes_;
    // The object takes the format around its group: words inside it are part of the object.
    const GroupState& around = groups_[groups_.size() - 2];
    document_.paragraphs.back().runs.push_back(RtfRun{formatOf(around), {}, std::string(object)});
}

void Reader::endParagraph() {
    flushText();
    ++changes_;
    pendingCellTab_ = false;
    document_.paragraphs.back().format = top().paragraph;
    document_.paragraphs.emplace_back();
}

void Reader::finish() {
    flushText();
    if (!groups_.empty()) {
        document_.paragraphs.back().format = top().paragraph;
    }
    finished_ = true;
}

void Reader::flushStyleName() {
    if (!styleNameBytes_.empty()) {
        styleName_ += converter_.decode(codePage_, styleNameBytes_);
        styleNameBytes_.clear();
    }
}

void Reader::finishStyleEntry() {
    if (styleEntryIndex_ >= 0) {
        flushStyleName();
        const size_t first = styleName_.find_first_not_of(u' ');
        if (first != std::u16string::npos) {
            charStyles_[styleEntryIndex_] =
                styleName_.substr(first, styleName_.find_last_not_of(u' ') - first + 1);
            ++changes_;
        }
    }
    styleEntryIndex_ = -1;
    styleNameBytes_.clear();
    styleName_.clear();
}

void Reader::startFontEntry(int index) {
    finishFontEntry();
    fontEntryOpen_ = true;
    fontIndex_ = index;
    fontCharSet_ = -1;
    fontNameBytes_.clear();
    fontName_.clear();
}

void Reader::flushFontName() {
    if (fontNameBytes_.empty()) {
        return;
    }
    // A symbol font's name is text like any other; only its characters are glyph indexes.
    int codePage = fontCharSet_ >= 0 ? CodePageOfCharacterSet(fontCharSet_) : 0;
    if (codePage == 0 || codePage == kSymbolCodePage) {
        codePage = codePage_;
    }
    fontName_ += converter_.decode(codePage, fontNameBytes_);
    fontNameBytes_.clear();
}

void Reader::finishFontEntry() {
    if (!fontEntryOpen_) {
        return;
    }
    flushFontName();
    const size_t first = fontName_.find_first_not_of(u' ');
    const size_t last = fontName_.find_last_not_of(u' ');
    std::u16string name = first == std::u16string::npos ? std::u16string()
                                                        : fontName_.substr(first, last - first + 1);
    ++changes_;
    fonts_[fontIndex_] =
        FontEntry{std::move(name), fontCharSet_ >= 0 ? fontCharSet_ : kDefaultCharSet};
    fontEntryOpen_ = false;
}

} // namespace

RtfReadResult ReadRtf(std::string_view rtf) {
    return Reader(rtf).read();
}

} // namespace platform
