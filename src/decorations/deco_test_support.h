/*
 * Gives decoration tests a fixed catalogue, a loaded save and a DecoManager. The fixture's
 * constructor installs the catalogue first, then loads the save and creates the manager. The
 * static helpers write straight into the save's lists, so a test can set up a state without
 * buying, crafting or placing anything.
 */
#pragma once
// A small decoration catalogue for the decoration tests, over a loaded new save: the island
// defaults without a set tag in their names, two sets whose names sit one inside the other
// ("sea" and "seaside"), a set with an action seat, a sky and a land material, and a set that is
// not released.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decorations/deco_manager.h"
#include "foundation/game_data.h"
#include "foundation/quest_events.h"
#include "platform/core/core.h"
#include "player/play_data.h"
#include "records/deco_data.h"
#include "testing/test_support.h"

// The recipe prices and the cloth are the same for all rows; only the arguments vary.
inline DecoItem TestDeco(const std::string& name, const std::string& set,
                         DecoItemType type = DecoItemType::collision, int maxCount = 3, int cost = 10) {
    DecoItem d;
    d.name = name;
    d.setName = set;
    d.type = type;
    d.maxCount = maxCount;
    d.cost = cost;
    d.recipe_gem = 10;
    d.recipe_cloth = 100;
    d.cloth = 50;
    return d;
}

// The order matters: the fixture changes rows 5 and 9 by index, so new rows belong at the end.
inline std::vector<DecoItem> TestCatalogue() {
    return {TestDeco("bench", "defaultDeco", DecoItemType::collision, 10, 5),
            TestDeco("flowerPot", "defaultDeco", DecoItemType::noneCollision, 10, 3),
            TestDeco("[sea]shell", "sea"),
            TestDeco("[sea]wave", "sea"),
            TestDeco("[seaside]boat", "seaside", DecoItemType::onWater),
            TestDeco("[seaside]sand", "seaside", DecoItemType::material, 1, 0),
            TestDeco("[cherryBlossom]cushion", "cherryBlossom", DecoItemType::action),
            TestDeco("[cherryBlossom]tree", "cherryBlossom"),
            TestDeco("[cherryBlossom]sky", "cherryBlossom", DecoItemType::sky, 1, 0),
            TestDeco("[secret]statue", "secret", DecoItemType::collision, 1, 25)};
}

class DecoTest : public engine::testing::EngineTest {
protected:
    DecoTest() {
        auto rows = TestCatalogue();
        // Row 5 is "[seaside]sand", the land material, and row 9 is "[secret]statue", which
        // becomes the unreleased set.
        rows[5].materialIndex = 1;
        rows[9].isOpen = false;
        GameData::Instance()->decoItems = rows;
        EXPECT_TRUE(PlayData::Load());
        manager = engine::GameObject::Create("DecoManager")->AddComponent<DecoManager>();
    }
    static SaveData& Save() { return *PlayData::Data(); }
    static DecoData& Deco() { return PlayData::Data()->decoData; }
    // The name must be in the catalogue, because the result is dereferenced without a check.
    static const DecoItem& Row(const std::string& name) { return *GameData::FindDecoItem(name); }
    // The returned entry is shared with the save, so changes a test makes to it show there too.
    static std::shared_ptr<InstalledDecoData> Place(const std::string& name, int islandIndex = -1) {
        auto placed = std::make_shared<InstalledDecoData>();
        placed->name = name;
        placed->islandIndex = islandIndex;
        Deco().installedDecos.push_back(placed);
        return placed;
    }
    // Adds a new stack on each call: stocking "bench" with 2 and then 3 leaves two stacks, not one
    // of 5.
    static void Stock(const std::string& name, int count) {
        auto stack = std::make_shared<InventoryDecoData>();
        stack->name = name;
        stack->count = count;
        Deco().inventoryDecos.push_back(stack);
    }
    static void Own(const std::vector<std::string>& names) {
        for (const auto& n : names) Save().decoRecipes.push_back(n);
    }
    // The component belongs to its game object, so tests must not delete it.
    DecoManager* manager = nullptr;
};
