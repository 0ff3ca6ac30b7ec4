// The detail window's feed and grade-up button.
#include <gtest/gtest.h>

#include "cats/cat_info_popup_test_support.h"
#include "facilities/upgrade_button.h"
#include "foundation/locale.h"
#include "foundation/quest_events.h"
#include "foundation/widgets.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "player/wallet.h"

using namespace engine;

namespace {

class CatUpgradeTest : public CatWindowTest {
protected:
    static void SetChuru(int count) {
        const auto churu = Wallet::ChuruData();
        Wallet::AddChuru(count - (churu ? churu->value : 0), "default");
    }
    // One repetition of the button's hold action (run from a copy, as the button runs it).
    static void Hold(CatInfoPopup* window) {
        const std::function<void()> action = window->levelUpButton->onHold;
        ASSERT_TRUE(action);
        action();
    }
    static void GiveItem(const std::string& key, int count) {
        const auto item = Wallet::FindInvenItem(key);
        Wallet::AddInvenItem(key, count - (item ? item->value : 0), "default");
    }
    static int Held(const std::string& key) {
        const auto item = Wallet::FindInvenItem(key);
        return item ? item->value : 0;
    }
    // The level cap of the cat's grade, reached by experience.
    static void FeedToCap(CatData& record) {
        for (int guard = 0; guard < 1000 && record.CanLevelUp(); ++guard) record.AddXp(record.NextXP());
    }
    static std::string ButtonText(CatInfoPopup* window) { return window->levelUpButtonText->text(); }
};

TEST_F(CatUpgradeTest, FeedingGivesATreatAnExperiencePointAndTheQuestGoal) {
    Cat* cat = LiveCat("ashort");
    SetChuru(3);
    int goals = 0;
    const uint64_t id = QuestEvents::Get().onGiveChuru.Subscribe([&] { ++goals; });
    CatInfoPopup* window = Open(cat);
    EXPECT_EQ(ButtonText(window), Locale::Get("catInfoPopup.upGradeBtn.churu"));
    EXPECT_EQ(window->churuCountText->text(), "3");
    ASSERT_TRUE(window->levelUpButton->onHold);
    const int xp = cat->data->xp;
    Hold(window);
    EXPECT_EQ(Wallet::ChuruData()->value, 2);
    EXPECT_EQ(cat->data->xp, xp + 1);
    EXPECT_EQ(goals, 1);
    EXPECT_EQ(window->churuCountText->text(), "2");
    EXPECT_EQ(Petting(cat)->churuState, CatInteraction::ChuruState::churu_eating);
    QuestEvents::Get().onGiveChuru.Unsubscribe(id);
}

TEST_F(CatUpgradeTest, TheLastTreatLeavesANotEnoughMessageAndAFurtherHoldStepOnlyLogs) {
    Cat* cat = LiveCat("ashort");
    SetChuru(1);
    CatInfoPopup* window = Open(cat);
    window->AddXp();
    EXPECT_EQ(Wallet::ChuruData()->value, 0);
    LogCapture log;
    const int xp = cat->data->xp;
    window->AddXp();
    EXPECT_EQ(log.Count(LogLevel::Warning, "no churu!"), 1);
    EXPECT_EQ(cat->data->xp, xp);
    EXPECT_FALSE(window->levelUpButton->onHold);
    window->levelUpButton->button->onClick.Invoke();
    EXPECT_TRUE(Shown(window->notEnoughItemMessagePopup));
    EXPECT_EQ(window->notEnoughItemText->text(), Locale::Get("ui.popup.catinfo.notenoughchuru.msg"));
    // A second message within 2 s is dropped; the first goes after 2 s.
    window->ShowNotEnoughItemMessage("other");
    EXPECT_EQ(window->notEnoughItemText->text(), Locale::Get("ui.popup.catinfo.notenoughchuru.msg"));
    Seconds(2.1f);
    EXPECT_FALSE(Shown(window->notEnoughItemMessagePopup));
}

TEST_F(CatUpgradeTest, FeedingToTheLevelCapSwitchesTheButtonToTheGradeUp) {
    Cat* cat = LiveCat("ashort");
    SetChuru(1000);
    CatInfoPopup* window = Open(cat);
    // One treat goes per round, and 1000 treats match the 1000 rounds of the guard, so the loop
    // cannot fail for want of treats.
    for (int guard = 0; guard < 1000 && cat->data->CanLevelUp(); ++guard) Hold(window);
    // Tells a cap that was reached from a loop that merely ran out of rounds.
    ASSERT_FALSE(cat->data->CanLevelUp());
    EXPECT_EQ(ButtonText(window), Locale::Get("catInfoPopup.upGradeBtn.item"));
    EXPECT_TRUE(Shown(window->nextGradeInfo));
    // The cat is still at grade 1, so the preview names grade 2.
    EXPECT_EQ(window->nextGradeText->text(), Locale::Get("cat.grade.2"));
    EXPECT_TRUE(Shown(window->lockChuru));
    // The shown bonus is the next grade's whole bonus.
    const CatGradeStatData* row = cat->data->catGradeStatData();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(window->levelGoldBonusDelta->text(), FormatNumber(row->gradeUpBonuses[cat->data->grade], "P1"));
}

TEST_F(CatUpgradeTest, AGradeUpWithTheItemsRaisesTheGradeAndOpensItsReward) {
    Cat* cat = LiveCat("ashort");
    // Done before the window opens, so it comes up in grade-up mode at once.
    FeedToCap(*cat->data);
    const std::string item = cat->data->FavoriteCatItem();
    const int cost = CatInfoPopup::GradeUpCost(*cat->data);
    // GradeUpCost returns 0 when it finds no price; the payment checks below would then prove
    // nothing.
    ASSERT_GT(cost, 0);
    GiveItem(item, cost);
    CatInfoPopup* window = Open(cat);
    EXPECT_EQ(window->favoriteItemRequiredNumText->text(), Format("{0}/{1}", cost, cost));
    window->levelUpButton->button->onClick.Invoke();
    // Gives the confirmation some frames to appear before it is looked up.
    Step(10);
    ConfirmPopup* confirm = FindObjectOfType<ConfirmPopup>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(confirm->messageText->text().find(std::to_string(cost)), std::string::npos);
    confirm->OnClickConfirmButton();
    Step(10);
    // The stock was exactly the price, so paying it leaves nothing.
    EXPECT_EQ(Held(item), 0);
    EXPECT_EQ(cat->data->grade, 2);
    EXPECT_TRUE(cat->data->IsGradeRewardAvailable());
    EXPECT_FALSE(Shown(window->gradeRewardLockImage));
    // The new grade allows further levels, which sends the button back to feeding.
    EXPECT_TRUE(cat->data->CanLevelUp());
    EXPECT_EQ(ButtonText(window), Locale::Get("catInfoPopup.upGradeBtn.churu"));
}

TEST_F(CatUpgradeTest, TooFewItemsShowTheMessageWithTheCountsAndNoConfirmation) {
    Cat* cat = LiveCat("ashort");
    FeedToCap(*cat->data);
    const std::string item = cat->data->FavoriteCatItem();
    const int cost = CatInfoPopup::GradeUpCost(*cat->data);
    // One item short, the closest case that must still be refused.
    GiveItem(item, cost - 1);
    CatInfoPopup* window = Open(cat);
    window->levelUpButton->button->onClick.Invoke();
    Step(10);
    EXPECT_EQ(FindObjectOfType<ConfirmPopup>(), nullptr);
    EXPECT_EQ(window->notEnoughItemText->text(), Locale::Get("ui.popup.catinfo.notenoughitem.msg",
                                                             Locale::Get("CatItem." + item), cost - 1, cost));
    EXPECT_EQ(cat->data->grade, 1);
}

TEST_F(CatUpgradeTest, ACatAboveGradeFourIsAlwaysFed) {
    Cat* cat = LiveCat("ashort");
    cat->data->grade = 5;
    // With no cap to stop at, this runs through all 1000 rounds, and the cat can still gain levels
    // afterwards.
    FeedToCap(*cat->data);
    EXPECT_TRUE(cat->data->CanLevelUp());
    CatInfoPopup* window = Open(cat);
    EXPECT_EQ(ButtonText(window), Locale::Get("catInfoPopup.upGradeBtn.churu"));
}

TEST_F(CatUpgradeTest, ARecordWithoutALiveCatShowsTheCountsButNoWorkingButton) {
    SetChuru(4);
    auto record = std::make_shared<CatData>("ashort");
    record->type = CatType::resident;
    record->grade = 1;
    // Opened from a bare record, the window has no cat, so its refresh ends after the counts and
    // picks no mode.
    CatInfoPopup* window = CatInfoPopup::Open(record);
    Step(2);
    EXPECT_EQ(window->churuCountText->text(), "4");
    EXPECT_FALSE(window->levelUpButton->onHold);
}

TEST_F(CatUpgradeTest, APoseClickPlaysThePoseAndCountsForTheQuest) {
    Cat* cat = LiveCat("ashort");
    int poses = 0;
    const uint64_t id = QuestEvents::Get().onStartPose.Subscribe([&] { ++poses; });
    CatInfoPopup* window = Open(cat);
    // Calls the handler directly, so the test needs no pose entry in the window's list.
    window->OnClickPoseInteractionItem(CatAnimState::sit_idle_yawn);
    EXPECT_EQ(Petting(cat)->interActionState, CatInteraction::InteractionState::pose);
    EXPECT_EQ(poses, 1);
    QuestEvents::Get().onStartPose.Unsubscribe(id);
}

}  // namespace
