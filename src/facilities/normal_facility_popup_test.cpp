#include "facilities/normal_facility_popup.h"
#include "player/progress.h"

#include <gtest/gtest.h>

#include "facilities/facility_links.h"
#include "facilities/facility_window_test_support.h"
#include "facilities/facility_window_names.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "platform/core/text_format.h"
#include "player/wallet.h"

using namespace engine;

namespace {

// Fixture with an island of three ordinary facilities; each test builds the ones it needs at the
// level it needs.
class NormalFacilityPopupTest : public FacilityWindowTest {
protected:
    void SetUp() override {
        FacilityWindowTest::SetUp();
        keys = OrdinaryKeys(3);
        // Three are required because the browsing test needs a first, a middle and a last
        // facility.
        ASSERT_EQ(keys.size(), 3u);
        BuildIsland(keys);
    }
    // Opens the window as a tap on the building does.
    NormalFacilityPopup* Open(Facility* f) {
        FacilityWindowsPort::Get().OpenFacilityPopup(f);
        // Gives the window time to open before it is looked up. The result is null if none
        // appeared.
        Seconds(0.3f);
        return Window();
    }
    // Looked up afresh on every call, so it gives the window present now, even after browsing or
    // reopening.
    NormalFacilityPopup* Window() const { return FindObjectOfType<NormalFacilityPopup>(); }
    void Close() {
        ASSERT_TRUE(ui->Tap(facility_window_names::kNormalClose));
        // Waits out the closing, then steps some frames more so that a following tap or opening
        // meets a settled screen.
        Seconds(0.4f);
        ui->Step(12);
    }

    std::vector<std::string> keys;
};

TEST_F(NormalFacilityPopupTest, TheWindowOfABuiltFacilityShowsItsFigures) {
    Facility* f = Built(keys[0], 3);
    NormalFacilityPopup* w = Open(f);
    ASSERT_NE(w, nullptr);
    // The popup manager must know the same window that the scene lookup finds.
    EXPECT_EQ(manager->CurrentFacilityPopup.get(), w);
    EXPECT_EQ(ui->TextOf(facility_window_names::kNormalName),
              Locale::Get("facilityName." + keys[0]));
    EXPECT_EQ(ui->TextOf(facility_window_names::kNormalLevel), "Lv.3");
    // The interval comes from the table row, as in UpdateFacility, so the gold line is checked for
    // the whole interval and not per second.
    const FacilityBaseData* row = f->data->FacilityBaseData();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(w->goldText->text(),
              Numbers::NumberFormat(f->data->GoldEarningPerSecondWithoutTemporaryBonus() *
                                    row->goldEarningInterval) +
                  " " + Locale::Get("facilityUpgradePopup.goldEarning.desc2", row->goldEarningInterval));
    EXPECT_EQ(w->UpgradeButtonMain->costText->text(), Numbers::NumberFormat(f->data->UpgradeCost()));
    EXPECT_EQ(w->goldDelta->text(), "+" + Numbers::NumberFormat(f->data->nextLvGoldDelta()));
    EXPECT_EQ(w->seatText->text(), std::to_string(f->data->seatLevel));
    EXPECT_EQ(w->facilityDescription->text(), Locale::Get("facilityName." + keys[0] + ".desc"));
    EXPECT_EQ(w->scoreTypeText->text(),
              Locale::Get("scoreTypeFacilityPoint", Locale::Get("scoreType." + Enums::Name(row->scoreType))));
    // The level bar counts from the last major level to the next.
    const auto [lo, hi] = f->data->NextMajorUpgradeLevel();
    // Guarded like the bar in UpdateDisplay: at or past the last major level the window leaves the
    // bar text alone, so there is nothing to compare.
    if (hi > 3) {
        EXPECT_EQ(w->levelBarText->text(), Format("{0}/{1}", 3 - lo, hi - lo));
        EXPECT_FLOAT_EQ(w->levelBar->fillAmount(), static_cast<float>(3 - lo) / static_cast<float>(hi - lo));
    }
    // The first island always covers the favourite-cat slots.
    EXPECT_TRUE(ui->IsVisible("FavoriteCatLock"));
    // The HUD went away for the window; closing brings it back and forgets the window.
    Close();
    // Both views of the closing are checked: the popup's own open state and the object itself.
    EXPECT_FALSE(FacilityBasePopup::IsOpen());
    EXPECT_EQ(FindObjectOfType<NormalFacilityPopup>(), nullptr);
}

TEST_F(NormalFacilityPopupTest, HoldingTheUpgradeRepeatsWhileGoldLastsAndTheWindowFollows) {
    Facility* f = Built(keys[0], 1);
    Open(f);
    // Gold for three levels and half of the fourth: the hold stops at level 4.
    const double fourth = CostOfLevelsFrom(f, 4, 1);
    Wallet::SetGold(CostOfLevelsFrom(f, 1, 3) + fourth / 2);
    Hold("UpgradeListMain/UpgradeButton", 2.5f);
    EXPECT_EQ(f->data->level, 4);
    EXPECT_NEAR(Wallet::Golds().Value(), fourth / 2, 1e-6 * fourth);
    EXPECT_EQ(ui->TextOf(facility_window_names::kNormalLevel), "Lv.4");
    EXPECT_EQ(Window()->UpgradeButtonMain->costText->text(), Numbers::NumberFormat(f->data->UpgradeCost()));
    // Short of the next price the button looks disabled.
    EXPECT_FALSE(Window()->UpgradeButtonMain->IsButtonEnabled());
}

TEST_F(NormalFacilityPopupTest, AtTheIslandsCapTheMainRowLocksAndAHoldStops) {
    GameData::Instance()->islands[0].maxLv = 4;
    Facility* f = Built(keys[0], 2);
    Open(f);
    Wallet::SetGold(1e12);
    const double twoLevels = CostOfLevelsFrom(f, 2, 2);
    EXPECT_FALSE(ui->IsVisible("LockUpgradeMain"));
    Hold("UpgradeListMain/UpgradeButton", 3.0f);
    EXPECT_EQ(f->data->level, 4);
    EXPECT_TRUE(ui->IsVisible("LockUpgradeMain"));
    EXPECT_EQ(Window()->UpgradeButtonMain->onHold, nullptr);
    // Even a press that reaches the button does nothing now.
    PointerEventData data(EventSystem::current());
    Window()->UpgradeButtonMain->OnPointerDown(data);
    Window()->UpgradeButtonMain->OnPointerUp(data);
    EXPECT_EQ(f->data->level, 4);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 1e12 - twoLevels);
}

