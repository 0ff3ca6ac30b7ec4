#pragma once
// The range of every number a save holds, checked when the save is read: a value outside its field's
// range is logged and clamped into it, set to the field's default, or its record is left out, as the
// field allows; lists are cut to what the game can hold. What the content rules out is repaired the
// same way: a cat kind twice or unknown, favourites past their slots, an island that does not exist.
// A save written by the game is never changed.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/datetime.h"

#include "player/save_data.h"

struct SaveBounds {
    // What the game can hold.
    static constexpr int MaxFacilityLevel = 1000;  // above every island's level cap
    static constexpr int MaxFacilities = 256;
    // Without a cat table (tools, tests) the roster is bounded by this; with one, by MaxCats().
    static constexpr int MaxCatsWithoutContent = 1024;
    static constexpr int MaxListEntries = 10000;  // inventory, decorations, quests, rewards
    static constexpr int MaxCount = 1'000'000'000;
    // Without an islands table the island indices are bounded by this; with one, by IslandCount().
    static constexpr int MaxIslandIndexWithoutContent = 15;
    static constexpr int MaxCatLevel = 1000;
    static constexpr double MaxGold = 1e300;
    // A hundred years of play, in milliseconds: far inside what a time span holds.
    static constexpr double MaxPlayingMilliseconds = 100.0 * 366 * 24 * 3600 * 1000;
    static constexpr float MaxHours = 1e6f;
    static constexpr float MaxCoordinate = 1e6f;

    // The islands a save may name: the islands table's rows.
    static int IslandCount();
    // The largest roster the content allows: one resident of each cat kind of the cat table.
    static int MaxCats();

    // Checks every number of the record and what the content allows (cat kinds, islands, favourite
    // slots, grade rewards, tutorial stages); answers how many values it had to change (each logged).
    static int Apply(SaveData& data);
};

// SaveData::LoadFromString, answering also how many values had to be defaulted, clamped or left out
// (values of the wrong type, and values outside their field's range). A version below 0 makes the
// text unreadable: no version of the game wrote one.
std::optional<SaveData> LoadSaveText(const std::string& jsonString, int* repaired);
