#pragma once
// The labels of one row of buttons drawn at one size: the largest size at which every one of them
// fits its button (labels asked for at different sizes, a caption and a price, each share their own). Without
// it a long word in one language shrinks its own label alone and the row reads uneven. Put on the row; it
// finds the shrinking labels of the buttons under it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class Text;
}

class LabelSizeGroup : public engine::Component {
public:
    void LateUpdate() override;
    // Sets the shared size now (a window laid out in this frame reads right at once).
    void Apply();
    // The smallest size the row's labels are drawn at after the last Apply (0 before); labels asked
    // for at one size share theirs.
    int SharedSize() const { return shared_; }

    // The largest size from `largest` down to the text's smallest at which it fits `box`.
    static int FittingSize(const engine::Text& text, glm::vec2 box, int largest);

private:
    struct Label {
        engine::Ref<engine::Text> text;
        int largest = 0;  // the size the label asked for before the row took it over
        std::string seenText;
        glm::vec2 seenBox{-1.0f};
    };
    void FindLabels();
    std::vector<Label> labels_;
    int shared_ = 0;
    bool found_ = false;
};
