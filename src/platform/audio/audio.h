#pragma once
// The sound module: clips, sources, the listener, the mixer and volume tweens.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_tweens.h"
