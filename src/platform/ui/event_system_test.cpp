/*
 * Tests of pointer hit testing and event delivery, run against small scenes built inside each
 * test. Some tests ask directly which objects lie under a point; others install an input snapshot
 * and step a frame, or let a UI driver play taps and drags, and then compare click counts or an
 * ordered log with what is expected. Positions and sizes are chosen so that a point falls inside
 * some rectangles and outside others, which makes the arithmetic of the layout part of each
 * expectation. The last test checks canvas scaling instead of events.
 */
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_test_support.h"
#include "testing/ui_driver.h"

using namespace engine;

namespace {

class EventSystemTest : public engine::testing::UITest {
protected:
    void SetUp() override { events = MakeEventSystem(); }
    // Names of the hits at a screen point, top-most first. Canvases are updated before the ray
    // cast because tests call this right after creating or changing objects, with no frame in
    // between to rebuild the layout.
    std::vector<std::string> NamesAt(glm::vec2 p) {
        Canvas::ForceUpdateCanvases();
        std::vector<std::string> out;
        for (auto& r : EventSystem::RaycastAllAt(p)) out.push_back(r.gameObject->name());
        return out;
    }
    EventSystem* events = nullptr;
};

// Records the pointer events an object receives.
class Probe : public Component,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
public:
    // Not owned. It must be set before the first event arrives, since the handlers write through
    // it unchecked.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back(name() + ".down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(name() + ".up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back(name() + ".click"); }
    void OnBeginDrag(PointerEventData&) override { log->push_back(name() + ".begin"); }
    void OnDrag(PointerEventData&) override { log->push_back(name() + ".drag"); }
    void OnEndDrag(PointerEventData&) override { log->push_back(name() + ".end"); }
};

}  // namespace

// Ranges on x: LowBack -200 to 200, LowFront -100 to 100, HighImage -50 to 150, HighChild 25 to
// 75. So x = 50 hits all four, while x = -150 is inside LowBack alone.
TEST_F(EventSystemTest, RaycastAllOrdersBySortOrderThenHierarchy) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    MakeImage("LowBack", low, {0, 0}, {400, 400});
    MakeImage("LowFront", low, {0, 0}, {200, 200});
    Image* highImage = MakeImage("HighImage", high, {50, 0}, {200, 200});
    GameObject* child = MakeImage("HighChild", highImage->gameObject(), {0, 0}, {50, 50})->gameObject();
    EXPECT_EQ(NamesAt(Screen({50, 0})), (std::vector<std::string>{"HighChild", "HighImage", "LowFront", "LowBack"}));
    EXPECT_EQ(NamesAt(Screen({-150, 0})), (std::vector<std::string>{"LowBack"}));
    EXPECT_TRUE(NamesAt(Screen({0, 500})).empty());
    // A nested canvas overriding the sort order comes above its siblings of a higher root.
    auto* nested = child->AddComponent<Canvas>();
    nested->overrideSorting = true;
    // With overrideSorting the child is ranked by its own -10 and no longer by the 5 of its root.
    // That is below the 0 of the Low canvas too, so HighChild moves from first place to last,
    // though it is still a child of HighImage.
    nested->sortingOrder = -10;
    EXPECT_EQ(NamesAt(Screen({50, 0})), (std::vector<std::string>{"HighImage", "LowFront", "LowBack", "HighChild"}));
}

TEST_F(EventSystemTest, WhatLetsThePointerThrough) {
    GameObject* back = MakeCanvas("Back", 0);
    GameObject* front = MakeCanvas("Front", 1);
    MakeImage("Under", back, {0, 0}, {300, 300});
    Image* over = MakeImage("Over", front, {0, 0}, {300, 300});
    const glm::vec2 p = Screen({0, 0});
    // An assertion that ends the test, because the cases below mean nothing unless Over covers
    // Under to begin with.
    ASSERT_EQ(NamesAt(p).front(), "Over");

    // One way of making Over transparent to the pointer, together with its undo.
    struct Case {
        const char* name;
        std::function<void(bool)> apply;  // true: let through, false: restore
    };
    CanvasGroup* group = front->AddComponent<CanvasGroup>();
    const Case cases[] = {
        {"canvas group not blocking", [&](bool on) { group->blocksRaycasts = !on; }},
        {"ray caster disabled", [&](bool on) { front->GetComponent<GraphicRaycaster>()->set_enabled(!on); }},
        {"raycastTarget off", [&](bool on) { over->raycastTarget = !on; }},
        {"object inactive", [&](bool on) { over->gameObject()->SetActive(!on); }},
        {"graphic disabled", [&](bool on) { over->set_enabled(!on); }},
        {"canvas disabled", [&](bool on) { front->GetComponent<Canvas>()->set_enabled(!on); }},
    };
    // Each case has to restore what it changed, since the next one starts from the same scene.
    // Comparing with exactly Under shows both that Over is gone from the hits and that the canvas
    // behind still receives the point.
    for (const Case& c : cases) {
        c.apply(true);
        EXPECT_EQ(NamesAt(p), std::vector<std::string>{"Under"}) << c.name;
        c.apply(false);
        EXPECT_EQ(NamesAt(p).front(), "Over") << c.name;
    }
    // A group that ignores its parents still blocks below a non-blocking parent group.
    group->blocksRaycasts = false;
    // The group on Over itself blocks, and ignoring its parents keeps the non-blocking group on
    // the canvas from being consulted.
    over->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(NamesAt(p).front(), "Over");
}

