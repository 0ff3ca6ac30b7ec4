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
// The upgrade button of a facility window's upgrade rows.
inline constexpr const char* UpgradeButton = "UpgradeButton";
// The cat house window's room button (its own name in that window).
inline constexpr const char* CatHouseRoomButton = "UpgradeButton_catRoom";
// The cat window's invite button, and the text of the cat's name (the stages' "titleText").
inline constexpr const char* CatWindowInviteButton = "inviteButton";
inline constexpr const char* CatWindowNameText = "nameText";
// The parts the mini tutorials point at, by their names in the windows: the marina slot's visit
// button (the steps' "actionBtn"), the quest row's claim button ("rewardBtn"), a daily row's guide
// button, the cat list's all-cats tab ("all").
inline constexpr const char* MarinaVisitButton = "actionButton";
inline constexpr const char* QuestRewardButton = "getRewardButton";
inline constexpr const char* QuestGuideButton = "guideBtn";
inline constexpr const char* CatsAllTab = "AllTab";
// The parts the cat and workshop mini tutorials point at, by their names in the windows: the cat
// window's level bonus line (the steps' "LevelBonusText"), the picture on its screenshot button
// ("Image"), the count window's confirm button ("resourceButton").
inline constexpr const char* CatWindowLevelBonusText = "catLevelBonusText";
inline constexpr const char* CatWindowScreenshotImage = "Icon";
inline constexpr const char* CountWindowConfirmButton = "resourceButton";
// The cat kind whose residence the cat-bonus mini tutorial counts, the workshop, and the cushion
// whose recipe the workshop mini tutorial buys, with the cloth that recipe is guaranteed.
inline constexpr const char* InviteBonusKind = "burmese";
inline constexpr const char* Atelier = "atelier";
inline constexpr const char* TutorialRecipe = "[cherryBlossom]cushion";
inline constexpr int TutorialRecipeCloth = 400;
// The facilities and cat kinds the quest mini tutorials lead to.
inline constexpr const char* Scratcher = "scratcher";
inline constexpr const char* InviteCat02Kind = "bobTail";

// The HUD's buttons by what they open, as the stages name them ("Button (quest)" is the quest
// button, "Button (shop)" the shop button, "Button (edit)" the edit-mode button); none for a name
// the HUD does not have.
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
