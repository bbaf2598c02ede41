/*
 * Splits text into words by character class and, for each word, records a boundary and appends
 * zeroed samples whose length grows with the word's length, so the result depends only on the
 * text.
 */
#include "platform/speech/SilentSynthesizer.h"

namespace platform {
namespace {

constexpr char32_t kFirstIdeographicBlock = 0x2E80; // CJK radicals; ideographs and kana follow

bool IsAsciiPunctuation(char32_t c) {
    return (c >= U'!' && c <= U'/' && c != U'\'') || (c >= U':' && c <= U'@') ||
           (c >= U'[' && c <= U'`') || (c >= U'{' && c <= U'~');
}

bool IsCjkPunctuation(char32_t c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

bool IsSpace(char32_t c) {
    return c <= U' ' || c == 0x7F || c == 0xA0;
}

// Whether the character joins a word of several characters.
bool JoinsWord(char32_t c) {
    return c < kFirstIdeographicBlock && !IsSpace(c) && !IsAsciiPunctuation(c);
}

bool IsSingleCharacterWord(char32_t c) {
    return c >= kFirstIdeographicBlock && !IsCjkPunctuation(c);
}

} // namespace

bool SilentSynthesizer::Synthesize(std::u32string_view text, SynthesizedSpeech& out,
                                   const std::function<bool()>& keepGoing) {
    const std::size_t start = out.samples.size();
    std::size_t i = 0;
    // keepGoing is asked before each word, so a purge stops between words; stopping early still
    // returns true.
    while (i < text.size() && keepGoing()) {
        std::size_t end = i;
        if (IsSingleCharacterWord(text[i])) {
            end = i + 1;
        } else {
            while (end < text.size() && JoinsWord(text[end])) {
                ++end;
            }
        }
        // A space or punctuation mark starts no word: it is skipped and adds no sound.
        if (end == i) {
            ++i;
            continue;
        }
        // The sample index counts from start, because out may already hold samples from earlier
        // calls.
        out.words.push_back({out.samples.size() - start, i, end - i});
        // Example: a five-character word lasts 200 + 5 * 60 = 500 ms, which at 8000 samples per
        // second adds 4000 zero samples.
        const long milliseconds =
            kWordMilliseconds + kCharacterMilliseconds * static_cast<long>(end - i);
        out.samples.resize(out.samples.size() +
                           static_cast<std::size_t>(milliseconds * kSampleRate / 1000));
        i = end;
    }
    return true;
}

} // namespace platform
