/*
 * Folds interactability, press, selection and hover into one visual state and fades the target
 * graphic to that state's colour. Each event handler changes its flag and then calls
 * UpdateVisuals, which works the state out afresh. Buttons add a click action that mouse and
 * submit events share.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace engine {

void Selectable::set_interactable(bool value) {
    if (interactable_ == value) return;
    // Changed before the selection is dropped, so that a redraw during deselection already sees
    // the disabled state.
    interactable_ = value;
    if (!value) {
        isPointerDown_ = false;
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    UpdateVisuals();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::GroupsAllowInteraction(transform());
}

void Selectable::Awake() {
    // The usual set-up: the image on the same object shows the states.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// Clears the flags because the matching release, exit or deselect event may not arrive while
// disabled, and a stale flag would show after re-enabling.
void Selectable::OnDisable() {
    isPointerDown_ = false;
    isPointerInside_ = false;
    hasSelection_ = false;
    UpdateVisuals();
}

// The order of the tests is the priority: a selected control that is held down shows Pressed, and
// one that is not interactable shows Disabled whatever its flags say.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisuals() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->CrossFadeColor(c * colors.colorMultiplier, colors.fadeDuration, true, true);
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Avoids starting a selection change from within another one.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) {
        if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting()) es->SetSelectedGameObject(gameObject());
    }
    // Recorded even when interaction is forbidden; the state still reads Disabled until it is
    // allowed again.
    isPointerDown_ = true;
    UpdateVisuals();
}

// Needs no interactable check: a release must clear the flag even if the control was blocked
// during the press.
void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    isPointerDown_ = false;
    UpdateVisuals();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    UpdateVisuals();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    UpdateVisuals();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    UpdateVisuals();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    UpdateVisuals();
}

void Button::Press() {
    // Checked here so that click and submit obey the same rule.
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace engine
