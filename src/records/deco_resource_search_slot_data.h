#pragma once
// The saved records of the resource search: one slot with its resource, its two searching cats,
// dates, phase and skipped hours, and per cat the drawn result and whether its reward was collected.
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/game_enums.h"
#include "platform/core/datetime.h"
#include "platform/json/record.h"

class CatData;

enum class SearchPhase : int { None = -1, Idle = 0, OnGoing = 1, Finished = 2 };

class SearchCatData {
public:
    std::string catKey;
    // The resident cat of `catKey`; not saved, resolved again after loading.
    std::shared_ptr<CatData> catData;
    DecoResource resource = DecoResource::none;
    SearchResult searchResult = SearchResult::None;
    bool receivedReward = false;

    // Empties the entry; its resource stays.
    void Reset();
    void SetResource(DecoResource r) { resource = r; }
    // Resolves `catData` from the resident cats (logged when none has the key).
    void UpdateData();
    std::string ToString() const;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("catKey", &SearchCatData::catKey), Field("resource", &SearchCatData::resource),
                          Field("searchResult", &SearchCatData::searchResult),
                          Field("receivedReward", &SearchCatData::receivedReward)};
    }
};

class DecoResourceSearchSlotData {
public:
    static constexpr double SearchHours = 8;

    DecoResource resource = DecoResource::none;
    std::vector<SearchCatData> searchCatDatas{SearchCatData{}, SearchCatData{}};
    std::string startDate;
    std::string finishDate;
    SearchPhase phase = SearchPhase::Idle;
    float reducedHours = 0;
    bool isOpen = false;
    bool canUnlock = false;

    DecoResourceSearchSlotData();

    // The finish minus the skipped hours; the largest date-time when the finish does not parse.
    engine::DateTime GetFinishDate() const;
    // Re-resolves the cats when a key has no cat yet, then the two cats (entry 0 first).
    std::vector<std::shared_ptr<CatData>> AllCatDatas();
    // Entry i takes catKeys[i] and the slot's resource, then resolves its cat.
    void SetSearchCats(const std::vector<std::string>& catKeys);
    // Back to idle: no resource, empty entries, idle dates, no skipped hours; isOpen and canUnlock stay.
    void Reset();
    // Resets a finished slot whose two rewards were collected; true when it did.
    bool TryReset();
    void Open() { isOpen = true; }
    // One skip: eight hours off.
    void ReduceSearchTime() { reducedHours += static_cast<float>(SearchHours); }
    std::string ToString() const;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("resource", &DecoResourceSearchSlotData::resource),
                          Field("searchCatDatas", &DecoResourceSearchSlotData::searchCatDatas),
                          Field("startDate", &DecoResourceSearchSlotData::startDate),
                          Field("finishDate", &DecoResourceSearchSlotData::finishDate),
                          Field("phase", &DecoResourceSearchSlotData::phase),
                          Field("reducedHours", &DecoResourceSearchSlotData::reducedHours),
                          Field("isOpen", &DecoResourceSearchSlotData::isOpen),
                          Field("canUnlock", &DecoResourceSearchSlotData::canUnlock)};
    }
};
