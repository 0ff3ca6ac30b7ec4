#include "records/deco_data.h"

#include <algorithm>

#include "records/action_deco_item.h"
#include "foundation/game_data.h"
#include "foundation/random_selection.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace {

const DecoItem* Row(const std::string& name) {
    return GameData::FindDecoItem(name);
}

}  // namespace

const DecoItem* InstalledDecoData::decoItem() const {
    // The row is looked up on first use and then kept. A failed lookup is not remembered, so an
    // unknown name is searched for again at each call.
    if (!decoItem_) decoItem_ = GameData::FindDecoItem(name);
    return decoItem_;
}

int DecoData::GetTotalCount(const std::string& decoName) const {
    // Placed records count one each and stacks count their amount: two on the map and a stack of
    // three make 5. AddDecoToInven holds this total against the item's limit.
    int total = 0;
    for (const auto& placed : installedDecos)
        if (placed && placed->name == decoName) ++total;
    for (const auto& stack : inventoryDecos)
        if (stack && stack->name == decoName) total += stack->count;
    return total;
}

InventoryDecoData* DecoData::FindInvenDeco(const std::string& decoName) const {
    // The returned pointer belongs to the list and is good as long as the stack stays in it. The
    // count is not looked at, so an empty stack is found too.
    for (const auto& stack : inventoryDecos)
        if (stack && stack->name == decoName) return stack.get();
    return nullptr;
}

// ---- the store ---------------------------------------------------------------------------------

InventoryDecoData* DecoData::StoreDeco(const std::string& decoName, int amount) {
    // Adding to the existing stack keeps one stack per name. No limit is checked here, which lets
    // MoveBack return a copy that is already part of the total.
    if (InventoryDecoData* stack = FindInvenDeco(decoName)) {
        stack->count += amount;
        return stack;
    }
    auto stack = std::make_shared<InventoryDecoData>();
    stack->name = decoName;
    stack->count = amount;
    inventoryDecos.push_back(stack);
    // The list shares ownership of the new stack, so the pointer outlives the local variable.
    return stack.get();
}

// Returns null and stores nothing once the placed and stored copies together have reached
// maxCount. With forceToSave off, the caller has to commit.
InventoryDecoData* DecoData::AddDecoToInven(const DecoItem& decoItem, int amount, bool forceToSave) {
    if (GetTotalCount(decoItem) >= decoItem.maxCount) return nullptr;
    InventoryDecoData* stack = StoreDeco(decoItem.name, amount);
    if (forceToSave) SavedRecordLinks::Commit();
    return stack;
}

// ---- recipes and sets --------------------------------------------------------------------------

int DecoData::GetOwnedRecipeNumber(const std::vector<std::string>& recipes, const std::string& setName) {
    GameData* data = GameData::Instance();
    const GameData::DecoIndex& index = data->decoIndex();
    const auto set = std::find(index.setNames.begin(), index.setNames.end(), setName);
    if (set == index.setNames.end()) return 0;
    // A set is known by its position in setNames, the same number that setOfRow holds for each
    // catalogue row.
    const int wanted = static_cast<int>(set - index.setNames.begin());
    // A recipe owned twice counts once. Every set card of the workshop asks this over all the
    // player's recipes, so it goes by the row index rather than by comparing set names.
    std::vector<char> counted(index.rowCount, 0);
    int owned = 0;
    for (const std::string& name : recipes) {
        const int row = data->FindDecoItemIndex(name);
        // A negative row is a recipe name the catalogue does not have; it is passed over and not
        // counted.
        if (row < 0 || counted[static_cast<size_t>(row)]) continue;
        counted[static_cast<size_t>(row)] = 1;
        if (index.setOfRow[static_cast<size_t>(row)] == wanted) ++owned;
    }
    return owned;
}

int DecoData::GetTotalRecipeNumber(const std::string& setName) {
    const auto* rows = GameData::Instance()->decoSetItems().Find(setName);
    return rows ? static_cast<int>(rows->size()) : 0;
}

