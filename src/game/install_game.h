#pragma once
// InstallGame: the one place where the game's parts are joined. It installs every port and fills
// every remaining seam slot with its owner (the HUD, the player state, the facilities and the marina,
// the cats, the quests, the tutorial, the windows, the camera, the sound switches), each
// implementation looking its manager up when it is called, so a reloaded scene is found afresh. A
// port or slot a test filled before is left as it is. Once per engine, and entered from one place:
// the host calls it at start-up, before the first scene; no scene builder or manager installs
// anything, so a test that assembles the game calls it in its fixture.
void InstallGame();
