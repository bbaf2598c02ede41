#pragma once

#include "platform/base/text/String.h"
#include "platform/speech/SpeechEvent.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class AudioOutput;
class SpeechSynthesizer;

// A speaking voice. Texts are queued and spoken one after the other on the voice's own thread:
// each is synthesized to memory piece by piece, played on the voice's audio output, and its events
// are sent to the sink when the sound they mark is heard. Pausing stops the sound and keeps the
// position; resuming plays on from there. A purge ends the utterance being spoken and drops the
// queue; from the moment it returns, no event of the dropped utterances reaches the sink.
//
// All operations may be called from any thread. The thread starts with the first text.
class SpeechVoice {
public:
    static constexpr unsigned kSpeakAsync = 1;            // return at once; else wait until spoken
    static constexpr unsigned kSpeakPurgeBeforeSpeak = 2; // end and drop what is queued first

    SpeechVoice(std::unique_ptr<SpeechSynthesizer> synthesizer,
                std::unique_ptr<AudioOutput> output);
    SpeechVoice(const SpeechVoice&) = delete;
    SpeechVoice& operator=(const SpeechVoice&) = delete;
    // Ends speaking at once and waits for the voice's thread.
    ~SpeechVoice();

    // Queues a code page 936 text (with purge first when asked; an empty text then only purges).
    // Without kSpeakAsync, waits until the text was spoken or purged. Returns false when the
    // voice's thread could not be started.
    bool Speak(const CString& text, unsigned flags);

    // A paused voice holds its position and starts nothing new until resumed.
    void Pause();
    void Resume();

    SpeechStatus GetStatus() const;

    // Where events go, and which of them (kAllSpeechEvents, kNoSpeechEvents or bits). Once these
    // return, events go by the new setting only.
    void SetNotifySink(SpeechEventSink sink);
    void SetInterest(unsigned events);

    // Implementation details follow.
private:
    struct Utterance;
    struct TimedEvent;

    void Run();
    void BeginNext(std::unique_lock<std::mutex>& lock);
    void SynthesizeNextPiece(std::unique_lock<std::mutex>& lock);
    void WriteNextChunk(std::unique_lock<std::mutex>& lock);
    void HoldForPause(std::unique_lock<std::mutex>& lock);
    void DeliverHeardEvents(std::unique_lock<std::mutex>& lock);
    void Finish(std::unique_lock<std::mutex>& lock);
    bool IsFinished(std::uint64_t id) const;

    const std::unique_ptr<SpeechSynthesizer> synthesizer_;
    const std::unique_ptr<AudioOutput> output_;

    // Guards the queue, the utterance being spoken and the status. Taken after deliveryMutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;     // work arrived, a pause ended or the voice is ending
    std::condition_variable finished_; // an utterance ended or was purged
    std::deque<std::unique_ptr<Utterance>> queue_;
    std::unique_ptr<Utterance> current_; // being spoken; touched by the voice's thread only
    std::uint64_t nextId_ = 1;
    std::uint64_t finishedThrough_ = 0; // every utterance up to this id has ended
    bool paused_ = false;
    bool held_ = false; // the pause has been applied to the output
    int wordPosition_ = 0;
    int wordLength_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;

    // Serialises event delivery with changes of the sink, the interest and purges. Recursive so
    // that a sink may call back into the voice on the voice's thread.
    std::recursive_mutex deliveryMutex_;
    SpeechEventSink sink_;
    unsigned interest_ = kNoSpeechEvents;
    std::atomic<std::uint64_t> purgedBelow_ = 0; // utterances with a smaller id were purged
};

} // namespace platform
