#include "platform/audio/sound_output.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

SoundOutput::SoundOutput(std::shared_ptr<AudioFeed> feed, int outputRate)
    : feed_(std::move(feed)), rate_(std::max(1, outputRate)) {}

void SoundOutput::Mix(float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    Run(out, frames);
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SoundOutput::Advance(size_t frames) {
    Run(nullptr, frames);
}

// The head kept for this voice when it is near the game's position, else the game's position (a
// seek, a restart, a new voice).
double SoundOutput::StartOf(const AudioVoice& v) const {
    for (const Head& h : heads_)
        if (h.sourceId == v.sourceId && h.oneShot == v.oneShot && h.clipName == v.clipName)
            return std::abs(h.seconds - v.time) < 0.15 ? h.seconds : v.time;
    return v.time;
}

namespace {

// Plays `frames` output frames of one voice from `start` (seconds) into `out` (or nowhere) and
// answers where it ends.
double RunVoice(const AudioVoice& v, double start, float* out, size_t frames, int outputRate) {
    const auto& pcm = v.clip.pcm();
    const int channels = v.clip.channels();
    const int rate = v.clip.frequency();
    const int64_t length = static_cast<int64_t>(pcm.size()) / channels;
    const double seconds = static_cast<double>(length) / rate;
    if (!out) {
        double end = start + static_cast<double>(frames) * v.pitch / outputRate;
        if (end >= seconds || end < 0) {
            if (!v.loop) return std::clamp(end, 0.0, seconds);
            end = std::fmod(end, seconds);
            if (end < 0) end += seconds;
        }
        return end;
    }
    // The position as a whole sample frame and a fraction of one, stepped in clip frames.
    const double exact = start * rate;
    int64_t index = static_cast<int64_t>(std::floor(exact));
    float frac = static_cast<float>(exact - static_cast<double>(index));
    const float step = v.pitch * static_cast<float>(rate) / static_cast<float>(outputRate);
    const float scale = v.volume / 32768.0f;
    for (size_t i = 0; i < frames; ++i) {
        if (index >= length || index < 0) {
            if (!v.loop) break;
            index %= length;
            if (index < 0) index += length;
        }
        const int64_t next = index + 1 < length ? index + 1 : (v.loop ? 0 : index);
        const size_t ia = static_cast<size_t>(index) * static_cast<size_t>(channels);
        const size_t ib = static_cast<size_t>(next) * static_cast<size_t>(channels);
        const float l = static_cast<float>(pcm[ia]) + static_cast<float>(pcm[ib] - pcm[ia]) * frac;
        const float r = channels > 1 ? static_cast<float>(pcm[ia + 1]) +
                                           static_cast<float>(pcm[ib + 1] - pcm[ia + 1]) * frac
                                     : l;
        out[i * 2] += l * scale;
        out[i * 2 + 1] += r * scale;
        frac += step;
        const float whole = std::floor(frac);
        index += static_cast<int64_t>(whole);
        frac -= whole;
    }
    return (static_cast<double>(index) + frac) / rate;
}

}  // namespace

void SoundOutput::Run(float* out, size_t frames) {
    feed_->Read([this](const std::vector<AudioVoice>& voices, uint64_t) {
        voices_.assign(voices.begin(), voices.end());
    });
    next_.clear();
    for (const AudioVoice& v : voices_) {
        if (v.clip.pcm().empty() || v.clip.channels() <= 0 || v.clip.frequency() <= 0) continue;
        double pos = StartOf(v);
        if (!v.paused && v.volume > 0.0f) pos = RunVoice(v, pos, out, frames, rate_);
        next_.push_back(Head{v.sourceId, v.oneShot, v.clipName, pos});
    }
    heads_.swap(next_);
}

NullAudioDevice::NullAudioDevice(Mode mode) : output_(AudioMixer::Feed(), kRate), mode_(mode) {
    if (Engine* e = Engine::Current()) {
        // After the mixer has published this frame's voices (in the Tweens phase).
        engine_ = e;
        hook_ = e->AddHook(FramePhase::CameraRig, [this, e] { Pull(e->unscaledDeltaTime()); });
    }
}

NullAudioDevice::~NullAudioDevice() {
    // The engine may be gone already (it removes its hooks with itself).
    if (hook_ >= 0 && Engine::Current() == engine_) engine_->RemoveHook(hook_);
}

void NullAudioDevice::Pull(double seconds) {
    owed_ += std::max(0.0, seconds) * kRate;
    const size_t frames = static_cast<size_t>(owed_);
    if (frames == 0) return;
    owed_ -= static_cast<double>(frames);
    frames_ += frames;
    if (mode_ == Mode::Advance) {
        output_.Advance(frames);
        return;
    }
    buffer_.resize(frames * 2);
    output_.Mix(buffer_.data(), frames);
    for (float s : buffer_) peak_ = std::max(peak_, std::abs(s));
}

}  // namespace engine
