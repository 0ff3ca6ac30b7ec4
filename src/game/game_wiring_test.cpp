// The assembled game's wiring: after InstallGame every port answers with its owner, and every goal
// event a quest counts is raised somewhere in the game's own code. What is not joined yet stands on
// the short lists below, each with the feature that will answer it; the lists shrink as the features
// come, and a name left on a list once its feature answers fails the test too.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "accounts/account_windows_port.h"
#include "cats/action_deco_links.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_links.h"
#include "cats/cat_meal_manager.h"
#include "cats/cat_popup_title.h"
#include "cats/cats_popup_ports.h"
#include "costumes/costume_data.h"
#include "decorations/deco_ports.h"
#include "devtools/pose_reroll_port.h"
#include "facilities/facility_bonus_port.h"
#include "facilities/facility_cats_port.h"
#include "facilities/facility_links.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/marina_ports.h"
#include "facilities/mini_upgrade_button.h"
#include "facilities/normal_facility_popup.h"
#include "foundation/analytics_manager.h"
#include "foundation/costume_catalogue_port.h"
#include "foundation/facility_base_data.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/popup.h"
#include "foundation/shared_record.h"
#include "foundation/sound_manager.h"
#include "foundation/touch_block.h"
#include "foundation/widgets.h"
#include "game/install_game.h"
#include "hud/hud_sources_port.h"
#include "hud/hud_windows_port.h"
#include "hud/screenshot_ui.h"
#include "hud/settings_services.h"
#include "platform/app/development_build.h"
#include "player/notification_manager.h"
#include "player/offline_reward_manager.h"
#include "player/play_data.h"
#include "player/player_ports.h"
#include "player/reward_popup.h"
#include "player/world_drop.h"
#include "quests/gift_manager.h"
#include "quests/notice_manager.h"
#include "quests/quest_ports.h"
#include "quests/season_event_manager.h"
#include "quests/xmas_event_manager.h"
#include "records/action_deco_item.h"
#include "records/cat_data.h"
#include "records/quest_links.h"
#include "shop/ad_manager.h"
#include "shop/gold_buff_manager.h"
#include "shop/shop_box_popups.h"
#include "shop/shop_ports.h"
#include "testing/test_support.h"
#include "tutorial/guide_manager.h"
#include "tutorial/tutorial_ports.h"
#include "world/input_manager.h"
#include "world/world_ports.h"
#include "world/world_services.h"

