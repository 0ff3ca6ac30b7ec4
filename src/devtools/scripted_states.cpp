#include "devtools/scripted_states.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <map>

#include "devtools/admin.h"
#include "foundation/game_data.h"
#include "foundation/touch_block.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/static_state.h"
#include "platform/core/tween.h"
#include "player/developer_changes.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "player/progress.h"
#include "player/save_service.h"
#include "quests/quest_manager.h"
#include "records/cat_data.h"
#include "records/marina_slot_data.h"
#include "records/quest_status.h"
#include "world/world_ports.h"

using engine::Log;

namespace {

using State = ScriptedStates::State;
using Base = ScriptedStates::Base;
using FacilityLevel = ScriptedStates::FacilityLevel;

// The second phase waiting for the next island set-up: all that is carried from the first phase.
struct PendingPhase {
    const State* state = nullptr;
    std::string sceneName;
};
engine::EngineStatic<PendingPhase> pendingPhase;

// The states were written for an earlier set of game tables. Their cat kinds and facilities are all
// in ours; these items, costume parts and boxes are not, and take the nearest of ours (an item a cat
// likes, costume parts of the same kind, the first drop's box). Their main quest indices are ours:
// the transfer quests stand at 50 and 81, as the tables count them.
const std::map<std::string, std::string>& ContentNames() {
    static const std::map<std::string, std::string> names = {
        {"snack_tuna", "fishToy_00"},
        {"fishing_beetle", "featherToy_00"},
        {"rabbit", "bunnyEars"},
        {"rabbit_mouth", "roundGlasses"},
        {"[artistSet]apron", "[chefSet]mask"},
        {"[artistSet]hat", "[chefSet]hat"},
        {"afrohair", "beret"},
        {"chain", "beadNecklace"},
        {"tutorial_firstdrop", "tutorial_reward"},
        {"testgoldsecond", "gold_1h"},
    };
    return names;
}

// The level columns of the tables, in their order.
const std::vector<std::string> kFirstIslandColumns = {"fishingSpot", "scratcher", "sunbed",
                                                      "springride",  "tubelent",  "drinkShop"};
const std::vector<std::string> kSecondIslandColumns = {
    "fishingSpot", "scratcher",       "sunbed",       "springride",           "tubelent", "drinkShop",
    "yogaBooth",   "fancyRestaurant", "balloonRider", "waterfallObservatory", "cave",     "stoneMountainObservatory"};
const std::vector<std::string> kThirdIslandColumns = {
    "fishingSpot", "scratcher",       "sunbed",       "springride",           "tubelent",  "drinkShop",
    "yogaBooth",   "fancyRestaurant", "balloonRider", "waterfallObservatory", "cave",      "stoneMountainObservatory",
    "catTree",     "butterflyField",  "filmingSite",  "sandPlay",             "hotAirBalloon"};

// The fixed facilities first (marina, cat house with its special level, the atelier when given),
// then the columns with their levels.
std::vector<FacilityLevel> Facilities(std::vector<FacilityLevel> fixed, const std::vector<std::string>& columns,
                                      const std::vector<int>& levels) {
    for (size_t i = 0; i < levels.size() && i < columns.size(); ++i) fixed.push_back({columns[i], levels[i], 0});
    return fixed;
}

double Minutes(int minutes) { return minutes * 60.0; }
double Hours(float hours) { return ScriptedStates::HoursAsSeconds(hours); }

const std::vector<std::string> kFirstIslandCats33 = {"ashort", "bobTail", "burmese", "kshort", "ashortD", "tabbycat"};

std::vector<State> MakeStates() {
    std::vector<State> out;
    auto add = [&out](State s) {
        s.callback = s.command + "_Callback";
        out.push_back(std::move(s));
    };
    // ---- tutorial steps -------------------------------------------------------------------------
    {
        State s;
        s.command = "CompleteTutorial";
        s.stepsThrough = TutorialProgress::Complete;
        s.facilities = {{"marina", 1, 0}, {"catHouse", 2, 0}, {"fishingSpot", 10, 0}};
        s.cats = {"ashort"};
        add(s);
    }
    {
        State s;
        s.command = "StartTutorialUseFacilityAndReward";
        s.stepsThrough = TutorialProgress::FacilityBuild;
        s.facilities = {{"marina", 1, 0}, {"fishingSpot", 1, 0}};
        add(s);
    }
    {
        State s;
        s.command = "StartTutorialFacilityUpgrade";
        s.stepsThrough = TutorialProgress::UseFacilityAndReward;
        s.facilities = {{"marina", 1, 0}, {"fishingSpot", 1, 0}};
        s.items = {{"woolBall_00", 20}};
        s.tutorialGates = true;
        add(s);
        // Its second phase has always been spelled this way.
        out.back().callback = "StartTutorialFaciliyUpgradeCallback";
    }
    {
        State s;
        s.command = "StartTutorialCatHouseBuild";
        s.stepsThrough = TutorialProgress::FacilityUpgrade;
        s.facilities = {{"marina", 1, 0}, {"fishingSpot", 10, 0}};
        s.items = {{"woolBall_00", 20}};
        s.tutorialGates = s.inviteGate = true;
        s.addGold = 500;
        add(s);
    }
    {
        State s;
        s.command = "StartTutorialInviteCat";
        s.stepsThrough = TutorialProgress::CatHouseUpgrade;
        s.facilities = {{"marina", 1, 0}, {"catHouse", 2, 0}, {"fishingSpot", 10, 0}};
        s.items = {{"woolBall_00", 20}};
        s.tutorialGates = s.inviteGate = true;
        s.addGold = 1000;
        add(s);
    }
    {
        State s;
        s.command = "StartMiniTutorialQuest";
        s.stepsThrough = TutorialProgress::Complete;
        s.facilities = {{"marina", 1, 0}, {"catHouse", 1, 0}, {"fishingSpot", 10, 0}};
        add(s);
    }
    // ---- the first island -----------------------------------------------------------------------
    struct FirstIsland {
        const char* command;
        int marina, catHouse;
        std::vector<int> levels;
        double gold;
        std::vector<std::string> cats;
        std::vector<std::string> costumes;
        std::optional<int> level, normalCount;
        std::vector<std::pair<std::string, int>> items;
        double playingSeconds;
        int quest;
        bool dailyReset;
    };
    const std::vector<FirstIsland> firstIsland = {
        {"FinishMainQuest_catBonusUpgrade_cat", 1, 3, {30, 10, 1}, 38000, {"ashort", "bobTail"}, {"rabbit"}, 10, 1,
         {{"snack_tuna", 20}}, Minutes(6), 13, false},
        {"FinishMainQuest16", 1, 3, {57, 40, 6}, 5000, {"ashort", "bobTail", "burmese"}, {"rabbit", "rabbit_mouth"}, 10, 2,
         {{"snack_tuna", 20}}, Minutes(11), 17, false},
        {"FinishMainQuest18", 1, 4, {51, 43, 7, 1}, 5000, {"ashort", "bobTail", "burmese"}, {"rabbit", "rabbit_mouth"}, 3, 2,
         {{"fishing_beetle", 20}}, Minutes(18), 19, true},
        {"FinishMainQuest22", 2, 4, {75, 62, 19, 10}, 10000, {"ashort", "bobTail", "burmese", "kshort"},
         {"rabbit", "rabbit_mouth"}, 3, 2, {}, Minutes(37), 27, true},
        {"FinishMainQuest33", 2, 7, {130, 99, 60, 32, 11}, 10000, kFirstIslandCats33,
         {"rabbit", "rabbit_mouth", "[artistSet]apron"}, 11, 3, {}, Hours(3.2f), 36, true},
        {"FinishMainQuest37", 2, 7, {130, 130, 130, 130, 130, 130}, 7e8, kFirstIslandCats33,
         {"rabbit", "rabbit_mouth", "[artistSet]apron"}, 11, 3, {}, Hours(11), 25, true},
    };
    for (const FirstIsland& row : firstIsland) {
        State s;
        s.command = row.command;
        s.stepsThrough = TutorialProgress::Complete;
        s.canShowDailyQuest = true;
        s.facilities = Facilities({{"marina", row.marina, 0}, {"catHouse", row.catHouse, 0}}, kFirstIslandColumns, row.levels);
        s.addGold = row.gold;
        s.cats = row.cats;
        s.firstCatCostumes = row.costumes;
        s.firstCatLevel = row.level;
        s.firstCatNormalCount = row.normalCount;
        s.items = row.items;
        s.playingSeconds = row.playingSeconds;
        s.quest = row.quest;
        s.dailyReset = row.dailyReset;
        add(s);
    }
    {
        State s;
        s.command = "FinishMainQuest38";
        s.stepsThrough = TutorialProgress::Complete;
        s.canShowDailyQuest = true;
        s.facilities = Facilities({{"marina", 2, 0}, {"catHouse", 8, 0}}, kFirstIslandColumns, {130, 130, 130, 130, 130, 130});
        s.addGold = 64000;
        s.cats = kFirstIslandCats33;
        s.cats.push_back("ashortC");
        s.playingSeconds = Hours(32.4f);
        s.quest = 50;
        s.dailyReset = true;
        add(s);
    }
    // ---- the second island ----------------------------------------------------------------------
    struct SecondIsland {
        const char* command;
        std::vector<std::string> cats;
        std::vector<std::string> costumes;
        std::optional<int> level, rareCount;
        bool laterCatsAt19;
        std::vector<FacilityLevel> fixed;
        std::vector<int> levels;
        int quest;
        std::optional<double> playingSeconds;
        std::optional<double> gold;
    };
    const std::vector<FacilityLevel> harbour8 = {{"marina", 2, 0}, {"catHouse", 8, 0}};
    const std::vector<FacilityLevel> atelier8 = {{"marina", 2, 0}, {"catHouse", 8, 1}, {"atelier", 1, 0}};
    const std::vector<FacilityLevel> atelier14 = {{"marina", 2, 0}, {"catHouse", 14, 1}, {"atelier", 1, 0}};
    const std::vector<std::string> cats64 = {"siamese", "black", "kshortC"};
    const std::vector<SecondIsland> secondIsland = {
        {"FinishMainQuest50", {}, {}, {}, {}, false, {}, {}, 51, std::nullopt, std::nullopt},
        {"FinishMainQuest52", {"siamese"}, {}, {}, {}, false, harbour8, {68, 38, 3, 1}, 53, Hours(0.1f), 10000},
        {"FinishMainQuest53", {"siamese"}, {}, {}, {}, false, harbour8, {179, 149, 117, 87, 53, 17}, 54, Hours(11), 4000000},
        {"FinishMainQuest56", {"siamese"}, {}, {}, {}, false, harbour8, {258, 229, 199, 170, 140, 109, 1}, 56, Hours(35),
         10000000},
        {"FinishMainQuest60", {"siamese", "black"}, {}, {}, {}, false, atelier8, {297, 270, 237, 208, 178, 148, 118, 11}, 61,
         Hours(86), 2e8},
        {"FinishMainQuest64", cats64, {}, {}, {}, false, atelier8, {338, 309, 279, 251, 221, 192, 162, 132, 37}, 65,
         Hours(158), 10000000},
        {"FinishMainQuest68", cats64, {"afrohair"}, 11, 1, false, atelier8,
         {393, 363, 334, 304, 274, 245, 215, 186, 156, 51}, 68, Hours(236), 10000000},
        {"FinishMainQuest72", {"siamese", "black", "kshortC", "russianBlue"}, {"afrohair", "chain"}, 11, 2, true, atelier14,
         {362, 333, 303, 274, 250, 215, 176, 138, 99, 58, 1}, 72, Hours(361), 10000000},
        {"FinishMainQuest76", {"siamese", "black", "kshortC", "russianBlue", "singapura"}, {"afrohair", "chain"}, 11, 2, true,
         atelier14, {475, 446, 416, 387, 357, 328, 298, 269, 239, 209, 180, 1}, 77, Hours(434), 10000000},
    };
    for (const SecondIsland& row : secondIsland) {
        State s;
        s.command = row.command;
        s.base = Base::Island01;
        s.cats = row.cats;
        s.firstCatCostumes = row.costumes;
        s.firstCatLevel = row.level;
        s.firstCatRareCount = row.rareCount;
        if (row.laterCatsAt19) s.laterCatLevels = {{1, 19}, {2, 19}};
        s.facilities = Facilities(row.fixed, kSecondIslandColumns, row.levels);
        s.quest = row.quest;
        s.playingSeconds = row.playingSeconds;
        s.setGold = row.gold;
        add(s);
    }
    // ---- the third island -----------------------------------------------------------------------
    {
        State s;
        s.command = "FinishMainQuest81";
        s.base = Base::Island02;
        s.quest = 82;
        add(s);
    }
    struct ThirdIsland {
        const char* command;
        std::vector<int> levels;
        int quest;
        double gold;
        double playingSeconds;
    };
    const std::vector<int> levels87 = {431, 402, 372, 342, 313, 283, 245, 207, 169, 130, 91, 45, 1};
    std::vector<int> levels91 = levels87;
    levels91.insert(levels91.end(), {1, 1, 1, 1});
    const std::vector<ThirdIsland> thirdIsland = {
        {"FinishMainQuest82", {146, 116, 80, 50, 15, 1, 1}, 82, 1000, 0},
        {"FinishMainQuest86", {475, 446, 416, 387, 357, 328, 298, 269, 239, 209, 180, 1}, 86, 1000, 0},
        {"FinishMainQuest87", levels87, 87, 1000, Hours(202)},
        {"FinishMainQuest91", levels91, 91, 6e17, Hours(2218)},
    };
    for (const ThirdIsland& row : thirdIsland) {
        State s;
        s.command = row.command;
        s.base = Base::Island02;
        s.cats = {"bengalB"};
        s.firstCatLevel = 11;
        for (int i = 1; i <= 7; ++i) s.laterCatLevels.emplace_back(i, 19);
        s.firstCatRareCount = 3;
        s.firstCatNormalCount = 6;
        s.facilities = Facilities({{"marina", 2, 0}, {"catHouse", 16, 1}, {"atelier", 1, 0}}, kThirdIslandColumns, row.levels);
        s.quest = row.quest;
        s.setGold = row.gold;
        s.playingSeconds = row.playingSeconds;
        add(s);
    }
    return out;
}

// The first record of the resident list (none logged).
std::shared_ptr<CatData> FirstCat(SaveData& save, const std::string& command) {
    if (save.residentCatDatas.empty() || !save.residentCatDatas.front()) {
        Log::Error(command + ": there is no resident cat to change");
        return nullptr;
    }
    return save.residentCatDatas.front();
}

void SetPlayingSeconds(double seconds) {
    PlayData::ResetPlayTime();
    PlayData::AddPlayingTime(engine::TimeSpan::FromSeconds(seconds));
}

// The next scene start redraws the daily quests. The live quest manager goes with this scene, so
// the reset is also kept in the record: the daily timer already run out.
void AskDailyReset(SaveData& save) {
    if (QuestManager::HasInstance()) QuestManager::Instance()->resetDailyQuest = true;
    PlayData::SetCooldown(QuestManager::DailyAllQuestId, 1);
    save.canShowDailyQuest = true;
}

// The island row's starting gold; false (logged) when the table has no such island.
bool StartingGold(int islandIndex, double& gold) {
    const GameData* data = GameData::Instance();
    if (!data || islandIndex < 0 || islandIndex >= static_cast<int>(data->islands.size())) {
        Log::Error("ScriptedStates: there is no island " + std::to_string(islandIndex) + " in the island table");
        return false;
    }
    gold = data->islands[static_cast<size_t>(islandIndex)].startingGold;
    return true;
}

void LoadSceneAgain(const std::string& sceneName) {
    engine::SceneManager::LoadScene(sceneName.empty() ? std::string("main") : sceneName);
    engine::DOTween::KillAll();
}

bool RefusedDuringConflict(const std::string& command) {
    if (!PlayData::isSaveRestricted()) return false;
    Log::Error(command + ": a cloud save conflict is open; nothing was changed. Choose a save first.");
    return true;
}

void IslandBase(int islandIndex, const std::vector<std::string>& cats) {
    SaveData* save = PlayData::Data();
    if (!save) return;
    Progress::ResetTutorial();
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    double gold = 0;
    if (StartingGold(islandIndex, gold)) Wallet::SetGold(gold);
    save->currentIslandIndex = islandIndex;
    PlayData::showTransferEvent() = false;
    for (const std::string& cat : cats) Admin::AddResidentCat(ScriptedStates::ContentKey(cat));
}

}  // namespace

