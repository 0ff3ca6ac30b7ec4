// The workshop's windows over the shipped catalogue, driven as a player would: the set window, a
// set's craft window, the count window, buying a recipe and making copies, the resource buttons and
// the resource bar, the tutorial's rows, and the edit mode's icon list.
#include <algorithm>

#include <gtest/gtest.h>

#include "decorations/deco_item_count_popup.h"
#include "decorations/deco_item_craft_popup.h"
#include "decorations/deco_item_list.h"
#include "decorations/deco_manager.h"
#include "decorations/deco_set_popup.h"
#include "decorations/deco_window_names.h"
#include "foundation/popup_test_support.h"
#include "foundation/popup_window_names.h"
#include "platform/core/log.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "player/reward_window_names.h"
#include "player/wallet.h"

using namespace engine;

namespace {

class DecoWindowsTest : public PopupSceneTest {
protected:
    void SetUp() override {
        PopupSceneTest::SetUp();
        ASSERT_TRUE(PlayData::Load());
        RegisterDecoPopupTemplates();
        deco = GameObject::Create("DecoManager")->AddComponent<DecoManager>();
        Step();
    }
    static SaveData& Save() { return *PlayData::Data(); }
    static const DecoItem& Row(const std::string& name) { return *GameData::FindDecoItem(name); }
    static void OwnSet(const std::string& set) {
        for (const DecoItem& row : *GameData::Instance()->decoSetItems().Find(set))
            if (std::find(Save().decoRecipes.begin(), Save().decoRecipes.end(), row.name) ==
                Save().decoRecipes.end())
                Save().decoRecipes.push_back(row.name);
    }
    static void Give(const std::string& key, int amount) { Wallet::AddInvenItem(key, amount, "test"); }
    static int Count(const std::string& key) {
        auto item = Wallet::FindInvenItem(key);
        return item ? item->value : 0;
    }
    DecoSetPopup* OpenSets() {
        auto* popup = dynamic_cast<DecoSetPopup*>(manager->OpenPopup(DecoSetPopup::TemplatePath));
        Step(2);
        return popup;
    }
    DecoItemCraftPopup* OpenCraft(const std::string& set) {
        DecoItemCraftPopup* popup = DecoItemCraftPopup::Open(set);
        Step(2);
        return popup;
    }
    DecoItemCountPopup* OpenCount(const std::string& name) {
        DecoItemCountPopup* popup = DecoItemCountPopup::Open(Row(name));
        Step(2);
        return popup;
    }
    RewardPopup* Reward() const { return dynamic_cast<RewardPopup*>(manager->CurrentRewardPopup.get()); }
    void NextReward() {
        ASSERT_TRUE(ui->Tap(reward_window_names::kRewardNext));
        Seconds(0.6f);
    }
    std::vector<std::string> Names(const std::vector<DecoItem>& rows) const {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.name);
        return out;
    }

    // Not owned here: the component belongs to the GameObject made in SetUp.
    DecoManager* deco = nullptr;
};

// A complete set is worth 50%, so the two filled here give 2 x 50 = 100%, and SetBonusText(3)
// gives 150%.
TEST_F(DecoWindowsTest, TheSetWindowShowsTheOpenSetsAndTwoCompleteSetsShow100Percent) {
    OwnSet("cherryBlossom");
    OwnSet("summer");
    DecoSetPopup* popup = OpenSets();
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> sets;
    for (const auto& [name, card] : popup->setList->decoSetIcons) sets.push_back(name);
    // The unreleased set is not listed.
    EXPECT_EQ(sets, (std::vector<std::string>{"defaultDeco", "cherryBlossom", "summer", "seaside", "fall"}));
    // Five sets are listed but only the two filled above count as complete; the default set adds
    // nothing to the number or to the bonus.
    EXPECT_EQ(popup->completedSetCountText->text(), "2");
    EXPECT_EQ(popup->totalSetBonusText->text(), "100%");
    EXPECT_EQ(DecoSetPopup::SetBonusText(3), "150%");

    // A complete set's card trades its gauge and the bonus description for the bonus mark. The
    // open set below must show the exact reverse.
    DecoSetListItem* done = popup->setList->FindSetIcon("cherryBlossom");
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->decoGoldBonus->activeSelf());
    EXPECT_FALSE(done->decoGoldBonusDesc->activeSelf());
    EXPECT_FALSE(done->progress->gameObject()->activeSelf());
    EXPECT_EQ(done->nameText->text(), "Cherry blossom");
    // Seaside has four recipes and none is owned here, hence 0/4 on its gauge.
    DecoSetListItem* open = popup->setList->FindSetIcon("seaside");
    EXPECT_TRUE(open->progress->gameObject()->activeSelf());
    EXPECT_EQ(open->progress->progressText->text(), "0/4");
    EXPECT_FALSE(open->decoGoldBonus->activeSelf());
    EXPECT_TRUE(open->decoGoldBonusDesc->activeSelf());
    // The default set has nothing to complete, so its card shows neither gauge, mark nor
    // description.
    DecoSetListItem* defaults = popup->setList->FindSetIcon("defaultDeco");
    EXPECT_FALSE(defaults->progress->gameObject()->activeSelf());
    EXPECT_FALSE(defaults->decoGoldBonus->activeSelf());
    EXPECT_FALSE(defaults->decoGoldBonusDesc->activeSelf());
}

