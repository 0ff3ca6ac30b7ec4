#pragma once
// The island's care loops joined to the rest of the game: the meals (the roster's start-up call,
// the quest's "ResetCatMeal", the meal notification), the hair balls (the offline batch and the
// quest's "ResetHairBall") and the petting requests (the quest's "InteractionTutorial"). Called by
// InstallGame(); a port or slot a test filled before is left as it is.
void InstallCatCareLinks();
