#pragma once
// The cat detail window and petting joined to the rest of the game: the cats' window and petting
// calls, the screenshot mode's handlers and the facility and screenshot slots that ask whether a
// cat window is open. Part of InstallGame.
void InstallCatWindowLinks();
