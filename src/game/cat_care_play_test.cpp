// The island's care loops on the real main scene, from a prepared save as a returning player has
// it: the hair balls waiting after five hours away and gone a minute later, and a meal at the meal
// place that pays five minutes of the island's income once, with the bar on the next tap. Pictures
// of both (written to VELMORA_SCREENSHOT_DIR when it is set, for a look) where the machine draws.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat_list_item.h"
#include "cats/cat_manager.h"
#include "cats/cat_meal_manager.h"
#include "cats/cats_popup.h"
#include "cats/grade_info_popup.h"
#include "cats/grade_reward_button.h"
#include "cats/hair_ball.h"
#include "cats/name_edit_popup.h"
#include "facilities/facility_manager.h"
#include "foundation/popup_manager.h"
#include "foundation/widgets.h"
#include "game/main_scene_test_support.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "records/facility_data.h"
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
        InstallGame();
        DrawTheSameEveryRun();
        drawing = capture.Attach(engine());
    }
    void TearDown() override { capture.Detach(); }

    // A player past the tutorial with a built first island and six residents, last seen `away` ago.
    static void StoreVeteran(engine::TimeSpan away) {
        SaveData save = VeteranSave({"marina", "catHouse", "fishingSpot", "scratcher"},
                                    {"coco", "miso", "butter", "ashort", "dotori", "nabi"}, 1e6);
        save.lastOnlineDate = engine::FormatDateTime(engine::DeviceClock::UtcNow() - away);
        StoreSaveOnDisk(save);
    }
    // The main scene, stepped until the opening session (with its offline reward) is over.
    bool Start() {
        return LoadMainSceneUntilTheOpeningSessionEnds([this] { Step(); });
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
    engine::testing::UIDriver ui(*engine_);
    GoldChanges gold;
    ui.TapAt({screen.x, screen.y});
    Step(60 * 2);
    // The facilities pay as they go; the meal is the one payment of five minutes.
    const auto meal = [&] { return gold.Count(income, 1e-6 * income); };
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
}

// The HUD's Cats button: the residents on the island tab, every kind on the other, in rarity order
// after the sort button.
TEST_F(CatCarePlayTest, TheCatsButtonListsTheResidentsAndEveryKindAndSortsThemByRarity) {
    StoreVeteran(engine::TimeSpan::FromMinutes(1));
    ASSERT_TRUE(Start());
    engine::testing::UIDriver ui(*engine_);
    ASSERT_TRUE(ui.Tap("CatsButton"));
    Step(60);
    CatsPopup* list = PopupManager::Instance()->CurrentCatsPopup.get();
    ASSERT_NE(list, nullptr);
    const auto shown = [](CatList* rows) {
        std::vector<std::shared_ptr<CatData>> records;
        for (const auto& row : rows->list)
            if (row && row->gameObject()->activeSelf() && row->Data) records.push_back(row->Data);
        return records;
    };
    EXPECT_EQ(shown(list->residentList.get()).size(), 6u);
    list->tabButtons[1]->GetComponent<engine::Button>()->onClick.Invoke();
    Step(20);
    ASSERT_TRUE(list->isAll);
    const auto kinds = shown(list->allList.get());
    EXPECT_EQ(kinds.size(), CatsPopup::AllKindRecords().size());
    EXPECT_GE(kinds.size(), 6u);
    list->sortButton->onClick.Invoke();  // Basic -> Rarity
    Step(20);
    ASSERT_EQ(list->sortMode, CatSortMode::Rarity);
    const auto sorted = shown(list->allList.get());
    ASSERT_EQ(sorted.size(), kinds.size());
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(static_cast<int>(sorted[i - 1]->CatBaseData()->grade),
                  static_cast<int>(sorted[i]->CatBaseData()->grade))
            << sorted[i - 1]->key << " before " << sorted[i]->key;
}

// A paid rename is in the save the game writes when it stops, so it is there at the next start.
TEST_F(CatCarePlayTest, ARenameSticksAfterARestart) {
    StoreVeteran(engine::TimeSpan::FromMinutes(1));
    ASSERT_TRUE(Start());
    std::shared_ptr<CatData> coco = PlayData::Data()->residentCatDatas[0];
    NameEditPopup* popup = NameEditPopup::Open(coco, false);
    ASSERT_NE(popup, nullptr);
    Step(3);
    const double gold = Wallet::Golds().Value();
    popup->nameInputField->set_text("Sir Whiskers");
    popup->confirmButton->onClick.Invoke();
    Step(30);
    EXPECT_EQ(coco->Name(), "Sir Whiskers");
    EXPECT_LT(Wallet::Golds().Value(), gold) << "a rename outside an invite costs gold";
    engine().NotifyQuit();
    Step();
    SaveService::ForgetMark();
    ASSERT_TRUE(PlayData::Load());
    ASSERT_FALSE(PlayData::Data()->residentCatDatas.empty());
    EXPECT_EQ(PlayData::Data()->residentCatDatas[0]->name, "Sir Whiskers");
}

// The claim's save holds the gems and the received mark together: a kill right after it finds the
// reward taken, and the window offers it no more.
TEST_F(CatCarePlayTest, AGradeRewardIsClaimedOnceEvenIfTheGameIsKilledRightAfter) {
    StoreVeteran(engine::TimeSpan::FromMinutes(1));
    ASSERT_TRUE(Start());
    std::shared_ptr<CatData> coco = PlayData::Data()->residentCatDatas[0];
    coco->GradeUp();  // grade 2: its reward becomes claimable
    ASSERT_EQ(coco->gradeRewardStatus[2], GradeRewardStatus::Available);
    const double gems = Wallet::Gems().Value();
    GradeInfoPopup* popup = GradeInfoPopup::Open(coco);
    ASSERT_NE(popup, nullptr);
    Step(3);
    GradeRewardButton* grade2 = popup->rewardButtons[0].get();
    grade2->rewardButton->onClick.Invoke();
    grade2->rewardButton->onClick.Invoke();
    const int reward = coco->GradeUpGemReward(2);
    EXPECT_EQ(Wallet::Gems().Value(), gems + reward);
    // Killed now: only what is on disk counts.
    const std::optional<SaveData> stored = PlayData::LoadFromDiskAndServer();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->gems, gems + reward);
    EXPECT_EQ(stored->residentCatDatas[0]->gradeRewardStatus[2], GradeRewardStatus::Received);
    ASSERT_TRUE(PlayData::Load(*stored));
    GradeInfoPopup* again = GradeInfoPopup::Open(PlayData::Data()->residentCatDatas[0]);
    ASSERT_NE(again, nullptr);
    Step(3);
    again->rewardButtons[0]->rewardButton->onClick.Invoke();
    EXPECT_EQ(Wallet::Gems().Value(), gems + reward);
}

}  // namespace