// ---- the tables ---------------------------------------------------------------------------------

const std::vector<ScriptedStates::State>& ScriptedStates::States() {
    static const std::vector<State> states = MakeStates();
    return states;
}

const ScriptedStates::State* ScriptedStates::Find(const std::string& command) {
    for (const State& s : States())
        if (s.command == command || s.callback == command) return &s;
    return nullptr;
}

std::string ScriptedStates::ContentKey(const std::string& name) {
    const auto it = ContentNames().find(name);
    return it == ContentNames().end() ? name : it->second;
}

double ScriptedStates::HoursAsSeconds(float hours) {
    return static_cast<double>(hours) * 3600.0;
}

// ---- the two phases -----------------------------------------------------------------------------

bool ScriptedStates::Start(const std::string& command, const std::string& sceneName) {
    const State* state = Find(command);
    if (!state) {
        Log::Error("ScriptedStates: no prepared state '" + command + "'");
        return false;
    }
    if (RefusedDuringConflict(command)) return false;
    Log::Warning(state->command + ": a fresh record; the state is built at the next island set-up");
    // The save is the developer's from here on: neither the fresh record nor the state goes to the
    // cloud copy.
    DeveloperChanges::MarkSaveChanged();
    PlayData::ResetSaveFile();
    *pendingPhase = PendingPhase{state, sceneName};
    LoadSceneAgain(sceneName);
    return true;
}

