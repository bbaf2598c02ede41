// The annotation walk that later code runs on this model, reduced to its range operations: the
// pending, hyphen and phrase flags, the spacing count, and the markup's paste behind a word. A
// fixed word list stands in for the dictionaries.
#include "HtmlTestUtil.h"
#include "platform/base/CString.h"

#include <optional>
#include <set>

#include <gtest/gtest.h>

using namespace platform::html;
using html_test::Parse;
using html_test::U16;
using html_test::U8;

namespace {

// Lowers ASCII letters only; every other byte, including those of multibyte characters, passes
// through unchanged.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return text;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A two-byte sequence that the helpers below treat as one blank.
const std::string kFullWidthSpace = "\xA1\xA1";

// Replaces each kFullWidthSpace with one ASCII space; the next search starts at that single space,
// which cannot begin a new match.
std::string BlankFullWidthSpaces(std::string text) {
    for (size_t at = text.find(kFullWidthSpace); at != std::string::npos;
         at = text.find(kFullWidthSpace, at)) {
        text.replace(at, 2, " ");
    }
    return text;
}

// True only for nonempty text of ASCII letters and blanks (ASCII spaces or kFullWidthSpace);
// "apple " passes, while "3rd ", "-" and text with tabs or line breaks fail.
bool IsLettersAndSpaces(const std::string& text) {
    std::string blanked = BlankFullWidthSpaces(text);
    return !blanked.empty() && std::all_of(blanked.begin(), blanked.end(),
                                           [](char c) { return IsLetter(c) || c == ' '; });
}

// Empty text counts as punctuation, as does text led by . , ; ? or a line break, so the "\r\n"
// between paragraphs counts too.
bool IsPunctuationStart(const std::string& text) {
    return text.empty() || std::string(".,;?\n\r").find(text[0]) != std::string::npos;
}

// After trailing blanks are dropped: blank-only text is clean, text led by a space is not, text
// led by a letter or apostrophe must hold only letters and apostrophes ("don't" passes, "well-"
// fails), and anything else, such as "3rd" or ",", is clean.
bool IsCleanWordText(const std::string& text) {
    std::string t = BlankFullWidthSpaces(text);
    while (!t.empty() && IsWhite(t.back())) {
        t.pop_back();
    }
    if (t.empty()) {
        return true;
    }
    if (t[0] == ' ') {
        return false;
    }
    if (IsLetter(t[0]) || t[0] == '\'') {
        return std::all_of(t.begin(), t.end(), [](char c) { return IsLetter(c) || c == '\''; });
    }
    return true;
}

// Each trailing ASCII blank adds one to count, which callers use to pull a range's end back. A
// trailing kFullWidthSpace adds just one more, removes every kFullWidthSpace in the text, and
// drops the blanks this uncovers without counting them. Example: "pie \r\n" gives "pie" with count
// 3.
std::string TrimTrailingBlanks(std::string text, int& count) {
    count = 0;
    while (!text.empty() && IsWhite(text.back())) {
        text.pop_back();
        ++count;
    }
    if (text.size() >= 2 && text.ends_with(kFullWidthSpace)) {
        for (size_t at = text.find(kFullWidthSpace); at != std::string::npos;
             at = text.find(kFullWidthSpace, at)) {
            text.erase(at, 2);
        }
        ++count;
        while (!text.empty() && IsWhite(text.back())) {
            text.pop_back();
        }
    }
    return text;
}

std::string Read(const TextRange& range) {
    return range.textCp936().str();
}

// The start is set before the end, so range ends up covering exactly the span of onto.
void Place(TextRange& range, const TextRange& onto) {
    range.setEndPoint(EndPoint::StartToStart, onto);
    range.setEndPoint(EndPoint::EndToEnd, onto);
}

struct WalkOptions {
    std::set<std::string> words;   // lower case
    std::set<std::string> phrases; // two words, lower case
    // When set, a word with no trailing blank waits for a possible "-" and a following word, so
    // "well-known" is looked up whole.
    bool checkHyphen = true;
    // Walks the selection instead of the body and stops after the first pass whose word leaves it.
    bool selectionOnly = false;
};

WalkOptions Options(std::set<std::string> words, std::set<std::string> phrases = {},
                    bool checkHyphen = true, bool selectionOnly = false) {
    WalkOptions options;
    options.words = std::move(words);
    options.phrases = std::move(phrases);
    options.checkHyphen = checkHyphen;
    options.selectionOnly = selectionOnly;
    return options;
}

// Walks the body or selection one word per pass, records each piece, and pastes remarks into the
// document during the walk.
class Walker {
public:
    Walker(Document& document, WalkOptions options)
        : document_(document), options_(std::move(options)) {}

    // The tokens read, one per pass.
    std::vector<std::string> tokens;

