#pragma once
// The graphics quality the player chose, kept in the save.
enum class GraphicSetting : int { low = 0, medium = 1, high = 2, veryHigh = 3 };
