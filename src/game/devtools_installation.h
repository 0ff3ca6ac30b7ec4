#pragma once
// The developer tools joined to the game: in a development build the developer console and its two
// small windows join the window catalogue (the HUD's admin button opens the console). A build for
// players has no console to join. Called by InstallGame().
void InstallDeveloperTools();
