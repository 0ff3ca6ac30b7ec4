#pragma once
// The costumes' answers: the catalogue for the rewards, the cats' records and the shop. Part of InstallGame.
void InstallCostumeLinks();
