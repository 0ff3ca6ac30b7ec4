#pragma once
// The resource search joined to the game: the workshop's and the HUD's search buttons open the
// search window, the HUD's badge reads whether a slot is idle or finished, the start-up runs the
// manager's set-up, a display cat that drops its find lets its slot start again, and the tutorial
// finds the search windows. Called by InstallGame(); a port a test installed before is left as it is.
void InstallResourceSearchLinks();
