#pragma once
// The season event joined to the game: the database's season record handed to the season manager,
// the season windows, and the season's answers to the HUD, the player state and the quest rows.
void InstallSeasonEventLinks();
