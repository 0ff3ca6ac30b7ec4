// The guide state, the goal to guide table, the choice among the watch-ad offers and the end requests.
#include "tutorial/guide_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "foundation/game_data.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "player/play_data.h"
#include "records/marina_slot_data.h"
#include "testing/test_support.h"

namespace {

struct WindowsFake final : GuideWindows {
    bool freeBox = true;
    int freeBoxGuides = 0;
    bool CanGuideFreeBox() override { return freeBox; }
    void StartFreeBoxGuide() override { ++freeBoxGuides; }
    bool CanGuideResourceSearch() override { return true; }
    void StartResourceSearchGuide() override {}
    engine::GameObject* CatInfoScreenshotButton() override { return nullptr; }
};

class GuideManagerTest : public engine::testing::EngineTest {
protected:
    GuideManagerTest() {
        EXPECT_TRUE(PlayData::Load());
        windows = std::make_shared<WindowsFake>();
        GuideWindowsPort::Install(windows);
        manager = engine::GameObject::Create("GuideManager")->AddComponent<GuideManager>();
    }
    ~GuideManagerTest() override { GuideWindowsPort::Reset(); }

    static SaveData& Save() { return *PlayData::Data(); }
    // A marina visit under way in the save.
    static void VisitUnderWay() {
        auto slot = std::make_shared<MarinaSlotData>();
        slot->phase = CatVisitPhase::OnGoing;
        Save().catVisits.push_back(slot);
    }

    std::shared_ptr<WindowsFake> windows;
    GuideManager* manager = nullptr;
};

TEST_F(GuideManagerTest, OnlyTheAdTheScreenshotAndTheVisitGoalsHaveAGuide) {
    const std::pair<GoalType, GuideType> cases[] = {
        {GoalType::watchAd, GuideType::watchAd},   {GoalType::shareScreenshot, GuideType::shareScreenshot},
        {GoalType::catVisit, GuideType::catVisit}, {GoalType::catInteraction, GuideType::none},
        {GoalType::playGame, GuideType::none},     {GoalType::giveChuru, GuideType::none},
        {GoalType::giveCatMeal, GuideType::none},  {GoalType::facilityUnlock, GuideType::none},
        {GoalType::none, GuideType::none},
    };
    for (const auto& [goal, guide] : cases)
        EXPECT_EQ(GuideManager::Goal2Guide(goal), guide) << static_cast<int>(goal);

    // With no guide shown, a goal without a guide counts as the current one; a guided goal does not.
    EXPECT_TRUE(manager->IsCurrentGuideType(GoalType::hairBall));
    EXPECT_FALSE(manager->IsCurrentGuideType(GoalType::catVisit));
    manager->SetGuideType(GuideType::watchAd);
    EXPECT_EQ(manager->GetGuideType(), GuideType::watchAd);
    EXPECT_EQ(GuideManager::CurrentGuideType(), GuideType::watchAd);
    EXPECT_TRUE(manager->IsCurrentGuideType(GoalType::watchAd));
    EXPECT_FALSE(manager->IsCurrentGuideType(GoalType::catVisit));
}

TEST_F(GuideManagerTest, TheWatchAdOffersFollowWhatCanBeShortenedNow) {
    // A fresh save: the free box can be taken, no visit is under way.
    ASSERT_TRUE(PlayData::CanGetFreeReward());
    EXPECT_EQ(GuideManager::WatchAdOffers(), std::vector<std::string>{"s"});
    for (int seed = 0; seed < 20; ++seed) {
        engine::Random::Seed(static_cast<uint64_t>(seed));
        EXPECT_EQ(GuideManager::DrawWatchAdOffer(GuideManager::WatchAdOffers()), "s");
    }

    // A visit under way with ads left: the marina joins; the resource search waits for its quest.
    VisitUnderWay();
    EXPECT_EQ(GuideManager::WatchAdOffers(), (std::vector<std::string>{"s", "m"}));
    std::set<std::string> drawn;
    for (int seed = 0; seed < 40; ++seed) {
        engine::Random::Seed(static_cast<uint64_t>(seed));
        drawn.insert(GuideManager::DrawWatchAdOffer(GuideManager::WatchAdOffers()));
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"s", "m"}));

    // Every marina ad of the day watched: the marina is never offered.
    Save().marinaAdWatchCount = GameData::MarinaAdMaxCount;
    EXPECT_EQ(GuideManager::WatchAdOffers(), std::vector<std::string>{"s"});

    // Without the shop's guide nothing is offered, and nothing starts.
    windows->freeBox = false;
    EXPECT_TRUE(GuideManager::WatchAdOffers().empty());
    EXPECT_EQ(GuideManager::DrawWatchAdOffer({}), "");
    manager->SetGuideType(GuideType::watchAd);
    manager->StartGuide(GuideType::watchAd);
    EXPECT_EQ(windows->freeBoxGuides, 0);
    EXPECT_EQ(manager->GetGuideType(), GuideType::watchAd);
}

TEST_F(GuideManagerTest, TheFreeBoxOfferStartsTheShopsGuide) {
    manager->StartGuide(GuideType::watchAd);
    EXPECT_EQ(windows->freeBoxGuides, 1);
}

TEST_F(GuideManagerTest, EndRequestsAndAStaleOneClearedByTheNextGuide) {
    // No guide asked for: the completions request nothing.
    manager->GuideComplete();
    manager->GuideCompleteCatVisit();
    manager->GuideCompleteWatchAd();
    EXPECT_FALSE(manager->shouldEndGuide);

    // The ad completion ends only the ad guide; a confirmed visit ends any guide.
    manager->SetGuideType(GuideType::catVisit);
    manager->GuideCompleteWatchAd();
    EXPECT_FALSE(manager->shouldEndGuide);
    manager->GuideCompleteCatVisit();
    EXPECT_TRUE(manager->shouldEndGuide);
    manager->shouldEndGuide = false;
    manager->SetGuideType(GuideType::watchAd);
    manager->GuideCompleteWatchAd();
    EXPECT_TRUE(manager->shouldEndGuide);

    // The request left over does not cut the next guide short.
    manager->StartGuide(GuideType::none);
    EXPECT_FALSE(manager->shouldEndGuide);
}

TEST_F(GuideManagerTest, TheScreenshotGuideWithoutAResidentEndsQuietly) {
    engine::LogCapture log;
    manager->StartGuide(GuideType::shareScreenshot);
    Step(3);
    EXPECT_TRUE(log.Contains("no resident cat for the screenshot guide"));
}

TEST_F(GuideManagerTest, GuidesToTheMarinaWithoutOneEndAtOnce) {
    VisitUnderWay();
    Save().marinaAdWatchCount = 0;
    windows->freeBox = false;
    engine::LogCapture log;
    manager->StartGuide(GuideType::watchAd);
    Step(2);
    EXPECT_TRUE(log.Contains("there is no marina to guide to"));
}

}  // namespace
