#pragma once
// The marina joined to the rest of the game: the cat roster draws its visitors, counts its guests
// and sends them by boat; the server clock is refreshed before every change of a slot; the
// tutorial's guides hear of a visit started and an ad watched. Called by InstallGame(); a port a
// test installed before is left as it is.
void InstallMarinaLinks();
