#include "host_scenes.h"

#include "game/world_content.h"

namespace velmora_host {

void RegisterDefaultScenes() {
    RegisterWorldContent();
}

}  // namespace velmora_host
