#include "cats/hair_ball.h"
#include "player/progress.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat_manager.h"
#include "cats/cat_test_support.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/core/core.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "player/save_data.h"
#include "player/wallet.h"

namespace {

// Keeps the quest subscription for the length of one test. The handler captures the fixture, so
// the destructor has to unsubscribe it, or a later click would write to a fixture that is gone.
class HairBallTest : public CatTestBase {
protected:
    HairBallTest() {
        roster = engine::GameObject::Create("CatManager")->AddComponent<CatManager>();
        manager = engine::GameObject::Create("HairBallManager")->AddComponent<HairBallManager>();
        HairBallManager::RegisterTemplates();
        clicks = QuestEvents::Get().onHairBallClick.Subscribe([this] { ++questClicks; });
    }
    ~HairBallTest() override { QuestEvents::Get().onHairBallClick.Unsubscribe(clicks); }

    // `count` resident cats on the island, live and saved.
    void Residents(int count) {
        // Six kinds repeat once the count passes six: the seventh cat (i = 6) is an "ashort"
        // again. Each cat goes into the saved residents and into the live roster, because the cap
        // counts residents while colours and shedding need live cats.
        const char* kinds[] = {"ashort", "butter", "coco", "dotori", "miso", "nabi"};
        for (int i = 0; i < count; ++i) {
            Cat* cat = MakeCat(kinds[i % 6]);
            PlayData::Data()->residentCatDatas.push_back(cat->data);
            roster->cats.emplace_back(cat);
        }
    }
    // Skips references that no longer point to an object, so this can be less than the size of the
    // list.
    int Lying() const {
        int n = 0;
        for (const auto& go : manager->currentHairBalls)
            if (go) ++n;
        return n;
    }
    // Gives the oldest entry still alive, or null when there is none; the tests assert on it
    // before use.
    HairBall* First() const {
        for (const auto& go : manager->currentHairBalls)
            if (go) return go->GetComponent<HairBall>();
        return nullptr;
    }

