#include "world/touch_blocker.h"

#include <algorithm>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

TouchBlocker* TouchBlocker::Build(Transform* parent, int sortingOrder) {
    GameObject* go = GameObject::CreateWith<RectTransform>("PreventTouchCanvas", parent);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->overrideSorting = true;
    // An invisible graphic over the whole screen: what the ray caster hits while the block is on.
    GameObject* catcher = GameObject::CreateWith<RectTransform>("TouchCatcher", go->transform());
    auto* rect = dynamic_cast<RectTransform*>(catcher->transform());
    // Anchors at opposite corners with no extra size make the catcher follow its parent's size.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->set_sizeDelta({0, 0});
    catcher->AddComponent<Image>()->set_color({0, 0, 0, 0});
    // Added before the blocker, so Awake can find it on the same object even if it runs before the
    // fields below are set.
    auto* raycaster = go->AddComponent<GraphicRaycaster>();
    auto* blocker = go->AddComponent<TouchBlocker>();
    blocker->preventTouchCanvas = go;
    blocker->preventTouchCanvasRaycaster = raycaster;
    blocker->SetRaycaster(false);
    return blocker;
}

void TouchBlocker::Awake() {
    if (!preventTouchCanvas) preventTouchCanvas = gameObject();
    if (!preventTouchCanvasRaycaster && preventTouchCanvas)
        preventTouchCanvasRaycaster = preventTouchCanvas->GetComponent<GraphicRaycaster>();
    SetRaycaster(leftPreventTouchFrame > 0);
}

void TouchBlocker::OnDisable() {
    leftPreventTouchFrame = 0;
    maxPreventTouchFrame = 0;
    leftPreventTouchTime = 0.0f;
    SetRaycaster(false);
}

void TouchBlocker::PreventTouch(int frame) {
    if (frame <= 0) return;
    leftPreventTouchFrame = std::max(frame, leftPreventTouchFrame);
    maxPreventTouchFrame = leftPreventTouchFrame;
    // The time follows the new request alone, even if the longer count is kept: 10 frames give
    // 0.33 seconds, while 3 would give 0.1 and are raised to 0.2.
    leftPreventTouchTime = std::max(static_cast<float>(frame) / 30.0f, 0.2f);
    SetRaycaster(true);
}

bool TouchBlocker::IsBlocking() const {
    return preventTouchCanvasRaycaster && preventTouchCanvasRaycaster->enabled();
}

void TouchBlocker::Tick(float unscaledDeltaTime) {
    if (leftPreventTouchFrame < 1) return;
    leftPreventTouchFrame -= 1;
    leftPreventTouchTime -= unscaledDeltaTime;
    // At 20 frames a second, a 10-frame block ends on the seventh tick, as 7 * 0.05 = 0.35 exceeds
    // 0.33; at 60 the count runs out first.
    if (maxPreventTouchFrame > leftPreventTouchFrame &&
        (leftPreventTouchFrame < 1 || leftPreventTouchTime <= 0.0f)) {
        leftPreventTouchFrame = 0;
        leftPreventTouchTime = 0.0f;
        SetRaycaster(false);
    }
}

void TouchBlocker::Update() {
    // Unscaled time, so a changed or stopped time scale does not prolong the block.
    Tick(Time::unscaledDeltaTime());
}

void TouchBlocker::SetRaycaster(bool on) {
    if (preventTouchCanvasRaycaster) preventTouchCanvasRaycaster->set_enabled(on);
}

void MainSceneTouchBlock::PreventTouch(int frame) {
    if (SceneManager::ActiveSceneName() != TouchBlocker::MainSceneName) return;
    for (TouchBlocker* blocker : FindObjectsOfType<TouchBlocker>())
        if (blocker->enabled()) {
            blocker->PreventTouch(frame);
            return;
        }
}
