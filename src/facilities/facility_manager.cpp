#include "facilities/facility_manager.h"

#include <algorithm>
#include <cstdio>

#include "facilities/facility_bonus_port.h"
#include "facilities/facility_links.h"
#include "facilities/world_facility_ui.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "records/cat_data.h"
#include "records/deco_data.h"
#include "records/quest_status.h"
#include "world/world_ports.h"

using namespace engine;

namespace {

// Keeps the order of `all` and skips empty references, so a predicate can take a plain reference.
// The returned pointers are borrowed from the scene.
std::vector<Facility*> Filter(const std::vector<Ref<Facility>>& all,
                              const std::function<bool(const Facility&)>& keep) {
    std::vector<Facility*> out;
    for (const auto& f : all)
        if (f && keep(*f)) out.push_back(f.get());
    return out;
}

// Ships pass this test. The cat lists and the full-level test share it, so a key added here also
// changes when an island counts as fully upgraded.
bool IsCatUsableKey(const std::string& key) {
    return key != "catHouse" && key != "marina" && key != "atelier";
}

}  // namespace

void FacilityManager::OnCreated() {
    Singleton<FacilityManager>::OnCreated();
}

void FacilityManager::OnDestroy() {}

// ---- set-up and unlocking --------------------------------------------------------------------

void FacilityManager::Init() {
    // Clearing first lets Init run again after the scene changed without listing a building twice.
    facilities.clear();
    for (Facility* f : FindObjectsOfType<Facility>(true)) facilities.emplace_back(f);
    SaveData* save = PlayData::Data();
    for (const auto& f : facilities) {
        std::shared_ptr<FacilityData> record;
        if (save)
            for (const auto& saved : save->facilityDatas)
                if (saved && saved->key == f->key()) {
                    // The building shares the save's own record instead of a copy, so a level
                    // raised through the building is raised in the save too. With duplicate keys
                    // the first record wins.
                    record = saved;
                    break;
                }
        // The fresh record is not added to the save here, so a building that merely stands in the
        // scene leaves the save's list as it was.
        if (!record) record = std::make_shared<FacilityData>(f->key());
        f->Initialize(record);
    }
    if (!WorldFacilityUI::Current()) WorldFacilityUI::Build();
}

bool FacilityManager::UnlockFacility(const std::string& facilityKey, bool showEffect, bool admin) {
    Facility* facility = nullptr;
    for (Facility* f : FindObjectsOfType<Facility>(true))
        if (f->key() == facilityKey) {
            facility = f;
            break;
        }
    if (!facility) {
        Log::Error("no facility named " + facilityKey);
        return false;
    }
    if (!facility->Unlock(showEffect, admin)) return false;
    if (facilityKey != "marina") {
        AnalyticsManager::LogEvent("m_facility_unlock", {EventParam("key", facilityKey)});
        // Every built facility counts, the marina and those of earlier islands included.
        int unlocked = 0;
        if (const SaveData* save = PlayData::Data())
            for (const auto& record : save->facilityDatas)
                if (record && record->level > 0) ++unlocked;
        char name[40];
        std::snprintf(name, sizeof name, "m_facility_unlock_%02d", unlocked);
        AnalyticsManager::LogEvent(name);
        ShowNextUnlockableFacility();
    } else if (!Progress::IsTutorialCompleteAll() && TutorialGuidePort::Get().InGame()) {
        // The running tutorial shows the next sign itself.
        HideNextUnlockableFacility();
    }
    QuestEvents::Raise(&QuestEvents::onUnlockFacility, *facility->data);
    if (showEffect) SoundManager::PlaySfx(SfxClip::fx_congratulation_facility);
    return true;
}

// ---- the unlock sign -------------------------------------------------------------------------

void FacilityManager::ShowNextUnlockableFacility() {
    // The front is the locked facility that comes first in the table. With nothing locked the sign
    // stays as it is; it is not hidden.
    const auto locked = OrderedLockedFacilities();
    if (!locked.empty()) FacilityWindowsPort::Get().ShowUnlockFacilityUI(locked.front());
}

