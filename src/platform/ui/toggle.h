#pragma once
// On/off switches, optionally in a group where at most one is on.
#include <vector>

#include "platform/ui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& other);

    UIEvent<bool> onValueChanged;
    // Shown while on (its alpha is set to 1 or 0).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Changes the value and calls onValueChanged; in a group, the others are turned off first
    // (with their callbacks).
    void set_isOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.get(); }
    void set_group(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { PlayEffect(); }

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void SetToggleGroup(ToggleGroup* group, bool setMemberValue);
    void PlayEffect();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
public:
    // When false, the group keeps one toggle on: turning the last one off is refused.
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Without allowSwitchOff, turns the first toggle on when none is (at Start).
    void EnsureValidState();
    void Start() override { EnsureValidState(); }
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