TEST_F(NormalFacilityPopupTest, ASeatIsBoughtOnceAndARefusedPaymentChangesNothing) {
    Facility* f = Built(keys[0], 5);
    NormalFacilityPopup* w = Open(f);
    ASSERT_FALSE(f->data->IsMaxSeats());
    const double price = f->data->AddSeatCost();
    Wallet::SetGold(price - 1);
    ASSERT_TRUE(ui->Tap("UpgradeListSeat/UpgradeButton"));
    ui->Step(12);
    EXPECT_EQ(f->data->seatLevel, 1);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), price - 1);
    Wallet::SetGold(price + 10);
    ASSERT_TRUE(w->UpgradeButtonSeat->IsButtonEnabled());
    ASSERT_TRUE(ui->Tap("UpgradeListSeat/UpgradeButton"));
    ui->Step(12);
    EXPECT_EQ(f->data->seatLevel, 2);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 10);
    EXPECT_EQ(w->seatText->text(), "2");
    // With every seat bought the row goes.
    while (!f->data->IsMaxSeats()) f->data->AddSeat();
    EXPECT_FALSE(ui->IsVisible("UpgradeListSeat"));
}

// Fault: the seat was paid before the building could refuse it (no seat point for it), and the gold
// was gone. A refused seat gives the price back.
TEST_F(NormalFacilityPopupTest, ASeatTheBuildingCannotSeatCostsNothing) {
    Facility* f = Built(keys[0], 5);
    f->availableSeats.resize(1);
    Open(f);
    Wallet::SetGold(f->data->AddSeatCost() + 10);
    const double before = Wallet::Golds().Value();
    LogCapture log;
    ASSERT_TRUE(ui->Tap("UpgradeListSeat/UpgradeButton"));
    ui->Step(12);
    EXPECT_EQ(f->data->seatLevel, 1);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), before);
    EXPECT_EQ(log.Count(LogLevel::Error, "has no seat point"), 1);
}

