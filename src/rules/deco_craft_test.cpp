#include "rules/deco_craft.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/data_rows.h"
#include "foundation/quest_events.h"
#include "rules/rule_events.h"
#include "rules/rule_test_support.h"

namespace {

using rule_test::Held;
using rule_test::RuleTest;
using rule_test::SetHeld;
using rule_test::WriteCount;

// Its recipe costs gems and cloth; each copy costs cloth; a player holds five at most.
constexpr const char* kLantern = "[cherryBlossom]paperLantern";

class DecoCraftRuleTest : public RuleTest {
protected:
    DecoCraftRuleTest() {
        RuleEvents::Get().recipeBought.Subscribe([this](const std::string&) { ++bought; });
        RuleEvents::Get().decoCrafted.Subscribe([this](const std::string&, int n) { crafted += n; });
        QuestEvents::Get().onMakeDecoItem.Subscribe([this](const std::string&) { ++madeGoal; });
    }
    static const DecoItem& Lantern() { return *GameData::FindDecoItem(kLantern); }
    static int Copies() { return PlayData::Data()->decoData.GetTotalCount(kLantern); }
    static bool OwnsRecipe() {
        const auto& recipes = PlayData::Data()->decoRecipes;
        return std::find(recipes.begin(), recipes.end(), kLantern) != recipes.end();
    }
    // The state each case starts from: the recipe held or not, copies held, gems and cloth.
    static void Prepare(bool recipe, int copies, int gems, int cloth) {
        SaveData& save = *PlayData::Data();
        save.decoRecipes.clear();
        if (recipe) save.decoRecipes.push_back(kLantern);
        save.decoData = DecoData();
        if (copies > 0) save.decoData.StoreDeco(kLantern, copies);
        Wallet::SetGem(gems);
        SetHeld(GameData::cloth, cloth);
    }
    int bought = 0;
    int crafted = 0;
    int madeGoal = 0;
};

TEST_F(DecoCraftRuleTest, EachRefusalOfTheWorkshopPaysNothingAndMakesNothing) {
    EXPECT_EQ(rules::CanBuyRecipe(kLantern).refusal, Refusal::noRecord);
    EXPECT_EQ(rules::CanCraftDeco(kLantern, 1).refusal, Refusal::noRecord);
    ASSERT_TRUE(PlayData::Load());
    const DecoItem& row = Lantern();
    ASSERT_GT(row.recipe_gem, 0);
    ASSERT_GT(row.recipe_cloth, 0);
    ASSERT_GT(row.cloth, 0);
    ASSERT_GT(row.maxCount, 2);
    const int max = row.maxCount;
    struct Case {
        const char* name;
        bool craft;  // a craft of `amount` copies, or the recipe
        std::string deco;
        int amount;
        bool recipe;
        int copies, gems, cloth;
        Refusal refusal;
    };
    const Case cases[] = {
        {"a recipe of no decoration", false, "[sea]nothing", 1, false, 0, 999, 99999, Refusal::nothingNamed},
        {"a recipe held", false, kLantern, 1, true, 0, 999, 99999, Refusal::alreadyOwned},
        {"a recipe with no room for its copy", false, kLantern, 1, false, max, 999, 99999, Refusal::atLimit},
        {"a recipe a gem short", false, kLantern, 1, false, 0, row.recipe_gem - 1, 99999,
         Refusal::notEnoughGems},
        {"a recipe short of cloth", false, kLantern, 1, false, 0, 999, row.recipe_cloth - 1,
         Refusal::notEnoughItems},
        {"a craft of no decoration", true, "[sea]nothing", 1, true, 0, 999, 99999, Refusal::nothingNamed},
        {"a craft of no copies", true, kLantern, 0, true, 0, 999, 99999, Refusal::nothingNamed},
        {"a craft without the recipe", true, kLantern, 1, false, 0, 999, 99999, Refusal::notOwned},
        {"a craft past the limit", true, kLantern, 2, true, max - 1, 999, 99999, Refusal::atLimit},
        {"a craft short of cloth", true, kLantern, 2, true, 0, 999, 2 * row.cloth - 1,
         Refusal::notEnoughItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bought = crafted = madeGoal = 0;
        Prepare(c.recipe, c.copies, c.gems, c.cloth);
        Settle();
        const WriteCount writes;
        if (c.craft) {
            EXPECT_EQ(rules::CanCraftDeco(c.deco, c.amount).refusal, c.refusal);
            EXPECT_EQ(rules::CraftDeco(c.deco, c.amount).refusal, c.refusal);
        } else {
            EXPECT_EQ(rules::CanBuyRecipe(c.deco).refusal, c.refusal);
            EXPECT_EQ(rules::BuyRecipe(c.deco).refusal, c.refusal);
        }
        EXPECT_EQ(OwnsRecipe(), c.recipe);
        EXPECT_EQ(Copies(), c.copies);
        EXPECT_EQ(Wallet::Gems().Value(), c.gems);
        EXPECT_EQ(Held(GameData::cloth), c.cloth);
        EXPECT_EQ(writes.Commits(), 0u);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(bought + crafted + madeGoal, 0);
    }
}

TEST_F(DecoCraftRuleTest, ARecipeIsPaidAndComesWithACopyInOneWrite) {
    ASSERT_TRUE(PlayData::Load());
    const DecoItem& row = Lantern();
    Prepare(false, 0, row.recipe_gem + 5, row.recipe_cloth);
    Settle();
    const WriteCount writes;
    EXPECT_TRUE(rules::CanBuyRecipe(kLantern));
    ASSERT_TRUE(rules::BuyRecipe(kLantern));
    EXPECT_TRUE(OwnsRecipe());
    EXPECT_EQ(Copies(), 1);
    EXPECT_EQ(Wallet::Gems().Value(), 5);
    EXPECT_EQ(Held(GameData::cloth), 0);
    EXPECT_EQ(writes.Commits(), 1u);
    EXPECT_GE(writes.Held(), 1u);
    EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::recipeBuy);
    EXPECT_FALSE(SaveService::IsMarked());
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(madeGoal, 1);
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->gems, 5);
    EXPECT_EQ(rule_test::StoredHeld(*stored, GameData::cloth), 0);
    EXPECT_EQ(std::count(stored->decoRecipes.begin(), stored->decoRecipes.end(), kLantern), 1);
    EXPECT_EQ(stored->decoData.GetTotalCount(kLantern), 1);
    EXPECT_EQ(rules::CanBuyRecipe(kLantern).refusal, Refusal::alreadyOwned);
}

