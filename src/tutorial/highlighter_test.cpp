// The pointers on the main scene: where they draw, that they take no touch, the pulse, following
// and stopping.
#include "platform/render/camera.h"
#include "tutorial/tutorial_test_support.h"
#include "world/input_manager.h"

using engine::GameObject;

namespace {

class HighlighterTest : public TutorialSceneTest {
protected:
    Highlighter* StartDone() {
        TutorialSceneTest::StartDone();
        return Pointers();
    }
    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(HighlighterTest, ThePointersDrawAboveEveryWindowLayerAndATapGoesThroughToWhatTheyPointAt) {
    Highlighter* pointers = StartDone();
    ASSERT_NE(pointers, nullptr);
    auto* canvas = pointers->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->isRootCanvas());
    for (const char* layer : {"PopupCanvas", "PopupCameraCanvas"}) {
        GameObject* go = GameObject::Find(layer);
        ASSERT_NE(go, nullptr) << layer;
        EXPECT_GT(canvas->sortingOrder, go->GetComponent<engine::Canvas>()->sortingOrder) << layer;
    }
    // Without a ray caster the whole canvas stays out of hit testing. The loop further down checks
    // the second half of the rule, that neither picture is a ray-cast target itself.
    EXPECT_EQ(pointers->GetComponent<engine::GraphicRaycaster>(), nullptr);

    // A button on the window layer, with both pointers right on it.
    PopupManager* popups = PopupManager::Instance();
    GameObject* layer = popups->popupUILayerOverlay->gameObject();
    engine::Button* button =
        ui_build::Button("Target", layer, {0, 0}, {300, 150}, UIStyle::ButtonKind::Normal, "Go");
    int pressed = 0;
    button->onClick.AddListener([&pressed] { ++pressed; });
    Step(2);
    // With -1 loops the pulse does not run out, so the circle is still over the button when the
    // tap comes 30 steps later.
    pointers->CircleScreenPointTransform(button->transform(), -1);
    pointers->FingerScreenPointTransform(button->transform(), -1);
    Step(30);
    for (const auto& p : {pointers->circle, pointers->finger}) {
        ASSERT_TRUE(Shown(p));
        EXPECT_FALSE(p->GetComponent<engine::Image>()->raycastTarget);
    }
    // The tap lands on the button's centre, exactly where both pointers stand. A count of 1 shows
    // that neither of them swallowed the press and that it was not delivered twice.
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(button->gameObject()));
    Step(2);
    EXPECT_EQ(pressed, 1);
}

TEST_F(HighlighterTest, PointersOnAHiddenHudButtonHideWithItAndComeBackWithIt) {
    Highlighter* pointers = StartDone();
    ASSERT_NE(pointers, nullptr);
    PopupManager* popups = PopupManager::Instance();
    GameObject* hud = GameObject::Create("FadingHud", popups->popupUILayerOverlay->transform());
    // The group sits on the button's parent, not on the button, so the pointers have to pick up a
    // fade that comes from further up the target's hierarchy.
    auto* group = hud->AddComponent<engine::CanvasGroup>();
    engine::Button* button = ui_build::Button("Target", hud, {0, 0}, {300, 150}, UIStyle::ButtonKind::Normal, "Go");
    Step(2);
    pointers->CircleScreenPointTransform(button->transform(), -1);
    pointers->FingerScreenPointTransform(button->transform(), -1);
    auto shown = [](const engine::Ref<GameObject>& p) { return engine::CanvasGroup::GroupAlpha(p->transform()); };
    Step(2);
    EXPECT_FLOAT_EQ(shown(pointers->circle), 1.0f);
    EXPECT_FLOAT_EQ(shown(pointers->finger), 1.0f);
    // Faded out (as a camera sequence hides the HUD), half way, switched off, back.
    for (auto [alpha, active] : {std::pair{0.0f, true}, {0.5f, true}, {1.0f, false}, {1.0f, true}}) {
        group->set_alpha(alpha);
        hud->SetActive(active);
        Step(2);
        // An inactive HUD counts as fully faded whatever its group says: {0.5, true} expects 0.5,
        // while {1.0, false} expects 0. The last pair then expects 1 again, without any new
        // placement.
        const float expected = active ? alpha : 0.0f;
        EXPECT_FLOAT_EQ(shown(pointers->circle), expected) << alpha << " " << active;
        EXPECT_FLOAT_EQ(shown(pointers->finger), expected) << alpha << " " << active;
    }
    // A pointer put elsewhere no longer follows the hidden button.
    group->set_alpha(0.0f);
    // The HUD is still at alpha 0 here, so reading 1 afterwards proves that the new placement
    // dropped the link to the old target.
    pointers->CircleScreenPointPosition({100, 100, 0}, -1);
    pointers->FingerScreenPointPosition({100, 100, 0}, -1);
    Step(2);
    EXPECT_FLOAT_EQ(shown(pointers->circle), 1.0f);
    EXPECT_FLOAT_EQ(shown(pointers->finger), 1.0f);
}

