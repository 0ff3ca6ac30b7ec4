#pragma once
// The shop's windows joined to the game: the HUD's shop button (and its badges), the upgrade
// shortcut's question whether the shop is open, the facility unlock window's suggestion offers, the
// season's purchases through the shop's store, the tutorial's and the guides' look at the shop.
// Called by InstallGame(); a port a test installed before is left as it is.
void InstallShopWindowLinks();
