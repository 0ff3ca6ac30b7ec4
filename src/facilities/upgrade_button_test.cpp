#include "facilities/upgrade_button.h"

#include <gtest/gtest.h>

#include "foundation/numbers.h"
#include "foundation/popup_test_support.h"
#include "foundation/sound_manager.h"
#include "game/install_game.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "player/wallet.h"

using namespace engine;

namespace {

// One price button on the overlay layer, over a loaded save with 1000 gold.
class UpgradeButtonTest : public PopupSceneTest {
protected:
    void SetUp() override {
        Screen::SetResolution(1080, 1920);
        PopupSceneTest::SetUp();
        InstallGame();
        ASSERT_TRUE(PlayData::Load());
        Wallet::SetGold(1000);
        GameObject* layer = manager->popupUILayerOverlay->gameObject();
        button = UpgradeButton::Build("PriceButton", layer, {0, 0});
        // Each action records how long the press had lasted (the frame of the press counts).
        button->AddOnHoldListener([this] { holds.push_back(button->holdTime); });
        Step();
    }
    glm::vec2 Centre() const { return engine::testing::UIDriver::ScreenCenterOf(button->gameObject()); }

    UpgradeButton* button = nullptr;
    std::vector<float> holds;  // the press's length at each action
};

TEST_F(UpgradeButtonTest, ATapRunsTheHoldActionOnceAndTheClickListenerOnceThenBlocksTouches) {
    int clicks = 0;
    button->AddOnClickListener([&] { ++clicks; });
    // A second listener replaces the first.
    button->AddOnClickListener([&] { clicks += 10; });
    ASSERT_TRUE(ui->Tap("PriceButton"));
    EXPECT_EQ(holds.size(), 1u);
    EXPECT_EQ(clicks, 10);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.back(), 10);
    // Released before a second: no repeat.
    ui->TapAt(Centre(), 0.9f);
    EXPECT_EQ(holds.size(), 2u);
}

TEST_F(UpgradeButtonTest, HoldingRepeatsAfterJustOverASecondAndSpeedsUpToTheFloor) {
    ui->TapAt(Centre(), 3.0f);
    ASSERT_GE(holds.size(), 8u);
    const float dt = 1.0f / 60.0f;
    // The first repeat comes once the press has lasted just over 1 s.
    EXPECT_GT(holds[1] - holds[0], 1.0f);
    EXPECT_LE(holds[1] - holds[0], 1.0f + 1.5f * dt);
    // The next wait is the interval of five speed-up steps (0.8^5, about 0.33 s), then they shrink.
    EXPECT_NEAR(holds[2] - holds[1], 0.33f, 1.5f * dt);
    for (size_t i = 3; i < holds.size(); ++i)
        EXPECT_LE(holds[i] - holds[i - 1], holds[i - 1] - holds[i - 2] + dt / 2);
    // From 2.2 s of holding on, one action every 0.1 s (whole frames: just over 0.1 s).
    const float last = holds.back() - holds[holds.size() - 2];
    EXPECT_GT(last, 0.1f);
    EXPECT_LE(last, 0.1f + 1.5f * dt);
    // Released: the next press waits just over a second again.
    holds.clear();
    ui->TapAt(Centre(), 1.2f);
    ASSERT_EQ(holds.size(), 2u);
    EXPECT_GT(holds[1] - holds[0], 1.0f);
}

TEST_F(UpgradeButtonTest, LosingFocusDuringAHoldStopsTheRepeatsWithAWarning) {
    LogCapture log;
    PointerEventData data(EventSystem::current());
    button->OnPointerDown(data);
    ui->Step(30);
    engine().NotifyFocus(false);
    ui->Step(120);
    EXPECT_EQ(holds.size(), 1u);
    EXPECT_FALSE(button->isPressed);
    EXPECT_EQ(log.Count(LogLevel::Warning, "UpgradeButton pause!"), 1);
    // Losing focus again without a press says nothing.
    engine().NotifyFocus(true);
    engine().NotifyFocus(false);
    ui->Step(2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "UpgradeButton pause!"), 1);
}

TEST_F(UpgradeButtonTest, ThePriceAgainstTheGoldSetsTheLookAndAGoldChangeReEnablesIt) {
    int clicks = 0;
    button->AddOnClickListener([&] { ++clicks; });
    button->UpdateCost(1500);
    EXPECT_EQ(button->costText->text(), Numbers::NumberFormat(1500));
    EXPECT_FALSE(button->IsButtonEnabled());
    EXPECT_EQ(button->button->targetGraphic->color(), button->disabledColor);
    EXPECT_FALSE(button->fx->showAnimation);
    // A disabled button runs no click listener, but the press still runs the hold action.
    ASSERT_TRUE(ui->Tap("PriceButton"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(holds.size(), 1u);
    // Gold coming in enables it at once.
    Wallet::AddGold(500);
    EXPECT_TRUE(button->IsButtonEnabled());
    EXPECT_EQ(button->button->targetGraphic->color(), button->normalColor);
    EXPECT_TRUE(button->fx->showAnimation);
    ui->Step(12);
    ASSERT_TRUE(ui->Tap("PriceButton"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UpgradeButtonTest, TheExtraConditionDecidesAloneUntilTheNextGoldChange) {
    button->UpdateCost(5000);
    ASSERT_FALSE(button->IsButtonEnabled());
    button->SetAddtionalEnableCondition(true);
    EXPECT_TRUE(button->IsButtonEnabled());  // the price is not compared now
    Wallet::AddGold(1);
    EXPECT_FALSE(button->IsButtonEnabled());
    // Off, the button stays disabled however rich the player is.
    Wallet::SetGold(1e9);
    EXPECT_TRUE(button->IsButtonEnabled());
    button->SetAddtionalEnableCondition(false);
    Wallet::AddGold(1);
    EXPECT_FALSE(button->IsButtonEnabled());
}

TEST_F(UpgradeButtonTest, RemovingTheListenersStopsAHoldInProgress) {
    PointerEventData data(EventSystem::current());
    button->OnPointerDown(data);
    ASSERT_EQ(holds.size(), 1u);
    button->RemoveAllListeners();
    ui->Step(180);
    EXPECT_EQ(holds.size(), 1u);
    button->OnPointerUp(data);
    EXPECT_FLOAT_EQ(button->upgradeInterval, button->defaultUpgradeInterval);
}

}  // namespace
