#pragma once
// GraphicSettingManager: applies one of the four quality levels: the rendering resolution from the
// screen's pixel density and the level, the engine quality level, the vignette, and which objects
// tagged for low or high quality are shown.
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "player/graphic_setting.h"

class GraphicSettingManager : public PersistentSingleton<GraphicSettingManager> {
public:
    inline static const std::string LowQualityTag = "lowQualityObject";
    inline static const std::string HighQualityTag = "highQualityObject";
    // The pixel density the game renders at.
    static constexpr float targetDPI = 320.0f;

    // The resolution factor of the last applied level.
    float downSamplingRatio = 1.0f;
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<engine::Ref<engine::GameObject>> lowQualityObjects;
    std::vector<engine::Ref<engine::GameObject>> highQualityObjects;

    // Collects this scene's tagged objects and applies the save's level.
    void Init();
    void ChangeGraphicSetting(GraphicSetting setting);
    void ShowObjects(GraphicSetting setting);
};