TEST_F(HighlighterTest, ThePulseGrowsFromTwoToFourAndFadesToClearThenStartsAgain) {
    Highlighter* pointers = StartDone();
    ASSERT_NE(pointers, nullptr);
    pointers->CircleScreenPointPosition({300, 400, 0}, -1);
    Step();
    GameObject* circle = pointers->circle.get();
    ASSERT_TRUE(circle && circle->activeSelf());
    EXPECT_NEAR(circle->transform()->position().x, 300, 0.5f);
    EXPECT_NEAR(circle->transform()->position().y, 400, 0.5f);
    Seconds(0.5f);
    const float mid = circle->transform()->localScale().x;
    // Both bounds lie inside the range from startScale 2 to endScale 4, so a circle stuck at
    // either end fails.
    EXPECT_GT(mid, 2.1f);
    EXPECT_LT(mid, 3.99f);
    const float alpha = circle->GetComponent<engine::Image>()->color().a;
    EXPECT_GT(alpha, 0.05f);
    EXPECT_LT(alpha, 0.95f);
    // About 0.75 s in, the first loop must still be growing. The next wait brings the total to
    // about 1.1 s, where a scale below the half-second one can be reached only by starting over; a
    // circle resting at 4 would fail.
    Seconds(0.25f);
    EXPECT_GT(circle->transform()->localScale().x, mid);
    Seconds(0.35f);  // the next loop started again from the start values
    EXPECT_LT(circle->transform()->localScale().x, mid);
}

TEST_F(HighlighterTest, ANewCirclePlacementReplacesThePulseAndTheCameraLayerConverterGoes) {
    Highlighter* pointers = StartDone();
    ASSERT_NE(pointers, nullptr);
    ASSERT_TRUE(pointers->canvasCamera);
    GameObject* target = ui_build::Rect("OnCameraLayer", pointers->canvasCamera.get(), {100, -200}, {80, 80});
    pointers->CircleCameraCanvasTransform(ui_build::RectOf(target), -1);
    Step(3);
    EXPECT_TRUE(GameObject::Find("circleTargetHelper"));
    // Lets the pulse grow well past its start, so that the scale below 2.2 checked after the next
    // placement means a restarted pulse and not the old one carried on.
    Seconds(0.5f);
    pointers->CircleScreenPointPosition({50, 60, 0}, -1);
    Step(3);
    EXPECT_FALSE(GameObject::Find("circleTargetHelper"));
    EXPECT_LT(pointers->circle->transform()->localScale().x, 2.2f);
    EXPECT_NEAR(pointers->circle->transform()->position().x, 50, 0.5f);
}

TEST_F(HighlighterTest, IsOnWhileEitherPointerShowsAndStopCircleLeavesTheFingerFollowing) {
    Highlighter* pointers = StartDone();
    ASSERT_NE(pointers, nullptr);
    EXPECT_FALSE(pointers->IsOn());
    GameObject* target = ui_build::Rect("Moving", PopupManager::Instance()->popupUILayerOverlay->gameObject(),
                                        {0, 0}, {50, 50});
    pointers->CircleScreenPointPosition({10, 10, 0}, -1);
    // Read without a step in between: a placement has to turn the pointer on at once, not on the
    // next update.
    EXPECT_TRUE(pointers->IsOn());
    pointers->FingerScreenPointTransform(target->transform(), -1);
    pointers->StopCircle();
    EXPECT_TRUE(pointers->IsOn());
    EXPECT_FALSE(Shown(pointers->circle));
    // The target moves after the circle was stopped, so the finger can match it only if its own
    // following outlived StopCircle.
    ui_build::RectOf(target)->set_anchoredPosition({200, 300});
    Step(2);
    EXPECT_NEAR(pointers->finger->transform()->position().x, target->transform()->position().x, 0.5f);
    EXPECT_NEAR(pointers->finger->transform()->position().y, target->transform()->position().y, 0.5f);
    GameObject* thing = GameObject::Create("ThingOnTheIsland");
    pointers->FingerWorldTransform(thing->transform(), -1);
    EXPECT_EQ(InputManager::PointedTarget().get(), thing);
    // Stopping the finger has to clear more than the picture: the follow callback and the target
    // registered with InputManager must go too, or island taps would still be led to the old
    // object.
    pointers->StopFinger();
    EXPECT_FALSE(pointers->IsOn());
    EXPECT_FALSE(pointers->onFingerUpdate);
    EXPECT_EQ(InputManager::PointedTarget().get(), nullptr);
    pointers->FingerScreenPointPosition({5, 5, 0}, -1);
    pointers->CircleScreenPointPosition({10, 10, 0}, -1);
    pointers->StopAll();
    EXPECT_FALSE(pointers->IsOn());
}

