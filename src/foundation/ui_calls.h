#pragma once
// The small null-safe calls the windows make on their parts: show or hide, set a text, replace a
// button's action or add one (with the touch block, or reaching its owner only while it exists),
// empty a list's content. A part a template lacks is skipped.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace ui_calls {

inline void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
inline void SetShownOf(const engine::Ref<engine::Text>& text, bool shown) {
    if (text) text->gameObject()->SetActive(shown);
}
inline void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->set_text(value);
}
// The button's one action from now on (its earlier ones removed; none leaves the button without
// one). Windows that are shown again, and rows a list binds to new data, set their actions this way.
inline void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    if (action) button->onClick.AddListener(std::move(action));
}
// The button's one action from now on, reaching its owner only while the owner exists.
template <class Owner, class Fn>
void OnClickOf(const engine::Ref<engine::Button>& button, engine::Ref<Owner> owner, Fn fn) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([owner, fn] {
        if (Owner* o = owner.get()) fn(*o);
    });
}
// One more action on the button, followed by the touch block unless `blockTouches` is false (a tap
// that leaves the game, such as a shop page, needs none).
inline void AddClick(engine::Button* button, std::function<void()> action, bool blockTouches = true) {
    if (!button) return;
    button->onClick.AddListener([action = std::move(action), blockTouches] {
        if (action) action();
        if (blockTouches) TouchBlock::PreventTouchUntil(10);
    });
}
// One more action on the button that reaches its owner only while the owner exists.
template <class Owner, class Fn>
void AddClickOf(const engine::Ref<engine::Button>& button, engine::Ref<Owner> owner, Fn fn) {
    if (!button) return;
    button->onClick.AddListener([owner, fn] {
        if (Owner* o = owner.get()) fn(*o);
    });
}
// Destroys every child of the content at once.
inline void Clear(const engine::Ref<engine::GameObject>& content) {
    if (!content) return;
    for (engine::Transform* child : std::vector<engine::Transform*>(content->transform()->children()))
        engine::DestroyImmediate(child->gameObject());
}

}  // namespace ui_calls
