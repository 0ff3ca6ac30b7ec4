#pragma once
// The mini tutorials whose feature is not in the game yet, each with the feature that will bring
// its routine (the windows it leads through come with that feature). A quest that opens one of them
// starts nothing until then; every other mini tutorial has its routine in the tutorial manager.
#include <array>

#include "records/tutorial_progress.h"

struct AwaitedMiniTutorial {
    MiniTutorial tutorial;
    const char* feature;
};

// Every mini tutorial's feature is in the game now; a new one that waits for its feature is listed
// here (and the array's size raised).
inline constexpr std::array<AwaitedMiniTutorial, 0> AwaitedMiniTutorials{};

// The feature the mini tutorial waits for, or none when its routine is in the game.
constexpr const char* AwaitedFeatureOf(MiniTutorial tutorial) {
    for (const AwaitedMiniTutorial& awaited : AwaitedMiniTutorials)
        if (awaited.tutorial == tutorial) return awaited.feature;
    return nullptr;
}
