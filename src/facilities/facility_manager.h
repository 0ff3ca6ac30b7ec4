#pragma once
// FacilityManager: the scene manager of the island's facility buildings as a group. At island set-up
// it binds every building to its saved record or a fresh locked one; afterwards it answers what
// others ask about the facilities as a whole (unlocked, locked, usable by cats, table order, the
// facilities with a fixed role, score points, cat-house rooms), about the current island, unlocks
// facilities, drives the world sign over the next facility to build and totals the gold all
// facilities earn over a number of seconds. Nothing is cached: every query is computed afresh and
// every list query returns a new list.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "facilities/facility.h"
#include "facilities/facility_base_data.h"
#include "foundation/data_rows.h"
#include "foundation/quest_events.h"
#include "foundation/singleton.h"
#include "records/facility_data.h"

class SaveData;

class FacilityManager : public Singleton<FacilityManager> {
public:
    // Every facility building of the scene, in the scene search's order (set by Init).
    std::vector<engine::Ref<Facility>> facilities;
    // Raised after every successful unlock with the unlocked facility's record; the quest records of
    // the unlock goal subscribe (the event sits with the other goal events).
    static GoalEvent<FacilityData&>& onUnlockFacility() { return QuestEvents::Get().onUnlockFacility; }

    // ---- set-up and unlocking ----
    void Init();
    bool UnlockFacility(const std::string& facilityKey, bool showEffect, bool admin);

    // ---- the unlock sign ----
    void ShowNextUnlockableFacility();
    void HideNextUnlockableFacility();
    void ShowUnlockableFacility(const std::string& key);
    void FadeUnlockFacilityUI(float alpha, float duration);

    // ---- facility lists ----
    std::vector<Facility*> UnlockedFacilities() const;
    std::vector<Facility*> LockedFacilities() const;
    // Unlocked facilities other than the cat house, the marina and the atelier (ships included).
    std::vector<Facility*> CatUsableFacilities() const;
    std::vector<Facility*> GetOrderedFacilities(const std::vector<Facility*>& list) const;
    std::vector<Facility*> OrderedFacilities() const;
    std::vector<Facility*> OrderedUnlockedFacilities() const;
    std::vector<Facility*> OrderedLockedFacilities() const;
    // The records of every cat-usable facility, in the order of `facilities`.
    std::vector<std::shared_ptr<FacilityData>> CurrentIslandFacilities() const;

    // ---- facilities with a fixed role (none when the scene has no such facility) ----
    Facility* FindFacility(const std::string& key) const;
    Facility* CatHouse() const { return FindFacility("catHouse"); }
    Facility* Marina() const { return FindFacility("marina"); }
    Facility* Atelier() const { return FindFacility("atelier"); }
    Facility* Ship01() const { return FindFacility("ship01"); }
    Facility* Ship02() const { return FindFacility("ship02"); }
    Facility* Ship03() const { return FindFacility("ship03"); }

    // ---- counts and levels ----
    int ScorePoints(ScoreType type) const;
    int RelaxPoints() const { return ScorePoints(ScoreType::relax); }
    int NaturePoints() const { return ScorePoints(ScoreType::nature); }
    int AttractionPoints() const { return ScorePoints(ScoreType::attraction); }
    int FoodPoints() const { return ScorePoints(ScoreType::food); }
    int FacilityLevel(FacilityType type) const;
    int CatHouseRoomCount() const;
    int EmptyCatHouseRoomCount() const;

    // ---- the current island (from the save; islands are numbered from 1 here) ----
    static int CurrentIslandIndex();
    static int NextIslandIndex();
    static std::string CurrentIslandKey();
    static std::string NextIslandKey();
    static std::string IslandKey(int islandNumber);
    static const IslandBaseData* CurrentIslandData();
    static const IslandBaseData* NextIslandData();
    static std::vector<const FacilityBaseData*> CurrentIslandFacilityBaseDatas();
    static std::vector<const FacilityBaseData*> NextIslandFacilityBaseDatas();
    bool CanTransferIsland() const;
    // Every facility of the current island has reached the island's level cap.
    bool IsFacilityFullLevel() const;

    // ---- gold over time ----
    double GetElapseTimeGoldEarning(int elapsedSeconds) const;
    double GetElapseTimeGoldEarningWithoutBonus(int elapsedSeconds) const;

    // ---- bonuses ----
    // The island's cat gold bonus: the resident records' CatGoldBonus plus the decoration sets' bonus
    // (FacilityBonusPort, facility_bonus_port.h, with the gold buff's factor).
    static float GetTotalCatGoldBonus();
    // The figures of a save record for the cloud preview of its income.
    static FacilitySaveFigures SaveFigures(const SaveData& save);

protected:
    void OnCreated() override;
    void OnDestroy() override;
};
