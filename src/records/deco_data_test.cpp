#include "records/deco_data.h"

#include <gtest/gtest.h>

#include "records/action_deco_item.h"
#include "decorations/deco_test_support.h"

using namespace engine;

namespace {

using DecoDataTest = DecoTest;

TEST_F(DecoDataTest, PricesKeepTheirOrderAndOnlyAmountsAboveZero) {
    DecoItem d;
    d.name = "[x]a";
    d.recipe_gem = 30;
    d.recipe_cloth = 0;
    d.recipe_seed = 800;
    d.wood = 0;
    d.cloth = 0;
    d.seed = 40;
    d.shootingStar = 7;
    EXPECT_EQ(d.GetUnlockPrice(), (DecoPrice{{"gem", 30}, {"seed", 800}}));
    EXPECT_EQ(d.GetCraftPrice(), (DecoPrice{{"seed", 40}, {"shootingStar", 7}}));
    // Filled once: a later change of the row's columns does not move the prices.
    d.seed = 99;
    EXPECT_EQ(d.GetCraftPrice().front().second, 40);
}

TEST_F(DecoDataTest, TheTemplatePathIsTheRowsColumnOrTheDecorationFolder) {
    DecoItem d;
    d.name = "[fall]pumpkin";
    EXPECT_EQ(d.PrefabPath(), "Deco/prefab/[fall]pumpkin");
    EXPECT_EQ(d.MaterialPath(), "Deco/prefab/[fall]pumpkin");
    d.prefabPath = "Test/pumpkin";
    EXPECT_EQ(d.PrefabPath(), "Test/pumpkin");
}

TEST_F(DecoDataTest, CountsSumPlacedCopiesAndEveryStackOfTheName) {
    Place("[sea]shell");
    Stock("[sea]shell", 2);
    Stock("[sea]shell", 1);
    Stock("[sea]wave", 5);
    EXPECT_EQ(Deco().GetTotalCount("[sea]shell"), 4);
    EXPECT_EQ(Deco().FindInvenDeco("[sea]shell"), Deco().inventoryDecos[0].get());
}

TEST_F(DecoDataTest, MadeCopiesAreRefusedOnceTheLimitIsHeldButTheAmountIsNotCut) {
    const DecoItem& shell = Row("[sea]shell");  // maxCount 3
    Place("[sea]shell");
    Place("[sea]shell");
    Stock("[sea]shell", 1);
    EXPECT_EQ(Deco().AddDecoToInven(shell, 1, false), nullptr);
    EXPECT_EQ(Deco().GetTotalCount(shell), 3);
    Deco().inventoryDecos.clear();
    InventoryDecoData* stack = Deco().AddDecoToInven(shell, 5, false);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(Deco().GetTotalCount(shell), 7);
}

// Storing a placed copy whose decoration is held at its limit used the add that refuses at the
// limit: the placed record went and nothing came into the store.
TEST_F(DecoDataTest, StoringAPlacedCopyAtTheLimitKeepsIt) {
    const DecoItem& sand = Row("[seaside]sand");  // maxCount 1
    auto placed = Place(sand.name);
    ASSERT_EQ(Deco().GetTotalCount(sand), 1);
    Deco().MoveDecoMapToInven(placed);
    EXPECT_TRUE(Deco().installedDecos.empty());
    ASSERT_NE(Deco().FindInvenDeco(sand.name), nullptr);
    EXPECT_EQ(Deco().FindInvenDeco(sand.name)->count, 1);
    EXPECT_EQ(Deco().GetTotalCount(sand), 1);
    // Island defaults came without the limit: storing all of them keeps all of them.
    for (int i = 0; i < 12; ++i) Place("bench", 0);
    for (auto copy : std::vector<std::shared_ptr<InstalledDecoData>>(Deco().installedDecos))
        Deco().MoveDecoMapToInven(copy);
    EXPECT_EQ(Deco().FindInvenDeco("bench")->count, 12);
}

TEST_F(DecoDataTest, StoringAnIslandDefaultMarksItsIslandTakenOver) {
    auto placed = Place("bench", 1);
    Deco().MoveDecoMapToInven(placed);
    EXPECT_EQ(Deco().havingDefaultDecos, (std::vector<bool>{false, true, false}));
}

TEST_F(DecoDataTest, StoringByKindOrBySlotTakesEveryMatchingCopyBack) {
    Place("[cherryBlossom]sky");
    Place("[seaside]sand");
    Place("[sea]shell");
    Deco().MoveDecoMapToInvenByType(DecoItemType::sky);
    ASSERT_EQ(Deco().installedDecos.size(), 2u);
    Deco().MoveDecoMapToInvenByMaterial(1);
    ASSERT_EQ(Deco().installedDecos.size(), 1u);
    EXPECT_EQ(Deco().installedDecos[0]->name, "[sea]shell");
    EXPECT_EQ(Deco().FindInvenDeco("[seaside]sand")->count, 1);
}

TEST_F(DecoDataTest, PlacingTakesOneStoredCopyAndTheLastRemovesTheStack) {
    const DecoItem& shell = Row("[sea]shell");
    Stock(shell.name, 2);
    GameObject* obj = GameObject::Create("shell");
    obj->transform()->set_position({3, 1, -2});
    ASSERT_TRUE(Deco().AddInstalledItem(shell, obj, 0.6f, 0.2f, 90));
    const InstalledDecoData& placed = *Deco().installedDecos.back();
    EXPECT_FLOAT_EQ(placed.x, 3);
    EXPECT_FLOAT_EQ(placed.z, -2);
    EXPECT_FLOAT_EQ(placed.y, 0.6f);
    EXPECT_FLOAT_EQ(placed.addY, 0.2f);
    EXPECT_FLOAT_EQ(placed.rotY, 90);
    EXPECT_EQ(placed.islandIndex, -1);
    EXPECT_EQ(Deco().FindInvenDeco(shell.name)->count, 1);
    ASSERT_TRUE(Deco().AddInstalledItem(shell, nullptr, 0, 0, 0));
    EXPECT_EQ(Deco().FindInvenDeco(shell.name), nullptr);
    EXPECT_FALSE(Deco().AddInstalledItem(shell, nullptr, 0, 0, 0));
    EXPECT_EQ(Deco().installedDecos.size(), 2u);
}

// A stack of count 0 or less (an old save's) gave a placed copy all the same.
TEST_F(DecoDataTest, PlacingFromAnEmptyStackIsRefused) {
    const DecoItem& shell = Row("[sea]shell");
    for (int count : {0, -2}) {
        Deco().inventoryDecos.clear();
        Stock(shell.name, count);
        EXPECT_FALSE(Deco().AddInstalledItem(shell, nullptr, 0, 0, 0)) << count;
        EXPECT_TRUE(Deco().installedDecos.empty()) << count;
        EXPECT_EQ(Deco().FindInvenDeco(shell.name)->count, count);
    }
    // A later stack with a copy gives it.
    Stock(shell.name, 1);
    EXPECT_TRUE(Deco().AddInstalledItem(shell, nullptr, 0, 0, 0));
}

TEST_F(DecoDataTest, TheBudgetCountsEveryPlacedCopyOnEveryIsland) {
    // 24 shells of cost 10: 240 points on two islands and an island default of cost 5 on top.
    for (int i = 0; i < 24; ++i) Place("[sea]shell", i % 2 ? -1 : 0);
    EXPECT_EQ(Deco().GetCurrentDecoCost(), 240);
    DecoItem ten = TestDeco("ten", "x", DecoItemType::collision, 1, 10);
    DecoItem eleven = TestDeco("eleven", "x", DecoItemType::collision, 1, 11);
    EXPECT_TRUE(Deco().FitsBudget(ten));
    EXPECT_FALSE(Deco().FitsBudget(eleven));
    Place("bench");
    EXPECT_EQ(Deco().GetCurrentDecoCost(), 245);
    EXPECT_EQ(DecoData::GetTotalDecoSetCost("defaultDeco"), 8);
    EXPECT_EQ(Deco().GetInstalledDecoCostBySet("defaultDeco"), 5);
}

// Owned recipes were matched to a set by a part of their name: "sea" counted the seaside set's
// recipes too and never completed, and the island defaults, whose names carry no set, counted none.
TEST_F(DecoDataTest, RecipesCountForTheSetTheirRowBelongsTo) {
    Own({"[sea]shell", "[sea]wave", "[seaside]boat", "[seaside]sand"});
    const auto& recipes = Save().decoRecipes;
    EXPECT_EQ(DecoData::GetOwnedRecipeNumber(recipes, "sea"), 2);
    EXPECT_EQ(DecoData::GetOwnedRecipeNumber(recipes, "seaside"), 2);
    EXPECT_EQ(DecoData::GetOwnedRecipeNumber(recipes, "defaultDeco"), 2);
    EXPECT_EQ(DecoData::GetTotalRecipeNumber("sea"), 2);
    EXPECT_EQ(DecoData::GetCompletedSetCount(recipes), 2);
}

TEST_F(DecoDataTest, CompleteSetsOtherThanTheIslandDefaultsGiveHalfTheEarningEach) {
    struct Case {
        std::vector<std::string> recipes;
        int sets;
    };
    const std::vector<Case> cases = {
        {{}, 0},
        {{"[sea]shell"}, 0},
        {{"[sea]shell", "[sea]wave"}, 1},
        // A recipe owned twice is one recipe.
        {{"[sea]shell", "[sea]shell"}, 0},
        {{"[sea]shell", "[sea]wave", "[sea]wave"}, 1},
        {{"[sea]shell", "[sea]wave", "[seaside]boat", "[seaside]sand", "[cherryBlossom]cushion",
          "[cherryBlossom]tree", "[cherryBlossom]sky"},
         3},
        // A name without a row counts for nothing.
        {{"[sea]shell", "[sea]gone"}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> recipes = {"bench", "flowerPot"};
        recipes.insert(recipes.end(), c.recipes.begin(), c.recipes.end());
        EXPECT_EQ(DecoData::GetCompletedSetCount(recipes), c.sets) << c.recipes.size();
        EXPECT_FLOAT_EQ(DecoData::GoldBonusOf(recipes), 0.5f * static_cast<float>(c.sets));
    }
}

// The set bonus is asked at every income tick and remembered between changes: every change of the
// recipes (one added, one replaced in place, a new save) and a row added to a set shows at once.
TEST_F(DecoDataTest, TheSetBonusFollowsEveryChangeOfTheRecipesAndOfTheCatalogue) {
    Own({"[sea]shell", "[sea]wave"});
    EXPECT_FLOAT_EQ(manager->GoldBonus(), 0.5f);
    EXPECT_FLOAT_EQ(manager->GoldBonus(), 0.5f);
    Save().decoRecipes.back() = "[sea]gone";
    EXPECT_FLOAT_EQ(manager->GoldBonus(), 0.0f) << "a recipe replaced in place";
    Save().decoRecipes.back() = "[sea]wave";
    Own({"[seaside]boat", "[seaside]sand"});
    EXPECT_FLOAT_EQ(manager->GoldBonus(), 1.0f) << "recipes added";
    GameData::Instance()->decoItems.push_back(TestDeco("[sea]star", "sea"));
    EXPECT_FLOAT_EQ(manager->GoldBonus(), 0.5f) << "the sea set has grown by a row";
    ASSERT_TRUE(PlayData::Load());
    EXPECT_FLOAT_EQ(manager->GoldBonus(), 0.0f) << "a new save";
}

TEST_F(DecoDataTest, TakingDefaultsOutOfTheStoreLooksOnlyAtDefaultStacks) {
    Stock("bench", 3);
    Stock("[sea]shell", 4);
    Deco().RemoveDefaultDecos("bench", 5);
    EXPECT_EQ(Deco().FindInvenDeco("bench"), nullptr);
    Stock("bench", 2);
    Stock("bench", 4);
    Deco().RemoveDefaultDecos("bench", 3);
    ASSERT_EQ(Deco().FindInvenDeco("bench")->count, 3);
    Deco().RemoveDefaultDecos("[sea]shell", 4);
    EXPECT_EQ(Deco().FindInvenDeco("[sea]shell")->count, 4);
}

TEST_F(DecoDataTest, IslandDefaultsComeInWithTheirIslandIndex) {
    InstalledDecoData bench;
    bench.name = "bench";
    bench.islandIndex = 2;
    Deco().AddDefaultDecos({bench, bench});
    ASSERT_EQ(Deco().installedDecos.size(), 2u);
    EXPECT_EQ(Deco().installedDecos[1]->islandIndex, 2);
}

TEST_F(DecoDataTest, CatsFindTheSeatOfAPlacedActionDecoration) {
    EXPECT_EQ(Deco().GetActionDeco(), nullptr);
    auto plain = Place("[sea]shell");
    plain->obj = GameObject::Create("shell");
    EXPECT_EQ(Deco().GetActionDeco(), nullptr);
    auto cushion = Place("[cherryBlossom]cushion");
    GameObject* obj = GameObject::Create("cushion");
    GameObject* seatHolder = GameObject::Create("seat", obj->transform());
    auto* seat = seatHolder->AddComponent<ActionDecoItem>();
    cushion->obj = obj;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Deco().GetActionDeco(), seat);
}

}  // namespace
