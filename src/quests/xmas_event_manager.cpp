/*
 * Shows a bell on two days of the year and carries out its ring. Start wires the click through
 * Init, and StartEvent then calls the cats, hides the bell and leaves a routine to bring it back.
 * IsXmas is both the date test and the switch of the whole object, so the pause and focus
 * callbacks call it and drop its answer. bellBtn has to be set before Start, since Init wires
 * nothing without it.
 */
#include "quests/xmas_event_manager.h"

#include "foundation/image_data.h"
#include "foundation/touch_block.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using namespace engine;

void XmasEventManager::Start() {
    Init();
}

void XmasEventManager::OnApplicationPause(bool) {
    IsXmas();
}

void XmasEventManager::OnApplicationFocus(bool) {
    IsXmas();
}

void XmasEventManager::Init() {
    // IsXmas comes first so that the object is switched by date even when it has no bell.
    if (!IsXmas() || !bellBtn) return;
    bellBtn->gameObject()->SetActive(true);
    // A repeated Init would otherwise add a second handler, and one press would run StartEvent
    // twice.
    bellBtn->onClick.RemoveAllListeners();
    bellBtn->onClick.AddListener([this] { StartEvent(); });
}

bool XmasEventManager::IsXmas() {
    const DateTime today = DeviceClock::Now();
    const bool xmas = today.Month() == 12 && (today.Day() == 24 || today.Day() == 25);
    gameObject()->SetActive(xmas);
    return xmas;
}

void XmasEventManager::StartEvent() {
    XmasGatheringPort::Get().CallCatXmasEvent();
    if (bellBtn) bellBtn->gameObject()->SetActive(false);
    // The routine belongs to the manager, whose object stays active, and not to the bell just
    // hidden.
    StartRoutine(ShowButton(waitTime));
    TouchBlock::PreventTouchUntil(10);
}

Routine XmasEventManager::ShowButton(float wait) {
    co_await WaitForSeconds{wait};
    if (bellBtn) bellBtn->gameObject()->SetActive(true);
}

XmasEventManager* XmasEventManager::Build(float waitTime) {
    GameObject* root = GameObject::CreateWith<RectTransform>("XmasEventManager");
    root->set_layer(5);
    auto* canvas = root->AddComponent<Canvas>();
    // With the HUD, under every window.
    canvas->sortingOrder = 10;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    root->AddComponent<GraphicRaycaster>();

    GameObject* bell = GameObject::CreateWith<RectTransform>("bellBtn", root->transform());
    bell->set_layer(5);
    auto* rt = static_cast<RectTransform*>(bell->transform());
    // Equal anchors pin the bell to a point: its left edge sits 24 units in, its middle 62% of the
    // way up.
    rt->set_anchorMin({0, 0.62f});
    rt->set_anchorMax({0, 0.62f});
    rt->set_pivot({0, 0.5f});
    rt->set_sizeDelta({150, 150});
    rt->set_anchoredPosition({24, 0});
    auto* icon = bell->AddComponent<Image>();
    icon->set_sprite(ImageData::Get("Etc.xmasBell"));
    auto* button = bell->AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(icon);

    auto* manager = root->AddComponent<XmasEventManager>();
    manager->bellBtn = Ref<Button>(button);
    manager->waitTime = waitTime;
    return manager;
}