bool ScriptedStates::IsSecondPhasePending() {
    return pendingPhase->state != nullptr;
}

void ScriptedStates::RunPendingSecondPhase() {
    if (!pendingPhase->state) return;
    const PendingPhase pending = *pendingPhase;
    RunSecondPhase(*pending.state, pending.sceneName);
}

void ScriptedStates::RunSecondPhase(const State& state, const std::string& sceneName) {
    Log::Warning(state.callback);
    Apply(state);
    *pendingPhase = PendingPhase{};
    DeveloperChanges::MarkSaveChanged();
    if (!SaveService::Commit(SaveReason::localSave))
        Log::Error(state.callback + ": the prepared record could not be written; it lives in memory only");
    LoadSceneAgain(sceneName);
}

void ScriptedStates::Apply(const State& state) {
    SaveData* save = PlayData::Data();
    if (!save) {
        Log::Error(state.command + ": there is no record to build the state into");
        return;
    }
    // 1. The base.
    if (state.base == Base::Island01)
        DefaultSetting_island01();
    else if (state.base == Base::Island02)
        DefaultSetting_island02();
    else {
        Progress::ResetTutorial();
        Progress::SetTutorialComplete(state.stepsThrough);
    }
    // 2. The cats, then the first cat and the ones after it.
    for (const std::string& cat : state.cats)
        if (!Admin::AddResidentCat(ContentKey(cat))) Log::Error(state.command + ": could not add the cat " + cat);
    const bool firstCatChanges = !state.firstCatCostumes.empty() || state.firstCatLevel || state.firstCatNormalCount ||
                                 state.firstCatRareCount || !state.laterCatLevels.empty();
    if (firstCatChanges) {
        if (auto first = FirstCat(*save, state.command)) {
            for (const std::string& costume : state.firstCatCostumes) first->costumes.push_back(ContentKey(costume));
            if (state.firstCatLevel) first->level = *state.firstCatLevel;
            if (state.firstCatNormalCount) first->costumeNormalCount = *state.firstCatNormalCount;
            if (state.firstCatRareCount) first->costumeRareCount = *state.firstCatRareCount;
        }
        for (const auto& [position, level] : state.laterCatLevels) {
            if (position < 0 || position >= static_cast<int>(save->residentCatDatas.size()) ||
                !save->residentCatDatas[static_cast<size_t>(position)]) {
                Log::Error(state.command + ": no resident cat at " + std::to_string(position + 1));
                continue;
            }
            save->residentCatDatas[static_cast<size_t>(position)]->level = level;
        }
    }
    // 3. The facilities, the items and the gates.
    for (const FacilityLevel& f : state.facilities)
        if (!Admin::SetFacilityLevel(f.key, f.level, f.specialLevel))
            Log::Error(state.command + ": no facility row '" + f.key + "'");
    for (const auto& [item, count] : state.items) Wallet::AddInvenItem(ContentKey(item), count, "default");
    if (state.tutorialGates) {
        save->canOpenCatInfoPopup = true;
        save->canOpenFacilityInfoPopup = true;
        save->canOpenRewardBox = true;
        save->canUpgradeFacility = true;
    }
    if (state.inviteGate) save->canShowInviteCondition = true;
    if (state.canShowDailyQuest) save->canShowDailyQuest = true;
    // 4. The quest, the playing time, the gold and the daily reset.
    if (state.quest) StartQuestMain(*state.quest);
    if (state.playingSeconds) SetPlayingSeconds(*state.playingSeconds);
    if (state.setGold) Wallet::SetGold(*state.setGold);
    if (state.addGold) Wallet::AddGold(*state.addGold);
    if (state.dailyReset) AskDailyReset(*save);
}

