#pragma once
// The mix a sound device plays: the voices the game publishes once per frame (AudioFeed), each with
// a play position of its own here, advanced by the samples put out and pulled back to the game's
// position when the two drift apart (a seek, a restart), so sound runs smoothly between frames.
// Clips of any rate are resampled (linearly) to the output rate.
//
// The window host plays it through the SDL audio device. A headless run only moves the play heads
// on through the null device (Advance), unless the device is asked to mix (a test listening to it).
//
// The voices and their heads are flat arrays kept from call to call; samples are interpolated in
// single precision.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace engine {

class SoundOutput {
public:
    SoundOutput(std::shared_ptr<AudioFeed> feed, int outputRate);
    // Fills `frames` stereo frames (interleaved floats in -1..1). Called from one thread at a time.
    void Mix(float* out, size_t frames);
    // Moves every play head on by `frames` output frames as Mix would, making no samples.
    void Advance(size_t frames);
    int outputRate() const { return rate_; }

private:
    // Where one voice (a source's clip or one-shot) is, in seconds of its clip.
    struct Head {
        int sourceId = 0;
        bool oneShot = false;
        std::string clipName;
        double seconds = 0.0;
    };
    // Mixes into `out`, or only advances the heads when `out` is null.
    void Run(float* out, size_t frames);
    double StartOf(const AudioVoice& voice) const;

    std::shared_ptr<AudioFeed> feed_;
    int rate_;
    std::vector<AudioVoice> voices_;  // this call's copy of the feed
    std::vector<Head> heads_;
    std::vector<Head> next_;
};

// The headless stand-in for a sound device: takes what the running engine plays every frame by that
// frame's real time, into nowhere. It moves the play heads on only, unless made with Mode::Mix.
class NullAudioDevice {
public:
    static constexpr int kRate = 48000;
    enum class Mode { Advance, Mix };
    // Attaches to the running engine (until it shuts down or this is destroyed).
    explicit NullAudioDevice(Mode mode = Mode::Advance);
    ~NullAudioDevice();
    NullAudioDevice(const NullAudioDevice&) = delete;
    NullAudioDevice& operator=(const NullAudioDevice&) = delete;

    // Stereo frames taken so far, and the loudest sample among them (0..1; 0 unless mixing).
    size_t framesMixed() const { return frames_; }
    float peak() const { return peak_; }
    Mode mode() const { return mode_; }

private:
    void Pull(double seconds);
    SoundOutput output_;
    Mode mode_;
    std::vector<float> buffer_;
    class Engine* engine_ = nullptr;
    int hook_ = -1;
    double owed_ = 0.0;
    size_t frames_ = 0;
    float peak_ = 0.0f;
};

}  // namespace engine
