#pragma once
// The cats' use of the island as tool scenes (`velmora --scene catsuse_<shot>`): an island with its
// buildings built and a few residents doing one thing before the camera: "fishing" (a cat fishing
// with its rod, another on the waiting seat), "pair" (a pair play on the lawn), "leap" (a cat
// jumping onto the ledge), "party" (cats on a building's congratulation seats), "ride" (the spring
// ride of the second island), "balloon" (its hot-air balloon in flight) and "rides" (the second
// island from above, where its rides stand).
void RegisterCatUseScenes();
