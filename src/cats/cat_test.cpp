/*
 * Checks a cat from its template through set-up, visit, facility use and level-up, and then the
 * taps on it. The cat's data record is shared and can outlive the cat, so some tests hold it
 * separately to see what a live cat, a display copy or a destroyed cat does with it. A recording
 * fake takes the calls meant for the windows and petting, and its flags switch on states that
 * change what a tap does. The tap tests add a camera rig and two cats, as the result of a tap also
 * depends on the camera's mode and target.
 */
#include "cats/cat.h"

#include <climits>

#include <gtest/gtest.h>

#include "cats/animation_state.h"
#include "cats/cat_ai.h"
#include "cats/cat_attach_ui.h"
#include "cats/cat_links.h"
#include "cats/cat_talk.h"
#include "cats/cat_test_support.h"
#include "facilities/facility.h"
#include "foundation/world_layers.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "game/game_ports.h"
#include "models/models.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Records what the cat asks of the windows, petting and the tutorial.
struct FakeCatLinks : NullCatLinks {
    int opened = 0, reopened = 0, petted = 0, costumes = 0;
    // Null until a window has been opened; the same field answers CatInfoPopupCat, so after an
    // opening the fake behaves as if that cat's window stays open.
    Cat* windowCat = nullptr;
    bool screenshot = false, decoHold = false, miniTutorial = false;
    void OpenCatInfoPopup(Cat& cat) override {
        ++opened;
        windowCat = &cat;
    }
    Cat* CatInfoPopupCat() override { return windowCat; }
    void ReopenCatInfoPopup(Cat& cat) override {
        ++reopened;
        windowCat = &cat;
    }
    void TryInteraction(Cat&) override { ++petted; }
    void InitCostume(Cat&) override { ++costumes; }
    bool IsScreenshotMode() override { return screenshot; }
    bool DecoEditPreventTouch() override { return decoHold; }
    bool IsMiniTutorial() override { return miniTutorial; }
};

class CatTest : public CatTestBase {
protected:
    // The fake goes in before any cat is made, because set-up already calls InitCostume on it.
    CatTest() {
        links = std::make_shared<FakeCatLinks>();
        CatLinksPort::Install(links);
    }

public:
    // Public because the guard cases reach it through a CatTapTest reference; a test is a derived
    // class and may not use a protected member of its base that way.
    std::shared_ptr<FakeCatLinks> links;
};

// The world camera the taps work with: the brain, the controller and its three cameras.
class CatTapTest : public CatTest {
protected:
    CatTapTest() {
        using namespace engine;
        WorldLayers::Install();
        Screen::SetResolution(1080, 1920);
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        camGo->AddComponent<Camera>();
        camGo->AddComponent<CameraBrain>();
        controller = camGo->AddComponent<CameraController>();
        controller->camEvent = Ref<CameraEvent>(camGo->AddComponent<CameraEvent>());
        controller->normalCam = Vcam("NormalCam", true);
        controller->focusCam = Vcam("FocusCam", false);
        controller->eventCam = Vcam("EventCam", false);
        controller->TopViewCamDefaultPosition = {{0, 50, -50}};
        controller->Init();
        // The guard test shows what this value does: with 0 the window is not allowed yet, with
        // 2047 a tap opens it.
        PlayData::Data()->tutorialProgress = 2047;
        cat = MakeCat("coco");
        other = MakeCat("miso");
        Step();
    }
    static engine::Ref<engine::VirtualCamera> Vcam(const std::string& name, bool enabled) {
        auto* v = engine::GameObject::Create(name)->AddComponent<engine::VirtualCamera>();
        v->set_enabled(enabled);
        return engine::Ref<engine::VirtualCamera>(v);
    }

public:
    ::CameraController* controller = nullptr;
    Cat* cat = nullptr;
    Cat* other = nullptr;
};

TEST_F(CatTest, TheTemplateMakesATapTargetOnFocus) {
    Cat* cat = MakeCat("coco");
    EXPECT_EQ(cat->gameObject()->name(), "Cat (coco)");
    EXPECT_EQ(cat->gameObject()->layer(), WorldLayers::Focus);
    EXPECT_EQ(cat->priority, 1);
    EXPECT_TRUE(cat->onClick);
    EXPECT_TRUE(cat->gameObject()->GetComponent<engine::CapsuleCollider>());
    // The places and the game data's pairs are matched by index, so both lists need the same
    // length.
    EXPECT_EQ(cat->pairAnimationOffsets.size(), GameData::Instance()->catPairAnimationDatas.size());
    // The skin stands where the placeholder was, facing the world's forward axis, with the relay.
    ASSERT_TRUE(cat->catRenderer->animator);
    EXPECT_FALSE(cat->catRenderer->transform()->Find("placeholder"));
    engine::GameObject* skin = cat->catRenderer->targetTransform->gameObject();
    EXPECT_TRUE(skin->GetComponent<AnimationEvent>());
    EXPECT_TRUE(skin->GetComponent<CatSound>());
    EXPECT_EQ(cat->catSound->catSoundType, CatSoundType::normal);  // coco's voice set
    EXPECT_EQ(cat->catTalk->character, CatCharacter::cattitude);
    EXPECT_EQ(links->costumes, 1);
    // The hearts sit on the head.
    EXPECT_EQ(cat->catFx->loveGO->transform()->parent()->gameObject()->name(), "Bip001 Head");
}

