#pragma once
// The main scene's part of InstallGame: the ports through which managers built in other folders
// reach each other: the HUD's window opener, the settings, offline income and account windows, the
// gift boxes' taps and reward window, the server clock, and the windows' open sound and cool-downs.
// Each port gets its real owner where that owner exists in the game today (the features not in the
// game yet answer nothing there); a port a test installed before is left as it is.
//
// Every installed function looks its owner up when it is called, never at installing time, so a
// reloaded scene (an island transfer, the cloud save chosen) finds the new scene's managers.
#include <string>

// Fills the empty slots; called by the main scene's set-up before its objects are made.
void InstallMainSceneLinks();

// The choice between the local save and a cloud copy with more playing time (forced: asked for from
// the settings). The cloud copy replaces the state and the main scene is built again from it; keeping
// the local save asks once more, since the next cloud save overwrites the cloud copy. Saving stays
// blocked until the player has chosen.
void OpenCloudChoice(const std::string& serverDataString, bool force);
