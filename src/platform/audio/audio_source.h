#pragma once
// A sound player on a scene object: one clip played with Play() (looping or not) plus any number
// of overlapping one-shots. Positions advance in the frame's unscaled time times the pitch.
//
// - A non-looping clip stops by itself at its end (isPlaying() turns false, time() back to 0); a
//   looping clip wraps. One-shots end after the clip's length / pitch.
// - Play() starts the clip from its beginning (from its end at a negative pitch); Pause() holds the
//   clip and the one-shots, UnPause() goes on; Stop() ends the clip and every one-shot.
// - Disabling or destroying the source stops it. Setting another clip stops the one playing.
// - With playOnAwake the clip starts whenever the source becomes enabled, as the game's templates
//   expect.
// - spatialBlend, minDistance and maxDistance are stored for the sound output; nothing is
//   positioned yet.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace engine {

struct AudioVoice;

class AudioSource : public Component {
public:
    AudioSource() = default;
    // A clone has the settings (clip included) but plays nothing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const AudioClip& clip() const { return settings_.clip; }
    void set_clip(AudioClip clip);
    float volume() const { return settings_.volume; }
    void set_volume(float value);  // clamped to 0..1
    float pitch() const { return settings_.pitch; }
    void set_pitch(float value);  // clamped to -3..3
    bool loop() const { return settings_.loop; }
    void set_loop(bool value) { settings_.loop = value; }
    bool mute() const { return settings_.mute; }
    void set_mute(bool value) { settings_.mute = value; }
    bool playOnAwake() const { return settings_.playOnAwake; }
    void set_playOnAwake(bool value) { settings_.playOnAwake = value; }
    float spatialBlend() const { return settings_.spatialBlend; }
    void set_spatialBlend(float value);  // clamped to 0..1
    float minDistance() const { return settings_.minDistance; }
    void set_minDistance(float value);
    float maxDistance() const { return settings_.maxDistance; }
    void set_maxDistance(float value);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // The clip started with Play() is playing and not paused (one-shots do not count).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Position of the clip started with Play(), in seconds.
    float time() const { return static_cast<float>(time_); }
    void set_time(float seconds);  // clamped to the clip

    // Plays `clip` once over whatever plays, at volume * volumeScale; none is logged and skipped.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- used by the mixer ---
    // Advances by `seconds` of real time; answers whether anything still plays.
    bool Advance(double seconds);
    bool HasVoices() const { return playing_ || !oneShots_.empty(); }
    void CollectVoices(std::vector<AudioVoice>& out, float listenerVolume, bool listenerPaused) const;

private:
    friend class AudioMixer;
    struct Settings {
        AudioClip clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool mute = false;
        bool playOnAwake = true;
        float spatialBlend = 0.0f;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
    };
    struct OneShot {
        AudioClip clip;
        float volumeScale;
        double time;
    };
    bool CanPlay(const char* what) const;
    double StartPosition(const AudioClip& clip) const;
    // True when a position moving at `step` per frame has run off the clip.
    static bool Ended(double time, double length, double step);

    Settings settings_;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0.0;
    std::vector<OneShot> oneShots_;
    // Set while the mixer holds this source (with the engine generation it was registered in).
    bool registered_ = false;
    uint64_t registeredGeneration_ = 0;
};

}  // namespace engine
