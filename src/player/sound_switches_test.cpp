#include "player/sound_switches.h"

#include <gtest/gtest.h>

#include "foundation/sound_manager.h"
#include "player/player_test_support.h"

namespace {

using SoundSwitchesTest = PlayerTest;

TEST_F(SoundSwitchesTest, TheSoundServiceReadsTheSwitchesOfTheSave) {
    InstallSoundSwitches();
    EXPECT_TRUE(SoundManager::BgmOn());  // no save yet: on, as a new save has it
    LoadNew();
    PlayData::Data()->bgmOn = false;
    EXPECT_FALSE(SoundManager::BgmOn());
    EXPECT_TRUE(SoundManager::SfxOn());
    PlayData::Data()->sfxOn = false;
    EXPECT_FALSE(SoundManager::SfxOn());
}

}  // namespace
