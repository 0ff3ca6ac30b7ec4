// The island's care loops on the real main scene, from a prepared save as a returning player has
// it: the hair balls waiting after five hours away and gone a minute later, and a meal at the meal
// place that pays five minutes of the island's income once, with the bar on the next tap. Pictures
// of both (written to VELMORA_SCREENSHOT_DIR when it is set, for a look) where the machine draws.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat_manager.h"
#include "cats/cat_meal_manager.h"
#include "cats/hair_ball.h"
#include "facilities/facility_data.h"
#include "facilities/facility_manager.h"
#include "game/world_content.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"

namespace {

class CatCarePlayTest : public engine::testing::ShippedContentTest {
protected:
    void SetUp() override {
        RegisterWorldContent();
        drawing = capture.Attach(engine());
    }
    void TearDown() override { capture.Detach(); }

    // A player past the tutorial with a built first island and six residents, last seen `away` ago.
    static void StoreVeteran(engine::TimeSpan away) {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 1e6;
        for (const char* key : {"marina", "catHouse", "fishingSpot", "scratcher"}) {
            auto f = std::make_shared<FacilityData>();
            f->key = key;
            f->level = 10;
            save.facilityDatas.push_back(f);
        }
        for (const char* key : {"coco", "miso", "butter", "ashort", "dotori", "nabi"}) {
            auto cat = std::make_shared<CatData>(key);
            cat->type = CatType::resident;
            cat->grade = 1;
            save.residentCatDatas.push_back(cat);
        }
        save.lastOnlineDate = engine::FormatDateTime(engine::DeviceClock::UtcNow() - away);
        ASSERT_TRUE(PlayData::Load(save));
        PlayData::SaveToDisk();
        PlayData::Clear();
    }
    // The main scene, stepped until the opening session (with its offline reward) is over.
    bool Start() {
        // The server clock and the time requests, as the host makes them before the first scene.
        NetworkTimeSynchronizer::Instance();
        NetworkManager::Instance();
        engine::SceneManager::LoadScene("main");
        auto opened = [] {
            return GameManager::HasInstance() && GameManager::Instance()->IsOpeningSessionDone();
        };
        for (int i = 0; i < 60 * 30 && !opened(); ++i) Step();
        return opened();
    }
    static int LyingHairBalls() {
        int n = 0;
        for (const auto& go : HairBallManager::Instance()->currentHairBalls)
            if (go) ++n;
        return n;
    }
    void Picture(const std::string& name) {
        if (drawing) capture.Save(capture.Render(), name);
    }

    engine::testing::PictureCapture capture;
    bool drawing = false;
};

TEST_F(CatCarePlayTest, FiveHoursAwayLeaveOneHairBallPerResidentAndTheyGoAfterAMinute) {
    engine::Random::Seed(20261228);
    StoreVeteran(engine::TimeSpan::FromHours(5));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(HairBallManager::HasInstance());
    // Five hours make thirty, the six residents leave room for six.
    EXPECT_EQ(LyingHairBalls(), 6);
    for (const auto& go : HairBallManager::Instance()->currentHairBalls) {
        ASSERT_TRUE(go);
        const glm::vec3 p = go->transform()->position();
        EXPECT_LT(glm::length(glm::vec2(p.x, p.z) -
                              glm::vec2(CatManager::IslandCentre().x, CatManager::IslandCentre().z)),
                  12.0f)
            << "on the island";
    }
    const std::vector<engine::Ref<engine::GameObject>> offline =
        HairBallManager::Instance()->currentHairBalls;
    // The player takes the offline income and looks at the island.
    engine::testing::UIDriver ui(*engine_);
    Step(30);
    EXPECT_TRUE(ui.Tap("ConfirmButton"));
    Step(60 * 2);
    Picture("hair_balls_on_the_grass.png");
    Step(60 * 60);
    for (const auto& go : offline) EXPECT_FALSE(go) << "each goes after its minute";
    EXPECT_LE(LyingHairBalls(), 1) << "only the spawn loop's next ball may lie there by now";
}

TEST_F(CatCarePlayTest, AMealAtTheMealPlacePaysFiveMinutesOfIncomeOnceAndTheNextTapShowsTheBar) {
    engine::Random::Seed(7);
    StoreVeteran(engine::TimeSpan::FromMinutes(1));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(CatMealManager::HasInstance());
    CatMealManager* meals = CatMealManager::Instance();
    ASSERT_TRUE(meals->IsBound());
    ASSERT_TRUE(meals->giveMealUI && meals->giveMealUI->activeInHierarchy()) << "the first meal is due";
    Step(60);

    // The camera looks at the island from above: the bowl is tapped where the player sees it.
    auto* bowl = engine::FindObjectOfType<CatMealCollider>();
    ASSERT_NE(bowl, nullptr);
    const glm::vec3 screen =
        engine::Camera::main()->WorldToScreenPoint(bowl->transform()->position() + glm::vec3(0, 0.3f, 0));
    const double income = FacilityManager::Instance()->GetElapseTimeGoldEarning(300);
    ASSERT_GT(income, 0);
    std::vector<double> gains;
    double last = PlayData::Golds().Value();
    auto watch = PlayData::Golds().Subscribe([&](double gold) {
        gains.push_back(gold - last);
        last = gold;
    });
    engine::testing::UIDriver ui(*engine_);
    gains.clear();
    ui.TapAt({screen.x, screen.y});
    Step(60 * 2);
    // The facilities pay as they go; the meal is the one payment of five minutes.
    const auto meal = [&] {
        return std::count_if(gains.begin(), gains.end(),
                             [&](double g) { return std::abs(g - income) < 1e-6 * income; });
    };
    EXPECT_EQ(meal(), 1) << "the tap on the bowl gave the meal";
    EXPECT_FALSE(CatMealManager::IsTimeOver());
    EXPECT_TRUE(meals->mealObject->activeInHierarchy());
    Step(60 * 2);
    Picture("meal_given.png");

    // Later the same cool-down: the bar with the time left, and no second payment.
    Step(60 * 5);
    ui.TapAt({screen.x, screen.y});
    Step(30);
    EXPECT_EQ(meal(), 1) << "one payment per cool-down";
    EXPECT_TRUE(meals->remainTimeBar->activeInHierarchy());
    EXPECT_EQ(meals->remainTimeText->text().substr(0, 4), "03:5");
    Picture("meal_bar.png");
    watch.Dispose();
}

}  // namespace
