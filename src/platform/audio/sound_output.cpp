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
    const std::vector<AudioVoice> voices = feed_->Snapshot();
    std::map<std::tuple<int, bool, std::string>, double> seen;
    for (const AudioVoice& v : voices) {
        const auto key = std::make_tuple(v.sourceId, v.oneShot, v.clipName);
        const auto& pcm = v.clip.pcm();
        const int channels = v.clip.channels();
        const int rate = v.clip.frequency();
        if (pcm.empty() || channels <= 0 || rate <= 0) continue;
        double pos = v.time;
        if (auto it = heads_.find(key); it != heads_.end() && std::abs(it->second - v.time) < 0.15)
            pos = it->second;
        if (!v.paused && v.volume > 0.0f) {
            const int64_t length = static_cast<int64_t>(pcm.size()) / channels;
            const double seconds = static_cast<double>(length) / rate;
            const double step = static_cast<double>(v.pitch) / rate_;
            for (size_t i = 0; i < frames; ++i) {
                if (pos >= seconds || pos < 0) {
                    if (!v.loop) break;
                    pos = std::fmod(pos, seconds);
                    if (pos < 0) pos += seconds;
                }
                const double exact = pos * rate;
                const int64_t a = std::min<int64_t>(static_cast<int64_t>(exact), length - 1);
                const int64_t b = a + 1 < length ? a + 1 : (v.loop ? 0 : a);
                const float f = static_cast<float>(exact - static_cast<double>(a));
                const size_t ia = static_cast<size_t>(a) * static_cast<size_t>(channels),
                             ib = static_cast<size_t>(b) * static_cast<size_t>(channels);
                const float l = (pcm[ia] + (pcm[ib] - pcm[ia]) * f) / 32768.0f;
                const float r = channels > 1 ? (pcm[ia + 1] + (pcm[ib + 1] - pcm[ia + 1]) * f) / 32768.0f : l;
                out[i * 2] += l * v.volume;
                out[i * 2 + 1] += r * v.volume;
                pos += step;
            }
        }
        seen[key] = pos;
    }
    heads_ = std::move(seen);
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

NullAudioDevice::NullAudioDevice() : output_(AudioMixer::Feed(), kRate) {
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
    std::vector<float> buffer(frames * 2);
    output_.Mix(buffer.data(), frames);
    for (float s : buffer) peak_ = std::max(peak_, std::abs(s));
    frames_ += frames;
}

}  // namespace engine
