#pragma once

#include <functional>

namespace platform {

// What happened while an utterance was spoken.
enum class SpeechEventType : unsigned {
    StartInputStream, // the utterance begins to be spoken
    WordBoundary,     // a word begins to be heard
    EndInputStream,   // the utterance was spoken to its end
};

// Event interest: a mask of these bits.
constexpr unsigned SpeechEventBit(SpeechEventType type) {
    return 1U << static_cast<unsigned>(type);
}
inline constexpr unsigned kNoSpeechEvents = 0;
inline constexpr unsigned kAllSpeechEvents = SpeechEventBit(SpeechEventType::StartInputStream) |
                                             SpeechEventBit(SpeechEventType::WordBoundary) |
                                             SpeechEventBit(SpeechEventType::EndInputStream);

struct SpeechEvent {
    SpeechEventType type = SpeechEventType::StartInputStream;
    // Word boundaries: the word's byte position and byte length in the code page 936 text that
    // was given to Speak. Zero for the other events.
    int position = 0;
    int length = 0;
};

// Receives a voice's events on the voice's own thread. A receiver that owns windows posts the
// event to its own thread and returns; it must not destroy the voice or speak synchronously from
// here (the voice's thread would wait for itself).
using SpeechEventSink = std::function<void(const SpeechEvent&)>;

struct SpeechStatus {
    bool done = true; // nothing is queued, playing or held by a pause
    // The word last reached in the utterance being spoken: byte position and length in its text.
    int inputWordPosition = 0;
    int inputWordLength = 0;
};

} // namespace platform