TEST_F(HighlighterTest, AWorldCircleFollowsTheCameraAFixedPointDoesNotAndALostTargetStaysPut) {
    Highlighter* pointers = StartDone();
    ASSERT_NE(pointers, nullptr);
    Seconds(8);  // the logo's camera sequence is over
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    GameObject* thing = GameObject::Create("ThingOnTheIsland");
    // Thirty units straight ahead of the camera puts the object in view, so it has a usable screen
    // point.
    thing->transform()->set_position(cam->transform()->position() + cam->transform()->forward() * 30.0f);
    pointers->CircleWorldTransform(thing->transform(), -1);
    pointers->FingerWorldTransform(thing->transform(), -1);
    // The island's taps go to what the finger points at; a finger placed elsewhere gives that up.
    EXPECT_EQ(InputManager::PointedTarget().get(), thing);
    pointers->FingerScreenPointPosition({5, 5, 0}, -1);
    EXPECT_EQ(InputManager::PointedTarget().get(), nullptr);
    // Puts the finger back on the object, because the checks below need both pointers following
    // it.
    pointers->FingerWorldTransform(thing->transform(), -1);
    Step(2);
    const glm::vec3 before = pointers->circle->transform()->position();
    thing->transform()->set_position(thing->transform()->position() + cam->transform()->right() * 3.0f);
    Step(2);
    const glm::vec3 after = pointers->circle->transform()->position();
    EXPECT_GT(after.x, before.x + 5);
    EXPECT_NEAR(pointers->finger->transform()->position().x, after.x, 0.5f);
    // The expected point is worked out from the camera directly, so the circle is checked against
    // the projection itself and not just against the finger.
    const glm::vec3 expected = cam->WorldToScreenPoint(thing->transform()->position());
    EXPECT_NEAR(after.x, expected.x, 1);
    EXPECT_NEAR(after.y, expected.y, 1);

    // Unlike a pointer on an interface object, which goes when its target does, one on an island
    // object keeps the last screen point it had.
    engine::Destroy(thing);
    Step(3);
    EXPECT_NEAR(pointers->finger->transform()->position().x, after.x, 0.5f);
    EXPECT_NEAR(pointers->circle->transform()->position().x, after.x, 0.5f);

    // A world position is turned into a screen point once, when placed. Moving the camera five
    // units afterwards must therefore leave the circle within half a pixel, where a followed
    // transform would have shifted.
    pointers->CircleWorldPosition(cam->transform()->position() + cam->transform()->forward() * 30.0f, -1);
    Step(2);
    const glm::vec3 fixed = pointers->circle->transform()->position();
    cam->transform()->set_position(cam->transform()->position() + glm::vec3(5, 0, 0));
    Step(2);
    EXPECT_NEAR(pointers->circle->transform()->position().x, fixed.x, 0.5f);
}

TEST_F(HighlighterTest, TheCatIsPointedAtByItsNamedPartOrNotAtAll) {
    Highlighter* pointers = StartDone();
    ASSERT_NE(pointers, nullptr);
    GameObject* cat = GameObject::Create("SomeCat");
    GameObject* hidden = GameObject::Create("Head", cat->transform());
    // The part exists but is inactive, so the search must pass it over. The same call succeeds
    // once the part is switched on, which shows that the active state alone made the difference.
    hidden->SetActive(false);
    engine::LogCapture log;
    pointers->HighlightCat(cat, "Head", true);
    EXPECT_FALSE(pointers->IsOn());
    EXPECT_TRUE(log.Contains("has no active part named Head"));
    hidden->SetActive(true);
    pointers->HighlightCat(cat, "Head", true);
    EXPECT_TRUE(Shown(pointers->circle));
    EXPECT_TRUE(Shown(pointers->finger));
    EXPECT_TRUE(log.Contains("HighlightCatPart: SomeCat, transformName: Head"));
}

