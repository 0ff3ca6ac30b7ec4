#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {

struct InputState {
    InputSnapshot snapshot;
    uint64_t frame = 0;  // the frame the snapshot belongs to
    // What a stale snapshot still reports: held state, live touches as stationary.
    InputSnapshot persisted;
};

EngineStatic<InputState> g_input;

// Without an engine this gives 0, the same stamp SetSnapshot then uses, so a snapshot installed
// with no engine counts as current.
uint64_t RunningFrame() {
    Engine* e = Engine::Current();
    return e ? e->frameCount() : 0;
}

bool Has(const std::vector<KeyCode>& keys, KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

const InputSnapshot& Effective() {
    InputState& s = g_input.Get();
    return s.frame == RunningFrame() ? s.snapshot : s.persisted;
}

struct KeyName {
    const char* name;
    KeyCode key;
};

const KeyName kKeyNames[] = {
    {"escape", KeyCode::Escape},   {"back", KeyCode::Escape},         {"esc", KeyCode::Escape},
    {"return", KeyCode::Return},   {"enter", KeyCode::Return},        {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},         {"space", KeyCode::Space},         {"delete", KeyCode::Delete},
    {"up", KeyCode::UpArrow},      {"down", KeyCode::DownArrow},      {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow}, {"f1", KeyCode::F1},              {"f2", KeyCode::F2},
    {"f3", KeyCode::F3},           {"f4", KeyCode::F4},               {"f5", KeyCode::F5},
    {"f6", KeyCode::F6},           {"f7", KeyCode::F7},               {"f8", KeyCode::F8},
    {"f9", KeyCode::F9},           {"f10", KeyCode::F10},             {"f11", KeyCode::F11},
    {"f12", KeyCode::F12},         {"shift", KeyCode::LeftShift},     {"ctrl", KeyCode::LeftControl},
    {"keypadenter", KeyCode::KeypadEnter}, {"]", KeyCode::RightBracket}, {"rightbracket", KeyCode::RightBracket},
};

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& k : kKeyNames)
        if (lower == k.name) return k.key;
    if (lower.size() == 1) {
        const char c = lower[0];
        // Letters and digits are consecutive in KeyCode, so an offset from the first gives the
        // key: "c" is 97 + 2 = 99, "7" is 48 + 7 = 55.
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    return KeyCode::None;
}

std::string KeyCodeName(KeyCode key) {
    for (const auto& k : kKeyNames)
        if (k.key == key) return k.name;
    // Letter and digit codes equal the ASCII code of their character, so the value itself is the
    // name: 99 gives "c".
    const int v = static_cast<int>(key);
    if (v >= static_cast<int>(KeyCode::A) && v <= static_cast<int>(KeyCode::Z)) return std::string(1, static_cast<char>(v));
    if (v >= static_cast<int>(KeyCode::Alpha0) && v <= static_cast<int>(KeyCode::Alpha9))
        return std::string(1, static_cast<char>(v));
    return "none";
}

void Input::SetSnapshot(InputSnapshot snapshot) {
    InputState& s = g_input.Get();
    Engine* e = Engine::Current();
    // Installed between frames, a snapshot is the input of the next frame.
    s.frame = e ? (e->inFrame() ? e->frameCount() : e->frameCount() + 1) : 0;
    s.snapshot = std::move(snapshot);
    // Starts from an empty snapshot and copies lasting state alone; presses, releases, text,
    // scroll and mouse movement stay at their defaults and so vanish once the frame has passed.
    InputSnapshot p;
    p.mousePosition = s.snapshot.mousePosition;
    p.mouseHeld = s.snapshot.mouseHeld;
    p.keysHeld = s.snapshot.keysHeld;
    p.touchSupported = s.snapshot.touchSupported;
    p.mousePresent = s.snapshot.mousePresent;
    for (const Touch& t : s.snapshot.touches) {
        // Without this skip an ended touch would come back as stationary, a finger still down
        // until the next snapshot.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        Touch still = t;
        still.phase = TouchPhase::Stationary;
        still.deltaPosition = glm::vec2(0.0f);
        p.touches.push_back(still);
    }
    s.persisted = std::move(p);
}

const InputSnapshot& Input::snapshot() { return g_input.Get().snapshot; }
bool Input::IsCurrentFrame() { return g_input.Get().frame == RunningFrame(); }

int Input::touchCount() { return static_cast<int>(Effective().touches.size()); }
const std::vector<Touch>& Input::touches() { return Effective().touches; }

Touch Input::GetTouch(int index) {
    const auto& t = Effective().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Error("Input.GetTouch: index out of range");
        return Touch{};
    }
    return t[static_cast<size_t>(index)];
}

bool Input::touchSupported() { return Effective().touchSupported; }
bool Input::mousePresent() { return Effective().mousePresent; }

bool Input::GetMouseButtonDown(int button) {
    // The range check comes first because shifting a 32-bit value by a negative count, or by 32 or
    // more, is undefined. Button 1 with mouseDown = 2 gives (2 >> 1) & 1 = 1.
    return button >= 0 && button < 32 && (Effective().mouseDown >> button) & 1u;
}
bool Input::GetMouseButton(int button) { return button >= 0 && button < 32 && (Effective().mouseHeld >> button) & 1u; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < 32 && (Effective().mouseUp >> button) & 1u; }

glm::vec3 Input::mousePosition() { return glm::vec3(Effective().mousePosition, 0.0f); }
glm::vec2 Input::mouseScrollDelta() { return Effective().mouseScrollDelta; }

float Input::GetAxis(std::string_view axis) {
    const InputSnapshot& s = Effective();
    if (axis == "Mouse X") return s.mouseDelta.x * 0.1f;
    if (axis == "Mouse Y") return s.mouseDelta.y * 0.1f;
    if (axis == "Mouse ScrollWheel") return s.mouseScrollDelta.y * 0.1f;
    // Opposite arrows held together cancel out to 0. The value comes from held keys, so unlike the
    // mouse axes it survives into frames without a new snapshot.
    if (axis == "Horizontal")
        return (Has(s.keysHeld, KeyCode::RightArrow) ? 1.0f : 0.0f) - (Has(s.keysHeld, KeyCode::LeftArrow) ? 1.0f : 0.0f);
    if (axis == "Vertical")
        return (Has(s.keysHeld, KeyCode::UpArrow) ? 1.0f : 0.0f) - (Has(s.keysHeld, KeyCode::DownArrow) ? 1.0f : 0.0f);
    Log::Warning("Input.GetAxis: unknown axis " + std::string(axis));
    return 0.0f;
}

bool Input::GetKeyDown(KeyCode key) { return Has(Effective().keysDown, key); }
bool Input::GetKey(KeyCode key) { return Has(Effective().keysHeld, key); }
bool Input::GetKeyUp(KeyCode key) { return Has(Effective().keysUp, key); }
bool Input::anyKeyDown() {
    // A mouse press counts here as well; a new touch does not.
    const InputSnapshot& s = Effective();
    return !s.keysDown.empty() || s.mouseDown != 0;
}
std::string Input::inputString() { return Effective().text; }

}  // namespace engine
