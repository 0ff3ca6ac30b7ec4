/*
 * Turns a test's actions into queued input commands and runs engine frames until the queue has
 * played out. A hook in the input phase hands the engine one snapshot per frame, so taps, drags,
 * keys and text reach the UI through ordinary frames. Lookups and visibility checks read the live
 * objects directly. Tap and DragBy join the two halves: they find the object, check that it is
 * visible, take its centre and then play the gesture there.
 */
#include "testing/ui_driver.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace engine::testing {
namespace {

// The parts are views into the caller's string, which must outlive them. "Window/Close" gives two
// parts, "Window/" only one because nothing is left after the slash, and "/Close" gives an empty
// name first.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Compares from the last part upwards, so the path may start anywhere in the tree: for {"Window",
// "Close"} the object must be called Close and its parent Window, and whatever is above Window is
// ignored. A path longer than the chain of parents fails.
bool MatchesPath(const GameObject* go, const std::vector<std::string_view>& parts) {
    const Transform* t = go->transform();
    for (size_t i = parts.size(); i > 0; --i) {
        if (!t || t->gameObject()->name() != parts[i - 1]) return false;
        t = t->parent();
    }
    return true;
}

InputScriptCommand Command(InputScriptCommand::Kind kind) {
    InputScriptCommand c;
    c.kind = kind;
    return c;
}

}  // namespace

UIDriver::UIDriver(Engine& engine, float dt) : engine_(engine), dt_(dt), player_(std::make_shared<InputScriptPlayer>(dt)) {
    // The hook holds its own share of the player and never touches the driver itself.
    auto player = player_;
    hook_ = engine_.AddHook(FramePhase::Input, [player] { Input::SetSnapshot(player->NextFrame()); });
}

// The hook is removed through the engine reference, so the engine must outlive the driver.
UIDriver::~UIDriver() { engine_.RemoveHook(hook_); }

void UIDriver::Step(int frames) { engine_.StepFrames(frames, dt_); }

// Each step lets the input hook take one more snapshot from the player, which is what brings the
// loop to its end. Commands queued earlier, such as the one from UseTouch, are played in the same
// run.
void UIDriver::Play() {
    while (!player_->finished()) engine_.Step(dt_);
}

// Only queues the switch and runs no frame, so it takes effect with the next action or Step.
void UIDriver::UseTouch(bool touch) {
    auto c = Command(InputScriptCommand::Kind::Pointer);
    c.touch = touch;
    player_->Enqueue(c);
}

void UIDriver::TapAt(glm::vec2 p, float holdSeconds) {
    auto c = Command(InputScriptCommand::Kind::Tap);
    c.from = c.to = p;
    c.seconds = holdSeconds;
    player_->Enqueue(c);
    Play();
}

void UIDriver::Drag(glm::vec2 from, glm::vec2 to, float seconds) {
    auto c = Command(InputScriptCommand::Kind::Drag);
    c.from = from;
    c.to = to;
    c.seconds = seconds;
    player_->Enqueue(c);
    Play();
}

void UIDriver::PressKey(KeyCode key) {
    auto c = Command(InputScriptCommand::Kind::Key);
    c.key = key;
    player_->Enqueue(c);
    Play();
}

void UIDriver::Type(std::string text) {
    auto c = Command(InputScriptCommand::Kind::Text);
    c.text = std::move(text);
    player_->Enqueue(c);
    Play();
}

// Returns the first active match at once. The first inactive match is kept as a fallback, so a
// hidden object can still be found and then reported as not visible. An empty path finds nothing.
GameObject* UIDriver::Find(std::string_view nameOrPath) const {
    const auto parts = Split(nameOrPath);
    if (parts.empty()) return nullptr;
    GameObject* inactive = nullptr;
    for (GameObject* go : engine::detail::AllGameObjects()) {
        if (go->IsDestroyed() || !MatchesPath(go, parts)) continue;
        if (go->activeInHierarchy()) return go;
        if (!inactive) inactive = go;
    }
    return inactive;
}

