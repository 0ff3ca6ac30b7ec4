#pragma once
// The names the tutorial looks for in the scene, the windows and the game data, in one place.
#include <string_view>

namespace TutorialNames {

// The facilities the first-run tutorial builds, and the fishing state the use step waits for.
inline constexpr const char* FishingSpot = "fishingSpot";
inline constexpr const char* CatHouse = "catHouse";
inline constexpr const char* FishingState = "sit_facility_fishing";
// The unlock window's button that builds the facility.
inline constexpr const char* UnlockWindowButton = "UnlockButton";

// The HUD's buttons by what they open, as the stages name them ("Button (quest)" is the quest
// button); none for a name the HUD does not have.
constexpr const char* HudButton(std::string_view what) {
    struct Entry {
        std::string_view what;
        const char* name;
    };
    constexpr Entry entries[] = {
        {"quest", "QuestButton"},
        {"cats", "CatsButton"},
        {"island", "IslandButton"},
        {"trade", "TradeButton"},
        {"gift", "GiftButton"},
        {"shop", "ShopButton"},
        {"goldBuff", "GoldBuffButton"},
        {"offlineReward", "OfflineRewardButton"},
        {"marina", "MarinaButton"},
        {"seasonEvent", "SeasonEventButton"},
        {"resourceSearch", "ResourceSearchButton"},
        {"editDeco", "EditDecoButton"},
        {"screenshot", "ScreenshotButton"},
        {"settings", "SettingsButton"},
    };
    for (const Entry& e : entries)
        if (e.what == what) return e.name;
    return nullptr;
}

}  // namespace TutorialNames
