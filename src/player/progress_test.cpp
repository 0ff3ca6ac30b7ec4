#include "player/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "player/play_data.h"
#include "player/player_test_support.h"

namespace {

using ProgressTest = PlayerTest;

constexpr TutorialProgress kStages[] = {
    TutorialProgress::NotStarted,      TutorialProgress::CatVisit,        TutorialProgress::FacilityBuild,
    TutorialProgress::UseFacilityAndReward, TutorialProgress::FacilityUpgrade, TutorialProgress::CatHouseBuild,
    TutorialProgress::CatHouseUpgrade, TutorialProgress::InviteCat,       TutorialProgress::NameEdit,
    TutorialProgress::Complete};

// A stage done means every stage before it done, and none after it, whatever the record held.
TEST_F(ProgressTest, AStageDoneMarksTheStagesBeforeItAndNoneAfter) {
    LoadNew();
    for (size_t done = 0; done < std::size(kStages); ++done) {
        PlayData::Data()->tutorialProgress = 0x7fffffff;  // everything, even bits no stage has
        Progress::SetTutorialComplete(kStages[done]);
        for (size_t i = 0; i < std::size(kStages); ++i)
            EXPECT_EQ(Progress::IsTutorialComplete(kStages[i]), i <= done)
                << "stage " << static_cast<int>(kStages[i]) << " after " << static_cast<int>(kStages[done]);
        EXPECT_EQ(Progress::IsTutorialCompleteAll(), kStages[done] == TutorialProgress::Complete);
    }
    Progress::ResetTutorial();
    EXPECT_EQ(PlayData::Data()->tutorialProgress, 0);
}

// Before the tutorial is over a gate opens by its own flag in the record; after it, the gates the
// tutorial holds shut open by themselves (the reward box with its own stage), and the daily quests
// and a facility's favourite cat still wait for their flags.
TEST_F(ProgressTest, TheGatesOpenByTheirFlagsOrTheTutorialsEnd) {
    struct Gate {
        const char* name;
        bool (*open)();
        bool SaveData::*flag;
        bool opensWithTheTutorial;
    };
    const Gate gates[] = {
        {"cat window", &Progress::CanOpenCatInfoPopup, &SaveData::canOpenCatInfoPopup, true},
        {"facility window", &Progress::CanOpenFacilityInfoPopup, &SaveData::canOpenFacilityInfoPopup, true},
        {"upgrade", &Progress::CanUpgradeFacility, &SaveData::canUpgradeFacility, true},
        {"invite condition", &Progress::CanShowInviteCondition, &SaveData::canShowInviteCondition, true},
        {"reward box", &Progress::CanOpenRewardBox, &SaveData::canOpenRewardBox, true},
        {"daily quests", &Progress::CanShowDailyQuest, &SaveData::canShowDailyQuest, false},
        {"favourite cat", &Progress::CanShowFacilitFavoriteCat, &SaveData::canShowFacilitFavoriteCat, false},
    };
    LoadNew();
    SaveData& save = *PlayData::Data();
    for (const Gate& g : gates) {
        Progress::ResetTutorial();
        save.*g.flag = false;
        EXPECT_FALSE(g.open()) << g.name << " shut on a first run";
        save.*g.flag = true;
        EXPECT_TRUE(g.open()) << g.name << " opened by its flag";
        save.*g.flag = false;
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        EXPECT_EQ(g.open(), g.opensWithTheTutorial) << g.name << " after the tutorial";
    }
    Progress::SetTutorialComplete(TutorialProgress::UseFacilityAndReward);
    EXPECT_TRUE(Progress::CanOpenRewardBox()) << "the reward box opens with its own stage";
    EXPECT_FALSE(Progress::CanOpenCatInfoPopup());
}

TEST_F(ProgressTest, AMiniTutorialIsKeptOnceUntilReset) {
    LoadNew();
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::Shop));
    Progress::SetMiniTutorialComplete(MiniTutorial::Shop);
    Progress::SetMiniTutorialComplete(MiniTutorial::Shop);
    Progress::SetMiniTutorialComplete(MiniTutorial::Pose);
    const auto& seen = PlayData::Data()->miniTutorialProgress;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), MiniTutorial::Shop), 1);
    EXPECT_TRUE(Progress::IsMiniTutorialComplete(MiniTutorial::Pose));
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::Costume));
    Progress::ResetMiniTutorial();
    EXPECT_TRUE(seen.empty());
}

// With no record every stage, mini tutorial and gate reads as not reached, and the setters change
// nothing (nor fail).
TEST_F(ProgressTest, WithoutARecordNothingIsReachedAndNothingIsKept) {
    ASSERT_EQ(PlayData::Data(), nullptr);
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    Progress::SetMiniTutorialComplete(MiniTutorial::Shop);
    Progress::ResetTutorial();
    Progress::ResetMiniTutorial();
    EXPECT_FALSE(Progress::IsTutorialCompleteAll());
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::Shop));
    for (bool (*gate)() : {&Progress::CanOpenCatInfoPopup, &Progress::CanOpenFacilityInfoPopup,
                           &Progress::CanUpgradeFacility, &Progress::CanShowInviteCondition,
                           &Progress::CanOpenRewardBox, &Progress::CanShowDailyQuest,
                           &Progress::CanShowFacilitFavoriteCat})
        EXPECT_FALSE(gate());
}

}  // namespace
