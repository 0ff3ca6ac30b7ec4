#pragma once
// The layout check of a window or the HUD as laid out on the screen now: every text fits its rectangle
// (at its best-fit size when it has one) with every word whole on its line, no two texts and no two
// controls the player can press overlap, no text lies on a control it is not part of, a control's
// label stays on the control, and everything
// lies inside the screen's safe area. Hidden objects, invisible texts (alpha 0, an empty string),
// parts clipped away by a mask and texts hidden whole under a nearly opaque image drawn after them
// (a cover over a locked row) are skipped; a transparent tap catcher is no control texts could lie
// on, and a full-screen backdrop is not held to the safe area.
//
//   for (const auto& p : engine::testing::CheckLayout(window->transform())) ADD_FAILURE() << p;
#include <string>
#include <vector>

#include "platform/render/rect.h"

namespace engine {
class Transform;
}

namespace engine::testing {

struct LayoutCheckOptions {
    // Overlaps and excursions up to this many screen pixels are tolerated (anti-aliased edges).
    float tolerance = 2.0f;
};

// One line per problem: what is wrong, where ("Window/Row/Label"), and the text concerned.
std::vector<std::string> CheckLayout(Transform* root, Rect safeArea, LayoutCheckOptions options = {});
// The same inside the screen's current safe area.
std::vector<std::string> CheckLayout(Transform* root);

// The path of an object from its root canvas, for messages.
std::string PathOf(const Transform* t);

}  // namespace engine::testing