glm::vec2 UIDriver::ScreenCenterOf(const GameObject* go) {
    if (!go) return glm::vec2(0.0f);
    // Canvases are brought up to date first, so the rectangle reflects changes made since the last
    // frame.
    Canvas::ForceUpdateCanvases();
    if (auto* rt = dynamic_cast<const RectTransform*>(go->transform())) return RectTransformUtility::ScreenRect(rt).center();
    return glm::vec2(go->transform()->position());
}

GameObject* UIDriver::TopObjectAt(glm::vec2 p) {
    Canvas::ForceUpdateCanvases();
    auto hits = EventSystem::RaycastAllAt(p);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

bool UIDriver::Tap(std::string_view nameOrPath) {
    GameObject* go = Find(nameOrPath);
    if (!go) {
        Log::Warning("UIDriver.Tap: no object " + std::string(nameOrPath));
        return false;
    }
    if (!IsVisible(go)) {
        Log::Warning("UIDriver.Tap: " + std::string(nameOrPath) + " is not visible");
        return false;
    }
    // Without an event system nothing would turn the pointer input into a click, so the tap is
    // refused instead of being played without effect.
    if (!EventSystem::current()) {
        Log::Warning("UIDriver.Tap: there is no event system in the scene");
        return false;
    }
    const glm::vec2 p = ScreenCenterOf(go);
    // A hit on a child, such as a button's label, counts as the object itself. Anything else on
    // top is only logged: the tap is still played and Tap still returns true, so true does not
    // prove that the named object was clicked.
    if (GameObject* top = TopObjectAt(p); top && !top->transform()->IsChildOf(go->transform()))
        Log::Info("UIDriver.Tap: " + top->name() + " lies over " + std::string(nameOrPath) + " and takes the tap");
    TapAt(p);
    return true;
}

bool UIDriver::DragBy(std::string_view nameOrPath, glm::vec2 delta, float seconds) {
    GameObject* go = Find(nameOrPath);
    if (!go || !IsVisible(go)) {
        Log::Warning("UIDriver.DragBy: no visible object " + std::string(nameOrPath));
        return false;
    }
    const glm::vec2 p = ScreenCenterOf(go);
    // The delta is added to the centre: from (100, 200) a delta of (0, 50) ends at (100, 250).
    Drag(p, p + delta, seconds);
    return true;
}

std::string UIDriver::TextOf(std::string_view nameOrPath) const {
    GameObject* go = Find(nameOrPath);
    if (!go) {
        Log::Warning("UIDriver.TextOf: no object " + std::string(nameOrPath));
        return {};
    }
    // The order decides which text wins: an input field's value comes before a Text on the same
    // object, and the children are searched only when the object has neither.
    if (auto* field = go->GetComponent<InputField>()) return field->text();
    if (auto* text = go->GetComponent<Text>()) return text->text();
    if (auto* text = go->GetComponentInChildren<Text>(true)) return text->text();
    return {};
}

bool UIDriver::IsVisible(std::string_view nameOrPath) const { return IsVisible(Find(nameOrPath)); }

bool UIDriver::IsVisible(const GameObject* go) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return false;
    auto* rt = dynamic_cast<const RectTransform*>(go->transform());
    if (!rt) return true;  // a world object: shown while active
    bool underCanvas = false;
    // The walk starts at the object itself and goes up to the root. One disabled canvas anywhere
    // on the way hides the object, and at least one canvas must be found.
    for (const Transform* t = rt; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (auto* canvas = dynamic_cast<const Canvas*>(c.get())) {
                if (!canvas->enabled()) return false;
                underCanvas = true;
            }
    if (!underCanvas) return false;
    if (CanvasGroup::GroupAlpha(rt) <= 0.0f) return false;
    Canvas::ForceUpdateCanvases();
    const Rect r = RectTransformUtility::ScreenRect(rt);
    const Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // Partial overlap with the screen is enough, but a rectangle without width or height is not
    // visible even when it lies on the screen.
    return r.width > 0 && r.height > 0 && r.Overlaps(screen);
}

}  // namespace engine::testing
