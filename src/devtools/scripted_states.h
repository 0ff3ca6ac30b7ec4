#pragma once
// The prepared states of the developer console (development builds only): one command puts the game
// at a tutorial step, a main quest or a later island without playing up to it.
//
// A state is built in two phases. The command replaces the save with a fresh record, leaves its
// second phase ("<command>_Callback") waiting for the island set-up's end and starts the scene
// again. The main scene comes up on the fresh record; its island set-up runs the hook, which builds
// the state into the record (the island base first, then the cats before any change to the first
// cat, then the rest), clears the hook, writes the save and starts the scene once more. The only
// things carried from the first phase to the second are the hook and the name of the scene to load:
// the console that asked for the state is gone by then.
//
// The one-step resets (StartTutorial, ResetSaveData, ResetSaveDataWithResource, StarIsland) need no
// second phase. Nothing here runs while a cloud save conflict is open, and every save a state wrote
// is the developer's (kept off the cloud, player/developer_changes.h).
#include "platform/app/development_build.h"

#if VELMORA_DEVELOPMENT_BUILD
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/tutorial_progress.h"

class ScriptedStates {
public:
    // Which island a state starts from.
    enum class Base { None, Island01, Island02 };

    struct FacilityLevel {
        std::string key;
        int level = 0;
        int specialLevel = 0;
    };

    // One prepared state, in the words of the state tables.
    struct State {
        std::string command;   // "FinishMainQuest52"
        std::string callback;  // its second phase, "FinishMainQuest52_Callback"
        Base base = Base::None;
        // Steps through this stage (the states without a base; the bases set Complete).
        TutorialProgress stepsThrough = TutorialProgress::Complete;
        std::vector<std::string> cats;
        // The first cat's given costumes, level and costume counts; the levels of the cats after it
        // (the second cat first).
        std::vector<std::string> firstCatCostumes;
        std::optional<int> firstCatLevel;
        std::optional<int> firstCatNormalCount;
        std::optional<int> firstCatRareCount;
        std::vector<std::pair<int, int>> laterCatLevels;  // (position in the resident list, level)
        std::vector<FacilityLevel> facilities;
        std::vector<std::pair<std::string, int>> items;
        // The four tutorial gates (cat window, facility window, gift box, upgrades); the fifth, the
        // invite conditions.
        bool tutorialGates = false;
        bool inviteGate = false;
        bool canShowDailyQuest = false;
        bool dailyReset = false;
        std::optional<double> addGold;
        std::optional<double> setGold;
        std::optional<double> playingSeconds;
        std::optional<int> quest;  // a main quest index as the tables number them
    };

    // Every prepared state, in the console's order.
    static const std::vector<State>& States();
    static const State* Find(const std::string& command);

    // The tables name a few cats, items, costumes and boxes by their names in an earlier set of game
    // tables; the name our tables use (the name itself when ours has it).
    static std::string ContentKey(const std::string& name);
    // A playing time of single-precision hours, as the tables give it (3.2 h is 3.200000047683716 h).
    static double HoursAsSeconds(float hours);

    // ---- phase one ----------------------------------------------------------------------------
    // The command: a fresh record, the second phase in the hook, the scene `sceneName` loaded again.
    // False (logged) for a command that is no state, or while a cloud save conflict is open.
    static bool Start(const std::string& command, const std::string& sceneName);
    // ---- phase two ----------------------------------------------------------------------------
    // Builds the state into the live record (its base first); writes nothing and loads nothing.
    static void Apply(const State& state);
    // The second phase as the hook runs it: Apply, the hook cleared, the save written, the scene
    // loaded again.
    static void RunSecondPhase(const State& state, const std::string& sceneName);
    // The state whose second phase waits for the next island set-up (Start left it there).
    static bool IsSecondPhasePending();
    // The island set-up's end (the game's developer-tools hook): the waiting second phase, if any.
    static void RunPendingSecondPhase();

    // The island bases, applied first by the second- and third-island states.
    static void DefaultSetting_island01();
    static void DefaultSetting_island02();

    // ---- one step -----------------------------------------------------------------------------
    // A fresh record: the game starts again as a first run, the tutorial from its beginning.
    static bool StartTutorial(const std::string& sceneName);
    // A fresh record with the tutorial done, saved, the scene loaded again (touches blocked a moment).
    static bool ResetSaveData(const std::string& sceneName);
    // The same with 1e13 gold and 100000 gems.
    static bool ResetSaveDataWithResource(const std::string& sceneName);
    // The island `index` from its start on the current record (cats, items, quests and the tutorial
    // kept): no playing time, the island's starting gold, only the marina and the cat house, one empty
    // visit slot. False (nothing changed) for an island the table lacks or during a cloud conflict.
    static bool StarIsland(int index);

    // A main quest of our table started as the current one (the current one removed first); false,
    // with the range error logged, for an index outside the table (no main quest is left then).
    static bool StartQuestMain(int index);
};
#endif
