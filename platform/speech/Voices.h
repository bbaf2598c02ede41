#pragma once

#include "platform/speech/AudioOutput.h"
#include "platform/speech/SpeechVoice.h"

#include <memory>

namespace platform {

enum class SpeechLanguage {
    English, // U.S. English
    Chinese, // Mandarin, simplified characters
};

// A voice of espeak-ng for the language, synthesizing to memory and playing on `output`; null when
// the engine cannot start. Without a voice for the language it speaks with the engine's default.
std::unique_ptr<SpeechVoice> CreateEspeakVoice(SpeechLanguage language,
                                               std::unique_ptr<AudioOutput> output);

// A voice that says nothing and sends its events as if it spoke (see SilentSynthesizer), timed by
// `output`: CreateImmediateOutput for tests, CreateClockOutput for the pace of speech.
std::unique_ptr<SpeechVoice> CreateSilentVoice(std::unique_ptr<AudioOutput> output);

using OutputMaker = std::unique_ptr<AudioOutput> (*)();

// The voice the programs speak with: espeak-ng playing on `spokenOutput` (the default sound
// device, timed by the clock when no device opens), or the silent voice on `silentOutput` (at the
// pace of speech) when the engine cannot start, which standard error then tells once. Making the
// voice loads nothing: the engine is loaded, and the choice made, when the voice first speaks.
std::unique_ptr<SpeechVoice> CreateSystemVoice(SpeechLanguage language,
                                               OutputMaker spokenOutput = CreateDeviceOutput,
                                               OutputMaker silentOutput = CreateClockOutput);

} // namespace platform