TEST_F(DecoWindowsTest, ACardOpensItsSetAndTheTutorialOpensOnlyTheCherryBlossoms) {
    DecoSetPopup* popup = OpenSets();
    ASSERT_NE(popup, nullptr);
    popup->SetTutorialMode(true);
    // Taps the middle of the card on the screen, so the whole touch path is tested and not just
    // the card's callback. Twelve frames pass before the result is looked at.
    auto tapCard = [&](const std::string& set) {
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(popup->setList->FindSetIcon(set)->gameObject()));
        Step(12);
    };
    // The refused card is tapped first, while no craft window exists; any window found afterwards
    // could only come from this tap.
    tapCard("summer");
    EXPECT_FALSE(manager->CurrentDecoItemCraftPopup);
    tapCard("cherryBlossom");
    ASSERT_TRUE(manager->CurrentDecoItemCraftPopup);
    EXPECT_EQ(manager->CurrentDecoItemCraftPopup->setName, "cherryBlossom");
    // The cherry blossom window is closed and given half a second to go, so the summer tap outside
    // the tutorial is judged on its own.
    manager->CurrentDecoItemCraftPopup->Close();
    Seconds(0.5f);
    popup->SetTutorialMode(false);
    tapCard("summer");
    ASSERT_TRUE(manager->CurrentDecoItemCraftPopup);
    EXPECT_EQ(manager->CurrentDecoItemCraftPopup->setName, "summer");
}

// True when `part` is `row` or lies under it.
bool Inside(const Component* part, const Component* row) {
    if (!part || !row) return false;
    for (const Transform* t = part->transform(); t; t = t->parent())
        if (t == row->transform()) return true;
    return false;
}
bool Inside(const GameObject* part, const Component* row) { return part && Inside(part->transform(), row); }

// No list of the workshop keeps a template copy: each card and row is built by its list's row
// builder with its parts wired, so every part a card or row shows is its own.
TEST_F(DecoWindowsTest, EveryCardAndRowShowsItsOwnPartsBuiltByItsList) {
    Save().decoRecipes.push_back("[cherryBlossom]cushion");
    DecoSetPopup* sets = OpenSets();
    ASSERT_NE(sets, nullptr);
    const std::vector<DecoSetListItem*> cards = sets->setList->GetList();
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_FALSE(sets->setList->itemTemplate);
    for (DecoSetListItem* card : cards) {
        SCOPED_TRACE(card->SetName());
        EXPECT_TRUE(Inside(card->bgImage.get(), card));
        EXPECT_TRUE(Inside(card->lockImage.get(), card));
        EXPECT_TRUE(Inside(card->nameText.get(), card));
        EXPECT_TRUE(Inside(card->decoGoldBonus.get(), card));
        EXPECT_TRUE(Inside(card->decoGoldBonusDesc.get(), card));
        ASSERT_TRUE(Inside(card->progress.get(), card));
        EXPECT_TRUE(Inside(card->progress->prgressImage.get(), card));
        EXPECT_TRUE(Inside(card->progress->progressText.get(), card));
        EXPECT_EQ(card->ClickButton(), card->GetComponent<Button>());
        EXPECT_EQ(card->nameText->text(), Locale::Get("decoSet." + card->SetName()));
    }

    DecoItemCraftPopup* craft = OpenCraft("cherryBlossom");
    ASSERT_NE(craft, nullptr);
    EXPECT_FALSE(craft->decoRecipeItemList->itemTemplate);
    EXPECT_FALSE(craft->decoCraftItemList->itemTemplate);
    std::vector<DecoRecipeItem*> rows;
    for (DecoRecipeItem* row : craft->decoRecipeItemList->GetList()) rows.push_back(row);
    for (DecoCraftItem* row : craft->decoCraftItemList->GetList()) {
        rows.push_back(row);
        EXPECT_TRUE(Inside(row->ownedTextObject.get(), row));
        EXPECT_TRUE(Inside(row->ownedText.get(), row));
        EXPECT_TRUE(Inside(row->haveMaxCount.get(), row));
    }
    ASSERT_EQ(rows.size(), 5u);
    for (DecoRecipeItem* row : rows) {
        SCOPED_TRACE(row->Data.name);
        for (const Component* part : {static_cast<const Component*>(row->decoItemThumbnail.get()),
                                      static_cast<const Component*>(row->grade.get()),
                                      static_cast<const Component*>(row->decoItemName.get()),
                                      static_cast<const Component*>(row->resourceIcon.get()),
                                      static_cast<const Component*>(row->resourceText.get())})
            EXPECT_TRUE(Inside(part, row));
        EXPECT_TRUE(Inside(row->actionIcon.get(), row));
        EXPECT_TRUE(Inside(row->priceObject.get(), row));
        EXPECT_EQ(row->decoItemName->text(), Locale::Get("deco." + row->Data.name));
    }
}

