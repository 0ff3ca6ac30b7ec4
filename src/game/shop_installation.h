#pragma once
// The shop joined to the game: the workshop's decoration package is bought through the shop manager
// and its price text written by it; the store reads the shipped catalogue when the data folder holds
// none. Called by InstallGame(); a port a test installed before is left as it is.
void InstallShopLinks();
