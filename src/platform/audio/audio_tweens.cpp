/*
 * Fades a source's volume by a getter/setter tween; a null source logs a warning and gets an empty
 * Tween.
 */
#include "platform/audio/audio_tweens.h"

#include "platform/core/log.h"

namespace engine {

Tween DOFade(AudioSource* source, float endVolume, float duration) {
    if (!source) {
        Log::Warning("DOFade: no target");
        return {};
    }
    return DOTween::To(
        source, [source] { return source->volume(); }, [source](float v) { source->set_volume(v); },
        endVolume, duration);
}

}  // namespace engine
