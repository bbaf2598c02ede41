#include "platform/speech/Voices.h"

#include "platform/speech/EspeakSynthesizer.h"
#include "platform/speech/SilentSynthesizer.h"

namespace platform {

std::unique_ptr<SpeechVoice> CreateEspeakVoice(SpeechLanguage language,
                                               std::unique_ptr<AudioOutput> output) {
    auto synthesizer =
        EspeakSynthesizer::Create(language == SpeechLanguage::Chinese ? "cmn" : "en-us");
    if (synthesizer == nullptr) {
        return nullptr;
    }
    return std::make_unique<SpeechVoice>(std::move(synthesizer), std::move(output));
}

std::unique_ptr<SpeechVoice> CreateSilentVoice(std::unique_ptr<AudioOutput> output) {
    return std::make_unique<SpeechVoice>(std::make_unique<SilentSynthesizer>(), std::move(output));
}

std::unique_ptr<SpeechVoice> CreateSystemVoice(SpeechLanguage language) {
    if (auto voice = CreateEspeakVoice(language, CreateDeviceOutput())) {
        return voice;
    }
    return CreateSilentVoice(CreateClockOutput());
}

} // namespace platform
