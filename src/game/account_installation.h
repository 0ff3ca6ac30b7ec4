#pragma once
// The account joined to the rest of the game: the account windows (the refresh of the account and
// settings windows, toasts, alerts, the backup window, the reload of the main scene) and the
// platform's saved games for the player state. Called by InstallGame(); a port a test installed
// before is left as it is.
void InstallAccountLinks();
