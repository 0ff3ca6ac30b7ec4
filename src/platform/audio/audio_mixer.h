#pragma once
// The mixer of the running engine: advances every playing source once per frame (in the Tweens
// phase, by the frame's unscaled time: sound runs in real time) and answers what is audible.
//
// No sound is output here. A sound output (the desktop host's) takes the Feed() once on the main
// thread and reads it from its own thread: the mixer publishes the voices there after every frame
// and empties it when the engine shuts down.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

class AudioSource;
class Engine;

// One sound being played: a source's clip or one of its one-shots.
struct AudioVoice {
    int sourceId = 0;  // instance id of the source
    AudioClip clip;
    std::string clipName;
    // Source volume * one-shot scale * listener volume; 0 while muted or paused.
    float volume = 0.0f;
    float time = 0.0f;  // position in the clip, seconds
    float pitch = 1.0f;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;  // by the source or the listener
};

// The voices as of the last frame, readable from any thread.
class AudioFeed {
public:
    // Calls `reader` with the voices while holding the feed (keep it short: the main thread waits).
    void Read(const std::function<void(const std::vector<AudioVoice>& voices, uint64_t frame)>& reader) const;
    std::vector<AudioVoice> Snapshot() const;

    void Publish(std::vector<AudioVoice> voices, uint64_t frame);
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<AudioVoice> voices_;
    uint64_t frame_ = 0;
};

class AudioMixer {
public:
    // What plays now in the running engine, in the order the sources started.
    static std::vector<AudioVoice> Voices();
    // The published state for a sound output (see above).
    static std::shared_ptr<AudioFeed> Feed();

    // --- used by AudioSource ---
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);

private:
    static void Tick(Engine* engine, uint64_t generation);
    static void Shutdown(Engine* engine, uint64_t generation);
};

}  // namespace engine
