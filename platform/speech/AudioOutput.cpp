#include "platform/speech/AudioOutput.h"

#include "platform/base/process/RuntimeLibrary.h"

#include <algorithm>
#include <alsa/asoundlib.h>
#include <chrono>
#include <thread>

namespace platform {
namespace {

// How far a paced output lets writing run ahead of what is heard; also the latency asked of the
// sound device. Small enough that pausing and events follow the sound closely.
constexpr int kBufferMilliseconds = 200;

class ImmediateOutput final : public AudioOutput {
public:
    void Start(int) override {}
    void Write(std::span<const std::int16_t>) override {}
    long Pending() override { return 0; }
    void Discard() override {}
    void Stop() override {}
};

class ClockOutput final : public AudioOutput {
public:
    void Start(int sampleRate) override {
        sampleRate_ = std::max(sampleRate, 1);
        written_ = 0;
        Restart();
    }

    void Write(std::span<const std::int16_t> samples) override {
        if (Heard() == written_) {
            Restart(); // ran dry: playing resumes now, not when the last samples ended
        }
        written_ += static_cast<long>(samples.size());
        const long buffer = static_cast<long>(sampleRate_) * kBufferMilliseconds / 1000;
        for (long excess = Pending() - buffer; excess > 0; excess = Pending() - buffer) {
            std::this_thread::sleep_for(std::chrono::microseconds(excess * 1000000L / sampleRate_));
        }
    }

    long Pending() override { return written_ - Heard(); }

    void Discard() override {
        written_ = Heard();
        Restart();
    }

    void Stop() override {}

private:
    using Clock = std::chrono::steady_clock;

    void Restart() {
        heardAtMark_ = written_;
        mark_ = Clock::now();
    }

    long Heard() const {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - mark_);
        const long played = static_cast<long>(elapsed.count() * sampleRate_ / 1000000L);
        return std::min(written_, heardAtMark_ + played);
    }

    int sampleRate_ = 1;
    long written_ = 0;     // samples written since Start
    long heardAtMark_ = 0; // samples heard at mark_
    Clock::time_point mark_;
};

// ALSA reports its errors on stderr by default; a voice that finds no device falls back quietly.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA, loaded when the first device output is made rather than linked to every program. Null
// functions when it cannot be loaded, which the output takes as no device.
struct Alsa {
    decltype(&snd_pcm_open) open = nullptr;
    decltype(&snd_pcm_set_params) setParams = nullptr;
    decltype(&snd_pcm_writei) writei = nullptr;
    decltype(&snd_pcm_recover) recover = nullptr;
    decltype(&snd_pcm_state) state = nullptr;
    decltype(&snd_pcm_start) start = nullptr;
    decltype(&snd_pcm_delay) delay = nullptr;
    decltype(&snd_pcm_drop) drop = nullptr;
    decltype(&snd_pcm_prepare) prepare = nullptr;
    decltype(&snd_pcm_close) close = nullptr;
};

Alsa LoadAlsa() {
    Alsa alsa;
    RuntimeLibrary library("libasound.so.2");
    decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
    if (library.Bind("snd_lib_error_set_handler", setErrorHandler) &&
        library.Bind("snd_pcm_open", alsa.open) &&
        library.Bind("snd_pcm_set_params", alsa.setParams) &&
        library.Bind("snd_pcm_writei", alsa.writei) &&
        library.Bind("snd_pcm_recover", alsa.recover) &&
        library.Bind("snd_pcm_state", alsa.state) && library.Bind("snd_pcm_start", alsa.start) &&
        library.Bind("snd_pcm_delay", alsa.delay) && library.Bind("snd_pcm_drop", alsa.drop) &&
        library.Bind("snd_pcm_prepare", alsa.prepare) &&
        library.Bind("snd_pcm_close", alsa.close)) {
        setErrorHandler(IgnoreAlsaError);
        return alsa;
    }
    return {};
}

const Alsa& TheAlsa() {
    static const Alsa alsa = LoadAlsa();
    return alsa;
}

class DeviceOutput final : public AudioOutput {
public:
    ~DeviceOutput() override { Stop(); }

    void Start(int sampleRate) override {
        if (pcm_ != nullptr && sampleRate == sampleRate_) {
            return;
        }
        Stop();
        sampleRate_ = sampleRate;
        constexpr int kResample = 1; // let ALSA convert to the device's rate
        if (alsa_.open == nullptr || alsa_.open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            pcm_ = nullptr;
        } else if (alsa_.setParams(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                   static_cast<unsigned>(sampleRate), kResample,
                                   kBufferMilliseconds * 1000U) < 0) {
            Stop();
        }
        if (pcm_ == nullptr) {
            clock_.Start(sampleRate);
        }
    }

    void Write(std::span<const std::int16_t> samples) override {
        while (pcm_ != nullptr && !samples.empty()) {
            snd_pcm_sframes_t frames = alsa_.writei(pcm_, samples.data(), samples.size());
            if (frames < 0) {
                frames = alsa_.recover(pcm_, static_cast<int>(frames), 1);
            }
            if (frames < 0) {
                // The device went away: keep time for the rest.
                Stop();
                clock_.Start(sampleRate_);
                break;
            }
            samples = samples.subspan(static_cast<std::size_t>(frames));
        }
        if (pcm_ == nullptr) {
            clock_.Write(samples);
            return;
        }
        // The device starts on its own only once its buffer is full; a short text never fills it.
        if (alsa_.state(pcm_) == SND_PCM_STATE_PREPARED) {
            alsa_.start(pcm_);
        }
    }

    long Pending() override {
        if (pcm_ == nullptr) {
            return clock_.Pending();
        }
        snd_pcm_sframes_t delay = 0;
        // An error here is the device having run dry: everything was heard.
        return alsa_.delay(pcm_, &delay) < 0 ? 0 : std::max<long>(delay, 0);
    }

    void Discard() override {
        if (pcm_ == nullptr) {
            clock_.Discard();
            return;
        }
        alsa_.drop(pcm_);
        alsa_.prepare(pcm_);
    }

    void Stop() override {
        if (pcm_ != nullptr) {
            alsa_.close(pcm_);
            pcm_ = nullptr;
        }
    }

private:
    const Alsa& alsa_ = TheAlsa();
    snd_pcm_t* pcm_ = nullptr; // null while closed or without a device
    int sampleRate_ = 0;
    ClockOutput clock_; // keeps time while there is no device
};

} // namespace

std::unique_ptr<AudioOutput> CreateDeviceOutput() {
    return std::make_unique<DeviceOutput>();
}

std::unique_ptr<AudioOutput> CreateClockOutput() {
    return std::make_unique<ClockOutput>();
}

std::unique_ptr<AudioOutput> CreateImmediateOutput() {
    return std::make_unique<ImmediateOutput>();
}

} // namespace platform
