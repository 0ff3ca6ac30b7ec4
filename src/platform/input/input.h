#pragma once
// Input of the running frame: touches, mouse, keys and typed text.
//
// The host installs one InputSnapshot per frame from a FramePhase::Input hook (step 2 of the frame):
// the headless host from an input script (input_script.h), the window host from SDL events. Events of
// a frame (presses, releases, typed text, scroll, mouse movement) count only in the frame whose
// snapshot carried them; held buttons and keys, the mouse position and live touches persist until
// the next snapshot. Screen points have their origin at the bottom-left corner, in pixels.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,  // the device's back key
    Space = 32,
    Delete = 127,
    RightBracket = 93,  // "]"
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    KeypadEnter = 271,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift = 304,
    LeftControl = 306,
};

// The key of a name as input scripts write it ("escape", "back", "f1", "a", "return", "up"...);
// KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// Everything the input layer knows of one frame.
struct InputSnapshot {
    std::vector<Touch> touches;
    glm::vec2 mousePosition{0.0f};
    glm::vec2 mouseDelta{0.0f};        // pixels moved since the last frame
    glm::vec2 mouseScrollDelta{0.0f};
    uint32_t mouseHeld = 0;            // bit per button (0 left, 1 right, 2 middle) held in this frame
    uint32_t mouseDown = 0;            // pressed in this frame
    uint32_t mouseUp = 0;              // released in this frame
    std::vector<KeyCode> keysHeld;
    std::vector<KeyCode> keysDown;
    std::vector<KeyCode> keysUp;
    std::string text;                  // text typed in this frame (UTF-8, printable characters)
    bool touchSupported = false;
    bool mousePresent = true;
};

class Input {
public:
    // Installs the snapshot of the running frame (hosts, the test driver, tests).
    static void SetSnapshot(InputSnapshot snapshot);
    // The snapshot as installed (raw, whatever frame it belongs to).
    static const InputSnapshot& snapshot();
    // True when the installed snapshot belongs to the running frame.
    static bool IsCurrentFrame();

    static int touchCount();
    static Touch GetTouch(int index);  // a default touch (logged) when out of range
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static bool mousePresent();

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 mousePosition();
    static glm::vec2 mouseScrollDelta();
    // "Mouse X" and "Mouse Y": mouse movement of the frame in pixels times 0.1 (the usual sensitivity);
    // "Mouse ScrollWheel": scroll times 0.1; "Horizontal" and "Vertical": -1, 0 or 1 from the arrows.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // Text typed in this frame.
    static std::string inputString();
};

}  // namespace engine