void ScriptedStates::DefaultSetting_island01() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    IslandBase(1, {"ashort", "bobTail", "burmese", "kshort", "BritishShorthairB", "tabbycat", "ashortC"});
    if (auto first = FirstCat(*save, "DefaultSetting_island01")) {
        for (const char* costume : {"rabbit", "rabbit_mouth", "[artistSet]apron", "[artistSet]hat"})
            first->costumes.push_back(ContentKey(costume));
        first->level = 11;
        first->costumeNormalCount = 4;
    }
    SetPlayingSeconds(0);
    AskDailyReset(*save);
}

void ScriptedStates::DefaultSetting_island02() {
    SaveData* save = PlayData::Data();
    if (!save) return;
    IslandBase(2, {"ashort", "bobTail", "burmese", "kshort", "BritishShorthairB", "tabbycat", "ashortC", "siamese",
                   "black", "kshortC", "russianBlue", "singapura"});
    Admin::SetFacilityLevel("marina", 2, 0);
    Admin::SetFacilityLevel("catHouse", 16, 1);
    Admin::SetFacilityLevel("atelier", 1, 0);
    if (auto first = FirstCat(*save, "DefaultSetting_island02")) {
        for (const char* costume : {"rabbit", "rabbit_mouth", "[artistSet]apron", "[artistSet]hat", "afrohair", "chain"})
            first->costumes.push_back(ContentKey(costume));
        first->level = 11;
        first->costumeRareCount = 2;
        first->costumeNormalCount = 4;
    }
    for (size_t i = 1; i <= 2 && i < save->residentCatDatas.size(); ++i)
        if (save->residentCatDatas[i]) save->residentCatDatas[i]->level = 19;
    SetPlayingSeconds(0);
    AskDailyReset(*save);
}

