#pragma once
// An immediate-mode on-screen UI for developer test scenes: every frame the owner calls Button,
// TextField and TextArea with a rectangle in screen pixels (x and y from the top-left corner); the
// controls exist only while they are asked for. Under the hood each call reuses the retained
// widget of the same position in the frame's order, on an overlay canvas of its own at one canvas
// unit per pixel.
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace engine {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class ImmediateGui : public Component {
public:
    // True in the frame after the button was pressed (the press is handled once).
    bool Button(PixelRect rect, const std::string& label);
    // Shows `text` in an editable field; what the player typed since the last frame is written back.
    void TextField(PixelRect rect, std::string& text);
    // A read-only text area (the text wraps and is cut at the bottom).
    void TextArea(PixelRect rect, const std::string& text);

    void Awake() override;
    // Hides the controls that were not asked for this frame.
    void LateUpdate() override;

    // For tests: presses the button with this label as a tap would.
    bool Press(const std::string& label);
    // The labels and texts shown now, in order.
    std::vector<std::string> Shown() const;

private:
    enum class Kind { Button, Field, Area };
    struct Control {
        Kind kind;
        Ref<GameObject> object;
        std::string shown;
        bool pressed = false;
        bool edited = false;
        std::string typed;
    };
    Control& Take(Kind kind, PixelRect rect);
    Ref<GameObject> canvas_;
    std::vector<Control> controls_;
    size_t used_ = 0;
};

}  // namespace engine