namespace {

// The last answer of GetCompletedSetCount with what it was worked out from: the recipe list (a
// copy), the catalogue and its row count. Every facility asks for the set bonus at each income
// tick, so the list is compared with the copy (cheap, and any change to it shows) instead of every
// name being looked up again. The catalogue is the same as long as its row count is, which is what
// its own index relies on too.
struct CompletedSetCache {
    const GameData* catalogue = nullptr;
    size_t rowCount = 0;
    std::vector<std::string> recipes;
    // Negative means nothing has been worked out yet. A real answer is 0 or more, so having no
    // completed set is cached like any other result.
    int completed = -1;
};

// There is one slot for all callers, so asking in turn about two different recipe lists works the
// answer out anew each time.
CompletedSetCache& SetCache() {
    static engine::EngineStatic<CompletedSetCache> cache;
    return *cache;
}

int CountCompletedSets(const std::vector<std::string>& recipes) {
    GameData* data = GameData::Instance();
    const GameData::DecoIndex& index = data->decoIndex();
    // One pass over the recipes: the owned rows of each set, a recipe owned twice counted once.
    std::vector<char> counted(index.rowCount, 0);
    std::vector<int> owned(index.setSizes.size(), 0);
    for (const std::string& name : recipes) {
        const int row = data->FindDecoItemIndex(name);
        if (row < 0 || counted[static_cast<size_t>(row)]) continue;
        counted[static_cast<size_t>(row)] = 1;
        ++owned[static_cast<size_t>(index.setOfRow[static_cast<size_t>(row)])];
    }
    int completed = 0;
    for (size_t set = 0; set < owned.size(); ++set) {
        // The default set is left out of the count, even when all its rows are owned.
        if (index.setNames[set] == DecoData::DefaultDecoSetName) continue;
        // Rows are counted once each, so equality means the whole set is owned: for a set of
        // three, the recipes a, a, b give 2 and do not complete it. The test for more than 0 keeps
        // a set without rows from counting as complete.
        if (owned[set] > 0 && owned[set] == index.setSizes[set]) ++completed;
    }
    return completed;
}

}  // namespace

int DecoData::GetCompletedSetCount(const std::vector<std::string>& recipes) {
    GameData* data = GameData::Instance();
    CompletedSetCache& cache = SetCache();
    // The cheap comparisons run first and the list comparison last. Lists are compared in order,
    // so the same recipes in another order are counted again, with the same result.
    if (cache.completed >= 0 && cache.catalogue == data && cache.rowCount == data->decoItems.size() &&
        cache.recipes == recipes)
        return cache.completed;
    const int completed = CountCompletedSets(recipes);
    cache.catalogue = data;
    cache.rowCount = data->decoItems.size();
    // Assigning makes a copy, so a later change to the caller's list shows up as a difference
    // instead of changing the cache with it.
    cache.recipes = recipes;
    cache.completed = completed;
    return completed;
}

// ---- the budget --------------------------------------------------------------------------------

int DecoData::GetCurrentDecoCost() const {
    int total = 0;
    for (const auto& placed : installedDecos) {
        if (!placed) continue;
        const DecoItem* row = placed->decoItem();
        if (row) total += row->cost;
    }
    return total;
}

int DecoData::GetTotalDecoSetCost(const std::string& setId) {
    const auto* rows = GameData::Instance()->decoSetItems().Find(setId);
    int total = 0;
    if (rows)
        for (const DecoItem& row : *rows) total += row.cost;
    return total;
}

// Counts a row of the set once, however many copies of it are placed, so the result can be
// compared with GetTotalDecoSetCost, which also takes each row once.
int DecoData::GetInstalledDecoCostBySet(const std::string& setId) const {
    const auto* rows = GameData::Instance()->decoSetItems().Find(setId);
    int total = 0;
    if (!rows) return 0;
    for (const DecoItem& row : *rows) {
        const bool placed = std::any_of(installedDecos.begin(), installedDecos.end(),
                                        [&row](const auto& d) { return d && d->name == row.name; });
        if (placed) total += row.cost;
    }
    return total;
}