    void run() {
        std::optional<TextRange> scope;
        std::optional<TextRange> walking;
        if (options_.selectionOnly) {
            scope = document_.createSelectionRange();
            walking = scope;
        } else {
            walking = document_.createBodyRange();
        }
        ASSERT_TRUE(walking.has_value());
        // paste spans the word awaiting markup; probe looks one word ahead for phrases.
        TextRange paste = *walking;
        TextRange probe = *walking;
        // Collapses walking to its start so the first moveEnd takes in exactly the first word.
        walking->setEndPoint(EndPoint::EndToStart, *walking);

        bool firstPass = true, done = false, phrase = false;
        bool nextPass = false, hyphenWait = false, hyphenSeen = false;
        std::string pending;
        int moveCount = 0;
        while (!done) {
            // Later passes move both ends one word forward; moveCount is what the end achieved,
            // and below 1 means the text has ended.
            if (firstPass) {
                moveCount = walking->moveEnd(Unit::Word, 1);
            } else {
                walking->moveStart(Unit::Word, 1);
                moveCount = walking->moveEnd(Unit::Word, 1);
            }
            firstPass = false;
            // The pass that leaves the selection is still handled; the loop ends after it.
            if (scope && !scope->inRange(*walking)) {
                done = true;
            }
            std::string current = Read(*walking);
            // A piece that is not clean has its start moved one word further and is read again;
            // moveCount then comes from that move.
            if (!IsCleanWordText(current)) {
                moveCount = walking->moveStart(Unit::Word, 1);
                current = Read(*walking);
            }
            if (moveCount >= 1) {
                tokens.push_back(platform::Cp936ToUtf8(current));
            }
            // probe is moved by matchPhrase, so walking's end is stretched over the second word
            // only when a phrase matches.
            Place(probe, *walking);
            std::string phraseText;
            if (matchPhrase(probe, phraseText)) {
                moveCount = walking->moveEnd(Unit::Word, 1);
                current = phraseText;
                phrase = true;
            }
            // The word held from an earlier pass is marked here, before paste is reassigned below
            // to this pass's word or phrase.
            if (nextPass) {
                markup(paste, pending, false);
                nextPass = hyphenWait = false;
            }
            // The phrase range loses its trailing blanks first, so "look up here" becomes "<u>look
            // up</u>[look up] here".
            if (phrase) {
                Place(paste, *walking);
                int count = 0;
                TrimTrailingBlanks(Read(paste), count);
                if (count > 0) {
                    paste.moveEnd(Unit::Character, -count);
                }
                markup(paste, current, true);
                nextPass = hyphenWait = phrase = false;
            }
            // At the end of the text a word still waiting for a hyphen is marked, because no later
            // pass will.
            if (moveCount < 1) {
                if (hyphenWait) {
                    markup(paste, pending, false);
                }
                break;
            }
            // Trace for "a well-known fact.": "well" has no trailing blank and waits, "-" sets
            // hyphenSeen, and "known " extends paste from "well" to "well-known ". That is trimmed
            // to "well-known" with count 1, and the next pass marks it.
            if (IsLettersAndSpaces(current)) {
                int count = 0;
                if (hyphenSeen) {
                    paste.setEndPoint(EndPoint::EndToEnd, *walking);
                    pending = TrimTrailingBlanks(Read(paste), count);
                } else {
                    pending = TrimTrailingBlanks(current, count);
                    Place(paste, *walking);
                }
                hyphenSeen = false;
                // A trailing blank ends the word: paste is pulled back over the blanks and the
                // word is marked next pass.
                if (count > 0) {
                    paste.moveEnd(Unit::Character, -count);
                    nextPass = true;
                } else if (options_.checkHyphen) {
                    hyphenWait = true;
                } else {
                    nextPass = true;
                }
            } else {
                // While a word waits, a first "-" keeps it waiting; a second "-" or any other
                // piece marks the word as it stands.
                if (hyphenWait) {
                    if (current == "-") {
                        if (hyphenSeen) {
                            markup(paste, pending, false);
                            hyphenSeen = false;
                        } else {
                            hyphenSeen = true;
                        }
                    } else {
                        markup(paste, pending, false);
                        hyphenWait = false;
                    }
                }
                // Punctuation sets spacing_ back to 4, so in "apple. apple" both words get a
                // remark.
                if (IsPunctuationStart(current)) {
                    spacing_ = 4;
                }
            }
        }
    }

private:
    // Joins the current word and the next, each without trailing blanks, with one space. Only the
    // second must be letters and spaces, and the lowered pair must be in phrases. probe is left on
    // the second word either way.
    bool matchPhrase(TextRange& probe, std::string& phraseText) {
        std::string first = Read(probe);
        int count = 0;
        first = TrimTrailingBlanks(first, count);
        probe.moveEnd(Unit::Word, 1);
        probe.moveStart(Unit::Word, 1);
        std::string second = TrimTrailingBlanks(Read(probe), count);
        if (!IsLettersAndSpaces(second)) {
            return false;
        }
        std::string candidate = first + " " + second;
        if (options_.phrases.count(Lower(candidate)) == 0) {
            return false;
        }
        phraseText = candidate;
        return true;
    }

