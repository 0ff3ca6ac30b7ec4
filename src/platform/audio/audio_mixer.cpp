#include "platform/audio/audio_mixer.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {

struct MixerState {
    Engine* engine = nullptr;
    bool hooked = false;
    bool warned = false;
    std::vector<AudioSource*> sources;  // registered while they have something to play
    std::shared_ptr<AudioFeed> feed = std::make_shared<AudioFeed>();
};
EngineStatic<MixerState> g_mixer;

std::vector<AudioVoice> Collect(const MixerState& m) {
    std::vector<AudioVoice> out;
    const float volume = AudioListener::volume();
    const bool paused = AudioListener::pause();
    for (const AudioSource* s : m.sources) s->CollectVoices(out, volume, paused);
    return out;
}

}  // namespace

// Hooks carry the generation they were made in: an older engine still stepping (or shutting down)
// must not reach, and so reset, the state of a newer one.
void AudioMixer::Tick(Engine* e, uint64_t generation) {
    if (EngineGeneration() != generation) return;
    MixerState& m = g_mixer.Get();
    if (m.engine != e) return;
    if (!AudioListener::pause()) {
        const double dt = e->unscaledDeltaTime();
        for (AudioSource* s : m.sources) s->Advance(dt);  // no game code runs in here
    }
    std::erase_if(m.sources, [](AudioSource* s) {
        if (s->HasVoices()) return false;
        s->registered_ = false;
        return true;
    });
    m.feed->Publish(Collect(m), e->frameCount());
}

void AudioMixer::Shutdown(Engine* e, uint64_t generation) {
    if (EngineGeneration() != generation) return;
    MixerState& m = g_mixer.Get();
    if (m.engine != e) return;
    // The objects go without their hooks after this: forget them now.
    for (AudioSource* s : m.sources) s->registered_ = false;
    m.sources.clear();
    m.feed->Clear();
}

void AudioMixer::Register(AudioSource* source) {
    if (source->registered_) return;
    MixerState& m = g_mixer.Get();
    if (!m.hooked) {
        if (Engine* e = Engine::Current()) {
            const uint64_t generation = EngineGeneration();
            m.engine = e;
            m.hooked = true;
            e->AddHook(FramePhase::Tweens, [e, generation] { Tick(e, generation); });
            e->AddShutdownHook([e, generation] { Shutdown(e, generation); });
        } else if (!m.warned) {
            m.warned = true;
            Log::Error("Audio needs a running engine; sounds played now do not advance");
        }
    }
    m.sources.push_back(source);
    source->registered_ = true;
    source->registeredGeneration_ = EngineGeneration();
}

void AudioMixer::Unregister(AudioSource* source) {
    if (!source->registered_) return;
    source->registered_ = false;
    if (source->registeredGeneration_ != EngineGeneration()) return;  // that engine's mixer is gone
    std::erase(g_mixer->sources, source);
}

std::vector<AudioVoice> AudioMixer::Voices() {
    return Collect(g_mixer.Get());
}

std::shared_ptr<AudioFeed> AudioMixer::Feed() {
    return g_mixer->feed;
}

void AudioFeed::Read(const std::function<void(const std::vector<AudioVoice>&, uint64_t)>& reader) const {
    std::lock_guard lock(mutex_);
    reader(voices_, frame_);
}

std::vector<AudioVoice> AudioFeed::Snapshot() const {
    std::lock_guard lock(mutex_);
    return voices_;
}

void AudioFeed::Publish(std::vector<AudioVoice> voices, uint64_t frame) {
    {
        std::lock_guard lock(mutex_);
        voices_.swap(voices);
        frame_ = frame;
    }
    // `voices` now holds the old list: released here, outside the lock.
}

void AudioFeed::Clear() {
    std::vector<AudioVoice> old;
    std::lock_guard lock(mutex_);
    voices_.swap(old);
    frame_ = 0;
}

}  // namespace engine
