#pragma once
// The player's music and effects switches (the save's bgmOn and sfxOn) as the sound service reads
// them. The main scene's start-up installs them once the save is loaded; without a save both read
// on, as a new save has them.
void InstallSoundSwitches();
