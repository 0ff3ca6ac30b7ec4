#include "player/wallet.h"

#include <algorithm>
#include <cmath>

#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "player/db_manager.h"
#include "player/play_data.h"
#include "player/player_ports.h"
#include "player/save_bounds.h"
#include "player/save_commit.h"
#include "player/save_service.h"

namespace {

using ItemHolder = engine::Observable<std::shared_ptr<InvenItemData>>;

// What the wallet tells the windows. The values themselves are the record's; the observables
// announce them.
struct State {
    engine::Observable<double> golds;
    engine::Observable<int32_t> gems;
    ItemHolder churu, adTicket, catnip, seasonEventPoint, sandGlass;
    bool gotNewItem = false;
};
engine::EngineStatic<State> state;

SaveData* Data() { return PlayData::Data(); }

void LogDB(DBLogEventType add, DBLogEventType remove, int amount, std::vector<DBLogParam> params) {
    if (DBManager* db = DBManager::Instance()) db->LogEvent(amount > 0 ? add : remove, std::move(params));
}

void LogItem(const std::string& key, int amount, const std::string& reason) {
    LogDB(DBLogEventType::ItemAdd, DBLogEventType::ItemRemove, amount,
          {key, static_cast<int64_t>(amount), reason});
}

std::shared_ptr<InvenItemData> FindIn(const SharedList<InvenItemData>& list, const std::string& key) {
    for (const auto& entry : list)
        if (entry && entry->key == key) return entry;
    return nullptr;
}

// The entry of a counted item or resource, created with count 0 (and its log entry) when missing.
std::shared_ptr<InvenItemData> EnsureEntry(const std::string& key) {
    if (!Wallet::FindInvenItem(key)) Wallet::AddInvenItem(key, 0, "default");
    return Wallet::FindInvenItem(key);
}

int CountOf(const ItemHolder& holder) { return holder.Value() ? holder.Value()->value : 0; }

void AddCounted(ItemHolder& holder, const std::string& key, int amount) {
    if (!holder.Value()) holder.set_Value(EnsureEntry(key));
    holder.Value()->value += amount;
}

bool IsShopProduct(const std::string& key) {
    GameData* data = GameData::Instance();
    if (!data) return false;
    return std::any_of(data->shopProducts.begin(), data->shopProducts.end(),
                       [&](const ShopProductData& p) { return p.ID == key; });
}

// The item table's hidden flag wins over the entry's own.
void ApplyHidden(const InvenItemInfo& info, InvenItemData& entry) { entry.isHidden = info.isHidden; }

// The gold and gems as they are now: the record's, or the observables' alone with no record.
double CurrentGold() { return Data() ? Data()->golds : state->golds.Value(); }
int32_t CurrentGems() { return Data() ? Data()->gems : state->gems.Value(); }

// Each change is written to the record first, then announced.
void StoreGold(double value) {
    if (SaveData* data = Data()) data->golds = value;
    state->golds.set_Value(value);
}
void StoreGems(int32_t value) {
    if (SaveData* data = Data()) data->gems = value;
    state->gems.set_Value(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The observables

engine::Observable<double>& Wallet::Golds() {
    // A record changed without the wallet (a tool, a test) is what the save writes: the observable
    // follows it.
    if (SaveData* data = Data()) state->golds.set_Value(data->golds);
    return state->golds;
}
engine::Observable<int32_t>& Wallet::Gems() {
    if (SaveData* data = Data()) state->gems.set_Value(data->gems);
    return state->gems;
}
ItemHolder& Wallet::Churu() { return state->churu; }
ItemHolder& Wallet::AdTicket() { return state->adTicket; }
ItemHolder& Wallet::Catnip() { return state->catnip; }
ItemHolder& Wallet::SeasonEventPoint() { return state->seasonEventPoint; }
ItemHolder& Wallet::SandGlass() { return state->sandGlass; }

void Wallet::LoadFromRecord() {
    State& s = *state;
    SaveData* data = Data();
    s.golds.set_Value(data ? data->golds : 0.0);
    s.gems.set_Value(data ? data->gems : 0);
    s.churu.set_Value(ChuruData());
    s.adTicket.set_Value(AdTicketData());
    s.catnip.set_Value(CatnipData());
    s.seasonEventPoint.set_Value(SeasonEventPointData());
    s.sandGlass.set_Value(SandGlassData());
}

// ---------------------------------------------------------------------------------------------
// Currencies and counted items

bool Wallet::AddGold(double amount) {
    const double current = CurrentGold();
    if (amount < 0 && current + amount < 0) {
        engine::Log::Info(engine::Format("AddGold() no coin: {0}", amount));
        return false;
    }
    // A step that would leave the finite numbers (or the most gold a save holds) keeps the last
    // finite value.
    const double next = current + amount;
    if (!std::isfinite(next) || next > SaveBounds::MaxGold) {
        engine::Log::Error("AddGold(): adding " + std::to_string(amount) + " to " + std::to_string(current) +
                           " leaves what gold can hold; the gold stays as it was");
        return false;
    }
    StoreGold(next);
    // Gold spent is written within a moment; gold earned waits for the next save point.
    if (amount < 0)
        SaveCommit::Soon(SaveReason::currency);
    else
        SaveService::Mark(SaveReason::currency);
    return true;
}

void Wallet::SetGold(double amount) {
    if (!std::isfinite(amount) || amount < 0 || amount > SaveBounds::MaxGold) {
        engine::Log::Error("SetGold(): " + std::to_string(amount) +
                           " is no amount of gold; the gold stays as it was");
        return;
    }
    StoreGold(amount);
}
bool Wallet::HaveGold(double amount) { return amount <= CurrentGold(); }

void Wallet::AddGem(int amount, const std::string&) {
    StoreGems(CurrentGems() + amount);
    SaveService::Commit(SaveReason::currency);
    LogDB(DBLogEventType::GemAdd, DBLogEventType::GemRemove, amount, {std::string("gem"), static_cast<int64_t>(amount)});
}

void Wallet::SetGem(int amount) { StoreGems(amount); }
bool Wallet::HaveGem(int amount) { return CurrentGems() >= amount; }

// ---- the counted items -----------------------------------------------------------------------
// Each is an inventory entry under its key, held observably. Churu changes all the time (treats,
// boxes) and shares a write within a moment; the others are rarer and dearer and are written at once.

namespace {

enum class SavePolicy { CommitSoon, SaveNow };

void SeasonEventPointsChanged() {
    PlayerFeaturesPort::Get().SeasonEventPointsChanged();
}
enum class Counted { Churu, AdTicket, Catnip, SeasonEventPoint, SandGlass };

struct CountedItem {
    Counted item;
    ItemHolder State::*holder;
    const std::string* key;
    SavePolicy save;
    void (*afterChange)();  // told before the save, when set
};

constexpr CountedItem kCountedItems[] = {
    {Counted::Churu, &State::churu, &GameData::churu, SavePolicy::CommitSoon, nullptr},
    {Counted::AdTicket, &State::adTicket, &GameData::adTicket, SavePolicy::SaveNow, nullptr},
    {Counted::Catnip, &State::catnip, &GameData::catnip, SavePolicy::SaveNow, nullptr},
    {Counted::SeasonEventPoint, &State::seasonEventPoint, &GameData::seasonEventPoint, SavePolicy::SaveNow,
     &SeasonEventPointsChanged},
    {Counted::SandGlass, &State::sandGlass, &GameData::sandGlass, SavePolicy::SaveNow, nullptr},
};

constexpr bool InItemOrder() {
    for (size_t i = 0; i < std::size(kCountedItems); ++i)
        if (static_cast<size_t>(kCountedItems[i].item) != i) return false;
    return true;
}
static_assert(InItemOrder(), "one row per counted item, in the order of Counted");

const CountedItem& RowOf(Counted item) {
    return kCountedItems[static_cast<size_t>(item)];
}

void AddCountedItem(Counted item, int amount, const std::string& reason) {
    const CountedItem& row = RowOf(item);
    State& s = *state;
    AddCounted(s.*row.holder, *row.key, amount);
    if (row.afterChange) row.afterChange();
    if (row.save == SavePolicy::SaveNow)
        SaveService::Commit(SaveReason::counterItem);
    else
        SaveCommit::Soon(SaveReason::counterItem);
    LogItem(*row.key, amount, reason);
}

bool HaveCountedItem(Counted item, int amount) {
    return CountOf(state.Get().*RowOf(item).holder) >= amount;
}

}  // namespace

void Wallet::AddChuru(int amount, const std::string& reason) { AddCountedItem(Counted::Churu, amount, reason); }
bool Wallet::HaveChuru(int amount) { return HaveCountedItem(Counted::Churu, amount); }
void Wallet::AddAdTicket(int amount, const std::string& reason) {
    AddCountedItem(Counted::AdTicket, amount, reason);
}
bool Wallet::HaveAdTicket(int amount) { return HaveCountedItem(Counted::AdTicket, amount); }
void Wallet::AddCatnip(int amount, const std::string& reason) { AddCountedItem(Counted::Catnip, amount, reason); }
bool Wallet::HaveCatnip(int amount) { return HaveCountedItem(Counted::Catnip, amount); }
void Wallet::AddSeasonEventPoint(int amount, const std::string& reason) {
    AddCountedItem(Counted::SeasonEventPoint, amount, reason);
}
int Wallet::SeasonEventPointCount() { return CountOf(state->seasonEventPoint); }
void Wallet::AddSandGlass(int amount, const std::string& reason) {
    AddCountedItem(Counted::SandGlass, amount, reason);
}
bool Wallet::HaveSandGlass(int amount) { return HaveCountedItem(Counted::SandGlass, amount); }

std::shared_ptr<InvenItemData> Wallet::ChuruData() { return EnsureEntry(GameData::churu); }
std::shared_ptr<InvenItemData> Wallet::AdTicketData() { return EnsureEntry(GameData::adTicket); }
std::shared_ptr<InvenItemData> Wallet::CatnipData() { return EnsureEntry(GameData::catnip); }
std::shared_ptr<InvenItemData> Wallet::SeasonEventPointData() { return EnsureEntry(GameData::seasonEventPoint); }
std::shared_ptr<InvenItemData> Wallet::SandGlassData() { return EnsureEntry(GameData::sandGlass); }
std::shared_ptr<InvenItemData> Wallet::WoodData() { return EnsureEntry(GameData::wood); }
std::shared_ptr<InvenItemData> Wallet::ClothData() { return EnsureEntry(GameData::cloth); }
std::shared_ptr<InvenItemData> Wallet::SeedData() { return EnsureEntry(GameData::seed); }
std::shared_ptr<InvenItemData> Wallet::ShootingStarData() { return EnsureEntry(GameData::shootingStar); }

// ---------------------------------------------------------------------------------------------
// Inventory and costumes

std::shared_ptr<InvenItemData> Wallet::FindInvenItem(const std::string& itemKey) {
    return Data() ? FindIn(Data()->invenItems, itemKey) : nullptr;
}

bool Wallet::HaveInvenItem(const std::string& key, int amount) {
    auto entry = FindInvenItem(key);
    return entry && entry->value >= amount;
}

void Wallet::AddInvenItem(const std::string& key, int amount, const std::string& reason) {
    SaveData* data = Data();
    if (!data) return;
    auto entry = FindIn(data->invenItems, key);
    const InvenItemInfo* info = GameData::FindItem(key);
    if (!entry) {
        engine::Log::Warning("No item: " + key + ", create new one");
        entry = std::make_shared<InvenItemData>(key, 0, false);
        if (IsShopProduct(key)) {
            engine::Log::Warning("shopProduct: " + key);
            entry->isHidden = true;
        }
        data->invenItems.push_back(entry);
    }
    entry->value += amount;
    if (amount != 0) SaveCommit::Soon(SaveReason::counterItem);
    LogItem(key, amount, reason);
    if (info) {
        ApplyHidden(*info, *entry);
        if (info->category == InvenItemCategory::FacilityAddOn) PlayerFeaturesPort::Get().FacilityAddOnAdded();
    }
}

std::shared_ptr<InvenItemData> Wallet::FindCostumeItem(const std::string& itemKey) {
    return Data() ? FindIn(Data()->costumeItems, itemKey) : nullptr;
}

std::shared_ptr<InvenItemData> Wallet::GetCostumeItem(const std::string& itemKey) {
    if (!FindCostumeItem(itemKey)) AddCostumeItem(itemKey, 0, "default");
    return FindCostumeItem(itemKey);
}

bool Wallet::HaveCostumeItem(const std::string& key, int amount) {
    auto entry = FindCostumeItem(key);
    if (!entry) {
        engine::Log::Warning("No item: " + key);
        return false;
    }
    return entry->value >= amount;
}

void Wallet::AddCostumeItem(const std::string& key, int amount, const std::string& reason) {
    SaveData* data = Data();
    if (!data) return;
    auto entry = FindIn(data->costumeItems, key);
    if (!entry) {
        engine::Log::Warning("No item: " + key + ", create new one");
        entry = std::make_shared<InvenItemData>(key, 0, false);
        data->costumeItems.push_back(entry);
    }
    entry->value += amount;
    if (amount != 0) SaveCommit::Soon(SaveReason::counterItem);
    engine::Log::Warning("item: " + key + ", amount: " + std::to_string(entry->value));
    LogDB(DBLogEventType::CostumeAdd, DBLogEventType::CostumeRemove, amount,
          {key, static_cast<int64_t>(amount), reason});
}

bool Wallet::GotNewItem() { return state->gotNewItem; }
void Wallet::set_GotNewItem(bool value) { state->gotNewItem = value; }

// ---------------------------------------------------------------------------------------------
// Decoration resources

bool Wallet::AddDecoResource(const std::string& key, int amount) {
    if (key == GameData::gem) {
        if (!HaveGem(-amount)) return false;
        AddGem(amount, "");
        return true;
    }
    SaveData* data = Data();
    if (!data) return false;
    auto entry = FindIn(data->invenItems, key);
    if (!entry) {
        engine::Log::Warning("No item: " + key + ", create new one");
        entry = std::make_shared<InvenItemData>(key, 0, false);
        data->invenItems.push_back(entry);
        // A gain still arrives: the new entry takes it (a cost can never be paid from nothing).
        if (amount <= 0) return false;
    }
    if (amount < 0 && entry->value + amount < 0) {
        engine::Log::Warning("PurchaseDecoResource not enough resource: " + key + " - " + std::to_string(amount));
        return false;
    }
    entry->value += amount;
    SaveCommit::Soon(SaveReason::decoration);
    LogDB(DBLogEventType::ItemAdd, DBLogEventType::ItemRemove, amount, {key, static_cast<int64_t>(amount)});
    return true;
}

bool Wallet::PurchaseDecoResource(const std::vector<std::pair<std::string, int>>& resources, int amount) {
    if (resources.empty()) {
        engine::Log::Error("no resource data to decoitem!");
        return false;
    }
    if (!Data()) {
        engine::Log::Error("PurchaseDecoResource: no save record loaded; nothing paid");
        return false;
    }
    // The cost per resource key: two entries naming one resource must both be paid.
    std::vector<std::pair<std::string, int64_t>> costs;
    const size_t charged = std::min<size_t>(resources.size(), 2);
    for (size_t i = 0; i < charged; ++i) {
        const std::string& key = resources[i].first;
        const int64_t cost = static_cast<int64_t>(resources[i].second) * amount;
        auto it = std::find_if(costs.begin(), costs.end(), [&](const auto& c) { return c.first == key; });
        if (it == costs.end())
            costs.emplace_back(key, cost);
        else
            it->second += cost;
    }
    bool enough = true;
    for (const auto& [key, cost] : costs) {
        if (key == GameData::gem) {
            if (CurrentGems() < cost) enough = false;
            continue;
        }
        auto entry = FindInvenItem(key);
        if (!entry) {
            engine::Log::Warning("No item: " + key + ", create new one");
            Data()->invenItems.push_back(std::make_shared<InvenItemData>(key, 0, false));
            entry = FindInvenItem(key);
        }
        if (entry->value < cost) {
            engine::Log::Warning("PurchaseDecoResource not enough resource: " + key + " - " + std::to_string(-cost));
            enough = false;
        }
    }
    if (!enough) return false;
    for (const auto& [key, cost] : costs) AddDecoResource(key, static_cast<int>(-cost));
    return true;
}

// ---------------------------------------------------------------------------------------------
// The reward grant

void Wallet::AddReward(const RewardBoxData* reward, const std::string& reason) {
    if (engine::Application::isDevelopmentBuild()) {
        engine::Log::Info("addreward() " + (reward ? reward->ID : std::string("null")) + " by " + reason);
        if (reason == "catDropOffline") engine::Log::Info("CollectDrop() with " + reason);
    }
    if (!reward) {
        engine::Log::Warning("no collecatble rewards!");
        return;
    }
    std::vector<EventParam> params{EventParam("key", reward->ID), EventParam("reason", reason)};
    AnalyticsManager::LogEvent("i_get_reward", params);

    auto logGrant = [&](const char* key, int amount) {
        if (DBManager* db = DBManager::Instance())
            db->LogEvent(DBLogEventType::ItemAdd, {std::string(key), static_cast<int64_t>(amount), reason});
    };
    if (reward->gold > 0) {
        AddGold(reward->gold);
        logGrant("gold", reward->gold);
    }
    if (reward->goldSecond > 0) {
        AddGold(PlayerFeaturesPort::Get().GoldEarningWithoutBonus(reward->goldSecond));
        logGrant("goldSecond", reward->goldSecond);
    }
    if (reward->gem > 0) AddGem(reward->gem, reason);
    if (reward->churu > 0) {
        AddChuru(reward->churu, reason);
        state->gotNewItem = true;
    }
    if (reward->adTicket > 0) {
        AddAdTicket(reward->adTicket, reason);
        state->gotNewItem = true;
    }
    if (reward->catnip > 0) {
        AddCatnip(reward->catnip, reason);
        state->gotNewItem = true;
    }
    if (reward->seasonEventPass > 0) {
        if (SaveData* data = Data()) data->haveSeasonPass = true;
        logGrant("seasonEventPass", 1);
    }
    if (reward->seasonEventPoint > 0) AddSeasonEventPoint(reward->seasonEventPoint, reason);
    if (reward->sandGlass > 0) {
        AddSandGlass(reward->sandGlass, reason);
        state->gotNewItem = true;
    }
    for (const auto& [key, count] : reward->invenItemDic) {
        if (count <= 0) {
            engine::Log::Error("addreward() " + key + " count: " + std::to_string(count));
            continue;
        }
        AddInvenItem(key, count, reason);
        state->gotNewItem = true;
    }
    for (const auto& [key, count] : reward->costumeDic) {
        if (count <= 0) {
            engine::Log::Error("addreward() " + key + " count: " + std::to_string(count));
            continue;
        }
        AddCostumeItem(key, count, reason);
        state->gotNewItem = true;
    }
    SaveService::Commit(SaveReason::reward);
}
