#include "platform/speech/EspeakSynthesizer.h"

#include "platform/base/process/RuntimeLibrary.h"
#include "platform/base/text/CodePage.h"

#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kLibrary = "libespeak-ng.so.1";
constexpr const char* kDefaultVoice = "en"; // espeak-ng's own default
constexpr int kBlockMilliseconds = 0;       // engine's default block length (60 ms)

// What the synthesis callback fills; one at a time, under the engine's lock.
struct Synthesis {
    SynthesizedSpeech* out = nullptr;
    const std::function<bool()>* keepGoing = nullptr;
    std::size_t textSize = 0; // code points given to the engine
};

// The library is opened when the first synthesizer is made: linked to the programs, it and the
// sound libraries under it would cost every start tens of milliseconds of loading.
struct Engine {
    std::mutex mutex;
    int sampleRate = -1; // negative when the engine could not start
    std::string error;   // why it could not start
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    std::string currentVoice; // the voice selected last
    Synthesis* synthesis = nullptr;
};

int OnSynthesized(short* samples, int count, espeak_EVENT* events);

Engine& TheEngine() {
    static Engine engine;
    static std::once_flag started;
    std::call_once(started, [] {
        RuntimeLibrary library(kLibrary);
        decltype(&espeak_Initialize) initialize = nullptr;
        decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
        if (!library.Bind("espeak_Initialize", initialize) ||
            !library.Bind("espeak_SetSynthCallback", setSynthCallback) ||
            !library.Bind("espeak_SetVoiceByName", engine.setVoiceByName) ||
            !library.Bind("espeak_Synth", engine.synth)) {
            engine.error = library.Error();
            return;
        }
        // Without this option the engine ends the process when its data files are missing.
        engine.sampleRate = initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBlockMilliseconds, nullptr,
                                       espeakINITIALIZE_DONT_EXIT);
        if (engine.sampleRate > 0) {
            setSynthCallback(OnSynthesized);
        } else {
            engine.error = "espeak-ng cannot start (are its data files installed?)";
        }
    });
    return engine;
}

// Called by the engine on the synthesizing thread with each block of sound and its events.
// Positions come in code points counted from 1; sample numbers from the start of the call.
int OnSynthesized(short* samples, int count, espeak_EVENT* events) {
    Synthesis& synthesis = *TheEngine().synthesis;
    SynthesizedSpeech& out = *synthesis.out;
    for (espeak_EVENT* event = events;
         event != nullptr && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        // The engine also reports empty words at some punctuation; they are not words.
        if (event->type != espeakEVENT_WORD || event->length <= 0 || event->text_position <= 0) {
            continue;
        }
        const auto first = static_cast<std::size_t>(event->text_position - 1);
        if (first >= synthesis.textSize) {
            continue;
        }
        const std::size_t length =
            std::min(static_cast<std::size_t>(event->length), synthesis.textSize - first);
        out.words.push_back({static_cast<std::size_t>(std::max(event->sample, 0)), first, length});
    }
    if (samples != nullptr && count > 0) {
        out.samples.insert(out.samples.end(), samples, samples + count);
    }
    constexpr int kContinue = 0;
    constexpr int kAbort = 1;
    return (*synthesis.keepGoing)() ? kContinue : kAbort;
}

// The engine reads UTF-8 up to a NUL; a NUL in the text becomes a blank so that positions after
// it still count.
std::string ToEngineText(std::u32string_view text) {
    std::u16string utf16;
    utf16.reserve(text.size());
    for (char32_t c : text) {
        utf16 += c == 0 ? u' ' : c <= 0xFFFF ? static_cast<char16_t>(c) : u'\uFFFD';
    }
    return Utf16ToUtf8(utf16);
}

} // namespace

const std::string& EspeakSynthesizer::StartError() {
    return TheEngine().error;
}

std::unique_ptr<EspeakSynthesizer> EspeakSynthesizer::Create(std::string voiceName) {
    const int sampleRate = TheEngine().sampleRate;
    if (sampleRate <= 0) {
        return nullptr;
    }
    return std::unique_ptr<EspeakSynthesizer>(
        new EspeakSynthesizer(std::move(voiceName), sampleRate));
}

bool EspeakSynthesizer::Synthesize(std::u32string_view text, SynthesizedSpeech& out,
                                   const std::function<bool()>& keepGoing) {
    Engine& engine = TheEngine();
    std::lock_guard lock(engine.mutex);
    if (engine.currentVoice != voiceName_) {
        if (engine.setVoiceByName(voiceName_.c_str()) != EE_OK &&
            engine.setVoiceByName(kDefaultVoice) != EE_OK) {
            return false;
        }
        engine.currentVoice = voiceName_;
    }
    const std::string utf8 = ToEngineText(text);
    Synthesis synthesis{&out, &keepGoing, text.size()};
    const std::size_t firstSample = out.samples.size();
    const std::size_t firstWord = out.words.size();
    engine.synthesis = &synthesis;
    const espeak_ERROR result = engine.synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    engine.synthesis = nullptr;
    // A word that the engine places past the last sample is heard with the last sample.
    const std::size_t produced = out.samples.size() - firstSample;
    for (std::size_t i = firstWord; i < out.words.size(); ++i) {
        out.words[i].sample = std::min(out.words[i].sample, produced);
    }
    return result == EE_OK;
}

} // namespace platform