// ---- one step -----------------------------------------------------------------------------------

bool ScriptedStates::StartTutorial(const std::string& sceneName) {
    if (RefusedDuringConflict("StartTutorial")) return false;
    DeveloperChanges::MarkSaveChanged();
    PlayData::ResetSaveFile();
    LoadSceneAgain(sceneName);
    return true;
}

bool ScriptedStates::ResetSaveData(const std::string& sceneName) {
    if (RefusedDuringConflict("ResetSaveData")) return false;
    DeveloperChanges::MarkSaveChanged();
    PlayData::ResetSaveFile();
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    SaveService::Commit(SaveReason::localSave);
    LoadSceneAgain(sceneName);
    TouchBlock::PreventTouchUntil(10);
    return true;
}

bool ScriptedStates::ResetSaveDataWithResource(const std::string& sceneName) {
    if (RefusedDuringConflict("ResetSaveDataWithResource")) return false;
    DeveloperChanges::MarkSaveChanged();
    PlayData::ResetSaveFile();
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    Wallet::AddGold(1e13);
    Wallet::AddGem(100000, "");
    SaveService::Commit(SaveReason::localSave);
    LoadSceneAgain(sceneName);
    return true;
}

bool ScriptedStates::StarIsland(int index) {
    SaveData* save = PlayData::Data();
    double gold = 0;
    if (!save || !StartingGold(index, gold)) return false;  // an island the table lacks changes nothing
    if (RefusedDuringConflict("StarIsland")) return false;
    DeveloperChanges::MarkSaveChanged();
    PlayData::ResetPlayTime();
    const std::string sceneName = engine::SceneManager::ActiveSceneName();
    CatRosterPort::Get().DestroyHairBalls();
    Wallet::SetGold(gold);
    save->facilityDatas.clear();
    Admin::SetFacilityLevel("marina", 1, 0);
    Admin::SetFacilityLevel("catHouse", 1, 0);
    save->catVisits.clear();
    save->catVisits.push_back(std::make_shared<MarinaSlotData>());
    save->currentIslandIndex = index;
    PlayData::showTransferEvent() = false;
    if (!SaveService::Commit(SaveReason::localSave)) Log::Error("StarIsland: the save could not be written");
    LoadSceneAgain(sceneName);
    return true;
}

bool ScriptedStates::StartQuestMain(int index) {
    SaveData* save = PlayData::Data();
    const GameData* data = GameData::Instance();
    if (!save || !data || !QuestManager::HasInstance()) return false;
    QuestManager* quests = QuestManager::Instance();
    if (save->mainQuest) quests->RemoveQuest(save->mainQuest->questId);
    const int rows = static_cast<int>(data->mainQuests.size());
    if (index < 0 || index >= rows) {
        Log::Error("Index(" + std::to_string(index) + ") is not in Quest Index range( 0~ " + std::to_string(rows) + ") ");
        return false;
    }
    quests->AddQuest(data->mainQuests[static_cast<size_t>(index)].id);
    if (save->mainQuest) save->mainQuest->StartQuest();
    return true;
}

#endif
