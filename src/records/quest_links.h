#pragma once
// What the quest records ask of managers that live elsewhere (the roster, the facilities, the quest
// and guide managers, the windows, the server save). The game installs the owners' answers; until
// then the null object answers nothing and the record does its documented fallback.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_enums.h"
#include "foundation/port.h"

class CatData;
class FacilityData;
class RewardBoxData;

struct QuestServices {
    virtual ~QuestServices() = default;
    // The live cats of the scene, guests included; none without a roster.
    virtual std::vector<std::shared_ptr<CatData>> CatsInScene() = 0;
    // The saved records of the current island's facilities; none without the facilities, and then
    // the record reads the save's facility records.
    virtual std::optional<std::vector<std::shared_ptr<FacilityData>>> IslandFacilities() = 0;
    // The island's score points of a score type named case-insensitively; nothing for a text that
    // names no score type (and no progress).
    virtual std::optional<int> IslandScore(const std::string& scoreType) = 0;
    // Every facility of the island is at its full level.
    virtual bool IsEveryFacilityFullLevel() = 0;
    // A goal is reached: the guide manager clears its guide when it shows this goal's guide.
    virtual void OnGoalReached(GoalType goal) = 0;
    // The quest manager runs a row's open action; false without a quest manager.
    virtual bool RunOpenAction(const std::string& action) = 0;
    // The quest manager puts the next link of the main chain into the save and starts it.
    virtual void UpdateNextMainQuest() = 0;
    // The reward window.
    virtual void ShowRewards(const RewardBoxData& reward) = 0;
    // The server save with a reason (it also writes the local save); false when there is none, and
    // then the record writes the local save.
    virtual bool SaveToServer(const std::string& reason) = 0;
    // The day's three dailies are done: true the first time that day (the quest manager marks it on
    // the save's all-clear record), so the all-clear event fires once a day.
    virtual bool TakeDailyAllClearEvent() = 0;
};

// No roster, no facilities, no windows, no server save; the all-clear event fires every time.
struct NullQuestServices final : QuestServices {
    std::vector<std::shared_ptr<CatData>> CatsInScene() override { return {}; }
    std::optional<std::vector<std::shared_ptr<FacilityData>>> IslandFacilities() override { return std::nullopt; }
    std::optional<int> IslandScore(const std::string&) override { return std::nullopt; }
    bool IsEveryFacilityFullLevel() override { return false; }
    void OnGoalReached(GoalType) override {}
    bool RunOpenAction(const std::string&) override { return false; }
    void UpdateNextMainQuest() override {}
    void ShowRewards(const RewardBoxData&) override {}
    bool SaveToServer(const std::string&) override { return false; }
    bool TakeDailyAllClearEvent() override { return true; }
};

using QuestServicesPort = Port<QuestServices, NullQuestServices>;
