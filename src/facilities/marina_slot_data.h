#pragma once
// One saved visit slot of the marina: the dates of the current or last visit, its phase, the
// visitor and the reward box it carries, and the hours taken off its wait by skips.
#include <string>
#include <tuple>

#include "platform/core/datetime.h"
#include "platform/json/record.h"

enum class CatVisitPhase : int { None = -1, Idle = 0, OnGoing = 1, VisitReady = 2 };

class MarinaSlotData {
public:
    std::string startDate;
    std::string finishDate;
    CatVisitPhase phase = CatVisitPhase::None;
    std::string catKey;
    std::string rewardItemKey;
    float reducedHours = 0;

    // Never started: the smallest date as the start, the largest as the finish.
    MarinaSlotData();

    // The finish minus the skipped hours; the largest date-time when the finish does not parse, so
    // such a slot never becomes ready.
    engine::DateTime GetFinishDate() const;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("startDate", &MarinaSlotData::startDate),
                          Field("finishDate", &MarinaSlotData::finishDate),
                          Field("phase", &MarinaSlotData::phase),
                          Field("catKey", &MarinaSlotData::catKey),
                          Field("rewardItemKey", &MarinaSlotData::rewardItemKey),
                          Field("reducedHours", &MarinaSlotData::reducedHours)};
    }
};
