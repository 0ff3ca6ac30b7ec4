#pragma once
// The objects an input script's tap-on names: an object's name, or a path of names
// ("DailyQuest_hairBall/getRewardButton").
#include <string>

namespace engine {
class GameObject;
}

namespace velmora_host {

// Whether `go` is the object `path` means: its name is the path's last part, and the parts before
// it name ancestors further and further up, in that order (each an ancestor above the one after
// it, not necessarily a parent). A name without '/' is the object's name alone.
bool MatchesObjectPath(const engine::GameObject& go, const std::string& path);

}  // namespace velmora_host
