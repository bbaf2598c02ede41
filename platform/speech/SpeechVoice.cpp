#include "platform/speech/SpeechVoice.h"

#include "platform/speech/AudioOutput.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/speech/SpokenText.h"

#include <chrono>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// A text is synthesized in pieces of about this many code points, broken at sentence ends, so
// that a long text starts at once and its sound never has to be held in memory whole.
constexpr std::size_t kPiecePreferredLength = 200;
constexpr std::size_t kPieceMaximumLength = 1000;
// The next piece is synthesized when less than this much sound is left to write.
constexpr long kLookaheadMilliseconds = 500;
// Sound is written in chunks of this length, so that a pause or purge is noticed promptly.
constexpr long kChunkMilliseconds = 20;
// Sound already heard is kept this long (for a pause to go back to) before it is dropped.
constexpr long kKeepHeardMilliseconds = 2000;
// While the last sound of an utterance plays out, the voice looks this often whether it ended.
constexpr auto kDrainPollInterval = std::chrono::milliseconds(10);

long SamplesFor(long milliseconds, int sampleRate) {
    return milliseconds * sampleRate / 1000;
}

} // namespace

struct SpeechVoice::TimedEvent {
    long sample = 0; // the event is due once this sample has been heard
    SpeechEvent event;
};

struct SpeechVoice::Utterance {
    Utterance(std::uint64_t identifier, const CString& cp936)
        : id(identifier), text(cp936.view()),
          pieces(text.Pieces(kPiecePreferredLength, kPieceMaximumLength)) {}

    std::uint64_t id;
    SpokenText text;
    std::vector<SpokenText::Range> pieces;
    std::size_t nextPiece = 0; // the first piece not synthesized yet
    // Sound from sample `base` on; positions below count samples from the utterance's start.
    std::vector<std::int16_t> audio;
    long base = 0;
    long written = 0; // samples handed to the output (a pause takes back those not heard)
    std::deque<TimedEvent> events; // not delivered yet, in order

    long SynthesizedEnd() const { return base + static_cast<long>(audio.size()); }
    bool AllSynthesized() const { return nextPiece == pieces.size(); }
};

SpeechVoice::SpeechVoice(std::unique_ptr<SpeechSynthesizer> synthesizer,
                         std::unique_ptr<AudioOutput> output)
    : synthesizer_(std::move(synthesizer)), output_(std::move(output)) {}

SpeechVoice::~SpeechVoice() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    finished_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool SpeechVoice::Speak(const CString& text, unsigned flags) {
    std::uint64_t id = 0;
    {
        std::scoped_lock lock(deliveryMutex_, mutex_);
        if ((flags & kSpeakPurgeBeforeSpeak) != 0) {
            purgedBelow_ = nextId_;
            queue_.clear();
        }
        if (!text.IsEmpty()) {
            if (!thread_.joinable()) {
                try {
                    thread_ = std::thread([this] { Run(); });
                } catch (const std::system_error&) {
                    return false;
                }
            }
            id = nextId_++;
            queue_.push_back(std::make_unique<Utterance>(id, text));
        }
    }
    wake_.notify_all();
    finished_.notify_all(); // synchronous speakers of purged texts
    if (id != 0 && (flags & kSpeakAsync) == 0) {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return IsFinished(id); });
    }
    return true;
}

void SpeechVoice::Pause() {
    {
        std::lock_guard lock(mutex_);
        paused_ = true;
    }
    wake_.notify_all();
}

void SpeechVoice::Resume() {
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    wake_.notify_all();
}

SpeechStatus SpeechVoice::GetStatus() const {
    std::lock_guard lock(mutex_);
    SpeechStatus status;
    // A purged utterance is over for the caller even before the voice's thread has let it go.
    status.done = (current_ == nullptr || current_->id < purgedBelow_) && queue_.empty();
    status.inputWordPosition = wordPosition_;
    status.inputWordLength = wordLength_;
    return status;
}

void SpeechVoice::SetNotifySink(SpeechEventSink sink) {
    std::lock_guard lock(deliveryMutex_);
    sink_ = std::move(sink);
}

void SpeechVoice::SetInterest(unsigned events) {
    std::lock_guard lock(deliveryMutex_);
    interest_ = events;
}

// Called with mutex_ held. A purged utterance that is still being spoken has not ended yet.
bool SpeechVoice::IsFinished(std::uint64_t id) const {
    const bool purged = id < purgedBelow_ && (current_ == nullptr || current_->id != id);
    return purged || id <= finishedThrough_ || stopping_;
}