void FacilityManager::HideNextUnlockableFacility() {
    FacilityWindowsPort::Get().HideUnlockFacilityUI();
}

// Does not look at the level, so the sign can also be put over a facility already built. An
// unknown key changes nothing.
void FacilityManager::ShowUnlockableFacility(const std::string& key) {
    for (Facility* f : FindObjectsOfType<Facility>(true))
        if (f->key() == key) {
            FacilityWindowsPort::Get().ShowUnlockFacilityUI(f);
            return;
        }
}

void FacilityManager::FadeUnlockFacilityUI(float alpha, float duration) {
    FacilityWindowsPort::Get().FadeUnlockFacilityUI(alpha, duration);
}

// ---- lists -----------------------------------------------------------------------------------

std::vector<Facility*> FacilityManager::UnlockedFacilities() const {
    // There is no separate unlocked flag: level 0 means locked, and any level above it means
    // built.
    return Filter(facilities, [](const Facility& f) { return f.data->level > 0; });
}

std::vector<Facility*> FacilityManager::LockedFacilities() const {
    return Filter(facilities, [](const Facility& f) { return f.data->level == 0; });
}

std::vector<Facility*> FacilityManager::CatUsableFacilities() const {
    return Filter(facilities, [](const Facility& f) { return f.data->level > 0 && IsCatUsableKey(f.key()); });
}

// Sorts by walking the table and picking the matching building for each row. A building whose key
// has no row is therefore left out of the result, not put at the end.
std::vector<Facility*> FacilityManager::GetOrderedFacilities(const std::vector<Facility*>& list) const {
    std::vector<std::string> keys;
    for (Facility* f : list)
        if (f) keys.push_back(f->key());
    // This is the saved index, counted from 0, unlike CurrentIslandIndex, which counts from 1.
    const int islandIndex = PlayData::Data() ? PlayData::Data()->currentIslandIndex : 0;
    auto drop = [&keys](const std::string& key) {
        keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    };
    // Index 0 drops no ship, index 1 drops ship01, and index 2 drops ship01 and ship02. The filter
    // works on keys, so `list` itself stays untouched.
    if (islandIndex > 0) drop("ship01");
    if (islandIndex > 1) drop("ship02");
    std::vector<Facility*> ordered;
    const GameData* data = GameData::Instance();
    if (!data) return ordered;
    for (const auto& row : data->facilityBaseDatas) {
        if (std::find(keys.begin(), keys.end(), row.key) == keys.end()) continue;
        for (Facility* f : list)
            if (f && f->key() == row.key) {
                ordered.push_back(f);
                break;
            }
    }
    return ordered;
}

std::vector<Facility*> FacilityManager::OrderedFacilities() const {
    // The predicate that accepts everything still has a use: Filter drops empty references and
    // turns the rest into plain pointers.
    return GetOrderedFacilities(Filter(facilities, [](const Facility&) { return true; }));
}
std::vector<Facility*> FacilityManager::OrderedUnlockedFacilities() const {
    return GetOrderedFacilities(UnlockedFacilities());
}
std::vector<Facility*> FacilityManager::OrderedLockedFacilities() const {
    return GetOrderedFacilities(LockedFacilities());
}

// Hands out the shared records themselves, so a caller that changes one changes the building's
// data.
std::vector<std::shared_ptr<FacilityData>> FacilityManager::CurrentIslandFacilities() const {
    std::vector<std::shared_ptr<FacilityData>> out;
    for (Facility* f : CatUsableFacilities()) out.push_back(f->data);
    return out;
}

Facility* FacilityManager::FindFacility(const std::string& key) const {
    for (const auto& f : facilities)
        if (f && f->key() == key) return f.get();
    return nullptr;
}

// ---- counts ----------------------------------------------------------------------------------

int FacilityManager::ScorePoints(ScoreType type) const {
    int total = 0;
    for (Facility* f : UnlockedFacilities()) {
        // A record without a table row has no score type and adds nothing.
        const FacilityBaseData* row = f->data->FacilityBaseData();
        if (row && row->scoreType == type) total += f->data->ScorePoints();
    }
    return total;
}

