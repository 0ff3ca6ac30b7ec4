#include "facilities/mini_upgrade_button.h"
#include "player/progress.h"

#include <gtest/gtest.h>

#include "facilities/facility_window_test_support.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "player/wallet.h"

using namespace engine;

namespace {

// The HUD's shortcut over three ordinary facilities and the first ship.
class MiniUpgradeButtonTest : public FacilityWindowTest {
protected:
    void SetUp() override {
        FacilityWindowTest::SetUp();
        keys = OrdinaryKeys(3);
        ASSERT_EQ(keys.size(), 3u);
        std::vector<std::string> all = keys;
        all.push_back("ship01");
        BuildIsland(all);
        mini = hud->miniUpgradeButton->GetComponent<MiniUpgradeButton>();
        ASSERT_NE(mini, nullptr);
    }
    // Gives the second key's row the first one's figures, so their prices are equal level for level.
    static void SamePrices(const std::string& from, const std::string& to) {
        auto* target = const_cast<FacilityBaseData*>(FacilityBaseData::Find(to));
        const FacilityBaseData* source = FacilityBaseData::Find(from);
        ASSERT_TRUE(target && source);
        FacilityBaseData copy = *source;
        copy.key = target->key;
        copy.islandKey = target->islandKey;
        *target = copy;
    }
    // Two gold changes: a change that finds no shown choice only picks the target; the next one
    // that finds it affordable shows it.
    void GoldFor(double amount) {
        Wallet::SetGold(amount - 1);
        Wallet::SetGold(amount);
        ui->Step(40);  // past the fade
    }
    Facility* Target() const { return mini->targetFacility.get(); }

