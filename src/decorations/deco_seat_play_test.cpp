// A cat on a rocking chair the player has placed, on the whole game's main scene: the chair is taken
// from the store in edit mode (the HUD's edit button, the fall set's card, its row, OK at the first
// spot that fits), and the island's resident cat, looking for a seat, is given it, walks to it, sits
// rocking with the chair's own sitting animation and walks off again, the seat free behind it. A
// cat seated on the chair when the player picks the chair up in the editor jumps off and runs, and
// the seat is free for the next cat once the editor has closed. The picture of the seated cat is
// written when the machine has a headless display (and to VELMORA_SCREENSHOT_DIR).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_manager.h"
#include "decorations/deco_set_popup.h"
#include "decorations/edit_mode_popup.h"
#include "decorations/floating_edit_popup.h"
#include "foundation/enums.h"
#include "foundation/popup_manager.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "hud/main_ui.h"
#include "platform/core/core.h"
#include "platform/core/random.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "records/action_deco_item.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"
#include "world/camera_controller.h"
#include "world/game_manager.h"

using namespace engine;

namespace {

const std::string Chair = "[fall]rockingChair";

class DecoSeatPlayTest : public engine::testing::ShippedContentTest {
protected:
    void SetUp() override {
        RegisterWorldContent();
        InstallGame();
        Screen::SetResolution(1080, 1920);
        Random::Seed(20261228);  // the same walks every run
    }
    void TearDown() override {
        ui.reset();
        capture.Detach();
    }

    // A player on the second island with the workshop built, the edit button earned, one resident
    // cat and a rocking chair in store.
    static void StoreChairSave() {
        SaveData save;
        save.tutorialProgress = 2047;
        save.golds = 50000;
        save.currentIslandIndex = 1;
        for (const char* key : {"marina", "ship01", "ship02", "catHouse", "atelier"}) {
            auto f = std::make_shared<FacilityData>();
            f->key = key;
            f->level = std::string(key) == "atelier" ? 1 : 5;
            save.facilityDatas.push_back(f);
        }
        save.canInstallDeco = true;
        auto cat = std::make_shared<CatData>("coco");
        cat->type = CatType::resident;
        cat->grade = 1;
        save.residentCatDatas.push_back(cat);
        save.decoData.StoreDeco(Chair, 1);
        ASSERT_TRUE(PlayData::Load(save));
        SaveService::Commit(SaveReason::localSave);
        SaveService::ForgetMark();
    }

    // The main scene, stepped until the logo is over and the resident stands on the island, and on
    // until the opening session's windows have come and gone.
    void StartMainScene() {
        SceneManager::LoadScene("main");
        auto ready = [] {
            CameraController* cam = CameraController::HasInstance() ? CameraController::Instance() : nullptr;
            return cam && !cam->onEventSequence && CatManager::HasInstance() &&
                   !CatManager::Instance()->cats.empty();
        };
        for (int i = 0; i < 1200 && !ready(); ++i) Step();
        ASSERT_TRUE(ready());
        ui = std::make_unique<engine::testing::UIDriver>(engine());
        Seconds(10);
    }
    void Seconds(float s) { ui->Step(static_cast<int>(s * 60.0f + 0.5f)); }
    // Steps until `done` holds or `limit` seconds have passed; whether it held.
    template <class F>
    bool StepUntil(F done, float limit) {
        for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) ui->Step();
        return done();
    }

    // The chair through edit mode as a player places it: the HUD's edit button, the set's card, the
    // chair's row, OK at its first spot, and edit mode closed again.
    ActionDecoItem* PlaceTheChair() {
        MainUI* hud = MainUI::Instance();
        EXPECT_TRUE(hud->editDecoButton && hud->editDecoButton->activeInHierarchy());
        if (!hud->editDecoButton) return nullptr;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(hud->editDecoButton.get()));
        Seconds(1.2f);
        EditModePopup* edit = PopupManager::Instance()->CurrentEditModePopup.get();
        EXPECT_NE(edit, nullptr);
        if (!edit) return nullptr;
        DecoSetListItem* card = edit->decoSetList->FindSetIcon("fall");
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(card->gameObject()));
        Seconds(0.5f);
        for (DecoItemListItem* item : edit->decoItemList->GetList())
            if (item->Data.name == Chair)
                ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(item->gameObject()));
        Seconds(1.5f);
        FloatingEditPopup* editor = PopupManager::Instance()->CurrentFloatingEditPopup.get();
        EXPECT_NE(editor, nullptr) << "the chair's row opens the editor";
        if (!editor) return nullptr;
        EXPECT_TRUE(editor->IsOkEnabled()) << "the first spot fits";
        EXPECT_TRUE(ui->Tap("okButton"));
        Seconds(0.8f);
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(edit->closeButton->gameObject()));
        Seconds(1.2f);
        EXPECT_FALSE(EditModePopup::IsEditMode());
        return FindChairSeat();
    }
    static ActionDecoItem* FindChairSeat() {
        for (const auto& r : PlayData::Data()->decoData.installedDecos)
            if (r && r->name == Chair && r->obj) return r->obj->GetComponentInChildren<ActionDecoItem>(true);
        return nullptr;
    }
    // The resident cat, stopped in what it does and sent to look for a seat.
    static CatAI* SendTheCatToASeat() {
        std::vector<Cat*> residents = CatManager::Instance()->ResidentCats();
        EXPECT_EQ(residents.size(), 1u);
        if (residents.empty() || !residents.front()->ai) return nullptr;
        CatAI* ai = residents.front()->ai.get();
        ai->Think(false);
        ai->StopCurrentAction(true);
        ai->StartRoutine(ai->SearchActionDeco());
        return ai;
    }
    static std::string StateOf(const CatAI* ai) {
        return ai->animator ? ai->animator->currentState.name : std::string();
    }

    std::unique_ptr<engine::testing::UIDriver> ui;
    engine::testing::PictureCapture capture;
};