// The viewport spans y from -100 to 100 and the row from 50 to 250, so the visible part of the row
// is 50 to 100: y = 80 hits it and y = 200 does not. The viewport never appears in the results, as
// it is a plain rectangle with a mask and no graphic.
TEST_F(EventSystemTest, MasksClipHitsToTheirRectangle) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* viewport = MakeRect("Viewport", canvas, {0, 0}, {200, 200});
    viewport->AddComponent<RectMask2D>();
    MakeImage("Row", viewport, {0, 150}, {200, 200});
    EXPECT_EQ(NamesAt(Screen({0, 80})), std::vector<std::string>{"Row"});
    EXPECT_TRUE(NamesAt(Screen({0, 200})).empty());  // the row's part outside the viewport
}

TEST_F(EventSystemTest, OverUiPerFingerAndForTheMouse) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeImage("Panel", canvas, {0, 0}, {200, 200});
    InputSnapshot s;
    s.mousePosition = Screen({0, 0});
    // Finger ids 3 and 5 are deliberately not list indices: the questions below look pointers up
    // by id.
    s.touches.push_back({3, Screen({10, 10}), {0, 0}, 0, 1, TouchPhase::Began});
    s.touches.push_back({5, Screen({400, 400}), {0, 0}, 0, 1, TouchPhase::Began});
    Input::SetSnapshot(s);
    Step();
    EXPECT_TRUE(events->IsPointerOverGameObject(3));
    EXPECT_FALSE(events->IsPointerOverGameObject(5));
    EXPECT_FALSE(events->IsPointerOverGameObject(7));  // no such finger
    EXPECT_TRUE(events->IsPointerOverGameObject());
    s.mousePosition = Screen({0, 500});
    // No Step follows, so the answers below must come from the new mouse position and not from the
    // hit remembered for the last processed frame.
    Input::SetSnapshot(s);
    EXPECT_FALSE(events->IsPointerOverGameObject());
    EXPECT_FALSE(events->IsPointerOverGameObject(-1));
}

// One hit test per pointer and frame, shared by the event processing and the over-UI questions,
// and none while the pointer stands still; a press tests again, and so does a still pointer whose
// hit object went away.
TEST_F(EventSystemTest, APointerIsHitTestedOncePerFrameAndNotWhileStill) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* panel = MakeImage("Panel", canvas, {0, 0}, {200, 200});
    InputSnapshot s;
    s.mousePosition = Screen({0, 0});
    Input::SetSnapshot(s);
    Step();
    // The counter covers the whole engine and keeps running, so the checks below compare with this
    // starting value and not with absolute numbers.
    const uint64_t first = EventSystem::hitTests();
    EXPECT_GE(first, 1u);
    EXPECT_TRUE(events->IsPointerOverGameObject());
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_TRUE(events->IsPointerOverGameObject());
        EXPECT_TRUE(EventSystem::IsUIAt(s.mousePosition));  // the camera's question, answered alike
    }
    // Five more frames and ten questions at an unmoved point have all been answered from the
    // remembered hit.
    EXPECT_EQ(EventSystem::hitTests(), first);
    EXPECT_FALSE(EventSystem::IsUIAt(Screen({0, 500})));  // no pointer there: a test of its own
    EXPECT_EQ(EventSystem::hitTests(), first + 1);

    s.mousePosition = Screen({0, 500});
    Input::SetSnapshot(s);
    Step();
    EXPECT_FALSE(events->IsPointerOverGameObject());
    // The move costs one test, made during Step; the question after it reuses that result.
    EXPECT_EQ(EventSystem::hitTests(), first + 2);

    s.mousePosition = Screen({0, 0});
    Input::SetSnapshot(s);
    Step();
    EXPECT_TRUE(events->IsPointerOverGameObject());
    // Moving back made test first + 3. Deactivating the panel invalidates the remembered hit
    // although the mouse has not moved, so the next question tests again without a Step, giving
    // first + 4.
    panel->gameObject()->SetActive(false);
    EXPECT_FALSE(events->IsPointerOverGameObject());
    EXPECT_EQ(EventSystem::hitTests(), first + 4);

    // A button shown under the still mouse takes the press.
    Button* button = MakeButton("Late", canvas, {0, 0}, {100, 100});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step();
    // Press and release go into separate frames. The press tests afresh, which is how the button
    // that appeared under the still mouse is found.
    s.mouseDown = s.mouseHeld = 1;
    Input::SetSnapshot(s);
    Step();
    // The down flag is cleared as well, so that the release frame carries only the release.
    s.mouseDown = s.mouseHeld = 0;
    s.mouseUp = 1;
    Input::SetSnapshot(s);
    Step();
    EXPECT_EQ(clicks, 1);
}