// The set has five recipes. With the cushion owned, one row lands in the list of things to make
// and the other four stay in the list of recipes to open.
TEST_F(DecoWindowsTest, TheCraftWindowListsTheRecipesToOpenAndTheOnesOwned) {
    // The recipe and the copies are separate records: the recipe decides which list the cushion is
    // in, the three copies only what its count says.
    Save().decoRecipes.push_back("[cherryBlossom]cushion");
    PlayData::Data()->decoData.AddDecoToInven(Row("[cherryBlossom]cushion"), 3, false);
    DecoItemCraftPopup* popup = OpenCraft("cherryBlossom");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Names(popup->ownedRecipes), std::vector<std::string>{"[cherryBlossom]cushion"});
    EXPECT_EQ(Names(popup->recipeList),
              (std::vector<std::string>{"[cherryBlossom]tree", "[cherryBlossom]paperLantern",
                                        "[cherryBlossom]sky", "[cherryBlossom]petalPath"}));
    EXPECT_EQ(popup->recipeDescText->text(), Locale::Get("ui.DecoItemCraftPopup.openRecipeGift"));
    EXPECT_EQ(popup->craftDescText->text(), Locale::Get("ui.DecoItemCraftPopup.installDesc"));
    auto crafts = popup->decoCraftItemList->GetList();
    ASSERT_EQ(crafts.size(), 1u);
    EXPECT_EQ(crafts[0]->resourceText->text(), "200");  // the first craft price entry: cloth 200
    EXPECT_TRUE(crafts[0]->ownedTextObject->activeSelf());
    EXPECT_EQ(crafts[0]->ownedText->text(), "x3");
    EXPECT_TRUE(crafts[0]->actionIcon->activeSelf());
    auto recipes = popup->decoRecipeItemList->GetList();
    ASSERT_EQ(recipes.size(), 4u);
    EXPECT_EQ(recipes[0]->resourceText->text(), "30");  // the tree's unlock price starts with 30 gems
    EXPECT_FALSE(recipes[0]->actionIcon->activeSelf());
    // The layout settles for a frame with the lists hidden.
    EXPECT_TRUE(popup->rootGroup->activeSelf());

    // OwnSet changes only the save, so the open window is told to read it again through UpdateUI.
    OwnSet("cherryBlossom");
    popup->UpdateUI();
    EXPECT_TRUE(popup->recipeList.empty());
    EXPECT_EQ(popup->recipeDescText->text(), Locale::Get("ui.DecoItemCraftPopup.completeAllRecipe"));
    // The opposite case: no recipe of this set is owned, so the list of things to make is empty
    // and its text says so.
    DecoItemCraftPopup* other = OpenCraft("fall");
    EXPECT_TRUE(other->ownedRecipes.empty());
    EXPECT_EQ(other->craftDescText->text(), Locale::Get("ui.DecoItemCraftPopup.noRecipe"));
}

