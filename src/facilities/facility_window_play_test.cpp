// A fresh save played on the main scene through the screen, as a player would: the sign over the
// first facility opens its unlock window and builds it, its gold comes in, a tap on the building
// opens its window, the window's held button and the HUD's quick button upgrade it, and the levels
// are there again after a restart.
#include <gtest/gtest.h>

#include "facilities/facility_collider.h"
#include "facilities/facility_links.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_popups.h"
#include "facilities/facility_unlock_popup.h"
#include "facilities/facility_window_names.h"
#include "facilities/mini_upgrade_button.h"
#include "facilities/normal_facility_popup.h"
#include "facilities/upgrade_button.h"
#include "foundation/popup_manager.h"
#include "game/game_ports.h"
#include "hud/main_ui.h"
#include "platform/render/screen.h"
#include "testing/ui_driver.h"
#include "world/world_test_support.h"
#include "player/progress.h"
#include "player/wallet.h"

using namespace engine;

namespace {

class FacilityWindowPlayTest : public WorldTest {
protected:
    FacilityWindowPlayTest() { UseRealFacilities(); }

    // The facilities, their windows and the sign answer for themselves instead of the recorders.
    void UseRealFacilities() {
        IslandFacilitiesPort::Install(std::make_shared<GameIslandFacilities>());
        FacilityWindowsPort::Install(std::make_shared<FacilityPopupWindows>());
    }
    // The main scene with its HUD (the start-up's HUD link is a recorder here), driven by taps.
    FacilityManager* StartWithHud() {
        Screen::SetResolution(1080, 1920);
        if (!StartMainScene()) return nullptr;
        hud = MainUI::Build();
        // The facilities hide and show this HUD, as in the game.
        HudPort::Install(std::make_shared<MainUIHud>());
        hud->Init();
        hud->ShowUI(true, 0, true);
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        FacilityManager* manager = FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
        if (manager) manager->ShowNextUnlockableFacility();
        ui->Step(2);
        return manager;
    }
    void Seconds(float s) { ui->Step(static_cast<int>(s * 60.0f + 0.5f)); }

    MainUI* hud = nullptr;
    std::unique_ptr<engine::testing::UIDriver> ui;
};

TEST_F(FacilityWindowPlayTest, BuildFromTheSignEarnTapUpgradeTwoWaysAndKeepTheLevels) {
    FacilityManager* manager = StartWithHud();
    ASSERT_NE(manager, nullptr);
    // The sign stands over the first facility to build, in table order after the marina.
    UnlockFacilityUI* sign = UnlockFacilityUI::Instance();
    ASSERT_TRUE(sign && sign->IsShown());
    Facility* first = sign->facility.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, manager->OrderedLockedFacilities().front());
    const std::string key = first->key();
    const double price = first->data->FacilityBaseData()->unlockCost;
    // The starting gold covers the first building.
    ASSERT_GE(Wallet::Golds().Value(), price);
    const double start = Wallet::Golds().Value();

    ASSERT_TRUE(ui->Tap("UnlockFacilityUI/Sign/Plate"));
    Seconds(0.3f);
    ASSERT_TRUE(ui->IsVisible("FacilityUnlockPopup(Clone)"));
    ui->Step(12);
    ASSERT_TRUE(ui->Tap(facility_window_names::kUnlockBuild));
    Seconds(0.5f);
    EXPECT_EQ(first->data->level, 1);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), start - price);
    EXPECT_FALSE(ui->IsVisible("FacilityUnlockPopup(Clone)"));
    EXPECT_NE(sign->facility.get(), first);

    // Two minutes of play: the building's gold comes in.
    const double before = Wallet::Golds().Value();
    ui->Step(60 * 120);
    EXPECT_GT(Wallet::Golds().Value(), before);

    // Past the first-run tutorial (which leads a new player here), a tap on the building opens its
    // window.
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    Wallet::SetGold(Wallet::Golds().Value() + 1e6);
    first->facilityCollider->OnClickWithTimeCheck();
    Seconds(0.5f);
    auto* window = FindObjectOfType<NormalFacilityPopup>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetFacility(), first);
    // Holding the window's upgrade raises the level again and again.
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(window->UpgradeButtonMain->gameObject()), 1.5f);
    const int afterWindow = first->data->level;
    EXPECT_GE(afterWindow, 3);
    EXPECT_EQ(window->levelText->text(), "Lv." + std::to_string(afterWindow));
    ASSERT_TRUE(ui->Tap(facility_window_names::kNormalClose));
    Seconds(0.5f);
    ui->Step(12);

    // The HUD's quick button offers the only built facility and upgrades it with a tap.
    Wallet::AddGold(1);
    Wallet::AddGold(1);
    Seconds(0.7f);
    auto* mini = hud->miniUpgradeButton->GetComponent<MiniUpgradeButton>();
    ASSERT_TRUE(mini->isShowing);
    EXPECT_EQ(mini->targetFacility.get(), first);
    ASSERT_TRUE(ui->Tap("MiniUpgradeButton/UpgradeButton"));
    EXPECT_EQ(first->data->level, afterWindow + 1);
    const int level = first->data->level;

    // The upgrades marked the save for the next save point; at that point it is written, and a new
    // start finds the levels.
    EXPECT_TRUE(SaveService::IsMarked());
    SaveService::Commit(SaveReason::localSave);
    ui.reset();
    RestartEngine();
    UseRealFacilities();
    ASSERT_NE(StartMainScene(), nullptr);
    ASSERT_TRUE(FacilityManager::HasInstance());
    Facility* again = FacilityManager::Instance()->FindFacility(key);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->data->level, level);
    EXPECT_TRUE(again->facilityObject_main->activeInHierarchy());
}

}  // namespace
