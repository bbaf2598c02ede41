#pragma once

#include "platform/speech/AudioOutput.h"
#include "platform/speech/SpeechVoice.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

namespace platform {

inline bool operator==(const SpeechEvent& a, const SpeechEvent& b) {
    return a.type == b.type && a.position == b.position && a.length == b.length;
}

inline std::ostream& operator<<(std::ostream& out, const SpeechEvent& event) {
    static const char* const kNames[] = {"Start", "Word", "End"};
    return out << kNames[static_cast<unsigned>(event.type)] << "(" << event.position << ","
               << event.length << ")";
}

inline SpeechEvent Start() {
    return {SpeechEventType::StartInputStream, 0, 0};
}
inline SpeechEvent Word(int position, int length) {
    return {SpeechEventType::WordBoundary, position, length};
}
inline SpeechEvent End() {
    return {SpeechEventType::EndInputStream, 0, 0};
}

// Collects the events that a voice sends from its thread.
class EventRecorder {
public:
    SpeechEventSink Sink() {
        return [this](const SpeechEvent& event) {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
            arrived_.notify_all();
        };
    }

    // The events so far, once there are at least `count` (or after ten seconds).
    std::vector<SpeechEvent> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= count; });
        return events_;
    }

    std::vector<SpeechEvent> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<SpeechEvent> events_;
};

// An output whose listener is the test: nothing written is heard until the test says so.
class ManualOutput final : public AudioOutput {
public:
    struct Control {
        std::mutex mutex;
        std::condition_variable discarded;
        long written = 0;
        long heard = 0;
        bool hearEverything = false;
        int discards = 0;

        // From now on everything written counts as heard.
        void HearEverything() {
            std::lock_guard lock(mutex);
            hearEverything = true;
        }
        // Waits until the voice has taken back what was not heard (a pause or purge applied).
        void WaitForDiscard() {
            std::unique_lock lock(mutex);
            discarded.wait_for(lock, std::chrono::seconds(10), [&] { return discards > 0; });
        }
    };

    explicit ManualOutput(std::shared_ptr<Control> control) : control_(std::move(control)) {}

    void Start(int) override {}
    void Write(std::span<const std::int16_t> samples) override {
        std::lock_guard lock(control_->mutex);
        control_->written += static_cast<long>(samples.size());
    }
    long Pending() override {
        std::lock_guard lock(control_->mutex);
        if (control_->hearEverything) {
            control_->heard = control_->written;
        }
        return control_->written - std::min(control_->heard, control_->written);
    }
    void Discard() override {
        std::lock_guard lock(control_->mutex);
        control_->written = std::min(control_->heard, control_->written);
        control_->heard = control_->written;
        ++control_->discards;
        control_->discarded.notify_all();
    }
    void Stop() override {}

private:
    std::shared_ptr<Control> control_;
};

} // namespace platform