bool DecoData::FitsBudget(const DecoItem& decoItem) const {
    // A decoration that brings the total exactly to the maximum still fits.
    return GetCurrentDecoCost() + decoItem.cost <= GameData::MaxDecoCost;
}

// ---- placing and storing -----------------------------------------------------------------------

bool DecoData::AddInstalledItem(const DecoItem& decoItem, engine::GameObject* installedObj, float baseY,
                                float addY, float rotY) {
    // Only a stack that holds a copy can give one: an empty stack left by an old save gives none.
    auto it = std::find_if(inventoryDecos.begin(), inventoryDecos.end(),
                           [&](const auto& s) { return s && s->name == decoItem.name && s->count > 0; });
    if (it == inventoryDecos.end()) {
        // A missing stack is an ordinary refusal and stays silent; a stack that is there but empty
        // is logged. Either way neither list has changed.
        if (FindInvenDeco(decoItem.name))
            engine::Log::Error("AddInstalledItem: no stored copy of " + decoItem.name + " to place");
        return false;
    }
    auto placed = std::make_shared<InstalledDecoData>();
    placed->name = decoItem.name;
    // Without an object, x and z keep the defaults of the new record.
    if (installedObj) {
        const glm::vec3 at = installedObj->transform()->position();
        placed->x = at.x;
        placed->z = at.z;
    }
    // The height comes from the caller, not from the object's position, and the extra height addY
    // is kept as its own value.
    placed->y = baseY;
    placed->addY = addY;
    placed->rotY = rotY;
    placed->obj = engine::Ref<engine::GameObject>(installedObj);
    // The catalogue's own row: the caller's may be a copy that goes away.
    placed->set_decoItem(GameData::FindDecoItem(decoItem.name));
    installedDecos.push_back(placed);
    std::shared_ptr<InventoryDecoData> stack = *it;
    // The last copy takes its stack out of the list. The iterator is still good here because the
    // push above went to installedDecos and not to this list.
    if (--stack->count <= 0) inventoryDecos.erase(it);
    SavedRecordLinks::Commit();
    return true;
}

void DecoData::ModifyInstalledItem(InstalledDecoData& installedDeco, engine::GameObject* installedObj,
                                   float baseY, float addY, float rotY) {
    // Without an object the record keeps its old x and z, and just the heights and the rotation
    // change.
    if (installedObj) {
        const glm::vec3 at = installedObj->transform()->position();
        installedDeco.x = at.x;
        installedDeco.z = at.z;
    }
    installedDeco.y = baseY;
    installedDeco.addY = addY;
    installedDeco.rotY = rotY;
    SavedRecordLinks::Commit();
}

void DecoData::MoveBack(const std::shared_ptr<InstalledDecoData>& mapDeco) {
    if (!mapDeco) return;
    // Decorations that came with an island carry its index, while a negative index skips the flag.
    // The list grows to fit: index 4 on a list of two makes five entries, with 2 and 3 false.
    if (mapDeco->islandIndex >= 0) {
        if (havingDefaultDecos.size() <= static_cast<size_t>(mapDeco->islandIndex))
            havingDefaultDecos.resize(static_cast<size_t>(mapDeco->islandIndex) + 1, false);
        havingDefaultDecos[static_cast<size_t>(mapDeco->islandIndex)] = true;
    }
    // The search compares pointers, not names, so of several equal decorations exactly the one
    // given is taken off the map.
    auto it = std::find(installedDecos.begin(), installedDecos.end(), mapDeco);
    if (it == installedDecos.end()) {
        engine::Log::Error("MoveDecoMapToInven: " + mapDeco->name + " is not placed");
        return;
    }
    installedDecos.erase(it);
    // The copy was counted when it was made or came with its island: storing it never refuses.
    StoreDeco(mapDeco->name, 1);
}

