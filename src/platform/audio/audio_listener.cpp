/*
 * Keeps the master volume and the pause flag in state tied to the current engine; the mixer reads
 * both whenever it collects voices.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "platform/core/static_state.h"

namespace engine {
namespace {

struct ListenerState {
    float volume = 1.0f;
    bool pause = false;
};
EngineStatic<ListenerState> g_listener;

}  // namespace

float AudioListener::volume() {
    return g_listener->volume;
}

void AudioListener::set_volume(float value) {
    // NaN would pass through std::clamp and reach the voices, so non-finite values leave the old
    // volume in place.
    if (!std::isfinite(value)) return;
    g_listener->volume = std::clamp(value, 0.0f, 1.0f);
}

bool AudioListener::pause() {
    return g_listener->pause;
}

void AudioListener::set_pause(bool value) {
    g_listener->pause = value;
}

}  // namespace engine