    std::vector<std::string> keys;
    MiniUpgradeButton* mini = nullptr;
};

TEST_F(MiniUpgradeButtonTest, ItOffersTheCheapestAffordableUpgradeAndHidesWhenNoneIs) {
    Facility* cheap = Built(keys[0], 1);
    Facility* dear = Built(keys[1], 30);
    ASSERT_LT(cheap->data->UpgradeCost(), dear->data->UpgradeCost());
    GoldFor(cheap->data->UpgradeCost() - 1);
    EXPECT_FALSE(mini->isShowing);
    GoldFor(cheap->data->UpgradeCost());
    EXPECT_TRUE(mini->isShowing);
    EXPECT_EQ(Target(), cheap);
    EXPECT_TRUE(ui->IsVisible("MiniUpgradeButton"));
    EXPECT_EQ(mini->facilityNameText->text(), Locale::Get("facilityName." + keys[0]));
    EXPECT_EQ(mini->facilityLevelText->text(), "Lv.1");
    EXPECT_EQ(mini->upgradeButton->costText->text(), Numbers::NumberFormat(cheap->data->UpgradeCost()));
    // A tap upgrades it once; short of the next price the shortcut hides itself.
    const double next = CostOfLevelsFrom(cheap, 2, 1);
    Wallet::SetGold(cheap->data->UpgradeCost() + next / 2);
    ui->Step(40);
    ASSERT_TRUE(ui->Tap("MiniUpgradeButton/UpgradeButton"));
    EXPECT_EQ(cheap->data->level, 2);
    EXPECT_FALSE(mini->isShowing);
}

TEST_F(MiniUpgradeButtonTest, EqualPricesOfferTheFacilityEarlierInTheList) {
    SamePrices(keys[0], keys[1]);
    Facility* b = Built(keys[1], 3);
    Facility* a = Built(keys[0], 3);
    ASSERT_EQ(a->data->UpgradeCost(), b->data->UpgradeCost());
    GoldFor(1e9);
    // keys[0] comes first in the manager's list, whatever the order of building.
    EXPECT_EQ(Target(), a);
}

TEST_F(MiniUpgradeButtonTest, AShipAtTheLevelThatMovesOnIsNeverOffered) {
    const IslandBaseData* island = FacilityManager::CurrentIslandData();
    ASSERT_NE(island, nullptr);
    Facility* ship = Built("ship01", island->moveNextIslandLv);
    Facility* other = Built(keys[0], island->maxLv - 1);
    ASSERT_LT(ship->data->level, island->maxLv);
    GoldFor(1e15);
    EXPECT_EQ(Target(), other);
    // One below it the ship is a candidate like any other.
    ship->data->level = 1;
    mini->GetLowestFacility();
    EXPECT_EQ(Target(), ship->data->UpgradeCost() < other->data->UpgradeCost() ? ship : other);
}

TEST_F(MiniUpgradeButtonTest, AHoldMovesOnToTheNextCheapestAfterEveryUpgrade) {
    SamePrices(keys[0], keys[1]);
    Facility* a = Built(keys[0], 1);
    Facility* b = Built(keys[1], 1);
    GoldFor(1e9);
    Hold("MiniUpgradeButton/UpgradeButton", 2.0f);
    // Equal prices level for level: the hold takes turns, the earlier one first.
    const int upgrades = (a->data->level - 1) + (b->data->level - 1);
    EXPECT_GE(upgrades, 4);
    EXPECT_EQ(a->data->level - b->data->level, upgrades % 2);
    EXPECT_EQ(Target(), upgrades % 2 ? b : a);
    EXPECT_TRUE(mini->isShowing);
}

// Fault: with every facility at the island's cap the shortcut used to keep its old target, and a
// hold in progress went on upgrading it. The target is cleared and nothing is upgraded at the cap.
TEST_F(MiniUpgradeButtonTest, AtTheCapTheTargetIsClearedAndAHoldNeverUpgradesPastIt) {
    GameData::Instance()->islands[0].maxLv = 3;
    Facility* f = Built(keys[0], 2);
    GoldFor(1e9);
    ASSERT_EQ(Target(), f);
    Hold("MiniUpgradeButton/UpgradeButton", 3.0f);
    EXPECT_EQ(f->data->level, 3);
    EXPECT_EQ(Target(), nullptr);
    EXPECT_FALSE(mini->isShowing);
    EXPECT_FALSE(mini->CanUpgrade());
    // A hold action that still runs (a press from before) upgrades nothing.
    ASSERT_TRUE(mini->upgradeButton->onHold);
    mini->upgradeButton->onHold();
    EXPECT_EQ(f->data->level, 3);
    // The target itself capped while another is below: it is never upgraded again.
    Facility* g = Built(keys[1], 1);
    mini->targetFacility = Ref<Facility>(f);
    mini->targetCost = 0;
    EXPECT_FALSE(mini->CanUpgrade());
    mini->upgradeButton->onHold();
    EXPECT_EQ(f->data->level, 3);
    EXPECT_EQ(Target(), g);
}

TEST_F(MiniUpgradeButtonTest, BeforeTheTutorialEndsAndWhileTheShopIsOpenItStaysHidden) {
    Built(keys[0], 1);
    Progress::ResetTutorial();
    GoldFor(1e9);
    EXPECT_FALSE(mini->isShowing);
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    struct ShopOpen final : ShopWindowState {
        bool open = true;
        bool IsShopPopupOpen() override { return open; }
    };
    auto shop = std::make_shared<ShopOpen>();
    ShopWindowStatePort::Install(shop);
    bool& shopOpen = shop->open;
    GoldFor(2e9);
    EXPECT_FALSE(mini->isShowing);
    EXPECT_FLOAT_EQ(mini->canvasGroup->alpha(), 0.0f);
    shopOpen = false;
    GoldFor(3e9);
    EXPECT_TRUE(mini->isShowing);
    // The HUD stops a running hold before an ad.
    PointerEventData data(EventSystem::current());
    mini->upgradeButton->OnPointerDown(data);
    hud->StopUpgrade();
    EXPECT_FALSE(mini->upgradeButton->isPressed);
}

}  // namespace
