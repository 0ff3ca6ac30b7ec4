#pragma once
// The HUD's sources answered by their owners (the facilities, the cat roster, the marina, the
// workshop, the offline income). Called by InstallGame(); a port a test installed before is left as
// it is.
void InstallHudSources();