TEST_F(NormalFacilityPopupTest, BrowsingWrapsAroundTheBuiltFacilitiesInTableOrder) {
    Built(keys[0]);
    EXPECT_FALSE(Open(Find(keys[0]))->moveLeftBtn->gameObject()->activeSelf());  // only one built
    Close();
    Built(keys[1]);
    Built(keys[2]);
    Open(Find(keys[2]));
    ASSERT_TRUE(ui->IsVisible("MoveRightBtn"));
    ASSERT_TRUE(ui->Tap("MoveRightBtn"));
    Seconds(0.4f);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetFacility(), Find(keys[0]));
    EXPECT_EQ(manager->CurrentFacilityPopup.get(), Window());
    ui->Step(12);
    ASSERT_TRUE(ui->Tap("MoveLeftBtn"));
    Seconds(0.4f);
    EXPECT_EQ(Window()->GetFacility(), Find(keys[2]));
    // Before the first-run tutorial is complete there is no browsing.
    Close();
    Progress::ResetTutorial();
    EXPECT_FALSE(Open(Find(keys[1]))->moveRightBtn->gameObject()->activeSelf());
}

TEST_F(NormalFacilityPopupTest, TheAddOnStripShowsOwnedCountsAndDimsWhatIsMissing) {
    Facility* f = Built(keys[0]);
    Wallet::AddInvenItem(keys[0] + "S1", 2, "test");
    NormalFacilityPopup* w = Open(f);
    ASSERT_EQ(w->specialAddOnUI->addOns.size(), 2u);
    SpecialAddOnItem* owned = w->specialAddOnUI->addOns[0].get();
    SpecialAddOnItem* missing = w->specialAddOnUI->addOns[1].get();
    EXPECT_EQ(owned->key, keys[0] + "S1");
    EXPECT_EQ(owned->levelText->text(), "Lv.2");
    EXPECT_EQ(owned->goldBonusText->text(), "+60%");
    EXPECT_TRUE(owned->GoldBonus()->activeSelf());
    EXPECT_EQ(owned->thumbnail->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(missing->key, keys[0] + "S2");
    EXPECT_FALSE(missing->GoldBonus()->activeSelf());
    EXPECT_FALSE(missing->levelText->gameObject()->activeSelf());
    EXPECT_EQ(missing->thumbnail->color(), (Color{0, 0, 0, 0.2f}));
    // Each row shows its own parts, not the template's.
    EXPECT_NE(owned->levelText.get(), missing->levelText.get());
    // An entry with no count shows the picture in full colour, without badge or level.
    Close();
    Wallet::AddInvenItem(keys[0] + "S2", 0, "test");
    ASSERT_NE(Wallet::FindInvenItem(keys[0] + "S2"), nullptr);
    w = Open(f);
    SpecialAddOnItem* empty = w->specialAddOnUI->addOns[1].get();
    EXPECT_EQ(empty->thumbnail->color(), (Color{1, 1, 1, 1}));
    EXPECT_FALSE(empty->GoldBonus()->activeSelf());
    // The information window lists the bonus of each level.
    ASSERT_TRUE(ui->Tap("SpecialAddOnInfoButton"));
    Seconds(0.3f);
    auto* info = FindObjectOfType<SpecialAddOnInfoPopup>();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->bonusTexts.size(), 3u);
    EXPECT_EQ(info->bonusTexts[0]->text(), "+30%");
    EXPECT_EQ(info->bonusTexts[1]->text(), "+60%");
    EXPECT_EQ(info->bonusTexts[2]->text(), "+90%");
}

TEST_F(NormalFacilityPopupTest, TheWindowKindFollowsTheKey) {
    PopupManager* popups = manager;
    EXPECT_EQ(FacilityBasePopup::TemplateFor(keys[0]), NormalFacilityPopup::TemplatePath);
    // A ship has no window of its own here and gets the ordinary one.
    EXPECT_EQ(FacilityBasePopup::TemplateFor("ship03"), NormalFacilityPopup::TemplatePath);
    // A kind whose own window is registered gets it.
    Resources::RegisterTemplate("Popup/Test/CatHouse", [] { return static_cast<GameObject*>(nullptr); });
    popups->CatHouseFaciltyPopupPrefab = "Popup/Test/CatHouse";
    EXPECT_EQ(FacilityBasePopup::TemplateFor("catHouse"), "Popup/Test/CatHouse");
    // Naming a template is not enough: this one was never registered, so the choice falls back to
    // the ordinary window.
    popups->MarinaFaciltyPopupPrefab = "Popup/Test/NotRegistered";
    EXPECT_EQ(FacilityBasePopup::TemplateFor("marina"), NormalFacilityPopup::TemplatePath);
}

}  // namespace