int FacilityManager::FacilityLevel(FacilityType type) const {
    // Relies on the enum's names being spelled exactly like the facility keys. A locked or absent
    // facility gives 0.
    const std::string name = Enums::Name(type);
    for (Facility* f : UnlockedFacilities())
        if (f->key() == name) return f->data->level;
    return 0;
}

int FacilityManager::CatHouseRoomCount() const {
    const Facility* house = CatHouse();
    // The first level brings no room: level 1 gives 0 and level 3 gives 2. A missing house gives
    // -1, the same as a house at level 0.
    return house ? house->data->level - 1 : -1;
}

int FacilityManager::EmptyCatHouseRoomCount() const {
    const int residents = PlayData::Data() ? static_cast<int>(PlayData::Data()->residentCatDatas.size()) : 0;
    // Can go below zero: 2 rooms and 4 residents give -2. Test for more than zero, not for
    // nonzero, when looking for space.
    return CatHouseRoomCount() - residents;
}

// ---- the current island ----------------------------------------------------------------------

int FacilityManager::CurrentIslandIndex() {
    // Turns the saved index, counted from 0, into the island number, counted from 1. Without a
    // save the answer is island 1.
    return (PlayData::Data() ? PlayData::Data()->currentIslandIndex : 0) + 1;
}
int FacilityManager::NextIslandIndex() {
    return CurrentIslandIndex() + 1;
}

std::string FacilityManager::IslandKey(int islandNumber) {
    char key[32];
    // Pads to two digits, so island 1 becomes velmora01. The result must match the keys in the
    // island and facility tables.
    std::snprintf(key, sizeof key, "velmora%02d", islandNumber);
    return key;
}

std::string FacilityManager::CurrentIslandKey() {
    return IslandKey(CurrentIslandIndex());
}
std::string FacilityManager::NextIslandKey() {
    return IslandKey(NextIslandIndex());
}

namespace {

// The pointer leads into the table rows of GameData and is not owned by the caller. It is null
// when the island has no row, as happens past the last island.
const IslandBaseData* IslandRow(const std::string& key) {
    const GameData* data = GameData::Instance();
    if (!data) return nullptr;
    for (const auto& island : data->islands)
        if (island.key == key) return &island;
    return nullptr;
}

std::vector<const FacilityBaseData*> RowsOfIsland(const std::string& key) {
    std::vector<const FacilityBaseData*> rows;
    if (const GameData* data = GameData::Instance())
        for (const auto& row : data->facilityBaseDatas)
            if (row.islandKey == key) rows.push_back(&row);
    return rows;
}

}  // namespace

const IslandBaseData* FacilityManager::CurrentIslandData() {
    return IslandRow(CurrentIslandKey());
}
const IslandBaseData* FacilityManager::NextIslandData() {
    return IslandRow(NextIslandKey());
}
std::vector<const FacilityBaseData*> FacilityManager::CurrentIslandFacilityBaseDatas() {
    return RowsOfIsland(CurrentIslandKey());
}
std::vector<const FacilityBaseData*> FacilityManager::NextIslandFacilityBaseDatas() {
    return RowsOfIsland(NextIslandKey());
}

bool FacilityManager::CanTransferIsland() const {
    const IslandBaseData* island = CurrentIslandData();
    if (!island) return false;
    const int index = CurrentIslandIndex();
    // An island number above 3 has no ship here, so the transfer is refused.
    const char* shipKey = index == 1 ? "ship01" : index == 2 ? "ship02" : index == 3 ? "ship03" : nullptr;
    const Facility* ship = shipKey ? FindFacility(shipKey) : nullptr;
    if (!ship || ship->data->level < island->moveNextIslandLv) return false;
    // The third island needs the ship's level alone; the first two also need their main quest to
    // be the current one.
    if (index == 3) return true;
    const SaveData* save = PlayData::Data();
    if (!save || !save->mainQuest) return false;
    return save->mainQuest->questId == (index == 1 ? "moveNextIsland" : "moveNextIsland02");
}

