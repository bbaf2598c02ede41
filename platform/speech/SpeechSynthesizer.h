#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

// Speech synthesized to memory: mono 16-bit samples and where each word begins in them.
struct SynthesizedSpeech {
    struct Word {
        std::size_t sample = 0; // index into samples where the word is heard
        std::size_t first = 0;  // code point range of the word in the synthesized text
        std::size_t length = 0;
    };
    std::vector<std::int16_t> samples;
    std::vector<Word> words; // in order of their samples
};

// Turns text into samples and word positions. A voice owns one and calls it from its own thread.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;

    virtual int SampleRate() const = 0;

    // Appends the speech of `text` to `out` (sample indexes relative to where this call began).
    // `keepGoing` is asked between blocks; when it answers false synthesis stops early. Returns
    // false when the engine failed.
    virtual bool Synthesize(std::u32string_view text, SynthesizedSpeech& out,
                            const std::function<bool()>& keepGoing) = 0;
};

} // namespace platform
