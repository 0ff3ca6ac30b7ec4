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

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("freeRewardPhase", &EventLevel::freeRewardPhase),
                          Field("passRewardPhase", &EventLevel::passRewardPhase)};
    }
};
