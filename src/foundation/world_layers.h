#pragma once
// The island's physics layers and navigation areas, by the numbers the island scenes use.
//
// Layers: 8 "Ground" (the ground quad of the camera), 9 "Map" (island ground for slopes and zoom),
// 10 "Focus" (what a tap reaches: facilities, cats, gift drops), 11 "Interactable", 12 "DecoFocus"
// (decorations in edit mode), 13 "DecoArea" (where decorations may stand), 14 "CatInteraction"
// (petting spots).
// Areas (besides the built-in "Walkable" 0, "Not Walkable" 1, "Jump" 2): 3 "pairAniSafe", 4 "Facility".
namespace WorldLayers {

constexpr int Ground = 8;
constexpr int Map = 9;
constexpr int Focus = 10;
constexpr int Interactable = 11;
constexpr int DecoFocus = 12;
constexpr int DecoArea = 13;
constexpr int CatInteraction = 14;

constexpr int PairAniSafeArea = 3;
constexpr int FacilityArea = 4;

// Names the layers and areas and gives the game data its area numbers (GameData's area resolver).
void Install();

}  // namespace WorldLayers