TEST_F(CatTest, SetUpStartsTheVisitClockAndResetsTheCounters) {
    Cat* guest = MakeCat("butter", CatType::guest);
    EXPECT_EQ(guest->data->remainTime, GameData::Instance()->catCommonData.visitTime);
    EXPECT_EQ(guest->data->facilityUseCount, 0);
    Cat* tutorial = MakeCat("ashort", CatType::tutorial);
    // INT_MAX seconds is about 68 years, so in practice the tutorial cat's visit does not run out.
    EXPECT_EQ(tutorial->data->remainTime, INT_MAX);
}

TEST_F(CatTest, AKindWithoutASkinWearsTheFirstSkin) {
    LogCapture logs;
    Cat* stray = MakeCat("noSuchKind", CatType::guest);
    EXPECT_EQ(logs.Count(LogLevel::Error, "no skin for the cat kind 'noSuchKind'"), 1);
    ASSERT_TRUE(stray->catRenderer->animator);
    EXPECT_EQ(CatRenderer::SkinFor("noSuchKind"), GameData::Instance()->catSkins.front());
    EXPECT_EQ(CatRenderer::SkinFor("nabi"), "Models/Cat/nabi");
    Step(3);
}

// A new kind needs a skin entry of the form Models/Cat/ plus its key and a template registered
// under that path; a kind without an entry would fall back to the first skin.
TEST_F(CatTest, TheShippedSkinsNameEveryKind) {
    for (const CatBaseData& kind : GameData::Instance()->catBaseDatas) {
        const std::string skin = CatRenderer::SkinFor(kind.key);
        EXPECT_EQ(skin, "Models/Cat/" + kind.key);
        EXPECT_TRUE(engine::Resources::Exists(skin)) << skin;
    }
}

// A frame of 3 s takes one second off and leaves two waiting, and the two short frames take one
// each: start - 1, then start - 3. A long frame is thus spread out, not lost.
TEST_F(CatTest, AtMostOneSecondIsCountedAFrame) {
    Cat* guest = MakeCat("butter", CatType::guest);
    const int start = guest->data->remainTime;
    Step(1, 3.0f);
    EXPECT_EQ(guest->data->remainTime, start - 1);
    Step(2, 0.01f);  // the carried-over seconds come one a frame
    EXPECT_EQ(guest->data->remainTime, start - 3);
    // Once the cat is on its way off the island the clock stands still, even over 5 s more.
    guest->ai->currentAction = CatAI::CatAction::exitIsland;
    Step(5, 1.0f);
    EXPECT_EQ(guest->data->remainTime, start - 3);
}

TEST_F(CatTest, ADisplayCopyLeavesTheLiveRecordAlone) {
    Cat* live = MakeCat("butter", CatType::guest);
    const std::shared_ptr<CatData> record = live->data;
    Step(1, 1.0f);
    // A value other than 0, so that a reset by the copy would show; the set-up of a live cat
    // starts this counter at 0.
    record->facilityUseCount = 3;
    const int remain = record->remainTime;
    engine::GameObject* go = engine::Instantiate(engine::Resources::Load("Cat/cat"));
    Cat* copy = go->GetComponent<Cat>();
    copy->InitializeDisplayCopy(record);
    EXPECT_EQ(record->remainTime, remain);
    EXPECT_EQ(record->facilityUseCount, 3);
    // Only the live cat counts the visit.
    Step(1, 1.0f);
    // Two cats share the record over this second; a drop of 2 would mean the copy counts as well.
    EXPECT_EQ(record->remainTime, remain - 1);
    // The level-up still shows on the live cat, and not after the copy is gone.
    engine::Destroy(go);
    Step();
    const size_t before = live->catFx->transform()->childCount();
    record->LevelUp();
    // Exactly one new child: the live cat kept its link to the record although a copy was set up
    // from the same one.
    EXPECT_EQ(live->catFx->transform()->childCount(), before + 1);
}