void DecoData::MoveDecoMapToInven(const std::shared_ptr<InstalledDecoData>& mapDeco) {
    MoveBack(mapDeco);
    SavedRecordLinks::Commit();
}

void DecoData::MoveDecoMapsToInven(const std::vector<std::shared_ptr<InstalledDecoData>>& mapDecos) {
    for (const auto& placed : mapDecos) MoveBack(placed);
    SavedRecordLinks::Commit();
}

void DecoData::MoveDecoMapToInvenByType(DecoItemType type) {
    // The matches are collected first because MoveBack erases from installedDecos, which would
    // invalidate the loop over it. The copied pointers also keep each record alive while MoveBack
    // still reads its name after the erase.
    std::vector<std::shared_ptr<InstalledDecoData>> chosen;
    for (const auto& placed : installedDecos) {
        const DecoItem* row = placed ? placed->decoItem() : nullptr;
        if (row && row->type == type) chosen.push_back(placed);
    }
    for (const auto& placed : chosen) MoveBack(placed);
    SavedRecordLinks::Commit();
}

void DecoData::MoveDecoMapToInvenByMaterial(int matIndex) {
    std::vector<std::shared_ptr<InstalledDecoData>> chosen;
    for (const auto& placed : installedDecos) {
        const DecoItem* row = placed ? placed->decoItem() : nullptr;
        // As with the move by type, matches are gathered before any is moved; records without a
        // catalogue row stay on the map.
        if (row && row->materialIndex == matIndex) chosen.push_back(placed);
    }
    for (const auto& placed : chosen) MoveBack(placed);
    SavedRecordLinks::Commit();
}

// ---- island defaults ---------------------------------------------------------------------------

void DecoData::AddDefaultDecos(const std::vector<InstalledDecoData>& records) {
    // Each record is copied into a new shared one, so the caller's list stays separate. Stacks,
    // limits and the budget play no part here.
    for (const InstalledDecoData& d : records)
        installedDecos.push_back(std::make_shared<InstalledDecoData>(d));
    SavedRecordLinks::Commit();
}

void DecoData::RemoveDefaultDecos(const std::string& name, int count) {
    // Walking a copy of the list allows stacks to be erased from the real one during the loop.
    // Placed copies are not touched.
    const auto snapshot = inventoryDecos;
    for (const auto& stack : snapshot) {
        if (count <= 0) break;
        if (!stack || stack->name != name) continue;
        const DecoItem* row = Row(name);
        if (!row || row->setName != DefaultDecoSetName) continue;
        auto erase = [this, &stack] {
            inventoryDecos.erase(std::find(inventoryDecos.begin(), inventoryDecos.end(), stack));
        };
        // Here count is what remains to be removed: taking 4 from stacks of 2 and 3 erases the
        // first and leaves 1 in the second. A stack of exactly the remaining size goes on to the
        // lines below and is erased there at zero.
        if (stack->count < count) {
            count -= stack->count;
            erase();
            continue;
        }
        stack->count -= count;
        if (stack->count <= 0) erase();
        break;
    }
}

ActionDecoItem* DecoData::GetActionDeco() const {
    std::vector<ActionDecoItem*> seats;
    for (const auto& placed : installedDecos) {
        const DecoItem* row = placed ? placed->decoItem() : nullptr;
        // A placed record takes part just when its row is an action decoration and its scene
        // object is present.
        if (!row || row->type != DecoItemType::action || !placed->obj) continue;
        if (auto* seat = placed->obj->GetComponentInChildren<ActionDecoItem>(true)) seats.push_back(seat);
    }
    // With no seat on the map the answer is null, so callers have to be ready for that.
    if (seats.empty()) return nullptr;
    auto pick = RandomExtensions::GetRandom(seats);
    return pick ? *pick : nullptr;
}