    // Unknown words, unless a phrase, only raise spacing_. A known word or phrase less than 4
    // steps after the last remark gets its first HTML byte underlined, unless the HTML starts with
    // a tag. In "apple pie and <b>pie</b>" the first pie gets <u>p</u> and the bold one is
    // unchanged. Otherwise a remark follows and spacing_ resets.
    void markup(TextRange& range, const std::string& word, bool phrase) {
        if (options_.words.count(Lower(word)) == 0 && !phrase) {
            ++spacing_;
            return;
        }
        if (spacing_ < 4) {
            std::string html = range.htmlTextCp936().str();
            if (!html.empty() && html[0] != '<') {
                range.pasteHTML(CString("<u>" + html.substr(0, 1) + "</u>" + html.substr(1)));
            }
            ++spacing_;
            return;
        }
        if (phrase) {
            range.pasteHTML(u"<u>" + range.htmlText() + u"</u>");
        }
        // Collapses the range to its end, so the remark is inserted after the word instead of
        // replacing it.
        range.setEndPoint(EndPoint::EndToEnd, range);
        range.setEndPoint(EndPoint::StartToEnd, range);
        range.pasteHTML(CString("<font color=#FF0000>[" + word + "]</font>"));
        spacing_ = 0;
    }

    Document& document_;
    WalkOptions options_;
    // Steps since the last remark, counting unknown and too-close words; starting at 4 lets the
    // first known word get a remark.
    int spacing_ = 4;
};

struct WalkCase {
    const char* page;
    WalkOptions options;
    const char* text; // the body text afterwards
    std::vector<std::string> tokens;
};

TEST(WalkTest, EdgeCasesOfTheAnnotationWalk) {
    const WalkCase cases[] = {
        {"a well-known fact.",
         Options({"well-known"}),
         "a well-known[well-known] fact.",
         {"a ", "well", "-", "known ", "fact", "."}},
        {"a well-known fact.",
         Options({"well", "known"}, {}, false),
         "a well[well]-known fact.",
         {"a ", "well", "-", "known ", "fact", "."}},
        {"apple, pie.",
         Options({"apple", "pie"}),
         "apple[apple], pie[pie].",
         {"apple", ", ", "pie", "."}},
        {"hello world", Options({"world"}), "hello world[world]", {"hello ", "world"}},
        {"see <a href=x.htm>world</a>", Options({"world"}), "see world[world]", {"see ", "world"}},
        {"apple. apple",
         Options({"apple"}),
         "apple[apple]. apple[apple]",
         {"apple", ". ", "apple"}},
        {"don't 3rd apple",
         Options({"don't", "3rd", "apple"}),
         "don't 3rd apple[apple]",
         {"don't ", "3rd ", "apple"}},
        {"apple苹果", Options({"apple"}), "apple[apple]苹果", {"apple", "苹", "果"}},
        {"<p>one</p><p>apple</p>",
         Options({"apple"}),
         "one\r\napple[apple]",
         {"one", "\r\n", "apple"}},
        {"", Options({"apple"}), "", {}},
    };
    // Each case parses a fresh document, because the walk pastes into it.
    for (const WalkCase& c : cases) {
        auto document = Parse(c.page);
        Walker walker(*document, c.options);
        walker.run();
        EXPECT_EQ(U8(document->bodyText()), c.text) << c.page;
        EXPECT_EQ(walker.tokens, c.tokens) << c.page;
    }
}

TEST(WalkTest, KnownWordsTooCloseToARemarkGetTheirFirstLetterUnderlinedUnlessTheyStartWithATag) {
    auto document = Parse("<p>apple pie and <b>pie</b></p>");
    Walker(*document, Options({"apple", "pie"})).run();
    EXPECT_EQ(html_test::BodyHtml(*document),
              "<p>apple<font color=\"#FF0000\">[apple]</font> <u>p</u>ie and <b>pie</b></p>");
}

TEST(WalkTest, PhraseIsUnderlinedAndRemarkedOnce) {
    auto document = Parse("<p>look up here</p>");
    Walker walker(*document, Options({}, {"look up"}));
    walker.run();
    EXPECT_EQ(html_test::BodyHtml(*document),
              "<p><u>look up</u><font color=\"#FF0000\">[look up]</font> here</p>");
}

TEST(WalkTest, SelectionRunEndsAtTheFirstWordBeyondTheSelection) {
    auto document = Parse("<p>apple pie hello</p>");
    TextRange selection = html_test::StartOfBody(*document);
    ASSERT_TRUE(selection.findText(u"apple pie"));
    selection.select();
    Walker(*document, Options({"apple", "pie", "hello"}, {}, true, true)).run();
    EXPECT_EQ(U8(document->bodyText()), "apple[apple] pie hello");
}

} // namespace