TEST_F(DecoWindowsTest, TheTutorialsCraftWindowOpensOnlyTheCushion) {
    DecoItemCraftPopup* popup = OpenCraft("cherryBlossom");
    popup->SetTutorialMode(true);
    auto rows = popup->decoRecipeItemList->GetList();
    // The rows that must be refused go first. If the tutorial's row had already opened the count
    // window, a wrong opening by another row would go unnoticed.
    for (DecoRecipeItem* row : rows)
        if (row->Data.name != GameData::TutorialDeco) popup->decoRecipeItemList->onClickItem(row);
    EXPECT_FALSE(DecoItemCountPopup::IsOpen());
    for (DecoRecipeItem* row : rows)
        if (row->Data.name == GameData::TutorialDeco) popup->decoRecipeItemList->onClickItem(row);
    // The callbacks are called directly here, so the tutorial rule has to hold in the handler
    // itself and not only in which buttons can be touched.
    ASSERT_TRUE(DecoItemCountPopup::IsOpen());
    EXPECT_EQ(manager->CurrentDecoItemCountPopup->decoItem.name, GameData::TutorialDeco);
}

TEST_F(DecoWindowsTest, TheAmountStaysBetweenOneAndWhatMayStillBeHeld) {
    // maxCount 1: no amount buttons.
    Save().decoRecipes.push_back("[seaside]lighthouse");
    DecoItemCountPopup* single = OpenCount("[seaside]lighthouse");
    EXPECT_FALSE(single->plus1Button->gameObject()->activeSelf());
    EXPECT_EQ(single->amount, 1);
    single->Close();
    // maxCount 6 with none held: 1, +10 gives 6, -1 gives 5, -10 gives 1.
    Save().decoRecipes.push_back("[fall]pumpkin");
    DecoItemCountPopup* popup = OpenCount("[fall]pumpkin");
    // Owning the recipe is what puts the window into making copies; without it the same call opens
    // in recipe mode.
    ASSERT_FALSE(popup->IsRecipeMode());
    EXPECT_EQ(popup->max, 6);
    EXPECT_TRUE(popup->craftCount->activeSelf());
    EXPECT_FALSE(popup->recipeBuyText->activeSelf());
    // 1 + 10 is 11, which is cut to the 6 that may still be held.
    ASSERT_TRUE(ui->Tap(deco_window_names::kCountPlus10));
    EXPECT_EQ(popup->amount, 6);
    EXPECT_EQ(popup->amountText->text(), "+6");
    // The price shown is the first craft price entry times the amount: seed 200 x 6.
    EXPECT_EQ(popup->decoCraftItem->resourceText->text(), "1200");
    popup->AddAmount(-1);
    EXPECT_EQ(popup->amount, 5);
    // 5 - 10 is -5, which is raised to the lower bound.
    popup->AddAmount(-10);
    EXPECT_EQ(popup->amount, 1);
    // The embedded row shows no count.
    EXPECT_FALSE(popup->decoCraftItem->ownedTextObject->activeSelf());
}

// Three pumpkins at 200 seed each cost 600 of the 1000 given, which leaves 400.
TEST_F(DecoWindowsTest, MakingCopiesPaysShowsThemAndCountsThemInTheStore) {
    Save().decoRecipes.push_back("[fall]pumpkin");
    Give("seed", 1000);
    // Opened before the count window and kept open, so the test can see that a purchase made in
    // another window reaches it.
    DecoItemCraftPopup* craft = OpenCraft("fall");
    DecoItemCountPopup* popup = OpenCount("[fall]pumpkin");
    // The amount starts at 1, so adding 2 asks for three copies.
    popup->AddAmount(2);
    ASSERT_TRUE(ui->Tap(deco_window_names::kCountResourceButton));
    Step(2);
    EXPECT_EQ(Count("seed"), 400);
    EXPECT_EQ(Save().decoData.GetTotalCount("[fall]pumpkin"), 3);
    ASSERT_NE(Reward(), nullptr);
    EXPECT_FALSE(ui->IsVisible(reward_window_names::kRewardRecipe));
    // The three copies come as one reward: after a single tap none is left.
    NextReward();
    EXPECT_EQ(Reward(), nullptr);
    // The craft window counts the new copies.
    auto rows = craft->decoCraftItemList->GetList();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->ownedText->text(), "x3");
}

