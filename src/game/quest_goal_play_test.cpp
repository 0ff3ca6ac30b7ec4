// The goal events on the assembled game: a player's act (petting a resident, giving a meal at the
// meal place, inviting a visitor) moves the running main quest of that goal, with nothing but the
// game's own code between the tap and the quest.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "cats/cat_meal_manager.h"
#include "facilities/marina_manager.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/render/camera.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "quests/quest_manager.h"
#include "records/quest_status.h"
#include "testing/ui_driver.h"

namespace {

using State = CatInteraction::InteractionState;
using Action = CatAI::CatAction;

class QuestGoalPlayTest : public MainSceneTest {
protected:
    // A returning player whose main quest `questId` runs, from `save`.
    bool Start(SaveData save, const char* questId, size_t cats) {
        save.mainQuest = std::make_shared<QuestStatus>(questId);
        save.mainQuest->questPhase = QuestPhase::Started;
        StoreSave(save);
        // The server clock as the host starts it: the meal's and the visit's timers ask it.
        NetworkTimeSynchronizer::Instance();
        NetworkManager::Instance();
        if (!LoadMainScene(cats)) return false;
        return Quest() && Quest()->questId == questId && Quest()->questPhase == QuestPhase::Started;
    }
    static QuestStatus* Quest() { return PlayData::Data() ? PlayData::Data()->mainQuest.get() : nullptr; }
    static bool Reached() { return Quest() && Quest()->questPhase == QuestPhase::WaitForReward; }
    // A resident kept off the facilities and free now, so a tap on it is a petting.
    static Cat* FreeResident() {
        for (Cat* cat : CatManager::Instance()->ResidentCats())
            if (cat && cat->ai) {
                cat->ai->facilityEnabled = false;
                cat->ai->StopCurrentAction(true);
                cat->ai->Think(true);
                return cat;
            }
        return nullptr;
    }
};

TEST_F(QuestGoalPlayTest, PettingAResidentToAFullGaugeCompletesThePettingQuest) {
    ASSERT_TRUE(Start(Veteran({"ashort"}), "petCat", 1));
    Cat* cat = FreeResident();
    ASSERT_NE(cat, nullptr);
    cat->OnClick();  // its window, the camera on it
    Step(90);
    CatInteraction* petting = cat->gameObject()->GetComponent<CatInteraction>();
    ASSERT_NE(petting, nullptr);
    cat->OnClick();  // it looks up and waits
    Step(80);
    SeedTheNextPettingAsARub();
    cat->OnClick();
    ASSERT_EQ(petting->interActionState, State::rub);
    Step(150);
    EXPECT_FALSE(Reached()) << "a rub begun is not yet a petting";
    engine::testing::UIDriver ui(*engine_);
    engine::GameObject* point = petting->catInteractionCollision[petting->rubPointIndex].get();
    for (int i = 0; i < 200 && petting->rubGauge < 1; ++i) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(point->transform()->position());
        ui.Drag({screen.x - 30, screen.y}, {screen.x + 30, screen.y}, 0.1f);
    }
    Step(600);
    EXPECT_TRUE(Reached()) << "progress " << (Quest() ? Quest()->questProgress : -1);
}

TEST_F(QuestGoalPlayTest, AMealGivenAtTheMealPlaceCompletesTheMealQuest) {
    // Back after a minute: no offline income window stands over the island.
    SaveData save = Veteran({"ashort", "butter"});
    save.lastOnlineDate =
        engine::FormatDateTime(engine::DeviceClock::UtcNow() - engine::TimeSpan::FromMinutes(1));
    ASSERT_TRUE(Start(save, "giveCatMeal#main", 2));
    CatMealManager* meals = CatMealManager::Instance();
    ASSERT_TRUE(meals && meals->IsBound());
    Step(60);
    ASSERT_TRUE(meals->giveMealUI && meals->giveMealUI->activeInHierarchy()) << "a meal is due";
    auto* bowl = engine::FindObjectOfType<CatMealCollider>();
    ASSERT_NE(bowl, nullptr);
    // The camera looks at the island from above: the bowl is tapped where the player sees it.
    const glm::vec3 screen =
        engine::Camera::main()->WorldToScreenPoint(bowl->transform()->position() + glm::vec3(0, 0.3f, 0));
    engine::testing::UIDriver ui(*engine_);
    ui.TapAt({screen.x, screen.y});
    // The meal waits for the server clock's answer, which comes on the clock's own time, not in a
    // number of frames: frames run until it has come (or ten seconds have passed).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!meals->mealObject->activeInHierarchy() && std::chrono::steady_clock::now() < until) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Step(60 * 3);
    EXPECT_TRUE(meals->mealObject->activeInHierarchy()) << "the meal was given";
    EXPECT_TRUE(Reached()) << "progress " << (Quest() ? Quest()->questProgress : -1);
}

// The cat-bonus quest counts each invite (the plain invite quest is met at once by any resident).
TEST_F(QuestGoalPlayTest, InvitingAVisitorFromItsWindowCountsForTheInviteQuest) {
    ASSERT_TRUE(Start(VisitorReady(), "catBonusUpgrade_cat", 3));
    const int before = Quest()->questProgress;
    CatManager* roster = CatManager::Instance();
    const size_t cats = roster->cats.size();
    ASSERT_TRUE(MarinaManager::Instance()->InviteCat(0));
    ASSERT_EQ(roster->cats.size(), cats + 1);
    Cat* guest = roster->cats.back().get();
    for (int i = 0;
         i < 60 * 60 && guest->ai->currentAction != Action::outFromFacility && !guest->ai->IsThinking(); ++i)
        Step();
    // The visitor's favourite items in hand, as the visit's gifts and the island's hair balls give them.
    Wallet::AddInvenItem(guest->data->FavoriteCatItem(), guest->data->InviteItemCost(), "test");
    guest->OnClick();
    Step(90);
    CatInfoPopup* window = CatInfoPopup::Current();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->cat.get(), guest);
    ASSERT_TRUE(window->inviteButton && window->inviteButton->button);
    EXPECT_TRUE(window->inviteButton->button->IsInteractable()) << "every invite condition met";
    window->inviteButton->button->Press();
    Step(30);
    EXPECT_EQ(guest->data->type, CatType::resident);
    ASSERT_TRUE(Quest());
    EXPECT_EQ(Quest()->questProgress, before + 1);
}

}  // namespace
