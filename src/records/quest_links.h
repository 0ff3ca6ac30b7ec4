#pragma once
// The few links the quest records need to managers that live elsewhere. Every link may be absent;
// the record then does the documented fallback. Each manager installs its link when it is built;
// the links sit in an engine-static holder, so a fresh engine starts with none.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"

class CatData;
class FacilityData;
class RewardBoxData;

// What the quest records ask of managers built elsewhere. Every link may be absent; the record
// then does the documented fallback.
struct QuestLinks {
    // The live cats of the scene, guests included (CatManager); none when absent.
    std::function<std::vector<std::shared_ptr<CatData>>()> catsInScene;
    // The saved records of the current island's facilities (FacilityManager); the save's facility
    // records when absent.
    std::function<std::vector<std::shared_ptr<FacilityData>>()> islandFacilities;
    // The island's score points of a score type named case-insensitively; nothing for a text that
    // names no score type. No progress when absent.
    std::function<std::optional<int>(const std::string& scoreType)> islandScore;
    // Every facility of the island is at its full level; false when absent.
    std::function<bool()> isEveryFacilityFullLevel;
    // A goal is reached: the guide manager clears its guide when it shows this goal's guide.
    std::function<void(GoalType)> onGoalReached;
    // The quest manager runs a row's open action.
    std::function<void(const std::string& action)> runOpenAction;
    // The quest manager puts the next link of the main chain into the save and starts it.
    std::function<void()> updateNextMainQuest;
    // The popup manager's reward window.
    std::function<void(const RewardBoxData&)> showRewards;
    // The server save with a reason (it also writes the local save); the local save when absent.
    std::function<void(const std::string& reason)> saveToServer;

    // The day's three dailies are done: true the first time that day (the quest manager marks it on
    // the save's all-clear record), so the all-clear event fires once a day. Fires every time when
    // absent.
    std::function<bool()> takeDailyAllClearEvent;

    static QuestLinks& Get();
};