TEST_F(DecoWindowsTest, CraftingPastTheLimitIsRefusedBeforeAnythingIsPaid) {
    Save().decoRecipes.push_back("[fall]pumpkin");
    // Enough for 25 copies, so the refusal below can only come from the limit and not from the
    // price.
    Give("seed", 5000);
    Save().decoData.AddDecoToInven(Row("[fall]pumpkin"), 6, false);
    DecoItemCountPopup* popup = OpenCount("[fall]pumpkin");
    // What may still be made is the limit less what is held: 6 - 6 = 0.
    EXPECT_EQ(popup->max, 0);
    // With a maximum of 0 the lower bound wins and the amount stays at 1. The amount alone
    // therefore does not stop a purchase at the limit; the button's handler has to refuse it.
    popup->AddAmount(10);
    EXPECT_EQ(popup->amount, 1);
    popup->decoCraftItem->ShowMaxCountIf();
    EXPECT_TRUE(popup->decoCraftItem->haveMaxCount->activeSelf());
    ASSERT_TRUE(ui->Tap(deco_window_names::kCountResourceButton));
    Step(2);
    // Seed, copies and reward are all checked, because a refusal must leave no half of the trade
    // behind.
    EXPECT_EQ(Count("seed"), 5000);
    EXPECT_EQ(Save().decoData.GetTotalCount("[fall]pumpkin"), 6);
    EXPECT_EQ(Reward(), nullptr);
    EXPECT_TRUE(ui->IsVisible("AlertPopup(Clone)"));
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertMessage), Locale::Get("ui.popup.decoLimit"));
}

// 199 seed is one short of the price of a single pumpkin, the closest case that must fail.
// MakeRecipe is called without a count window and reports the refusal by returning false as well
// as by the alert.
TEST_F(DecoWindowsTest, ShortResourcesAreRefusedWithTheNoResourceError) {
    Save().decoRecipes.push_back("[fall]pumpkin");
    Give("seed", 199);
    EXPECT_FALSE(DecoItemCountPopup::MakeRecipe(Row("[fall]pumpkin"), 1));
    Step(2);
    EXPECT_EQ(Count("seed"), 199);
    EXPECT_EQ(Save().decoData.GetTotalCount("[fall]pumpkin"), 0);
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertMessage), Locale::Get("ui.popup.error.no_resource"));
}

TEST_F(DecoWindowsTest, BuyingARecipeRevealsTheRecipeThenOneCopy) {
    // Exactly the unlock price, so the purchase must succeed with nothing left over.
    Give("cloth", 400);
    std::vector<std::string> recipes;
    // Every announced name is collected, so the comparison below also proves that the event is
    // raised once and not twice.
    QuestEvents::Get().onGetDecoRecipe.Subscribe([&](const std::string& n) { recipes.push_back(n); });
    DecoItemCountPopup* popup = OpenCount(GameData::TutorialDeco);
    ASSERT_TRUE(popup->IsRecipeMode());
    EXPECT_FALSE(popup->craftCount->activeSelf());
    EXPECT_TRUE(popup->recipeBuyText->activeSelf());
    EXPECT_EQ(popup->decoCraftItem->resourceText->text(), "400");
    ASSERT_TRUE(ui->Tap(deco_window_names::kCountResourceButton));
    Step(2);
    EXPECT_EQ(Count("cloth"), 0);
    EXPECT_TRUE(deco->CanMakeDeco(GameData::TutorialDeco));
    EXPECT_EQ(recipes, std::vector<std::string>{GameData::TutorialDeco});
    // The price of a recipe includes one finished copy.
    EXPECT_EQ(Save().decoData.GetTotalCount(GameData::TutorialDeco), 1);
    // Two rewards wait in a fixed order, the recipe first and then the copy; only the first shows
    // the recipe mark.
    ASSERT_NE(Reward(), nullptr);
    EXPECT_TRUE(ui->IsVisible(reward_window_names::kRewardRecipe));
    NextReward();
    ASSERT_NE(Reward(), nullptr);
    EXPECT_FALSE(ui->IsVisible(reward_window_names::kRewardRecipe));
    NextReward();
    EXPECT_EQ(Reward(), nullptr);
}

