#pragma once
// The first-run tutorial joined to the game: the world's tutorial port, the gift box's first-time
// marks, the server clock's question whether a pointer is shown, and the pointers' templates.
// Called by InstallGame.
void InstallTutorial();

// The tutorial's answers to the cats' links (CatLinks), for the cats' installation to forward to:
// whether a mini tutorial runs, and the tutorial cat having left its first facility.
bool TutorialIsMiniTutorial();
void TutorialSetFirstTimeUsedFacility();
// Whether the tutorial cat has used its first facility (in this stage, or a finished one before).
bool TutorialFirstTimeUsedFacility();