TEST_F(CatTest, ALevelUpAfterTheCatIsGoneShowsNothing) {
    Cat* live = MakeCat("coco");
    // Holding the record keeps it alive past the cat, so LevelUp below runs with no cat to show
    // it.
    const std::shared_ptr<CatData> record = live->data;
    engine::Destroy(live->gameObject());
    Step();
    LogCapture logs;
    record->LevelUp();  // would reach a destroyed cat through a plain pointer
    EXPECT_EQ(record->level, 2);
    Step();
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST_F(CatTest, TheSpineBoneIsTheCamerasTarget) {
    Cat* cat = MakeCat("coco");
    // The bone is found whether or not fallowBone is set; the flag decides whether CatSpineBone
    // hands it out.
    engine::GameObject* spine = cat->Find_Spine2_Bone();
    EXPECT_EQ(spine->name(), "Bip001 Spine2");
    EXPECT_TRUE(spine->CompareTag("Cat"));
    EXPECT_EQ(CatSpineBone(cat->transform()), nullptr);  // only a cat that follows its bone
    cat->fallowBone = true;
    EXPECT_EQ(CatSpineBone(cat->transform()), spine->transform());
    // The game's roster answers the camera with it.
    GameCatRoster roster;
    EXPECT_EQ(roster.SpineBone(cat->transform()), spine->transform());
    EXPECT_EQ(roster.SpineBone(nullptr), nullptr);
}

TEST_F(CatTest, TheAnimationEventRelayPlaysWhatIsBound) {
    Cat* cat = MakeCat("coco");
    int played = 0;
    GameWorldScene scene;
    // The binding is made with the cat's root, while the event arrives at the relay on the skin
    // below it, so the bind has to find its way down to the skin.
    scene.BindAnimationEventPlay(cat->gameObject(), [&played] { ++played; });
    engine::AnimationEvent e;
    e.functionName = "FishDrop";
    cat->catRenderer->targetTransform->gameObject()->GetComponent<AnimationEvent>()->OnAnimationEvent(e);
    EXPECT_EQ(played, 1);
}

TEST_F(CatTest, ArrivalShowsTheGuestBalloonAndCountsTheVisit) {
    Cat* cat = MakeCat("butter", CatType::ready);
    Step();
    cat->EnterIsland(nullptr, CatType::guest, nullptr);
    EXPECT_EQ(cat->data->type, CatType::guest);
    EXPECT_EQ(cat->data->visitCount, 1);
    EXPECT_TRUE(cat->ui->GuestBalloonGO->activeSelf());
    cat->StartInviteEvent();
    EXPECT_FALSE(cat->ui->GuestBalloonGO->activeSelf());
}

TEST_F(CatTest, AResidentsDepartureIsRefused) {
    Cat* cat = MakeCat("coco");
    LogCapture logs;
    cat->ExitIsland();
    EXPECT_EQ(logs.Count(LogLevel::Error, "!!! resident cat is leaving !!!"), 1);
}

TEST_F(CatTest, TheTutorialCatDropsOneGiftAfterItsFirstFacility) {
    Cat* cat = MakeCat("ashort", CatType::tutorial);
    LogCapture logs;
    // The warning serves as the mark of a dropped gift. Both exits count as a use, but the second
    // logs nothing new while the first gift is still there. A null facility is accepted here.
    cat->OnExitFacility(nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "firstTimeUsedFacility!!!"), 1);
    EXPECT_EQ(cat->data->facilityUseCount, 1);
    Step();
    cat->OnExitFacility(nullptr);  // the gift still lies on the island
    EXPECT_EQ(logs.Count(LogLevel::Warning, "firstTimeUsedFacility!!!"), 1);
    EXPECT_EQ(cat->data->facilityUseCount, 2);
}

// The same cafe is left twice with only the favourites changed: both exits count as a use, but
// just the one with coco on the list gives a point.
TEST_F(CatTest, AFavouriteFacilityGivesAResidentExperience) {
    Cat* cat = MakeCat("coco");
    engine::GameObject* go = engine::GameObject::Create("cafe");
    Facility* cafe = go->AddComponent<Facility>();
    cafe->data->favoriteCats = {"coco"};
    cat->OnExitFacility(cafe);
    EXPECT_EQ(cat->data->xp, 1);
    cafe->data->favoriteCats.clear();
    cat->OnExitFacility(cafe);
    EXPECT_EQ(cat->data->xp, 1);
    EXPECT_EQ(cat->data->facilityUseCount, 2);
}

