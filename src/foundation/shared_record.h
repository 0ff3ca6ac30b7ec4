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
#include <memory>
#include <string>
#include <vector>

#include "foundation/port.h"
#include "platform/json/record.h"

template <class T>
using SharedList = std::vector<std::shared_ptr<T>>;

class CatData;
class FacilityData;
class QuestStatus;
class RewardBoxData;

// What the saved records ask of the player state, as a port: the player state's answers
// (player/saved_record_links.cpp) are installed by InstallGame with the other ports; until then, or
// in a test that installs its own, the null object does nothing and answers nothing (no save, no
// cats, 0 points, no mark).
struct SavedRecordServices {
    virtual ~SavedRecordServices() = default;
    // The change is written at the next save point.
    virtual void Mark() = 0;
    // The save is written now (locally, then to the cloud when allowed).
    virtual void Commit() = 0;
    // The one reward road (amounts, items and costumes, the analytics event, one save).
    virtual void AddReward(const RewardBoxData* reward, const std::string& reason) = 0;
    // What the save holds.
    virtual bool HasSave() = 0;
    virtual SharedList<CatData> ResidentCats() = 0;
    virtual SharedList<FacilityData> Facilities() = 0;
    virtual SharedList<QuestStatus> DailyQuests() = 0;
    virtual int CurrentIslandIndex() = 0;
    virtual bool HaveSeasonPass() = 0;
    virtual int SeasonEventPoints() = 0;
    virtual void AddSeasonEventPoints(int amount, const std::string& reason) = 0;
    // An analytics event of the game.
    virtual void LogAnalyticsEvent(const std::string& name) = 0;
};

struct NullSavedRecordServices final : SavedRecordServices {
    void Mark() override {}
    void Commit() override {}
    void AddReward(const RewardBoxData*, const std::string&) override {}
    bool HasSave() override { return false; }
    SharedList<CatData> ResidentCats() override { return {}; }
    SharedList<FacilityData> Facilities() override { return {}; }
    SharedList<QuestStatus> DailyQuests() override { return {}; }
    int CurrentIslandIndex() override { return 0; }
    bool HaveSeasonPass() override { return false; }
    int SeasonEventPoints() override { return 0; }
    void AddSeasonEventPoints(int, const std::string&) override {}
    void LogAnalyticsEvent(const std::string&) override {}
};

using SavedRecordPort = Port<SavedRecordServices, NullSavedRecordServices>;

// The calls records make, through the port.
struct SavedRecordLinks {
    static void MarkDirty();
    // How many changes were marked in this engine (figures derived from the records, like the
    // island's cat gold bonus, are kept until it moves).
    static uint64_t ChangeCount();
    static void Commit() { SavedRecordPort::Get().Commit(); }
    static void AddReward(const RewardBoxData* reward, const std::string& reason) {
        SavedRecordPort::Get().AddReward(reward, reason);
    }
    static bool HasSave() { return SavedRecordPort::Get().HasSave(); }
    static SharedList<CatData> ResidentCats() { return SavedRecordPort::Get().ResidentCats(); }
    static SharedList<FacilityData> Facilities() { return SavedRecordPort::Get().Facilities(); }
    static SharedList<QuestStatus> DailyQuests() { return SavedRecordPort::Get().DailyQuests(); }
    static int CurrentIslandIndex() { return SavedRecordPort::Get().CurrentIslandIndex(); }
    static bool HaveSeasonPass() { return SavedRecordPort::Get().HaveSeasonPass(); }
    static int SeasonEventPoints() { return SavedRecordPort::Get().SeasonEventPoints(); }
    static void AddSeasonEventPoints(int amount, const std::string& reason) {
        SavedRecordPort::Get().AddSeasonEventPoints(amount, reason);
    }
    static void LogAnalyticsEvent(const std::string& name) { SavedRecordPort::Get().LogAnalyticsEvent(name); }
};

// Installs the player state's answers to the links above (player/saved_record_links.cpp); called by
// InstallGame (game/player_installation.cpp) and by tests of the player state without the game.
void InstallSavedRecordLinks();
