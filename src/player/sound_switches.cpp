/*
 * Answers the sound service's switches from the save, looked up at each call, so later changes
 * count.
 */
#include "player/sound_switches.h"

#include "foundation/sound_manager.h"
#include "player/play_data.h"

void InstallSoundSwitches() {
    SoundManager::switches().bgmOn = [] { return !PlayData::Data() || PlayData::Data()->bgmOn; };
    SoundManager::switches().sfxOn = [] { return !PlayData::Data() || PlayData::Data()->sfxOn; };
}
