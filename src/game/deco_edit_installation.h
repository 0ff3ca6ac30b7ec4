#pragma once
// The edit mode's links: world input's edit mode, the world taps held while the placement editor is
// open (facilities, drops), the HUD's edit button, the cats' part of the edit mode and the placed
// action decorations the cats look for a seat on (ActionDecoPort).
void InstallDecoEditLinks();
