#pragma once
// The cats' use of the island as the game joins it: a new building's opening gathers the nearby
// free cats at its congratulation seats (FacilityCatsPort), a meal gathers them at the meal place's
// seats (CatMealGatheringPort), the Christmas bell at the island's Christmas seats
// (XmasGatheringPort), and a seated cat whose decoration the
// placement editor picks up jumps off and runs (SeatedCatsPort). Part of
// InstallGame; a port or slot a test filled before stays as it is.
void InstallCatUseLinks();
