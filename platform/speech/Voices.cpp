/*
 * Builds voices from a synthesizer and an audio output: espeak-ng, silent, or a system voice that
 * picks between the two only when its thread first uses them. The system voice's synthesizer and
 * output are adapters sharing one DeferredSpeech, so whichever is used first makes the choice for
 * both and the pair never mixes espeak-ng with the silent output.
 */
#include "platform/speech/Voices.h"

#include "platform/speech/EspeakSynthesizer.h"
#include "platform/speech/SilentSynthesizer.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Every language other than Chinese gets the US English voice.
const char* EspeakVoiceName(SpeechLanguage language) {
    return language == SpeechLanguage::Chinese ? "cmn" : "en-us";
}

// A system voice's synthesizer and output, chosen at the voice's first use: espeak-ng with the
// spoken output, or the silent synthesizer with the silent output. Used on the voice's thread.
class DeferredSpeech {
public:
    DeferredSpeech(SpeechLanguage language, OutputMaker spokenOutput, OutputMaker silentOutput)
        : language_(language), spokenOutput_(spokenOutput), silentOutput_(silentOutput) {}

    SpeechSynthesizer& Synthesizer() {
        Choose();
        return *synthesizer_;
    }

    AudioOutput& Output() {
        Choose();
        return *output_;
    }

private:
    // Does its work once: a set synthesizer_ marks the choice as made. It takes no lock, since
    // only the voice's thread calls it.
    void Choose() {
        if (synthesizer_ != nullptr) {
            return;
        }
        synthesizer_ = EspeakSynthesizer::Create(EspeakVoiceName(language_));
        if (synthesizer_ != nullptr) {
            output_ = spokenOutput_();
            return;
        }
        // The flag is static, so the reason espeak-ng could not start is printed once per process,
        // however many system voices fall back to silence.
        static std::once_flag told;
        std::call_once(told, [] {
            std::fprintf(stderr, "speech: %s; the voices are silent\n",
                         EspeakSynthesizer::StartError().c_str());
        });
        // The silent pair still gives word timing and events, so callers see the same sequence of
        // events without the engine.
        synthesizer_ = std::make_unique<SilentSynthesizer>();
        output_ = silentOutput_();
    }

    SpeechLanguage language_;
    OutputMaker spokenOutput_;
    OutputMaker silentOutput_;
    std::unique_ptr<SpeechSynthesizer> synthesizer_;
    std::unique_ptr<AudioOutput> output_;
};

class DeferredSynthesizer final : public SpeechSynthesizer {
public:
    explicit DeferredSynthesizer(std::shared_ptr<DeferredSpeech> speech)
        : speech_(std::move(speech)) {}

    // Asking only the sample rate also makes the choice, because the rate depends on which
    // synthesizer is chosen.
    int SampleRate() const override { return speech_->Synthesizer().SampleRate(); }
    bool Synthesize(std::u32string_view text, SynthesizedSpeech& out,
                    const std::function<bool()>& keepGoing) override {
        return speech_->Synthesizer().Synthesize(text, out, keepGoing);
    }

private:
    std::shared_ptr<DeferredSpeech> speech_;
};

class DeferredOutput final : public AudioOutput {
public:
    explicit DeferredOutput(std::shared_ptr<DeferredSpeech> speech) : speech_(std::move(speech)) {}

    void Start(int sampleRate) override { speech_->Output().Start(sampleRate); }
    void Write(std::span<const std::int16_t> samples) override { speech_->Output().Write(samples); }
    long Pending() override { return speech_->Output().Pending(); }
    void Discard() override { speech_->Output().Discard(); }
    void Stop() override { speech_->Output().Stop(); }

private:
    std::shared_ptr<DeferredSpeech> speech_;
};

} // namespace

std::unique_ptr<SpeechVoice> CreateEspeakVoice(SpeechLanguage language,
                                               std::unique_ptr<AudioOutput> output) {
    // No fallback here: when the engine cannot start this returns null, and the given output is
    // destroyed with the parameter.
    auto synthesizer = EspeakSynthesizer::Create(EspeakVoiceName(language));
    if (synthesizer == nullptr) {
        return nullptr;
    }
    return std::make_unique<SpeechVoice>(std::move(synthesizer), std::move(output));
}

std::unique_ptr<SpeechVoice> CreateSilentVoice(std::unique_ptr<AudioOutput> output) {
    return std::make_unique<SpeechVoice>(std::make_unique<SilentSynthesizer>(), std::move(output));
}

std::unique_ptr<SpeechVoice> CreateSystemVoice(SpeechLanguage language, OutputMaker spokenOutput,
                                               OutputMaker silentOutput) {
    // Both output makers are kept, but Choose calls only one of them.
    auto speech = std::make_shared<DeferredSpeech>(language, spokenOutput, silentOutput);
    return std::make_unique<SpeechVoice>(std::make_unique<DeferredSynthesizer>(speech),
                                         std::make_unique<DeferredOutput>(speech));
}

} // namespace platform