// The voice's thread. It alternates between synthesizing the next piece (when little sound is
// left to write), writing one chunk, and sending the events of what has been heard.
void SpeechVoice::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (current_ != nullptr && current_->id < purgedBelow_) {
            output_->Discard();
            Finish(lock);
            continue;
        }
        if (paused_) {
            if (current_ != nullptr && !held_) {
                HoldForPause(lock);
            } else {
                wake_.wait(lock);
            }
            continue;
        }
        held_ = false;
        if (current_ == nullptr) {
            if (queue_.empty()) {
                output_->Stop();
                wake_.wait(lock);
            } else {
                BeginNext(lock);
            }
            continue;
        }
        const Utterance& utterance = *current_;
        const long unwritten = utterance.SynthesizedEnd() - utterance.written;
        const int rate = synthesizer_->SampleRate();
        if (!utterance.AllSynthesized() && unwritten < SamplesFor(kLookaheadMilliseconds, rate)) {
            SynthesizeNextPiece(lock);
        } else if (unwritten > 0) {
            WriteNextChunk(lock);
            DeliverHeardEvents(lock);
        } else if (!utterance.events.empty()) {
            DeliverHeardEvents(lock);
            if (!utterance.events.empty()) {
                wake_.wait_for(lock, kDrainPollInterval); // the last sound is still playing
            }
        } else {
            Finish(lock);
        }
    }
    output_->Discard();
    output_->Stop();
}

void SpeechVoice::BeginNext(std::unique_lock<std::mutex>&) {
    current_ = std::move(queue_.front());
    queue_.pop_front();
    wordPosition_ = 0;
    wordLength_ = 0;
    current_->events.push_back({0, {SpeechEventType::StartInputStream, 0, 0}});
    output_->Start(synthesizer_->SampleRate());
}

void SpeechVoice::SynthesizeNextPiece(std::unique_lock<std::mutex>& lock) {
    Utterance& utterance = *current_;
    const SpokenText::Range piece = utterance.pieces[utterance.nextPiece];
    const std::u32string_view text = std::u32string_view(utterance.text.CodePoints())
                                         .substr(piece.first, piece.end - piece.first);
    const std::uint64_t id = utterance.id;
    SynthesizedSpeech speech;
    lock.unlock();
    const bool ok = synthesizer_->Synthesize(
        text, speech, [this, id] { return !stopping_ && id >= purgedBelow_; });
    lock.lock();
    // A failed engine ends the text here; its end is still announced.
    utterance.nextPiece = ok ? utterance.nextPiece + 1 : utterance.pieces.size();
    const long start = utterance.SynthesizedEnd();
    for (const SynthesizedSpeech::Word& word : speech.words) {
        const int position = utterance.text.BytePosition(piece.first + word.first);
        const int end = utterance.text.BytePosition(piece.first + word.first + word.length);
        utterance.events.push_back({start + static_cast<long>(word.sample),
                                    {SpeechEventType::WordBoundary, position, end - position}});
    }
    utterance.audio.insert(utterance.audio.end(), speech.samples.begin(), speech.samples.end());
    if (utterance.AllSynthesized()) {
        utterance.events.push_back(
            {utterance.SynthesizedEnd(), {SpeechEventType::EndInputStream, 0, 0}});
    }
}

void SpeechVoice::WriteNextChunk(std::unique_lock<std::mutex>& lock) {
    Utterance& utterance = *current_;
    const int rate = synthesizer_->SampleRate();
    const long count = std::min(utterance.SynthesizedEnd() - utterance.written,
                                std::max(SamplesFor(kChunkMilliseconds, rate), 1L));
    // Only this thread changes the sound, so the span stays valid while the lock is free.
    const std::span<const std::int16_t> chunk(utterance.audio.data() +
                                                  (utterance.written - utterance.base),
                                              static_cast<std::size_t>(count));
    lock.unlock();
    output_->Write(chunk);
    lock.lock();
    utterance.written += count;

    const long heard = utterance.written - output_->Pending();
    const long keep = SamplesFor(kKeepHeardMilliseconds, rate);
    if (heard - utterance.base > 2 * keep) {
        const long drop = heard - keep - utterance.base;
        utterance.audio.erase(utterance.audio.begin(), utterance.audio.begin() + drop);
        utterance.base += drop;
    }
}

void SpeechVoice::HoldForPause(std::unique_lock<std::mutex>& lock) {
    Utterance& utterance = *current_;
    const long heard = utterance.written - output_->Pending();
    output_->Discard();
    utterance.written = std::max(heard, utterance.base);
    held_ = true;
    DeliverHeardEvents(lock);
}

void SpeechVoice::DeliverHeardEvents(std::unique_lock<std::mutex>& lock) {
    Utterance& utterance = *current_;
    const long heard = utterance.written - output_->Pending();
    std::vector<SpeechEvent> due;
    while (!utterance.events.empty() && utterance.events.front().sample <= heard) {
        const SpeechEvent& event = utterance.events.front().event;
        if (event.type == SpeechEventType::WordBoundary) {
            wordPosition_ = event.position;
            wordLength_ = event.length;
        }
        due.push_back(event);
        utterance.events.pop_front();
    }
    if (due.empty()) {
        return;
    }
    const std::uint64_t id = utterance.id;
    lock.unlock();
    {
        std::lock_guard delivery(deliveryMutex_);
        for (const SpeechEvent& event : due) {
            if (id < purgedBelow_ || stopping_) {
                break;
            }
            if ((interest_ & SpeechEventBit(event.type)) != 0 && sink_) {
                sink_(event);
            }
        }
    }
    lock.lock();
}

void SpeechVoice::Finish(std::unique_lock<std::mutex>&) {
    finishedThrough_ = current_->id;
    current_.reset();
    finished_.notify_all();
}

} // namespace platform
