/*
 * Turns a press and a release on one target into a click: the press leaves its time and its target
 * in the shared InputManager, and the release reads them back.
 */
#include "world/input_behaviour.h"

#include "platform/core/engine.h"
#include "world/input_manager.h"

void InputBehaviour::OnPointerClick(engine::PointerEventData*) {
    if (onClick) onClick();
}

void InputBehaviour::OnPointerDown(engine::PointerEventData*) {
    onPointerDownIsInputOverUI = InputManager::IsMouseOverUI() || InputManager::IsFingerOverUI();
    if (InputManager* m = InputManager::Instance()) {
        m->timestamp = engine::Time::time();
        m->selected = engine::Ref<InputBehaviour>(this);
    }
}

void InputBehaviour::OnPointerUp(engine::PointerEventData*) {
    InputManager* m = InputManager::Instance();
    if (!m) return;
    // IsClick stands first because it uses up the recorded movement even when a later test refuses
    // the click.
    const bool click = m->IsClick() && m->selected.get() == this && !onPointerDownIsInputOverUI &&
                       !InputManager::IsMouseOverUI() && !InputManager::IsFingerOverUI();
    m->selected = nullptr;
    if (click) OnPointerClick(nullptr);
}
