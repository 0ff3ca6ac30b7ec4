#pragma once
// Records the save shares by reference. Scene objects and managers keep a handle on the record of
// their facility, cat, slot or quest while the save's lists grow; lists of shared records keep every
// handle valid across additions. The JSON layer writes a shared record as the record itself (never
// null: an empty handle writes the record's defaults) and reads it into a fresh record.
//
// The nested records the save holds live in their owners' folders and include nothing else of the
// player state: the save includes them, so including it back would close a loop. What a record
// needs of the player state it asks through SavedRecordLinks below.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/record.h"

template <class T>
using SharedList = std::vector<std::shared_ptr<T>>;

class CatData;
class FacilityData;
class QuestStatus;
class RewardBoxData;

// What the saved records ask of the player state. The player state installs these links when its
// state is made for an engine (player/saved_record_links.cpp); until then, or in a test that
// installs its own, an absent link does nothing and answers nothing (no save, no cats, 0 points).
struct SavedRecordLinks {
    // The change is written at the next save point.
    std::function<void()> markDirty;
    // The local save is written now.
    std::function<void()> saveToDisk;
    // The one reward road (amounts, items and costumes, the analytics event, one save).
    std::function<void(const RewardBoxData* reward, const std::string& reason)> addReward;
    // What the save holds.
    std::function<bool()> hasSave;
    std::function<SharedList<CatData>()> residentCats;
    std::function<SharedList<FacilityData>()> facilities;
    std::function<SharedList<QuestStatus>()> dailyQuests;
    std::function<int()> currentIslandIndex;
    std::function<bool()> haveSeasonPass;
    std::function<int()> seasonEventPoints;
    std::function<void(int amount, const std::string& reason)> addSeasonEventPoints;
    // An analytics event of the game.
    std::function<void(const std::string& name)> logAnalyticsEvent;

    static SavedRecordLinks& Get();

    // The calls records make: each does nothing (or answers the empty value) without its link.
    static void MarkDirty();
    // How many changes were marked in this engine (figures derived from the records, like the
    // island's cat gold bonus, are kept until it moves).
    static uint64_t ChangeCount();
    static void SaveToDisk();
    static void AddReward(const RewardBoxData* reward, const std::string& reason);
    static bool HasSave();
    static SharedList<CatData> ResidentCats();
    static SharedList<FacilityData> Facilities();
    static SharedList<QuestStatus> DailyQuests();
    static int CurrentIslandIndex();
    static bool HaveSeasonPass();
    static int SeasonEventPoints();
    static void AddSeasonEventPoints(int amount, const std::string& reason);
    static void LogAnalyticsEvent(const std::string& name);
};

// The player state's installation of the links above (player/saved_record_links.cpp).
void InstallSavedRecordLinks();