bool FacilityManager::IsFacilityFullLevel() const {
    // Only the current island's facilities count: the facilities of islands left behind keep their
    // levels and must not let this island's upgrade quests complete early. The facilities cats use
    // are the ones that level up to the cap; the cat house, the marina and the atelier do not count.
    const IslandBaseData* island = CurrentIslandData();
    if (!island) return false;
    int rows = 0, full = 0;
    for (const FacilityBaseData* row : CurrentIslandFacilityBaseDatas()) {
        if (!IsCatUsableKey(row->key)) continue;
        ++rows;
        // A row whose building is missing from the scene still counts in `rows`, so it keeps the
        // island from being full.
        const Facility* f = FindFacility(row->key);
        if (f && f->data->level >= island->maxLv) ++full;
    }
    // Without the test for rows, an island with no matching facilities would count as full, since
    // 0 >= 0.
    return rows > 0 && full >= rows;
}

// ---- gold over time --------------------------------------------------------------------------

double FacilityManager::GetElapseTimeGoldEarning(int elapsedSeconds) const {
    // Applies the present rate to the whole span: two facilities earning 1 per second give 20 for
    // 10 seconds. A temporary bonus active now is thus counted for all of those seconds.
    double perSecond = 0;
    for (Facility* f : UnlockedFacilities()) perSecond += f->data->GoldEarningPerSecond();
    return perSecond * elapsedSeconds;
}

double FacilityManager::GetElapseTimeGoldEarningWithoutBonus(int elapsedSeconds) const {
    double perSecond = 0;
    for (Facility* f : UnlockedFacilities())
        perSecond += f->data->GoldEarningPerSecondWithoutTemporaryBonus();
    return perSecond * elapsedSeconds;
}

// ---- bonuses ---------------------------------------------------------------------------------

namespace {

// The resident cats' part of the bonus, summed again only when the save changed (a marked record
// change, another save) or a new frame began: every facility's income asks for it.
struct ResidentCatBonus {
    const SaveData* save = nullptr;
    // Starting values that the counters do not reach in practice, so the first ask computes the
    // total even when there is no save.
    uint64_t changes = ~0ull;
    uint64_t frame = ~0ull;
    float total = 0.0f;
};
engine::EngineStatic<ResidentCatBonus> residentCatBonus;

float ResidentCatsGoldBonus() {
    const SaveData* save = PlayData::Data();
    ResidentCatBonus& cache = residentCatBonus.Get();
    const Engine* e = Engine::Current();
    // Without an engine the frame stays 0, and then a new total depends on the save pointer and
    // the change count.
    const uint64_t frame = e ? e->frameCount() : 0;
    const uint64_t changes = SavedRecordLinks::ChangeCount();
    // All three must match. The frame catches edits nobody marked, such as a cat's level set
    // directly, one frame late at most.
    if (cache.save == save && cache.changes == changes && cache.frame == frame) return cache.total;
    float total = 0;
    if (save) total = ResidentCatGoldBonus(save->residentCatDatas);
    cache = ResidentCatBonus{save, changes, frame, total};
    return total;
}

}  // namespace

float FacilityManager::GetTotalCatGoldBonus() {
    float total = ResidentCatsGoldBonus();
    return total + FacilityBonusPort::Get().DecorationSetsGoldBonus();
}

// Reads the record passed in, not the current save, and goes past the resident cat cache, which
// belongs to the current save.
FacilitySaveFigures FacilityManager::SaveFigures(const SaveData& save) {
    FacilitySaveFigures figures;
    figures.catGoldBonus += ResidentCatGoldBonus(save.residentCatDatas);
    figures.decoGoldBonus = DecoData::GoldBonusOf(save.decoRecipes);
    // The lambda below keeps its own copy of the list, so it does not refer back to a vector that
    // may be gone when it is called.
    auto items = save.invenItems;
    figures.invenItemCount = [items](const std::string& key) {
        for (const auto& item : items)
            if (item && item->key == key) return item->value;
        return 0;
    };
    return figures;
}
