#pragma once
// The game's scenes ("loading", "main") and the island pieces under "Island/", with the layers and
// tags they use. Registered once by the program at start-up.
#include <string>

// The island's layers: 8 "Ground", 9 "Map", 10 "Focus" (facilities), 11 "Interactable" (cats,
// drops), 12 "DecoFocus" (decorations while editing).
inline constexpr const char* IslandLayerNames[] = {"Ground", "Map", "Focus", "Interactable", "DecoFocus"};
inline constexpr int FirstIslandLayer = 8;

namespace WorldTags {
inline const std::string MainCamera = "MainCamera";
inline const std::string CameraPanLimitOutBound = "CameraPanLimit_OutBound";
inline const std::string CameraPanLimitInBound = "CameraPanLimit_InBound";
inline const std::string Cat = "Cat";
}  // namespace WorldTags

// Names the layers, registers the island pieces and both scenes (idempotent).
void RegisterWorldContent();

// Starts the world camera on the current island (the scene's camera controller, else the top view).
void InitWorldCamera();
// The island keys the content builds.
inline constexpr int WorldIslandCount = 3;
