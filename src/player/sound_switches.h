#pragma once
// The player's music and effects switches (the save's bgmOn and sfxOn) as the sound service reads
// them, installed by the game; without a save both read on, as a new save has them.
void InstallSoundSwitches();
