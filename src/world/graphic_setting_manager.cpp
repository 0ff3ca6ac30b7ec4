/*
 * Turns a quality level into a render size, an engine quality level, a vignette switch and a
 * choice of shown objects. Init collects the scene's tagged objects and passes the save's level to
 * ChangeGraphicSetting, which sets the rendering and calls ShowObjects. ShowObjects works on the
 * two lists that Init filled, so before Init there is nothing for it to show or hide.
 */
#include "world/graphic_setting_manager.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "player/play_data.h"

namespace {

std::vector<engine::Ref<engine::GameObject>> Tagged(const std::string& tag) {
    std::vector<engine::Ref<engine::GameObject>> out;
    // Hidden objects count too: they are the ones a higher level shows again.
    for (engine::GameObject* go : engine::detail::AllGameObjects())
        if (go->CompareTag(tag)) out.emplace_back(go);
    return out;
}

// References that no longer lead to an object are skipped.
void SetShown(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown) {
    for (const auto& go : objects)
        if (go) go->SetActive(shown);
}

}  // namespace

void GraphicSettingManager::Init() {
    lowQualityObjects = Tagged(LowQualityTag);
    highQualityObjects = Tagged(HighQualityTag);
    const SaveData* data = PlayData::Data();
    // Without a loaded save the level is high.
    ChangeGraphicSetting(data ? data->graphicSetting : GraphicSetting::high);
}

void GraphicSettingManager::ChangeGraphicSetting(GraphicSetting setting) {
    // From the density each time, so levels applied one after another never compound.
    const float dpi = engine::Screen::dpi();
    // At 480 dpi this gives 320 / 480 = 0.667. At 240 dpi the 1.33 is capped at 1, so the size
    // never exceeds the screen's, and a density of 0 also gives 1.
    const float ratio = dpi > 0 ? std::min(1.0f, targetDPI / dpi) : 1.0f;
    // Holds the density's share alone, without the level's 0.8 or 0.9.
    downSamplingRatio = ratio;
    engine::Log::Info(
        engine::Format("downSamplingRatio = targetDPI/ Screen.dpi:{0}/{1}={2}", targetDPI, dpi, ratio));

    const int nativeWidth = engine::Screen::width();
    const int nativeHeight = engine::Screen::height();
    float factor = ratio;
    int quality = 2;
    bool vignette = true;
    switch (setting) {
        case GraphicSetting::low:
            factor = ratio * 0.8f;
            quality = 0;
            vignette = false;
            break;
        case GraphicSetting::medium:
            factor = ratio * 0.9f;
            quality = 1;
            vignette = false;
            break;
        case GraphicSetting::high:
            break;
        case GraphicSetting::veryHigh:
            factor = 1.0f;
            quality = 3;
            break;
        // An unknown value keeps the defaults above, the same as high.
        default:
            break;
    }
    // The cast drops the fraction: 0.667 of 1000 becomes 666.
    screenWidth = static_cast<int>(factor * static_cast<float>(nativeWidth));
    screenHeight = static_cast<int>(factor * static_cast<float>(nativeHeight));
    if (setting == GraphicSetting::veryHigh) {
        screenWidth = nativeWidth;
        screenHeight = nativeHeight;
    }
    engine::QualitySettings::SetQualityLevel(quality, true);
    ShowObjects(setting);
    engine::QualitySettings::set_vignette(vignette);
    engine::QualitySettings::SetRenderResolution(screenWidth, screenHeight);
    engine::Log::Info(engine::Format("SetResolustion:{0}X{1}", screenWidth, screenHeight));
}

void GraphicSettingManager::ShowObjects(GraphicSetting setting) {
    switch (setting) {
        case GraphicSetting::low:
            SetShown(lowQualityObjects, false);
            SetShown(highQualityObjects, false);
            break;
        case GraphicSetting::medium:
        case GraphicSetting::high:
            SetShown(lowQualityObjects, true);
            SetShown(highQualityObjects, false);
            break;
        case GraphicSetting::veryHigh:
            SetShown(lowQualityObjects, true);
            SetShown(highQualityObjects, true);
            break;
        // An unknown value leaves the objects as they are.
        default:
            break;
    }
}
