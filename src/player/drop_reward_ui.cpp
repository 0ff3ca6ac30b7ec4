/*
 * Turns a world position and an amount into a label that flies across the canvas and then destroys
 * itself. DisplayDropReward registers the built-in template, projects the position into the
 * canvas, fills in the label and hands it to a path tween whose completion ends it. Each call
 * makes its own label, so several can fly at once.
 */
#include "player/drop_reward_ui.h"

#include "foundation/numbers.h"
#include "foundation/sound_manager.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace {
GameObject* BuildGoldLabel() {
    BuildScope scope;
    GameObject* root = ui_build::Rect("DropGoldReward", nullptr, {0, 0}, {240, 80});
    Image* icon = ui_build::Image("Icon", root, {-70, 0}, {64, 64});
    icon->set_sprite(UIStyle::Icon("Price.Gold"));
    icon->raycastTarget = false;
    Text* text = ui_build::Text("GoldText", root, {40, 0}, {160, 70});
    UIStyle::Title(text);
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleLeft;
    text->raycastTarget = false;
    return root;
}
}  // namespace

void DropRewardUI::RegisterTemplates() {
    // The initializer of a function's static runs once per process, so later calls register
    // nothing again.
    static const bool registered = [] {
        Resources::RegisterTemplate("UI/DropGoldReward", BuildGoldLabel);
        return true;
    }();
    (void)registered;
}

void DropRewardUI::Start() {
    if (!canvas && screenSpaceSafeArea && screenSpaceSafeArea->parent())
        canvas = screenSpaceSafeArea->parent()->gameObject()->GetComponent<Canvas>();
}

GameObject* DropRewardUI::DisplayDropReward(glm::vec3 pos, double amount) {
    Camera* world = Camera::main();
    if (!world || !screenSpaceSafeArea) return nullptr;
    RegisterTemplates();
    const glm::vec3 viewport = world->WorldToViewportPoint(pos);
    const glm::vec3 screen = world->ViewportToScreenPoint(viewport);
    // Over an overlay canvas the world is the screen; a camera canvas starts on its camera's ray.
    const glm::vec3 start =
        uiCam ? uiCam->ScreenPointToRay(screen).origin : glm::vec3(screen.x, screen.y, 0.0f);
    GameObject* label = Instantiate(Resources::Load(goldRewardPrefab));
    if (!label) return nullptr;
    label->transform()->set_position(start);
    label->transform()->set_rotation(glm::quat(1, 0, 0, 0));
    if (Text* text = label->GetComponentInChildren<Text>(true)) text->set_text(Numbers::NumberFormat(amount));
    // The start position set above is in world space and is kept while the parent changes; scale
    // and local z are set afterwards because the new parent can alter both.
    label->transform()->SetParent(screenSpaceSafeArea.get(), true);
    label->transform()->set_localScale({1, 1, 1});
    glm::vec3 local = label->transform()->localPosition();
    local.z = 0;
    label->transform()->set_localPosition(local);

    std::vector<glm::vec3> waypoints;
    // Picks bend 0 or 1 at random; a bend or target that is not set is left out of the path.
    if (Transform* bend = movePath[Random::Range(0, 2)].get()) waypoints.push_back(bend->position());
    if (Transform* target = movePath[2].get()) waypoints.push_back(target->position());
    // The handle turns false if something else destroys the label during the flight, so the
    // callback does not touch a dead object.
    Ref<GameObject> self(label);
    DOPath(label->transform(), waypoints, FlightSeconds, PathType::CatmullRom, PathMode::Full3D, 10)
        .SetEase(Ease::InCubic)
        .OnComplete([self] {
            if (self) Destroy(self.get());
        });
    SoundManager::PlaySfx(SfxClip::getGold);
    return label;
}
