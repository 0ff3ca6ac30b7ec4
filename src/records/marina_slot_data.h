#pragma once
// One saved visit slot of the marina: the dates of the current or last visit, its phase, the
// visitor and the reward box it carries, and the hours taken off its wait by skips.
#include <string>
#include <tuple>

#include "foundation/enums.h"
#include "platform/core/datetime.h"
#include "platform/json/record.h"

enum class CatVisitPhase : int { None = -1, Idle = 0, OnGoing = 1, VisitReady = 2 };

template <>
struct EnumInfo<CatVisitPhase> {
    static constexpr std::pair<CatVisitPhase, const char*> values[] = {
        {CatVisitPhase::None, "None"},
        {CatVisitPhase::Idle, "Idle"},
        {CatVisitPhase::OnGoing, "OnGoing"},
        {CatVisitPhase::VisitReady, "VisitReady"}};
};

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

    // The finish minus the skipped hours. Dates are written in the save's fixed form and read
    // leniently (older culture forms too); a finish that still does not read is logged and taken as
    // over (the smallest date-time), so the slot cannot wait for good.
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