TEST_F(CatTest, TheGradeUpPictureGoesIntoTheEffectsOwnMaterial) {
    Cat* cat = MakeCat("coco");
    engine::GameObject* two = cat->catFx->PlayGradeUpFX(2);
    engine::GameObject* three = cat->catFx->PlayGradeUpFX(3);
    ASSERT_TRUE(two && three);
    const engine::Ref<engine::GameObject> twoRef(two);
    auto* a = two->transform()->Find("circle/grade")->gameObject()->GetComponent<engine::MeshRenderer>();
    auto* b = three->transform()->Find("circle/grade")->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->material(), b->material());
    ASSERT_TRUE(a->material()->mainTexture());
    EXPECT_EQ(a->material()->mainTexture()->name, "IntimacyGrade.2");
    EXPECT_EQ(b->material()->mainTexture()->name, "IntimacyGrade.3");
    // The effect's template material keeps no picture: a fresh effect shows none.
    engine::GameObject* fresh = models::BuildGradeUpEffect();
    // Read through sharedMaterial(), since material() is the call that gives a board a copy of its
    // own.
    auto* c = fresh->transform()->Find("circle/grade")->gameObject()->GetComponent<engine::MeshRenderer>();
    EXPECT_FALSE(c->sharedMaterial()->mainTexture());
    // 6.1 s is past the 6 s the effect lasts; the extra frame lets the removal take effect.
    Step(1, 6.1f);
    Step();
    EXPECT_FALSE(static_cast<bool>(twoRef));
}

TEST_F(CatTest, ResourcePropsFollowTheSearchResult) {
    Cat* cat = MakeCat("coco");
    cat->RenderResourceResult(DecoResource::cloth, SearchResult::fail);
    EXPECT_TRUE(cat->animator->resourceObjects.empty());
    cat->RenderResourceResult(DecoResource::cloth, SearchResult::success_great);
    cat->RenderResourceResult(DecoResource::seed, SearchResult::success_normal);
    ASSERT_EQ(cat->animator->resourceObjects.size(), 2u);
    // rfind with position 0 is a starts-with test, so whatever follows in the name does not
    // matter. A great success gives the L prop and a normal one the S prop; the failure gave none,
    // and the list keeps the order of the calls.
    EXPECT_EQ(cat->animator->resourceObjects[0]->name().rfind("cloth_L", 0), 0u);
    EXPECT_EQ(cat->animator->resourceObjects[1]->name().rfind("seed_S", 0), 0u);
    cat->RemoveResource();
    EXPECT_TRUE(cat->animator->resourceObjects.empty());
}

TEST_F(CatTapTest, ATapInTheNormalViewFocusesAndOpensTheWindow) {
    cat->OnClick();
    EXPECT_EQ(controller->cameraTarget.get(), cat->transform());
    EXPECT_EQ(links->opened, 1);
}

TEST_F(CatTapTest, GuardsIgnoreTheTap) {
    struct Case {
        const char* name;
        std::function<void(CatTapTest&)> set;
    };
    const Case cases[] = {
        {"event sequence", [](CatTapTest& t) { t.controller->onEventSequence = true; }},
        {"decoration editor", [](CatTapTest& t) { t.links->decoHold = true; }},
        {"window not allowed yet", [](CatTapTest&) { PlayData::Data()->tutorialProgress = 0; }},
        {"not on Focus", [](CatTapTest& t) { t.cat->gameObject()->set_layer(0); }},
    };
    // Each round switches one guard on and then puts the four states back, so the next round tests
    // its own guard alone. The opened counter is not reset: once one tap gets through, the rounds
    // after it fail too.
    for (const Case& c : cases) {
        c.set(*this);
        cat->OnClick();
        EXPECT_EQ(links->opened, 0) << c.name;
        EXPECT_EQ(controller->cameraTarget.get(), nullptr) << c.name;
        controller->onEventSequence = false;
        links->decoHold = false;
        PlayData::Data()->tutorialProgress = 2047;
        cat->gameObject()->set_layer(WorldLayers::Focus);
    }
}

TEST_F(CatTapTest, TheScreenshotModeOnlyFocuses) {
    links->screenshot = true;
    cat->OnClick();
    EXPECT_EQ(controller->cameraTarget.get(), cat->transform());
    EXPECT_EQ(links->opened, 0);
}

TEST_F(CatTapTest, InFocusAnotherCatTakesOverTheWindow) {
    cat->OnClick();
    // Gives the camera frames to reach focus mode, which decides how the next tap is taken.
    Step(3);
    ASSERT_EQ(controller->cameraMode, ::CameraController::CameraMode::focus);
    links->miniTutorial = true;
    other->OnClick();
    EXPECT_EQ(links->reopened, 0);
    links->miniTutorial = false;
    other->OnClick();
    // 90 frames of 1/30 s give the flight 3 s; by then the window must have changed over, once for
    // the one tap that was let through.
    Step(90, 1.0f / 30);  // the flight to the other cat
    EXPECT_EQ(controller->cameraTarget.get(), other->transform());
    EXPECT_EQ(links->reopened, 1);
    EXPECT_EQ(links->windowCat, other);
    // A tap on the focused cat with its window open tries petting.
    other->OnClick();
    EXPECT_EQ(links->petted, 1);
}

}  // namespace
