#include "cats/grade_info_popup.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cats/cat_test_support.h"
#include "cats/cats_popup_ports.h"
#include "cats/grade_reward_button.h"
#include "foundation/popup_manager.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/save_data.h"
#include "player/wallet.h"

namespace {

// Only the shown cat and the refresh count matter here. While `shown` is null, it acts as a closed
// detail window.
struct DetailWindow final : CatDetailWindow {
    std::shared_ptr<CatData> shown;
    int refreshes = 0;
    void OpenCatInfoPopup(std::shared_ptr<CatData>) override {}
    std::shared_ptr<CatData> CurrentCatData() override { return shown; }
    void RefreshCatInfoPopup() override { ++refreshes; }
    void UpdateCatName() override {}
    bool IsCatWindowOpen() override { return shown != nullptr; }
};

class GradeInfoPopupTest : public CatTestBase {
protected:
    GradeInfoPopupTest() {
        engine::Screen::SetResolution(1080, 1920);
        PopupManager::Build();
        window = std::make_shared<DetailWindow>();
        CatDetailWindowPort::Install(window);
    }
    ~GradeInfoPopupTest() override { CatDetailWindowPort::Reset(); }

    // A resident of the kind at the grade, each grade-up as the game gives it.
    std::shared_ptr<CatData> Resident(const std::string& key, int grade) {
        auto record = std::make_shared<CatData>(key);
        record->type = CatType::resident;
        // Starts at 1 and climbs through GradeUp instead of setting the grade directly, so the
        // reward statuses come from the same rule as in play.
        record->grade = 1;
        while (record->grade < grade) record->GradeUp();
        PlayData::Data()->residentCatDatas.push_back(record);
        return record;
    }
    GradeInfoPopup* Open() {
        // Passes no record, so the popup has to take its cat from the port. The steps give Start
        // time to run before the buttons are read.
        GradeInfoPopup* popup = GradeInfoPopup::Open();
        Step(3);
        return popup;
    }
    // Reads the visible marks and not the button's stored status, so the tests see what a player
    // would. None means that no mark is active.
    static GradeRewardStatus Shown(GradeRewardButton* b) {
        if (b->rewardReady->activeSelf()) return GradeRewardStatus::Available;
        if (b->rewardReceived->activeSelf()) return GradeRewardStatus::Received;
        if (b->rewardLocked->activeSelf()) return GradeRewardStatus::GradeNotMet;
        return GradeRewardStatus::None;
    }
    std::shared_ptr<DetailWindow> window;
};

TEST_F(GradeInfoPopupTest, AGradeTwoCatShowsItsRewardReadyAndTheHigherOnesLocked) {
    window->shown = Resident("ashort", 2);
    GradeInfoPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->catData, window->shown);
    ASSERT_EQ(popup->grades.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(popup->grades[i]->text(), Locale::Get("cat.grade." + std::to_string(i + 1)));
    // Grades 2 to 5 give four buttons, with grade 2 at index 0.
    ASSERT_EQ(popup->rewardButtons.size(), 4u);
    EXPECT_EQ(Shown(popup->rewardButtons[0].get()), GradeRewardStatus::Available);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Shown(popup->rewardButtons[i].get()), GradeRewardStatus::GradeNotMet) << i;
    EXPECT_EQ(popup->rewardButtons[0]->rewardText->text(),
              "x" + std::to_string(window->shown->GradeUpGemReward(2)));
}

TEST_F(GradeInfoPopupTest, AClaimIsSavedReceivedWithItsGemsAndCannotBeRepeated) {
    window->shown = Resident("coco", 3);
    Wallet::SetGem(0);
    SaveService::Commit(SaveReason::localSave);
    GradeInfoPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    GradeRewardButton* grade3 = popup->rewardButtons[1].get();
    ASSERT_EQ(Shown(grade3), GradeRewardStatus::Available);
    const int gems = window->shown->GradeUpGemReward(3);
    ASSERT_GT(gems, 0);
    // Entry 2 (from 0) of the Rare rarity's list.
    EXPECT_EQ(gems,
              GameData::Instance()->catGradeStatDatas[static_cast<int>(Grade::Rare)].gradeUpGemRewards[2]);
    // Two taps in one frame.
    grade3->rewardButton->onClick.Invoke();
    grade3->rewardButton->onClick.Invoke();
    grade3->ClaimReward();
    EXPECT_EQ(Wallet::Gems().Value(), gems);
    EXPECT_EQ(window->shown->gradeRewardStatus[3], GradeRewardStatus::Received);
    EXPECT_EQ(Shown(grade3), GradeRewardStatus::Received);
    EXPECT_EQ(window->refreshes, 1);
    EXPECT_TRUE(PopupManager::Instance()->IsRewardPopupOpen());
    // What a stop right after the claim leaves on disk: the gems and the received mark, together.
    const std::optional<SaveData> stored = PlayData::LoadFromDiskAndServer();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->gems, gems);
    ASSERT_EQ(stored->residentCatDatas.size(), 1u);
    EXPECT_EQ(stored->residentCatDatas[0]->gradeRewardStatus[3], GradeRewardStatus::Received);
}

TEST_F(GradeInfoPopupTest, ASavedStatusOutsideTheFourHidesItsButtonAndTheOthersGoOn) {
    window->shown = Resident("miso", 2);
    window->shown->gradeRewardStatus[4] = static_cast<GradeRewardStatus>(7);
    engine::LogCapture log;
    GradeInfoPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->rewardButtons[2]->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("GradeRewardButton.Init"));
    EXPECT_EQ(Shown(popup->rewardButtons[0].get()), GradeRewardStatus::Available);
    EXPECT_EQ(Shown(popup->rewardButtons[3].get()), GradeRewardStatus::GradeNotMet);
    // Its button claims nothing.
    const int before = Wallet::Gems().Value();
    popup->rewardButtons[2]->ClaimReward();
    EXPECT_EQ(Wallet::Gems().Value(), before);
}

TEST_F(GradeInfoPopupTest, WithoutADetailWindowTheWindowShowsNoRewards) {
    // `shown` is still null, so the popup has no cat and clears the marks of every button.
    GradeInfoPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    for (const auto& b : popup->rewardButtons) EXPECT_EQ(Shown(b.get()), GradeRewardStatus::None);
}

}  // namespace