    CatManager* roster = nullptr;
    HairBallManager* manager = nullptr;
    uint64_t clicks = 0;
    int questClicks = 0;
};

TEST_F(HairBallTest, TheOfflineBatchIsOnePerTenMinutesUpToTheFreeRoom) {
    struct Case {
        int residents;
        int lying;
        float minutes;
        int made;
    };
    // The smaller of elapsed time and free room wins. With 20 cats, 3 balls and 25 minutes, time
    // allows 2 and the room is 17, so 2 are made; after 300 minutes time allows 30 and the room of
    // 17 decides. Nine minutes give nothing, and 25 cats still stop at 20.
    for (const Case& c : {Case{0, 0, 300, 0}, Case{5, 0, 300, 5}, Case{5, 3, 300, 2}, Case{20, 3, 25, 2},
                          Case{20, 3, 300, 17}, Case{20, 0, 9, 0}, Case{25, 0, 600, 20}}) {
        // Balls of the previous case must be gone before the next one, since they would take up
        // room. The step lets their destruction take effect.
        manager->DestroyAll();
        Step();
        roster->cats.clear();
        PlayData::Data()->residentCatDatas.clear();
        Residents(c.residents);
        if (c.lying > 0) manager->MakeHairBall(c.lying);
        ASSERT_EQ(Lying(), c.lying);
        engine::LogCapture log;
        manager->MakeOfflineHairBall(c.minutes);
        EXPECT_EQ(Lying(), c.lying + c.made) << c.residents << " cats, " << c.minutes << " min";
        EXPECT_TRUE(log.Contains("MakeOfflineHairBall: " + std::to_string(c.made)));
        EXPECT_TRUE(log.Contains("cats.Count: " + std::to_string(c.residents)));
    }
}

TEST_F(HairBallTest, AHairBallVanishesAfterAMinuteAndLeavesTheList) {
    Residents(2);
    manager->MakeHairBall(2);
    ASSERT_EQ(Lying(), 2);
    // 590 steps of 0.1 s make 59 s, just short of the lifetime. The 15 steps after it reach 60.5
    // s, which leaves half a second for rounding in the summed frame times.
    Step(59 * 10, 0.1f);
    EXPECT_EQ(Lying(), 2);
    Step(15, 0.1f);
    EXPECT_EQ(Lying(), 0);
    // The count above skips dead references, so only this check shows that the entries themselves
    // were removed.
    EXPECT_TRUE(manager->currentHairBalls.empty());
}

TEST_F(HairBallTest, TwoTapsInOneFrameCollectOnce) {
    Residents(1);
    manager->MakeHairBall(1);
    HairBall* ball = First();
    ASSERT_NE(ball, nullptr);
    Step();
    const double gold = Wallet::Golds().Value();
    const auto catnip = Wallet::CatnipData() ? Wallet::CatnipData()->value : 0;
    auto toys = [] {
        const auto item = Wallet::FindInvenItem("woolBall_01");
        return item ? item->value : 0;
    };
    const auto toysBefore = toys();
    ball->OnPointerClick();
    ball->OnPointerClick();
    EXPECT_TRUE(ball->IsCollected());
    EXPECT_EQ(questClicks, 1);
    const std::optional<RewardBoxData> box = RewardBoxData::Find("hairball");
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(Wallet::CatnipData()->value, catnip + box->catnip);
    // A favourite toy comes with each ball (what the invite window's hint promises), once.
    const int32_t* toysInBox = box->InvenItems().Find("woolBall_01");
    ASSERT_NE(toysInBox, nullptr);
    EXPECT_EQ(toys(), toysBefore + *toysInBox);
    EXPECT_GE(Wallet::Golds().Value(), gold);
    Step();
    EXPECT_EQ(Lying(), 0);
}

TEST_F(HairBallTest, AMissingRewardRowIsLoggedAndGrantsNothing) {
    Residents(1);
    manager->MakeHairBall(1);
    HairBall* ball = First();
    ASSERT_NE(ball, nullptr);
    Step();
    RewardBoxData::InitTable({});
    const auto catnip = Wallet::CatnipData() ? Wallet::CatnipData()->value : 0;
    engine::LogCapture log;
    ball->OnPointerClick();
    EXPECT_TRUE(log.Contains("no reward box"));
    EXPECT_EQ(Wallet::CatnipData() ? Wallet::CatnipData()->value : 0, catnip);
    // The ball still goes, counted once.
    EXPECT_EQ(questClicks, 1);
    Step();
    EXPECT_EQ(Lying(), 0);
}

TEST_F(HairBallTest, WithoutALiveCatABallKeepsItsOwnColourAndTheTransferTakesThemAll) {
    // There are no residents, so the cap is 0, and still three appear: this call makes the number
    // it is given, and the cap does not hold it back.
    manager->MakeHairBall(3);
    EXPECT_EQ(Lying(), 3);
    Residents(1);
    manager->MakeHairBall(1);
    // The ball of the cat takes the colour its skin is painted with.
    HairBall* coloured = manager->currentHairBalls.back()->GetComponent<HairBall>();
    ASSERT_NE(coloured->meshRendererMat, nullptr);
    // White is the untinted colour, so any other value shows that a tint was applied.
    EXPECT_NE(coloured->meshRendererMat->color(), glm::vec4(1.0f));
    manager->DestroyAll();
    Step();
    EXPECT_EQ(Lying(), 0);
    // A ball no longer listed: a warning, nothing else.
    engine::LogCapture log;
    // The manager's own object is never a listed ball, which makes it a handy argument for the
    // unknown case.
    manager->Remove(manager->gameObject());
    EXPECT_TRUE(log.Contains("hairBall not exist!"));
}

TEST_F(HairBallTest, TheSpawnLoopWaitsItsFirstDelayThenShedsAtMostOneEveryTwelveSecondsUpToTheCap) {
    engine::Application::Facts().isDevelopmentBuild = false;
    EXPECT_EQ(HairBallManager::FirstWaitDelay(), 30.0f);
    PlayData::Data()->tutorialProgress = 2047;
    ASSERT_TRUE(Progress::IsTutorialCompleteAll());
    Residents(2);
    // The cats idle with their animation done, as the behaviour loop leaves them between requests.
    const auto idle = [this](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
            for (const auto& cat : roster->cats) cat->animator->aniFinished = true;
            Step(1, 0.1f);
        }
    };
    idle(29.5f);
    EXPECT_EQ(Lying(), 0);
    idle(1.0f);
    EXPECT_EQ(Lying(), 1);
    idle(11.5f);
    EXPECT_EQ(Lying(), 1);
    idle(1.0f);
    EXPECT_EQ(Lying(), 2);
    // Two residents: two at most, however long they idle (the first vanishes at 90 s).
    idle(40.0f);
    EXPECT_EQ(Lying(), 2);
    engine::Application::Facts().isDevelopmentBuild = true;
    EXPECT_EQ(HairBallManager::FirstWaitDelay(), engine::kDevelopmentBuild ? 5.0f : 30.0f);
}

}  // namespace
