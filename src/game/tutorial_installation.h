#pragma once
// The first-run tutorial joined to the game: the world's tutorial port, the gift box's first-time
// marks, the server clock's question whether a pointer is shown, and the pointers' templates.
// Called by InstallGame.
void InstallTutorial();