// Buying a recipe whose decoration is held at its limit took the price, made nothing and still
// showed one copy.
TEST_F(DecoWindowsTest, BuyingARecipeAtTheLimitIsRefusedBeforePaying) {
    Give("cloth", 400);
    Save().decoData.AddDecoToInven(Row(GameData::TutorialDeco), 3, false);  // its limit
    // The recipe is not owned, although three copies are held, so the window opens in recipe mode.
    OpenCount(GameData::TutorialDeco);
    ASSERT_TRUE(ui->Tap(deco_window_names::kCountResourceButton));
    Step(2);
    EXPECT_EQ(Count("cloth"), 400);
    // The cloth is untouched and the recipe is still closed: the limit is checked before either is
    // changed.
    EXPECT_FALSE(deco->CanMakeDeco(GameData::TutorialDeco));
    EXPECT_EQ(Reward(), nullptr);
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertMessage), Locale::Get("ui.popup.decoLimit"));
}

TEST_F(DecoWindowsTest, AResourceButtonBuysAThousandForTwoHundredGems) {
    Wallet::SetGem(250);
    DecoItemCraftPopup* popup = OpenCraft("summer");
    EXPECT_EQ(popup->buyResourceButtons[1]->resourceText->text(), Locale::Get("CatItem.cloth"));
    ASSERT_TRUE(ui->Tap(deco_window_names::kCraftBuyResource1));
    Step(2);
    ASSERT_TRUE(ui->IsVisible("ConfirmPopup(Clone)"));
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmYes));
    Step(2);
    EXPECT_EQ(Wallet::Gems().Value(), 50);
    EXPECT_EQ(Count("cloth"), 1000);
    ASSERT_NE(Reward(), nullptr);
    NextReward();
    // The bar shows the new count in the next frame.
    Step();
    EXPECT_EQ(ui->TextOf(deco_window_names::kCraftCloth), "1000");
    EXPECT_EQ(ui->TextOf(deco_window_names::kCraftGem), "50");
    // Short of gems: the error, nothing spent.
    ASSERT_TRUE(ui->Tap(deco_window_names::kCraftBuyResource0));
    Step(2);
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmYes));
    Step(2);
    EXPECT_EQ(Wallet::Gems().Value(), 50);
    EXPECT_EQ(Count("wood"), 0);
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertMessage), Locale::Get("ui.popup.error.no_resource"));
}

TEST_F(DecoWindowsTest, TheIconListShowsPlacedCopiesWithoutCountsAndStacksWithTheirCount) {
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* listGo = GameObject::CreateWith<RectTransform>("DecoItemList", canvas->transform());
    // A row with its button and count, wired as the window's row builder wires them.
    auto buildRow = [](GameObject* parent) {
        GameObject* rowGo = GameObject::CreateWith<RectTransform>("row", parent->transform());
        rowGo->AddComponent<Image>();
        rowGo->AddComponent<Button>();
        auto* row = rowGo->AddComponent<DecoItemListItem>();
        row->countText = Ref<Text>(
            GameObject::CreateWith<RectTransform>("countText", rowGo->transform())->AddComponent<Text>());
        return row;
    };
    buildRow(listGo);
    auto* list = listGo->AddComponent<DecoItemList>();
    list->rowBuilder = buildRow;
    std::vector<std::shared_ptr<InstalledDecoData>> placed;
    for (int i = 0; i < 3; ++i) {
        placed.push_back(std::make_shared<InstalledDecoData>());
        placed.back()->name = "bench";
    }
    std::vector<std::shared_ptr<InstalledDecoData>> tapped;
    list->ShowList(placed, [&](const DecoItem& row, std::shared_ptr<InstalledDecoData> record) {
        EXPECT_EQ(row.name, "bench");
        tapped.push_back(record);
    });
    ASSERT_EQ(list->decoIcons.size(), 3u);
    for (auto& icon : list->decoIcons) {
        EXPECT_FALSE(icon->countText->gameObject()->activeSelf());
        icon->onClick();
    }
    EXPECT_EQ(tapped, placed);
    auto stack = std::make_shared<InventoryDecoData>();
    stack->name = "[fall]pumpkin";
    stack->count = 4;
    bool stored = false;
    list->ShowList(
        std::vector<std::shared_ptr<InventoryDecoData>>{stack},
        [&](const DecoItem&, std::shared_ptr<InstalledDecoData> record) { stored = record == nullptr; });
    ASSERT_EQ(list->decoIcons.size(), 1u);
    EXPECT_EQ(list->decoIcons[0]->countText->text(), "x4");
    list->decoIcons[0]->onClick();
    EXPECT_TRUE(stored);
    // Three rows were made and are reused.
    EXPECT_EQ(list->list.size(), 3u);
}

}  // namespace
