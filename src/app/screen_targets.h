#pragma once
// Where a named object stands on the screen, for the input script's tap-on command: a player taps
// what they see, and a hair ball or a walking cat is never at the same pixel twice.
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace velmora_host {

// The middle of the active object of that name that is in view, in pixels from the screen's
// bottom-left corner: a UI element's rectangle on its canvas, or a scene object's position through
// the main camera (in front of it and inside the screen). Of several in view, the one nearest the
// middle of the screen. Nothing when no such object is in view.
// A name may be a path, "DailyQuest_hairBall/getRewardButton": the object named by its last part,
// under ancestors named by the parts before it, in that order from the outermost (not necessarily
// its parent; a part may hold spaces).
std::optional<glm::vec2> ScreenPointOfObject(const std::string& name);


}  // namespace velmora_host