TEST_F(DecoCraftRuleTest, CopiesArePaidPerCopyUpToTheLimitInOneWrite) {
    ASSERT_TRUE(PlayData::Load());
    const DecoItem& row = Lantern();
    const int max = row.maxCount;
    struct Case {
        const char* name;
        int copies, amount, extraCloth;
    };
    const Case cases[] = {
        {"one copy", 1, 1, 7},
        {"copies up to the limit, exactly paid", 1, max - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crafted = madeGoal = 0;
        const int cloth = row.cloth * c.amount + c.extraCloth;
        Prepare(true, c.copies, 12, cloth);
        Settle();
        const WriteCount writes;
        EXPECT_TRUE(rules::CanCraftDeco(kLantern, c.amount));
        ASSERT_TRUE(rules::CraftDeco(kLantern, c.amount));
        EXPECT_EQ(Copies(), c.copies + c.amount);
        EXPECT_EQ(Held(GameData::cloth), c.extraCloth);
        EXPECT_EQ(Wallet::Gems().Value(), 12);
        EXPECT_EQ(writes.Commits(), 1u);
        EXPECT_EQ(SaveService::LastCommitReason(), SaveReason::craft);
        EXPECT_FALSE(SaveService::IsMarked());
        EXPECT_EQ(crafted, c.amount);
        EXPECT_EQ(madeGoal, 1);
        const auto stored = rule_test::Stored();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->decoData.GetTotalCount(kLantern), c.copies + c.amount);
        EXPECT_EQ(rule_test::StoredHeld(*stored, GameData::cloth), c.extraCloth);
    }
}

}  // namespace
