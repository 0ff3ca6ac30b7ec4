// The cat mini tutorials on the assembled game, played as a player plays them: the petting quest's
// tutorial started by its quest at launch, the resident's window opened by a tap on the cat, the
// cat tapped and rubbed until the gauge is full.
#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_info_popup.h"
#include "cats/cat_interaction.h"
#include "cats/cat_manager.h"
#include "foundation/locale.h"
#include "foundation/popup.h"
#include "foundation/popup_manager.h"
#include "game/main_scene_test_support.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "player/play_data.h"
#include "player/progress.h"
#include "records/quest_status.h"
#include "testing/ui_driver.h"
#include "tutorial/tutorial_manager.h"

namespace {

using State = CatInteraction::InteractionState;

class MiniTutorialPlayTest : public MainSceneTest {
protected:
    // A player past the first-run tutorial whose main quest is the given one, just opened.
    static SaveData OnTheQuest(const char* questId, std::initializer_list<const char*> residents) {
        SaveData save = Veteran(residents);
        save.mainQuest = std::make_shared<QuestStatus>(questId);
        save.mainQuest->questPhase = QuestPhase::Started;
        return save;
    }
    // The resident, free to be petted and kept off the facilities while the test plays.
    Cat* StartWithResident() {
        if (!LoadMainScene(1)) return nullptr;
        StartTouches();
        Cat* cat = CatManager::Instance()->cats.front().get();
        if (cat && cat->ai) {
            cat->ai->facilityEnabled = false;
            cat->ai->StopCurrentAction(true);
            cat->ai->Think(true);
        }
        return cat;
    }
    static TutorialManager* Tutorial() {
        return TutorialManager::HasInstance() ? TutorialManager::Instance() : nullptr;
    }
    static CatInfoPopup* Window() { return CatInfoPopup::Current(); }
    static bool ToastShows(const std::string& key) {
        const std::string text = Locale::Get(key);
        for (MessagePopup* toast : engine::FindObjectsOfType<MessagePopup>())
            if (toast->messageText && toast->messageText->text() == text) return true;
        return false;
    }
    static glm::vec2 OnScreen(const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    static engine::Transform* Named(engine::Transform* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->gameObject()->name() == name) return root;
        for (int i = 0; i < root->childCount(); ++i)
            if (engine::Transform* found = Named(root->GetChild(i), name)) return found;
        return nullptr;
    }
    // The player taps the cat on its head.
    void TapCat(Cat* cat) {
        engine::Transform* head = Named(cat->transform(), "Bip001 HeadNub");
        ui->TapAt(OnScreen(head ? head->position() : cat->transform()->position()));
        Step(3);
    }
    // The player rubs the glowing spot until the gauge is full (at most `strokes` strokes).
    void Rub(CatInteraction* petting, int strokes) {
        for (int i = 0; i < strokes && petting->interActionState == State::rub && petting->rubGauge < 1;
             ++i) {
            engine::GameObject* point = petting->catInteractionCollision[petting->rubPointIndex].get();
            const glm::vec2 at = OnScreen(point->transform()->position());
            ui->Drag({at.x - 30, at.y}, {at.x + 30, at.y}, 0.1f);
        }
    }

};

TEST_F(MiniTutorialPlayTest, ThePettingQuestLeadsTheFirstRubOfAResidentToAFullGauge) {
    StoreSave(OnTheQuest("petCat", {"ashort"}));
    Cat* cat = StartWithResident();
    ASSERT_NE(cat, nullptr);
    // The quest's open action started the tutorial at launch.
    ASSERT_NE(Tutorial(), nullptr);
    EXPECT_EQ(Tutorial()->currentMiniTutorial, MiniTutorial::Interaction);

    // The player taps the cat: its window opens and the tutorial says to tap it.
    TapCat(cat);
    ASSERT_TRUE(StepUntil([] { return Window() != nullptr; }, 3));
    ASSERT_TRUE(StepUntil([] { return ToastShows("tutorial.interaction.touch"); }, 3));
    Step(40);
    // The tap on the cat closes the message and the cat looks up.
    TapCat(cat);
    CatInteraction* petting = cat->gameObject()->GetComponent<CatInteraction>();
    ASSERT_NE(petting, nullptr);
    ASSERT_TRUE(StepUntil([petting] { return petting->interActionState == State::start; }, 2));
    EXPECT_FALSE(cat->ai->facilityEnabled);
    ASSERT_TRUE(StepUntil([] { return ToastShows("tutorial.interaction.touchMore"); }, 3));
    EXPECT_TRUE(Window()->preventClose);
    Step(80);
    // During the tutorial the next tap is never refused: the rub starts.
    for (int tries = 0; tries < 5 && petting->interActionState != State::rub; ++tries) {
        TapCat(cat);
        Step(70);
    }
    ASSERT_EQ(petting->interActionState, State::rub);
    Step(150);
    Rub(petting, 200);
    ASSERT_TRUE(StepUntil([] { return Progress::IsMiniTutorialComplete(MiniTutorial::Interaction); }, 5));
    EXPECT_EQ(Tutorial()->currentMiniTutorial, MiniTutorial::None);
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(Window()->preventClose);
    EXPECT_TRUE(cat->ai->facilityEnabled);
    // The rub was paid: the cat's rub cool-down runs.
    EXPECT_TRUE(StepUntil([petting] { return petting->isRubCoolTime; }, 3));
}

TEST_F(MiniTutorialPlayTest, ABusyResidentIsExplainedAndTheTutorialWaitsUntilItIsFree) {
    StoreSave(OnTheQuest("petCat", {"ashort"}));
    Cat* cat = StartWithResident();
    ASSERT_NE(cat, nullptr);
    ASSERT_EQ(Tutorial()->currentMiniTutorial, MiniTutorial::Interaction);
    // The cat is eating: it cannot be petted now.
    cat->ai->StopCurrentAction(true);
    cat->ai->currentAction = CatAI::CatAction::usingFacility;
    ASSERT_NE(CatInfoPopup::Open(cat), nullptr);
    ASSERT_TRUE(StepUntil([] { return ToastShows("tutorial.interaction.busy"); }, 3));
    EXPECT_FALSE(ToastShows("tutorial.interaction.touch"));
    // Free again: the tutorial goes on to the tap.
    cat->ai->currentAction = CatAI::CatAction::idle_normal;
    Step(40);
    TapCat(cat);  // a press closes the message
    EXPECT_TRUE(StepUntil([] { return ToastShows("tutorial.interaction.touch"); }, 4));
    EXPECT_FALSE(Progress::IsMiniTutorialComplete(MiniTutorial::Interaction));
}

}  // namespace
