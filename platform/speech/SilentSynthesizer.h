#pragma once

#include "platform/speech/SpeechSynthesizer.h"

namespace platform {

// A synthesizer that says nothing: it gives silence as long as speaking would take and a word
// boundary at the start of each word, the same for the same text on every machine.
//
// Words: a run of ASCII letters, digits and apostrophes, together with the other characters below
// U+2E80 that are not white space or ASCII punctuation; each character from U+2E80 on (the
// ideographs and kana) is a word of its own, except the CJK and full-width punctuation.
class SilentSynthesizer final : public SpeechSynthesizer {
public:
    static constexpr int kSampleRate = 8000;
    // A word lasts a fixed time plus a time per character, about the pace of speech.
    static constexpr long kWordMilliseconds = 200;
    static constexpr long kCharacterMilliseconds = 60;

    int SampleRate() const override { return kSampleRate; }
    bool Synthesize(std::u32string_view text, SynthesizedSpeech& out,
                    const std::function<bool()>& keepGoing) override;
};

} // namespace platform
