/*
 * Drives the manager through its calls and checks three things: the answer, the save or store
 * behind it, and the event raised. The fixture hooks two recorders onto the shared quest events,
 * so a test can read which names were announced and how often. A refused call has to leave data
 * and recorders as they were, and the checked error messages must match exactly. The last test
 * follows the set bonus from owned recipes to the facilities' earning and to a separate save
 * record.
 */
#include "decorations/deco_manager.h"

#include <gtest/gtest.h>

#include "decorations/deco_test_support.h"
#include "facilities/facility_manager.h"
#include "game/install_game.h"
#include "platform/core/log.h"

using namespace engine;

namespace {

class DecoManagerTest : public DecoTest {
protected:
    DecoManagerTest() {
        QuestEvents::Get().onGetDecoRecipe.Subscribe([this](const std::string& n) { recipes.push_back(n); });
        QuestEvents::Get().onMakeDecoItem.Subscribe([this](const std::string& n) { made.push_back(n); });
    }
    std::vector<std::string> recipes, made;
};

TEST_F(DecoManagerTest, UnlockingAppendsTheRecipeOnceAndRaisesItsEvent) {
    EXPECT_FALSE(manager->CanMakeDeco("[sea]shell"));
    EXPECT_TRUE(manager->UnlockDeco("[sea]shell"));
    EXPECT_TRUE(manager->CanMakeDeco("[sea]shell"));
    EXPECT_EQ(Save().decoRecipes.back(), "[sea]shell");
    EXPECT_EQ(recipes, std::vector<std::string>{"[sea]shell"});
    LogCapture log;
    // Taken after the first unlock, so an equal size later proves that the repeat appended
    // nothing.
    const size_t before = Save().decoRecipes.size();
    EXPECT_FALSE(manager->UnlockDeco("[sea]shell"));
    EXPECT_EQ(log.Count(LogLevel::Error, "already unlocked [sea]shell!"), 1);
    EXPECT_EQ(Save().decoRecipes.size(), before);
    EXPECT_EQ(recipes.size(), 1u);
}

TEST_F(DecoManagerTest, MakingAddsToTheStoreAndRaisesItsEvent) {
    // Two copies made in one call raise one event, so the name is recorded once.
    EXPECT_TRUE(manager->MakeDeco("[sea]shell", 2));
    EXPECT_EQ(Deco().GetTotalCount("[sea]shell"), 2);
    EXPECT_EQ(made, std::vector<std::string>{"[sea]shell"});
}

// The goal event of a made decoration fired when nothing was made (the limit was held).
TEST_F(DecoManagerTest, NothingMadeRaisesNoEvent) {
    Stock("[sea]shell", 3);
    EXPECT_FALSE(manager->MakeDeco("[sea]shell", 1));
    EXPECT_EQ(Deco().GetTotalCount("[sea]shell"), 3);
    LogCapture log;
    EXPECT_FALSE(manager->MakeDeco("[sea]nothing", 1));
    EXPECT_EQ(log.Count(LogLevel::Error, "decoItem [[sea]nothing] not exists!"), 1);
    EXPECT_TRUE(made.empty());
}

TEST_F(DecoManagerTest, CompleteSetsRaiseTheFacilitiesEarningAndTheCloudEstimate) {
    Own({"[sea]shell", "[sea]wave"});
    EXPECT_EQ(manager->GetCompletedSetCount(), 1);
    EXPECT_FLOAT_EQ(manager->GoldBonus(), 0.5f);
    // Making the manager joins nothing to the facilities: the game's installation does.
    EXPECT_FLOAT_EQ(FacilityManager::GetTotalCatGoldBonus(), 0);
    InstallGame();
    EXPECT_FLOAT_EQ(FacilityManager::GetTotalCatGoldBonus(), 0.5f);
    // The installed bonus reads the scene's manager at every ask.
    Own({"[seaside]boat", "[seaside]sand"});
    EXPECT_EQ(manager->GetCompletedSetCount(), 2);
    EXPECT_FLOAT_EQ(manager->GoldBonus(), 1.0f);
    EXPECT_FLOAT_EQ(FacilityManager::GetTotalCatGoldBonus(), 1.0f);
    SaveData cloud;
    // The estimate counts the record's own recipes: one complete set gives 0.5, although the
    // current save stands at 1.0.
    cloud.decoRecipes = {"[cherryBlossom]cushion", "[cherryBlossom]tree", "[cherryBlossom]sky"};
    EXPECT_FLOAT_EQ(DecoManager::GoldBonusForCloud(cloud), 0.5f);
    EXPECT_FLOAT_EQ(FacilityManager::SaveFigures(cloud).decoGoldBonus, 0.5f);
}

}  // namespace
