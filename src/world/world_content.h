#pragma once
// The game's scenes ("loading", "main") and the island pieces under "Island/", with the layers and
// tags they use. Registered once by the program at start-up.
#include <string>

namespace WorldLayers {
inline const std::string Ground = "Ground";
inline const std::string Map = "Map";
inline const std::string Focus = "Focus";
inline const std::string Interactable = "Interactable";
inline const std::string DecoFocus = "DecoFocus";
inline const std::string Cat = "Cat";
}  // namespace WorldLayers

namespace WorldTags {
inline const std::string MainCamera = "MainCamera";
inline const std::string CameraPanLimitOutBound = "CameraPanLimit_OutBound";
inline const std::string CameraPanLimitInBound = "CameraPanLimit_InBound";
inline const std::string Cat = "Cat";
}  // namespace WorldTags

// Names the layers, registers the island pieces and both scenes (idempotent).
void RegisterWorldContent();
// The island keys the content builds.
inline constexpr int WorldIslandCount = 3;
