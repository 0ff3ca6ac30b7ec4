#pragma once
// InstallGame: the one place where the game's parts are joined. It installs every port and fills
// every remaining seam slot with its owner (the HUD, the facilities and the marina, the windows, the
// camera, the player state's sound switches, the developer tools' reset), each implementation
// looking its manager up when it is called, so a reloaded scene is found afresh. A slot a test
// filled before is left as it is. Once per engine: the host calls it at start-up and the main and
// loading scenes call it when they are built (a test that builds either gets the whole game).
void InstallGame();