namespace {

namespace fs = std::filesystem;

template <class P>
std::pair<std::string, bool (*)()> Entry(const char* name) {
    return {name, &P::IsInstalled};
}

// Every port of the game, by the name its header gives it.
const std::map<std::string, bool (*)()>& Ports() {
    static const std::map<std::string, bool (*)()> ports = {
        Entry<AccountWindowsPort>("AccountWindowsPort"),
        Entry<AdScreenPort>("AdScreenPort"),
        Entry<AnalyticsStartUpPort>("AnalyticsStartUpPort"),
        Entry<ActionDecoPort>("ActionDecoPort"),
        Entry<CatDetailWindowPort>("CatDetailWindowPort"),
        Entry<CatLinksPort>("CatLinksPort"),
        Entry<CatMealGatheringPort>("CatMealGatheringPort"),
        Entry<CatRecordServicesPort>("CatRecordServicesPort"),
        Entry<CatRosterPort>("CatRosterPort"),
        Entry<CatScreenshotModePort>("CatScreenshotModePort"),
        Entry<CatWindowHostPort>("CatWindowHostPort"),
        Entry<CloudSaveAccountPort>("CloudSaveAccountPort"),
        Entry<CostumeBookPort>("CostumeBookPort"),
        Entry<CostumeCataloguePort>("CostumeCataloguePort"),
        Entry<CostumeMileagePort>("CostumeMileagePort"),
        Entry<DecoCatsPort>("DecoCatsPort"),
        Entry<DecoEditModePort>("DecoEditModePort"),
        Entry<DecoResourceSearchPort>("DecoResourceSearchPort"),
        Entry<DecoShopPort>("DecoShopPort"),
        Entry<DecoWorldSignsPort>("DecoWorldSignsPort"),
        Entry<DevItemsSwitchPort>("DevItemsSwitchPort"),
        Entry<EventCostumeOffersPort>("EventCostumeOffersPort"),
        Entry<FacilityBonusPort>("FacilityBonusPort"),
        Entry<FacilityCatsPort>("FacilityCatsPort"),
        Entry<FacilityFormulaPort>("FacilityFormulaPort"),
        Entry<FacilityTapGuardsPort>("FacilityTapGuardsPort"),
        Entry<FacilityWindowsPort>("FacilityWindowsPort"),
        Entry<FavoriteCatSlotsPort>("FavoriteCatSlotsPort"),
        Entry<GoldBuffScreenPort>("GoldBuffScreenPort"),
        Entry<GuidePointerPort>("GuidePointerPort"),
        Entry<GiftAccountPort>("GiftAccountPort"),
        Entry<GuideWindowsPort>("GuideWindowsPort"),
        Entry<GuideMarkerSourcesPort>("GuideMarkerSourcesPort"),
        Entry<HudPort>("HudPort"),
        Entry<HudSourcesPort>("HudSourcesPort"),
        Entry<HudWindowsPort>("HudWindowsPort"),
        Entry<IslandFacilitiesPort>("IslandFacilitiesPort"),
        Entry<MarinaRosterPort>("MarinaRosterPort"),
        Entry<MarinaServicesPort>("MarinaServicesPort"),
        Entry<MealClockPort>("MealClockPort"),
        Entry<NoticeShopPort>("NoticeShopPort"),
        Entry<OfflineRewardServicesPort>("OfflineRewardServicesPort"),
        Entry<PlatformSavedGamesPort>("PlatformSavedGamesPort"),
        Entry<PlayerFeaturesPort>("PlayerFeaturesPort"),
        Entry<PlayerWindowsPort>("PlayerWindowsPort"),
        Entry<PoseRerollPort>("PoseRerollPort"),
        Entry<QuestBoardPort>("QuestBoardPort"),
        Entry<QuestCatsPort>("QuestCatsPort"),
        Entry<QuestGuidePort>("QuestGuidePort"),
        Entry<QuestNeighbourWindowsPort>("QuestNeighbourWindowsPort"),
        Entry<QuestServicesPort>("QuestServicesPort"),
        Entry<QuestTutorialPort>("QuestTutorialPort"),
        Entry<RewardWindowServicesPort>("RewardWindowServicesPort"),
        Entry<SavedRecordPort>("SavedRecordPort"),
        Entry<ScreenshotIslandPort>("ScreenshotIslandPort"),
        Entry<ScreenshotWindowsPort>("ScreenshotWindowsPort"),
        Entry<SavedCooldownsPort>("SavedCooldownsPort"),
        Entry<SeasonShopPort>("SeasonShopPort"),
        Entry<SeasonWindowsPort>("SeasonWindowsPort"),
        Entry<SeatedCatsPort>("SeatedCatsPort"),
        Entry<ServerClockPort>("ServerClockPort"),
        Entry<ShopWindowStatePort>("ShopWindowStatePort"),
        Entry<SettingsServicesPort>("SettingsServicesPort"),
        Entry<ShopAdsPort>("ShopAdsPort"),
        Entry<ShopHudPort>("ShopHudPort"),
        Entry<SoundSwitchesPort>("SoundSwitchesPort"),
        Entry<SuggestionShopPort>("SuggestionShopPort"),
        Entry<TutorialCatBehaviourPort>("TutorialCatBehaviourPort"),
        Entry<TutorialCatWindowPort>("TutorialCatWindowPort"),
        Entry<TutorialFeatureWindowsPort>("TutorialFeatureWindowsPort"),
        Entry<TutorialGuidePort>("TutorialGuidePort"),
        Entry<TouchBlockPort>("TouchBlockPort"),
        Entry<TutorialScreenshotPort>("TutorialScreenshotPort"),
        Entry<WindowSoundPort>("WindowSoundPort"),
        Entry<WorldClockPort>("WorldClockPort"),
        Entry<WorldDropServicesPort>("WorldDropServicesPort"),
        Entry<WorldDropsPort>("WorldDropsPort"),
        Entry<WorldScenePort>("WorldScenePort"),
        Entry<WorldServicesPort>("WorldServicesPort"),
        Entry<WorldWindowsPort>("WorldWindowsPort"),
        Entry<XmasGatheringPort>("XmasGatheringPort"),
    };
    return ports;
}

// Ports whose owner is not in the game yet, with the feature that will answer them.
const std::map<std::string, std::string> kPortsWaiting = {};

// Ports only the developer tools answer: installed in a development build, never in one for players.
const std::set<std::string> kDevelopmentOnlyPorts = {"DevItemsSwitchPort", "PoseRerollPort"};

// Goal events no game code raises yet, with the feature whose act raises them.
const std::map<std::string, std::string> kEventsWaiting = {};

bool IsTestSource(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.find("_test") != std::string::npos || name.find("test_rig") != std::string::npos ||
           p.string().find("/testing/") != std::string::npos;
}

// The game's own sources (tests and test support left out), each read whole.
std::vector<std::pair<fs::path, std::string>> GameSources() {
    std::vector<std::pair<fs::path, std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(VELMORA_SOURCE_DIR)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if ((ext != ".cpp" && ext != ".h") || IsTestSource(e.path())) continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        out.emplace_back(e.path(), text.str());
    }
    return out;
}