TEST_F(DecoSeatPlayTest, ACatWalksToThePlacedChairSitsRockingAndLeaves) {
    StoreChairSave();
    StartMainScene();
    ActionDecoItem* seat = PlaceTheChair();
    ASSERT_NE(seat, nullptr) << "the placed chair has its seat";
    ASSERT_EQ(seat->ActivityAnim, "sit_decoaction_fall_rockingChair");
    CatAI* ai = SendTheCatToASeat();
    ASSERT_NE(ai, nullptr);

    // It walks to the chair's entry, then takes the seat and sits on it.
    ASSERT_TRUE(StepUntil([&] { return seat->usingCatAI.get() == ai; }, 1));
    EXPECT_FALSE(seat->availableSeat->gameObject()->activeSelf()) << "the held seat is hidden";
    EXPECT_FALSE(seat->CanTakeSeat()) << "one cat at a time";
    EXPECT_EQ(ai->currentAction, CatAI::CatAction::goToActionDeco);
    ASSERT_TRUE(StepUntil([&] { return ai->currentAction == CatAI::CatAction::usingActionDeco; }, 40))
        << "the cat reaches the chair";
    Seconds(0.3f);
    EXPECT_EQ(StateOf(ai), seat->ActivityAnim) << "the chair's sitting animation";
    EXPECT_LT(glm::distance(ai->transform()->position(), seat->availableSeat->position()), 0.05f)
        << "on the seat itself";
    if (CameraController::HasInstance()) CameraController::Instance()->MoveTo(seat->transform(), 12);
    Seconds(1.2f);
    if (capture.Attach(engine())) {
        ASSERT_EQ(ai->currentAction, CatAI::CatAction::usingActionDeco) << "still seated for the picture";
        capture.Save(capture.Render(), "deco_cat_on_chair.png");
        capture.Detach();
    }

    // Once the animation has run, it gets up, gives the seat back and walks out by the exit.
    ASSERT_TRUE(StepUntil([&] { return ai->currentAction != CatAI::CatAction::usingActionDeco; }, 30))
        << "the sitting ends with its animation";
    EXPECT_FALSE(seat->usingCatAI);
    EXPECT_TRUE(seat->availableSeat->gameObject()->activeSelf()) << "the free seat shows again";
    EXPECT_TRUE(seat->CanTakeSeat());
    ASSERT_TRUE(StepUntil(
        [&] {
            return ai->currentAction != CatAI::CatAction::goToActionDeco &&
                   glm::distance(ai->transform()->position(), seat->availableSeat->position()) > 1.0f;
        },
        20))
        << "the cat walks away from the chair";
}

TEST_F(DecoSeatPlayTest, ACatOnTheChairJumpsOffWhenThePlayerPicksTheChairUp) {
    StoreChairSave();
    StartMainScene();
    ActionDecoItem* seat = PlaceTheChair();
    ASSERT_NE(seat, nullptr);
    CatAI* ai = SendTheCatToASeat();
    ASSERT_NE(ai, nullptr);
    ASSERT_TRUE(StepUntil([&] { return ai->currentAction == CatAI::CatAction::usingActionDeco; }, 40));
    Seconds(0.5f);
    const glm::vec3 sat = ai->transform()->position();

    // The player opens edit mode and taps the chair: the editor opens on it and the cat is told.
    MainUI* hud = MainUI::Instance();
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(hud->editDecoButton.get()));
    Seconds(1.2f);
    EditModePopup* edit = PopupManager::Instance()->CurrentEditModePopup.get();
    ASSERT_NE(edit, nullptr);
    GameObject* chair = seat->transform()->parent()->gameObject();
    edit->SelectByTouchCollider(chair);
    Seconds(0.2f);
    ASSERT_NE(PopupManager::Instance()->CurrentFloatingEditPopup.get(), nullptr);
    EXPECT_FALSE(seat->usingCatAI) << "the seat is freed at once";
    EXPECT_FALSE(seat->CanTakeSeat()) << "no cat sits while the editor is open";
    EXPECT_EQ(StateOf(ai), Enums::Name(CatAnimState::sit_reaction_jump)) << "the cat jumps off";
    ASSERT_TRUE(StepUntil([&] { return glm::distance(ai->transform()->position(), sat) > 10.0f; }, 20))
        << "and runs off";
    EXPECT_TRUE(ai->IsThinking()) << "then it decides again";

    // Cancelled: the chair stays where it was and its seat takes a cat again.
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(
        PopupManager::Instance()->CurrentFloatingEditPopup->closeButton->gameObject()));
    Seconds(0.5f);
    EXPECT_EQ(PopupManager::Instance()->CurrentFloatingEditPopup.get(), nullptr);
    EXPECT_TRUE(seat->CanTakeSeat());
}

}  // namespace
