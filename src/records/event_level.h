#pragma once
// The saved state of one level of the season ladder (or of the repeat level past its end): the
// phase of its free reward and of its pass reward.
#include <tuple>

#include "foundation/data_rows.h"
#include "platform/json/record.h"

enum class EventRewardPhase : int { None = -1, NotReady = 0, WaitForReward = 1, Completed = 2 };

class EventLevel {
public:
    EventRewardPhase freeRewardPhase = EventRewardPhase::NotReady;
    EventRewardPhase passRewardPhase = EventRewardPhase::NotReady;
    // The level's row; not saved, bound by position at each season start-up.
    const SeasonEventLevelData* seasonEventLevelData = nullptr;

    void Init(const SeasonEventLevelData* row) { seasonEventLevelData = row; }
    // The level has a row and it is the repeat row's level.
    bool isRepeatLevel() const;
    // The season points reach 20 x level (the repeat level: 20 x level + 30).
    bool isLevelReached() const;
    // A reached level offers its free reward, and its pass reward when the pass is owned; phases
    // only move forward here.
    void RefreshRewardPhase();
    // The claims, offered by the season window while the phase waits for its reward: the reward is
    // granted (which writes the local save) and shown. The repeat level's free claim costs 50 points
    // and is offered again at once while the points still reach it. The pass claim needs the pass.
    void GiveFreeReward();
    void GivePassReward();

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("freeRewardPhase", &EventLevel::freeRewardPhase),
                          Field("passRewardPhase", &EventLevel::passRewardPhase)};
    }
};
