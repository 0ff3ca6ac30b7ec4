#include "records/event_level.h"
#include "player/wallet.h"

#include <gtest/gtest.h>

#include "quests/quest_test_support.h"

namespace {

// Five ladder levels and the repeat level 6 (reached at 20 x 6 + 30 = 150 points).
class EventLevelTest : public QuestTest {
protected:
    EventLevelTest() {
        GameData* data = GameData::Instance();
        data->seasonEventLevelDatas.clear();
        for (int level = 1; level <= 5; ++level)
            data->seasonEventLevelDatas.push_back({level, "free1", "pass1"});
        data->RepeatSeasonEventLevelData = {6, "repeatFree", "pass1"};
        links().showRewards = [this](const RewardBoxData& r) { shown.push_back(r.ID); };
    }
    static EventLevel Level(int index) {
        EventLevel level;
        level.Init(&GameData::Instance()->seasonEventLevelDatas[index]);
        return level;
    }
    static EventLevel Repeat() {
        EventLevel level;
        level.Init(&GameData::Instance()->RepeatSeasonEventLevelData);
        return level;
    }
    static void SetPoints(int points) {
        Wallet::AddSeasonEventPoint(points - Wallet::SeasonEventPointCount(), "default");
    }
    std::vector<std::string> shown;
};

TEST_F(EventLevelTest, TheThresholdsOfLadderAndRepeatLevels) {
    struct Case {
        int points;
        bool level3, repeat;
    };
    // Each threshold is tried one point short and exactly on it: 59 and 60 for level 3, 149 and
    // 150 for the repeat level.
    for (const Case& c :
         {Case{59, false, false}, Case{60, true, false}, Case{149, true, false}, Case{150, true, true}}) {
        SetPoints(c.points);
        EXPECT_EQ(Level(2).isLevelReached(), c.level3) << c.points;
        EXPECT_EQ(Repeat().isLevelReached(), c.repeat) << c.points;
    }
    EXPECT_TRUE(Repeat().isRepeatLevel());
    EXPECT_FALSE(Level(4).isRepeatLevel());
}

TEST_F(EventLevelTest, TheFreeClaimGrantsAndShows) {
    SetPoints(20);
    EventLevel level = Level(0);
    level.RefreshRewardPhase();
    ASSERT_EQ(level.freeRewardPhase, EventRewardPhase::WaitForReward);
    EXPECT_EQ(level.passRewardPhase, EventRewardPhase::NotReady);  // no pass
    const int gems = Wallet::Gems().Value();
    level.GiveFreeReward();
    EXPECT_EQ(level.freeRewardPhase, EventRewardPhase::Completed);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 1);
    EXPECT_EQ(shown, std::vector<std::string>{"free1"});
    EXPECT_EQ(Wallet::SeasonEventPointCount(), 20);  // only the repeat level costs points
    level.RefreshRewardPhase();
    EXPECT_EQ(level.freeRewardPhase, EventRewardPhase::Completed);  // phases only move forward
}

TEST_F(EventLevelTest, TheRepeatClaimCostsFiftyPointsAndIsOfferedAgainWhileTheyReach) {
    struct Case {
        int points, left;
        EventRewardPhase after;
    };
    for (const Case& c :
         {Case{200, 150, EventRewardPhase::WaitForReward}, Case{150, 100, EventRewardPhase::NotReady}}) {
        SetPoints(c.points);
        EventLevel repeat = Repeat();
        repeat.RefreshRewardPhase();
        ASSERT_EQ(repeat.freeRewardPhase, EventRewardPhase::WaitForReward) << c.points;
        repeat.GiveFreeReward();
        EXPECT_EQ(Wallet::SeasonEventPointCount(), c.left) << c.points;
        EXPECT_EQ(repeat.freeRewardPhase, c.after) << c.points;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"repeatFree", "repeatFree"}));
}

TEST_F(EventLevelTest, ThePassClaimNeedsThePass) {
    SetPoints(100);
    std::vector<EventLevel> levels;
    for (int i = 0; i < 5; ++i) levels.push_back(Level(i));
    for (auto& l : levels) l.RefreshRewardPhase();
    levels[0].GivePassReward();
    EXPECT_EQ(levels[0].passRewardPhase, EventRewardPhase::NotReady);
    EXPECT_TRUE(shown.empty());

    // Bought later: the next refresh arms every reached level's pass reward.
    PlayData::Data()->haveSeasonPass = true;
    for (auto& l : levels) {
        l.RefreshRewardPhase();
        EXPECT_EQ(l.passRewardPhase, EventRewardPhase::WaitForReward);
    }
    const int gems = Wallet::Gems().Value();
    levels[0].GivePassReward();
    EXPECT_EQ(levels[0].passRewardPhase, EventRewardPhase::Completed);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 2);
    EXPECT_EQ(shown, std::vector<std::string>{"pass1"});
}

// A second tap before the window redraws, or a tap on a reward not reached, pays nothing: the claim
// itself asks for a reward waiting for its claim.
TEST_F(EventLevelTest, AClaimPaysOnlyARewardWaitingForIt) {
    PlayData::Data()->haveSeasonPass = true;
    SetPoints(20);
    EventLevel reached = Level(0);
    EventLevel notReached = Level(1);
    reached.RefreshRewardPhase();
    notReached.RefreshRewardPhase();
    const int gems = Wallet::Gems().Value();
    reached.GiveFreeReward();
    reached.GiveFreeReward();
    reached.GivePassReward();
    reached.GivePassReward();
    notReached.GiveFreeReward();
    notReached.GivePassReward();
    EXPECT_EQ(Wallet::Gems().Value(), gems + 1 + 2) << "one free and one pass reward, once each";
    EXPECT_EQ(shown, (std::vector<std::string>{"free1", "pass1"}));
    EXPECT_EQ(notReached.freeRewardPhase, EventRewardPhase::NotReady);
    EXPECT_EQ(notReached.passRewardPhase, EventRewardPhase::NotReady);

    // The repeat level: a claim at exactly its threshold leaves too few points, and a second tap
    // pays nothing and takes no more points.
    SetPoints(150);
    EventLevel repeat = Repeat();
    repeat.RefreshRewardPhase();
    repeat.GiveFreeReward();
    repeat.GiveFreeReward();
    EXPECT_EQ(Wallet::SeasonEventPointCount(), 100);
    EXPECT_EQ(repeat.freeRewardPhase, EventRewardPhase::NotReady);
}

}  // namespace