// Under spans x from -150 to 150 and Over from -50 to 50, so x = 0 is covered by both and x = 120
// by Under alone.
TEST_F(EventSystemTest, ATapClicksTheTopMostButtonOnly) {
    GameObject* back = MakeCanvas("Back", 0);
    GameObject* front = MakeCanvas("Front", 1);
    Button* under = MakeButton("Under", back, {0, 0}, {300, 300});
    Button* over = MakeButton("Over", front, {0, 0}, {100, 100});
    int underClicks = 0, overClicks = 0;
    under->onClick.AddListener([&] { ++underClicks; });
    over->onClick.AddListener([&] { ++overClicks; });
    engine::testing::UIDriver ui(engine());
    ui.TapAt(Screen({0, 0}));
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
    ui.TapAt(Screen({120, 0}));
    EXPECT_EQ(underClicks, 1);
    // A press on one button and a release on another clicks neither.
    ui.Drag(Screen({0, 0}), Screen({120, 0}), 0.1f);
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 1);
    // A non-interactable group swallows the tap without clicking.
    front->AddComponent<CanvasGroup>()->interactable = false;
    ui.TapAt(Screen({0, 0}));
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 1);
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndCancelsTheClickOfAnotherPressedObject) {
    GameObject* canvas = MakeCanvas("Canvas");
    std::vector<std::string> log;
    Image* area = MakeImage("Area", canvas, {0, 0}, {600, 600});
    auto* areaProbe = area->gameObject()->AddComponent<Probe>();
    areaProbe->log = &log;
    engine::testing::UIDriver ui(engine());
    // Moving 8 pixels stays a click.
    ui.Drag(Screen({0, 0}), Screen({8, 0}), 0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"Area.down", "Area.up", "Area.click"}));
    log.clear();
    // Past the threshold: a drag. The object that takes the drag was also pressed, so releasing on it
    // still clicks it (the toolkit's usual rule); other pressed objects lose their click.
    ui.Drag(Screen({0, 0}), Screen({100, 0}), 0.05f);  // 3 frames of 33 px
    // The first move of 33 px is already past the threshold of 10, so begin and the first drag
    // come in the same frame, followed by one drag for each of the other two. On release the order
    // is up, click, end.
    EXPECT_EQ(log, (std::vector<std::string>{"Area.down", "Area.begin", "Area.drag", "Area.drag", "Area.drag", "Area.up",
                                             "Area.click", "Area.end"}));
    log.clear();
    // A button on the drag area: the drag goes to the area, the button is released without a click.
    Button* button = MakeButton("Button", area->gameObject(), {0, 0}, {100, 100});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    ui.Drag(Screen({0, 0}), Screen({30, 0}), 0.05f);
    EXPECT_EQ(clicks, 0);
    // 30 px over three frames is 10 px a frame. Three drag entries mean that the first frame
    // already started the drag, so a distance equal to the threshold is enough.
    EXPECT_EQ(log, (std::vector<std::string>{"Area.begin", "Area.drag", "Area.drag", "Area.drag", "Area.end"}));
    // A plain tap still clicks, so the cancelled click applied to that one press.
    ui.TapAt(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, EventTriggerEntriesGetTheirEventsWithPointerData) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("Target", canvas, {0, 0}, {300, 300});
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> log;
    glm::vec2 pressPos{0}, lastDelta{0};
    using T = EventTrigger::EventTriggerType;
    // The callback receives the base type. The downcast is valid for pointer events such as this
    // one, but would not be for Select or Deselect, which carry plain BaseEventData.
    trigger->Add(T::PointerDown).AddListener([&](BaseEventData& d) {
        log.push_back("down");
        pressPos = static_cast<PointerEventData&>(d).pressPosition;
    });
    trigger->Add(T::PointerUp).AddListener([&](BaseEventData&) { log.push_back("up"); });
    trigger->Add(T::PointerClick).AddListener([&](BaseEventData&) { log.push_back("click"); });
    trigger->Add(T::BeginDrag).AddListener([&](BaseEventData&) { log.push_back("begin"); });
    // Drag is kept out of the log so that the expected sequence does not depend on the number of
    // frames; only the delta of the last one is kept.
    trigger->Add(T::Drag).AddListener([&](BaseEventData& d) { lastDelta = static_cast<PointerEventData&>(d).delta; });
    trigger->Add(T::EndDrag).AddListener([&](BaseEventData&) { log.push_back("end"); });
    trigger->Add(T::PointerEnter).AddListener([&](BaseEventData&) { log.push_back("enter"); });
    trigger->Add(T::PointerExit).AddListener([&](BaseEventData&) { log.push_back("exit"); });
    engine::testing::UIDriver ui(engine());
    ui.UseTouch(true);
    ui.Drag(Screen({-100, 0}), Screen({50, 0}), 0.05f);
    // The trigger handles both press and drag, so the drag does not cancel the click. The exit
    // comes last because a lifted finger no longer points at anything.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "begin", "up", "click", "end", "exit"}));
    EXPECT_EQ(pressPos, Screen({-100, 0}));
    // 150 px in three frames makes 50 px for each, and delta holds the movement of one frame, not
    // the distance from the press.
    EXPECT_FLOAT_EQ(lastDelta.x, 50.0f);
    log.clear();
    ui.TapAt(Screen({0, 0}));
    // The finger left with an exit after the drag, so a new touch enters again.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(EventSystemTest, CameraCanvasHitsThroughItsCamera) {
    GameObject* camGo = GameObject::Create("UICamera");
    auto* cam = camGo->AddComponent<Camera>();
    // Away from the origin, so the hits below depend on converting the screen point through this
    // camera.
    camGo->transform()->set_position({10, 20, -50});
    GameObject* canvasGo = MakeCanvas("CameraCanvas");
    auto* canvas = canvasGo->GetComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 10;
    MakeImage("Thing", canvasGo, {100, 0}, {100, 100});
    EXPECT_EQ(NamesAt(Screen({100, 0})), std::vector<std::string>{"Thing"});
    // Thing spans x from 50 to 150, which leaves the centre of the screen empty.
    EXPECT_TRUE(NamesAt(Screen({0, 0})).empty());
    // Overlay canvases come first whatever the orders.
    GameObject* overlay = MakeCanvas("Overlay", -100);
    MakeImage("Top", overlay, {100, 0}, {100, 100});
    EXPECT_EQ(NamesAt(Screen({100, 0})), (std::vector<std::string>{"Top", "Thing"}));
}

