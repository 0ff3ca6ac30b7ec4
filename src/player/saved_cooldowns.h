#pragma once
// The save's named cool-downs on the server clock, as the countdowns read them (SavedCooldownsPort).
// Installed by the game; the windows' tests that count down install it themselves.
void InstallSavedCooldowns();
