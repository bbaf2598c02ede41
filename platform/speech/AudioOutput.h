#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// Where a voice plays its samples (mono, signed 16-bit). Used by one thread at a time. The voice
// learns from Pending how much of what it wrote has been heard, and times its events by that.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Prepares to play at the sample rate; writing follows.
    virtual void Start(int sampleRate) = 0;
    // Queues samples; blocks while the output's buffer is full.
    virtual void Write(std::span<const std::int16_t> samples) = 0;
    // Samples written but not heard yet.
    virtual long Pending() = 0;
    // Drops the samples not heard yet.
    virtual void Discard() = 0;
    // Releases the device until the next Start.
    virtual void Stop() = 0;
};

// The default sound device. Without a device that can be opened it keeps time like
// CreateClockOutput, so that events still come when the words would have been heard.
std::unique_ptr<AudioOutput> CreateDeviceOutput();
// No sound; the samples are "heard" in real time.
std::unique_ptr<AudioOutput> CreateClockOutput();
// No sound and no waiting: everything written counts as heard at once.
std::unique_ptr<AudioOutput> CreateImmediateOutput();

} // namespace platform
