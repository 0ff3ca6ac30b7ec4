#include "host_scenes.h"

#include "cats/cats_scene.h"
#include "devtools/costume_tool/costume_tool_scene.h"
#include "game/cat_use_scene.h"
#include "game/world_content.h"

namespace velmora_host {

void RegisterDefaultScenes() {
    RegisterWorldContent();
    RegisterCatsScene();
    RegisterCatUseScenes();
#if VELMORA_DEVELOPMENT_BUILD
    RegisterCostumeToolScene();
#endif
}

}  // namespace velmora_host
