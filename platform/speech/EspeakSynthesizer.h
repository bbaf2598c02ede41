#pragma once

#include "platform/speech/SpeechSynthesizer.h"

#include <memory>
#include <string>

namespace platform {

// Synthesis to memory with espeak-ng. The engine is one per process and speaks with one voice at
// a time, so every synthesizer shares it under a lock and selects its own voice before each piece.
// A voice name the engine does not know gives its default voice (English), as a system without a
// voice for the language would.
class EspeakSynthesizer final : public SpeechSynthesizer {
public:
    // Null when the engine cannot start (without its library or its data files). The first call
    // in a process loads and starts the engine; later ones share it.
    static std::unique_ptr<EspeakSynthesizer> Create(std::string voiceName);
    // Why the engine cannot start; empty when it started. Starts it when no synthesizer did yet.
    static const std::string& StartError();

    int SampleRate() const override { return sampleRate_; }
    bool Synthesize(std::u32string_view text, SynthesizedSpeech& out,
                    const std::function<bool()>& keepGoing) override;

private:
    EspeakSynthesizer(std::string voiceName, int sampleRate)
        : voiceName_(std::move(voiceName)), sampleRate_(sampleRate) {}

    std::string voiceName_; // espeak-ng's name: "en-us", "cmn"
    int sampleRate_;
};

} // namespace platform