TEST_F(HighlighterTest, APointerShowsOnlyWhileWhatItPointsAtIsOnTop) {
    Highlighter* pointers = StartDone();
    ASSERT_NE(pointers, nullptr);
    PopupManager* popups = PopupManager::Instance();
    auto alpha = [](const engine::Ref<GameObject>& p) {
        return engine::CanvasGroup::GroupAlpha(p->transform());
    };
    auto expectBoth = [&](float expected, const char* when) {
        EXPECT_FLOAT_EQ(alpha(pointers->circle), expected) << when;
        EXPECT_FLOAT_EQ(alpha(pointers->finger), expected) << when;
    };

    // A HUD button: a window opened over it takes the pointers away until it closes.
    GameObject* hud = GameObject::Create("Hud", popups->popupUILayerOverlay->transform());
    engine::Button* hudButton =
        ui_build::Button("HudButton", hud, {0, 0}, {200, 120}, UIStyle::ButtonKind::Normal, "Go");
    Step(2);
    pointers->CircleScreenPointTransform(hudButton->transform(), -1);
    pointers->FingerScreenPointTransform(hudButton->transform(), -1);
    Step(2);
    expectBoth(1.0f, "nothing open");
    // The reference lets the test close this very window later; the wait of a second after Close
    // gives it time to leave the screen before the alphas are read.
    engine::Ref<Popup> list(popups->Alert("List", "A list over the HUD"));
    Step(2);
    expectBoth(0.0f, "a window over the HUD");
    list->Close();
    Seconds(1);
    expectBoth(1.0f, "the window closed");

    // A control of a window: hidden under a second window, back when it closes, gone with its own.
    engine::Ref<Popup> first(popups->Alert("First", "The window pointed into"));
    Step(2);
    ASSERT_TRUE(first);
    engine::Button* inside = ui_build::Button("Inside", first->gameObject(), {0, -300}, {200, 100},
                                              UIStyle::ButtonKind::Green, "Go");
    Step();
    pointers->CircleScreenPointTransform(inside->transform(), -1);
    // The circle is tied to the button, but the finger gets a bare screen point. The finger can
    // belong to this window only because the window was on top when it was placed, so the two
    // pointers test both ways of finding a host.
    pointers->FingerScreenPointPosition(inside->transform()->position(), -1);
    Step(2);
    expectBoth(1.0f, "its window on top");
    // The tutorial's own message speaks over the window without hiding what it points at.
    popups->OpenMessagePopup("A word from the tutorial", 0, 0, 500, false);
    Step(2);
    expectBoth(1.0f, "a tutorial message over it");
    engine::Ref<Popup> quit(popups->Confirm("Quit?", "Leave the island?", "Yes", "No", [] {}));
    Step(2);
    expectBoth(0.0f, "the quit question over its window");
    quit->Close();
    Seconds(1);
    expectBoth(1.0f, "the quit question answered");
    first->Close();
    Seconds(1);
    // The reference must read empty, meaning the window is destroyed and not merely closing. With
    // the island and HUD on top again, the finger still has to stay hidden, since its host was
    // that window.
    ASSERT_FALSE(first);
    // The scene's quest mini tutorial may put the circle back on its HUD button meanwhile; the
    // finger still points into the window that is gone.
    EXPECT_FLOAT_EQ(alpha(pointers->finger), 0.0f) << "its window gone";
}

TEST_F(HighlighterTest, TheRingGoesRoundAControlClearOfItsLabelAndANewPlacementTakesTheUsualSize) {
    Highlighter* pointers = StartDone();
    ASSERT_NE(pointers, nullptr);
    GameObject* layer = PopupManager::Instance()->popupUILayerOverlay->gameObject();
    engine::Button* build =
        ui_build::Button("UpgradeButton", layer, {0, 0}, {420, 130}, UIStyle::ButtonKind::Green, "Build");
    Step(2);
    auto* target = ui_build::RectOf(build->gameObject());
    // The placement comes before the fit, because each new placement sets the usual size again and
    // would undo it.
    pointers->CircleScreenPointPosition(target->position(), -1);
    pointers->FitCircleAround(target);
    Step();
    const auto corners = target->GetWorldCorners();
    // Corners 0 and 2 are opposite ones, so this is the distance from the centre to the button's
    // farthest point. For 420 by 130 at scale 1 it is about 220.
    const float halfDiagonal = 0.5f * glm::length(glm::vec2(corners[2] - corners[0]));
    engine::Transform* circle = pointers->circle->transform();
    // The circle's size before any scaling. At start scale 2 the inner edge lies at about 0.72 of
    // this side, so at equal canvas scales a 420 by 130 button needs a side between roughly 306
    // and 459. The usual 120 would give a radius of about 86 and cut across the label.
    const float side = ui_build::RectOf(pointers->circle.get())->sizeDelta().x;
    // The ring's inner edge (46 of its 128 pixels from the centre) at the pulse's first scale.
    const float innerRadius =
        side * (46.0f / 128.0f) * pointers->startScale * circle->parent()->lossyScale().x;
    EXPECT_GT(innerRadius, halfDiagonal);
    EXPECT_LT(innerRadius, halfDiagonal * 1.5f) << "round the button, not far beyond it";
    pointers->CircleScreenPointPosition({10, 10, 0}, -1);
    EXPECT_FLOAT_EQ(ui_build::RectOf(pointers->circle.get())->sizeDelta().x, 120.0f);
}

}  // namespace
