// The remarks that the whole-text annotation inserts into a text, and how many are in Chinese.
#include "tools/coverage/RemarkShare.h"

#include "engine/config/DictGroup.h"
#include "engine/manager/DictManager.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/LatinLetters.h"
#include "platform/richedit/RichTextBuffer.h"
#include "remark/core/RemarkRunMonitor.h"
#include "remark/richtext/RemarkFormats.h"
#include "remark/richtext/RichTextRemarker.h"

#include <algorithm>

namespace coverage {

namespace {

// A wait dialog that nobody stops.
class UnattendedMonitor : public RemarkRunMonitor {
public:
    // Never reports a stop and ignores progress, pumping and the end of work, so the run goes
    // through the whole text without a user.
    void SetProgress(double) override {}
    bool IsStopped() override { return false; }
    void PumpMessages() override {}
    void FinishWork() override {}
};

bool IsChineseCharacter(char16_t ch) {
    // Covers the CJK Unified Ideographs block and its Extension A; as one char16_t it sees only
    // characters of the Basic Multilingual Plane.
    return (ch >= 0x3400 && ch <= 0x4DBF) || (ch >= 0x4E00 && ch <= 0x9FFF);
}

// The character at position of the buffer is one of a word's: a letter, '-', '\'' or the
// typographic apostrophe between letters.
bool IsWordCharacterAt(const platform::RichTextBuffer& buffer, int position) {
    const char16_t ch = buffer.characterAt(position);
    return platform::IsWordLetter(ch) || ch == u'-' || ch == u'\'' ||
           platform::IsApostropheOfWord(position > 0 ? buffer.characterAt(position - 1) : 0, ch,
                                        buffer.characterAt(position + 1));
}

} // namespace

std::size_t RemarkShare::InChinese() const {
    return static_cast<std::size_t>(std::count_if(
        remarks.begin(), remarks.end(), [](const TextRemark& remark) { return remark.inChinese; }));
}

// Example: 3 remarks in Chinese out of 4 gives 0.75; with no remarks it gives 1.
double RemarkShare::Share() const {
    return remarks.empty() ? 1.0
                           : static_cast<double>(InChinese()) / static_cast<double>(remarks.size());
}

RemarkShare AnnotationRemarks(CDictManager& manager, std::string_view text,
                              platform::TextEncoding encoding) {
    std::vector<CDictGroup*> groups;
    manager.GetRemarkGroups(groups);
    platform::RichTextBuffer buffer;
    buffer.loadPlainText(text, encoding);
    RichTextRemarker remarker(buffer, manager);
    UnattendedMonitor monitor;
    const bool remarking = true;
    // Annotates the buffer itself; the inserted remarks are then found by their character style.
    remarker.RemarkSource(false, groups, remarking, monitor);

    RemarkShare share;
    for (const platform::TextRange& range : buffer.styledRanges(remark::kRemarkStyle, 0, -1)) {
        // Walks back from the remark's start over word characters to find the word before it: for
        // "apple[...]" with the remark starting at 5, wordStart goes back to 0 and the word is
        // apple.
        int wordStart = range.start;
        while (wordStart > 0 && IsWordCharacterAt(buffer, wordStart - 1)) {
            --wordStart;
        }
        const std::u16string remark = buffer.textUtf16(range.start, range.end);
        // A remark counts as Chinese if any of its characters is in those blocks.
        share.remarks.push_back({platform::Utf16ToUtf8(buffer.textUtf16(wordStart, range.start)),
                                 platform::Utf16ToUtf8(remark),
                                 std::any_of(remark.begin(), remark.end(), IsChineseCharacter)});
    }
    return share;
}

} // namespace coverage