TEST_F(EventSystemTest, CanvasScalerMatchesWidthOrHeightByLogLerp) {
    // Twice the reference width and exactly the reference height, so the two ratios are 2 and 1.
    // The class name is qualified because a plain Screen(...) in these tests is the helper that
    // converts points.
    engine::Screen::SetResolution(2160, 1920);
    GameObject* go = MakeCanvas("Canvas");
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match, scale;
    };
    // Matching blends the logarithms of the ratios: 0 takes the width's 2, 1 takes the height's 1,
    // and 0.5 gives 2 to the power 0.5, about 1.414, where a linear blend would give 1.5. Expand
    // takes the smaller ratio and Shrink the larger, whatever the match value.
    const Case cases[] = {{CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 2},
                          {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1},
                          {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
                          {CanvasScaler::ScreenMatchMode::Expand, 0, 1},
                          {CanvasScaler::ScreenMatchMode::Shrink, 0, 2}};
    for (const Case& c : cases) {
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        // No frame runs between the cases, so the changed scaler fields are applied here before
        // the results are read.
        Canvas::ForceUpdateCanvases();
        auto* canvas = go->GetComponent<Canvas>();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        // The canvas is measured in its own units: at scale 2 it is 1080 wide, at scale 1 it is
        // 2160.
        EXPECT_NEAR(RT(go)->rect().width, 2160 / c.scale, 1e-2f);
        // Whatever the scale, the canvas covers the screen.
        const auto corners = RT(go)->GetWorldCorners();
        // Corner 2 is the one with the largest x and y, so it must land on the full resolution.
        EXPECT_NEAR(corners[2].x, 2160, 1e-2f);
        EXPECT_NEAR(corners[2].y, 1920, 1e-2f);
    }
}
