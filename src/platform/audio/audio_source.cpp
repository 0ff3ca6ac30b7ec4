/*
 * Tracks what one source plays as positions and flags; no samples are touched here. Play() and
 * PlayOneShot() register the source with the mixer, which then calls Advance() once per frame and
 * CollectVoices() to learn what is audible. The mixer holds a plain pointer and drops the source
 * when HasVoices() turns false, so Stop() and the destructor must take it off the list themselves.
 * One pause flag covers the clip and the one-shots together.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

// Playback and registration fields keep their defaults. A copied registered_ would make Register()
// skip the clone, and it would never advance.
AudioSource::AudioSource(const AudioSource& other) : Component(other), settings_(other.settings_) {}

AudioSource::~AudioSource() {
    if (registered_) AudioMixer::Unregister(this);
}

void AudioSource::set_clip(AudioClip clip) {
    // Setting the same clip again does not interrupt it.
    if (clip == settings_.clip) return;
    settings_.clip = std::move(clip);
    // The clip that played belongs to the old setting; one-shots carry their own clips.
    playing_ = false;
    time_ = 0.0;
    // While one-shots remain, the source stays registered and keeps its pause; otherwise a
    // leftover pause would hold the next one-shot.
    if (!HasVoices()) {
        paused_ = false;
        AudioMixer::Unregister(this);
    }
}

void AudioSource::set_volume(float value) {
    if (std::isfinite(value)) settings_.volume = std::clamp(value, 0.0f, 1.0f);
}

void AudioSource::set_pitch(float value) {
    if (std::isfinite(value)) settings_.pitch = std::clamp(value, -3.0f, 3.0f);
}

void AudioSource::set_spatialBlend(float value) {
    if (std::isfinite(value)) settings_.spatialBlend = std::clamp(value, 0.0f, 1.0f);
}

void AudioSource::set_minDistance(float value) {
    if (std::isfinite(value)) settings_.minDistance = std::max(value, 0.0f);
}

void AudioSource::set_maxDistance(float value) {
    if (std::isfinite(value)) settings_.maxDistance = std::max(value, 0.0f);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource.") + what + ": the source on '" + (gameObject() ? name() : "") +
                 "' is disabled or destroyed; nothing plays");
    return false;
}

double AudioSource::StartPosition(const AudioClip& clip) const {
    return settings_.pitch < 0 ? static_cast<double>(clip.length()) : 0.0;
}

bool AudioSource::Ended(double time, double length, double step) {
    // The direction matters: a backward clip starts at time == length and must not end there. At
    // pitch 0 the step is 0, so a clip with a length stays where it is and never ends.
    return length <= 0.0 || (step > 0.0 && time >= length) || (step < 0.0 && time <= 0.0);
}

void AudioSource::Play() {
    if (!settings_.clip) return;  // nothing to play, as with an unset clip in a template
    if (!CanPlay("Play")) return;
    time_ = StartPosition(settings_.clip);
    playing_ = true;
    // The flag is shared, so Play() also releases one-shots that were paused.
    paused_ = false;
    AudioMixer::Register(this);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    oneShots_.clear();
    AudioMixer::Unregister(this);
}

void AudioSource::Pause() {
    // Ignored when nothing plays, since PlayOneShot() does not clear the flag and a later shot
    // would start out held.
    if (HasVoices()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::set_time(float seconds) {
    const double length = settings_.clip.length();
    time_ = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, length) : 0.0;
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource.PlayOneShot was called without a clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    // There is no upper limit, so a scale above 1 can lift a voice's volume above 1. Negative and
    // non-finite scales become silence.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    oneShots_.push_back({clip, scale, StartPosition(clip)});
    AudioMixer::Register(this);
}

void AudioSource::OnEnable() {
    if (settings_.playOnAwake && settings_.clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

// Does not unregister when the last sound ends: the mixer is walking its list during this call and
// removes finished sources afterwards.
bool AudioSource::Advance(double seconds) {
    if (paused_) return HasVoices();
    const double step = seconds * settings_.pitch;
    if (playing_) {
        const double length = settings_.clip.length();
        time_ += step;
        if (settings_.loop) {
            if (length <= 0.0) {
                time_ = 0.0;  // a silent stand-in loops on the spot
            } else {
                // fmod keeps the sign of the position. In a 0.5 s clip 0.6 wraps to 0.1, while
                // -0.1 stays -0.1 and needs the length added to become 0.4.
                time_ = std::fmod(time_, length);
                if (time_ < 0.0) time_ += length;
            }
        } else if (Ended(time_, length, step)) {
            playing_ = false;
            time_ = 0.0;
        }
    }
    for (auto& shot : oneShots_) shot.time += step;
    // One-shots move by the source's current pitch, so a pitch change also affects shots already
    // playing.
    std::erase_if(oneShots_, [step](const OneShot& s) { return Ended(s.time, s.clip.length(), step); });
    if (!HasVoices()) paused_ = false;
    return HasVoices();
}

void AudioSource::CollectVoices(std::vector<AudioVoice>& out, float listenerVolume,
                                bool listenerPaused) const {
    const bool held = paused_ || listenerPaused;
    // Held and muted voices are still listed, with their position and volume 0.
    const float base = settings_.mute || held ? 0.0f : settings_.volume * listenerVolume;
    auto add = [&](const AudioClip& clip, float scale, double time, bool loop, bool oneShot) {
        AudioVoice v;
        v.sourceId = GetInstanceID();
        v.clip = clip;
        v.clipName = clip.name();
        v.volume = base * scale;
        v.time = static_cast<float>(time);
        v.pitch = settings_.pitch;
        v.loop = loop;
        v.oneShot = oneShot;
        v.paused = held;
        out.push_back(std::move(v));
    };
    // The clip's voice comes before the one-shots, which follow in the order they were started.
    if (playing_) add(settings_.clip, 1.0f, time_, settings_.loop, false);
    for (const auto& shot : oneShots_) add(shot.clip, shot.volumeScale, shot.time, false, true);
}

}  // namespace engine
