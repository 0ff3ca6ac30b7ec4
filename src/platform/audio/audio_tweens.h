#pragma once
// Tweens of sound sources, on the core's getter/setter tweens with the source as the target (so a
// fade ends silently when its source is destroyed and DOKill(source) stops it).
#include "platform/audio/audio_source.h"
#include "platform/core/tween.h"

namespace engine {

// Volume of a source (scaled time unless SetUpdate(true)), as the music fades in and out.
Tween DOFade(AudioSource* source, float endVolume, float duration);

}  // namespace engine
