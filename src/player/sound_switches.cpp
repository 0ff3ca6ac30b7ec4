#include "player/sound_switches.h"

#include <memory>

#include "foundation/sound_manager.h"
#include "player/play_data.h"

namespace {

struct SavedSoundSwitches final : SoundSwitches {
    bool BgmOn() const override { return !PlayData::Data() || PlayData::Data()->bgmOn; }
    bool SfxOn() const override { return !PlayData::Data() || PlayData::Data()->sfxOn; }
};

}  // namespace

void InstallSoundSwitches() { SoundSwitchesPort::Install(std::make_shared<SavedSoundSwitches>()); }
