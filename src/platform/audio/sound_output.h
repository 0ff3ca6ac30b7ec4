#pragma once
// The mix a sound device plays: the voices the game publishes once per frame (AudioFeed), each with
// a play position of its own here, advanced by the samples put out and pulled back to the game's
// position when the two drift apart (a seek, a restart), so sound runs smoothly between frames.
// Clips of any rate are resampled (linearly) to the output rate.
//
// The window host plays it through the SDL audio device; a headless run mixes the same way into
// the null device, which keeps only the loudness of what it was given.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/audio/audio_mixer.h"

namespace engine {

class SoundOutput {
public:
    SoundOutput(std::shared_ptr<AudioFeed> feed, int outputRate);
    // Fills `frames` stereo frames (interleaved floats in -1..1). Called from one thread at a time.
    void Mix(float* out, size_t frames);
    int outputRate() const { return rate_; }

private:
    std::shared_ptr<AudioFeed> feed_;
    int rate_;
    std::map<std::tuple<int, bool, std::string>, double> heads_;
};

// Mixes what the running engine plays into nowhere, every frame by that frame's real time: the
// headless stand-in for a sound device.
class NullAudioDevice {
public:
    static constexpr int kRate = 48000;
    // Attaches to the running engine (until it shuts down or this is destroyed).
    NullAudioDevice();
    ~NullAudioDevice();
    NullAudioDevice(const NullAudioDevice&) = delete;
    NullAudioDevice& operator=(const NullAudioDevice&) = delete;

    // Stereo frames mixed so far, and the loudest sample among them (0..1).
    size_t framesMixed() const { return frames_; }
    float peak() const { return peak_; }

private:
    void Pull(double seconds);
    SoundOutput output_;
    class Engine* engine_ = nullptr;
    int hook_ = -1;
    double owed_ = 0.0;
    size_t frames_ = 0;
    float peak_ = 0.0f;
};

}  // namespace engine
