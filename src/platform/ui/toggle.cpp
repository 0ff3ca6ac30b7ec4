/*
 * Keeps a switch's value, its visible mark and its group in step. Clicks, submits and the public
 * setters end in Set, which lets the group have its say, then updates the graphic and, if asked,
 * calls the listeners. A group turns its other members off through the same setters, so one change
 * can enter Set on several toggles. Membership follows the enabled state: a toggle joins in
 * OnEnable and leaves in OnDisable.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine {

Toggle::Toggle(const Toggle& other)
    : Selectable(other), onValueChanged(other.onValueChanged), graphic(other.graphic), isOn_(other.isOn_), group_(other.group_) {}

void Toggle::set_group(ToggleGroup* group) {
    group_ = group;
    if (isActiveAndEnabled()) SetToggleGroup(group, true);
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue) {
    // Leaves every group it may be in, then joins the new one.
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    // False when called from OnEnable, where group_ already names the group to rejoin.
    if (setMemberValue) group_ = newGroup;
    // Registers before the notification below, which the group rejects for a toggle not in its
    // list.
    if (newGroup && isActiveAndEnabled()) newGroup->RegisterToggle(this);
    // A toggle that joins a group switched on tells the group so.
    if (newGroup && isOn_ && isActiveAndEnabled()) newGroup->NotifyToggleOn(this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    SetToggleGroup(group_.get(), false);
    PlayEffect();
}

void Toggle::OnDisable() {
    // group_ itself is kept, so that OnEnable can join the same group again.
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        // isOn_ already holds the new value, so AnyTogglesOn sees it. Turning off the last toggle
        // without allowSwitchOff sets it on again, and listeners then get true. When another
        // toggle turns this one off, that one is already on, so the switch-off stands.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect();
    if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect() {
    if (Graphic* gr = graphic.get()) gr->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!IsActive() || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    if (std::none_of(toggles_.begin(), toggles_.end(), [toggle](const Ref<Toggle>& t) { return t.get() == toggle; }))
        toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [toggle](const Ref<Toggle>& t) { return t.get() == toggle; })) {
        Log::Error("ToggleGroup: the toggle " + toggle->name() + " is not part of the group " + name());
        return;
    }
    // Callbacks may register or unregister toggles, so the loop runs over a copy.
    auto others = toggles_;
    for (const auto& ref : others) {
        Toggle* t = ref.get();
        if (!t || t == toggle) continue;
        if (sendCallback) t->set_isOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto active = ActiveToggles();
    return active.empty() ? nullptr : active.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff;
    // Lets Set accept the last switch-off; the group's own setting comes back at the end.
    allowSwitchOff = true;
    auto copy = toggles_;
    for (const auto& ref : copy)
        if (Toggle* t = ref.get()) {
            if (sendCallback) t->set_isOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty())
        if (Toggle* first = toggles_.front().get()) first->set_isOn(true);
    // More than one on (set up so): the first stays on.
    auto active = ActiveToggles();
    if (active.size() > 1) {
        // The extra toggles go off without their callbacks.
        for (size_t i = 1; i < active.size(); ++i) active[i]->SetIsOnWithoutNotify(false);
    }
}

}  // namespace engine