std::string ReadSource(const std::string& relative) {
    std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The identifier that ends just before text[end] (empty when none does).
std::string IdentifierBefore(const std::string& text, size_t end) {
    size_t start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_'))
        --start;
    return text.substr(start, end - start);
}

// The identifier that starts at text[start].
std::string IdentifierAt(const std::string& text, size_t start) {
    size_t end = start;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    return text.substr(start, end - start);
}

// Every text that stands between `before` and `after` in `text` as an identifier.
std::vector<std::string> IdentifiersBetween(const std::string& text, const std::string& before,
                                            const std::string& after) {
    std::vector<std::string> out;
    for (size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
        const std::string name = IdentifierAt(text, at + before.size());
        if (!name.empty() && text.compare(at + before.size() + name.size(), after.size(), after) == 0)
            out.push_back(name);
    }
    return out;
}

class GameWiringTest : public engine::testing::ShippedContentTest {};

TEST_F(GameWiringTest, EveryPortIsAnsweredAfterInstallGameButTheWaitingOnes) {
    InstallGame();
    std::vector<std::string> empty, answeredButListed;
    for (const auto& [name, installed] : Ports()) {
        if (kDevelopmentOnlyPorts.count(name)) {
            EXPECT_EQ(installed(), engine::kDevelopmentBuild) << name << " follows the development build";
            continue;
        }
        const bool waiting = kPortsWaiting.count(name) > 0;
        if (!installed() && !waiting) empty.push_back(name);
        if (installed() && waiting) answeredButListed.push_back(name);
    }
    EXPECT_TRUE(empty.empty()) << "ports left to their null object: " << ::testing::PrintToString(empty);
    EXPECT_TRUE(answeredButListed.empty())
        << "answered now, so off the waiting list: " << ::testing::PrintToString(answeredButListed);
    for (const auto& [name, feature] : kPortsWaiting)
        std::cout << "waiting: " << name << " (" << feature << ")\n";
}

// Nothing answers a port before InstallGame: loading the save and reading the player state install
// nothing (the saved records' answers come with the game's other ports).
TEST_F(GameWiringTest, NoPortIsAnsweredBeforeInstallGameEvenWithTheSaveLoaded) {
    ASSERT_TRUE(PlayData::Load());
    ASSERT_NE(PlayData::Data(), nullptr);
    std::vector<std::string> answered;
    for (const auto& [name, installed] : Ports())
        if (installed()) answered.push_back(name);
    EXPECT_TRUE(answered.empty()) << "answered before InstallGame: " << ::testing::PrintToString(answered);
    InstallGame();
    EXPECT_TRUE(SavedRecordPort::IsInstalled());
}

// The table above names every port the game declares, so a new port cannot slip past the check.
TEST_F(GameWiringTest, TheTableNamesEveryPortTheGameDeclares) {
    std::set<std::string> declared;
    for (const auto& [path, text] : GameSources())
        for (const std::string& name : IdentifiersBetween(text, "\nusing ", " = Port<"))
            declared.insert(name);
    ASSERT_GT(declared.size(), 20u) << "the scan found the game's ports";
    for (const std::string& name : declared)
        EXPECT_TRUE(Ports().count(name)) << name << " is not in the table";
    for (const auto& [name, feature] : kPortsWaiting) EXPECT_TRUE(declared.count(name)) << name;
}

// Every goal event is raised by the game code where the act happens: a quest waiting on an event
// only tests raise never moves in the game.
TEST_F(GameWiringTest, EveryGoalEventHasAFiringSiteInTheGame) {
    const std::string events = ReadSource("foundation/quest_events.h");
    std::vector<std::string> names;
    for (size_t at = events.find("GoalEvent<"); at != std::string::npos;
         at = events.find("GoalEvent<", at + 1)) {
        // "GoalEvent<...> name;": the field's name follows the closing bracket and a space.
        const size_t close = events.find("> ", at);
        const std::string name = close == std::string::npos ? "" : IdentifierAt(events, close + 2);
        if (!name.empty() && events.compare(close + 2 + name.size(), 1, ";") == 0) names.push_back(name);
    }
    ASSERT_GT(names.size(), 20u) << "the scan found the goal events";

    // One pass over the sources collects every event some game code raises.
    // The forms a raise takes: QuestEvents::Raise(&QuestEvents::name, ...), x.name.Invoke(...) and
    // name().Invoke(...).
    std::set<std::string> raisedNames;
    for (const auto& [path, text] : GameSources()) {
        if (path.filename() == "quest_events.h" || path.filename() == "quest_events.cpp") continue;
        for (const std::string& name : IdentifiersBetween(text, "QuestEvents::Raise(&QuestEvents::", ""))
            raisedNames.insert(name);
        for (size_t at = text.find(".Invoke("); at != std::string::npos; at = text.find(".Invoke(", at + 1)) {
            const bool call = at >= 2 && text.compare(at - 2, 2, "()") == 0;
            raisedNames.insert(IdentifierBefore(text, call ? at - 2 : at));
        }
    }
    std::vector<std::string> silent, raisedButListed;
    for (const std::string& name : names) {
        const bool raised = raisedNames.count(name) > 0;
        const bool waiting = kEventsWaiting.count(name) > 0;
        if (!raised && !waiting) silent.push_back(name);
        if (raised && waiting) raisedButListed.push_back(name);
    }
    EXPECT_TRUE(silent.empty()) << "goal events nothing raises: " << ::testing::PrintToString(silent);
    EXPECT_TRUE(raisedButListed.empty())
        << "raised now, so off the waiting list: " << ::testing::PrintToString(raisedButListed);
    for (const auto& [name, feature] : kEventsWaiting)
        std::cout << "waiting: " << name << " (" << feature << ")\n";
}

}  // namespace
