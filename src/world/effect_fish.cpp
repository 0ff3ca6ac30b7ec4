/*
 * Links a decoration's animation to its fishing effect: Start hands Play to the scene port as the
 * callback of the animation event, and a successful catch reaches the water particles through
 * EffectFish.
 */
#include "world/effect_fish.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "world/world_services.h"

void EffectFishingBucket::Start() {
    if (engine::SceneManager::ActiveSceneName() != "main") return;
    // The callback may outlive this component, so it holds a Ref and tests it before calling Play.
    engine::Ref<EffectFishingBucket> self(this);
    engine::Transform* parent = transform()->parent();
    WorldScenePort::Get().BindAnimationEventPlay(parent ? parent->gameObject() : gameObject(),
                                                 std::function<void()>([self] {
                                                     if (self) self->Play();
                                                 }));
}

void EffectFishingBucket::Play() {
    if (!fish) {
        engine::Log::Warning("<color=red>EffectFishingBucket animator fish is null!</color>");
        return;
    }
    fish->set_enabled(true);
    fish->Play("Fish");
}

void EffectFishingBucket::PlayWaterFx() {
    if (waterFx) waterFx->Play();
}

void EffectFish::OnFishSuccess() {
    if (effect) effect->PlayWaterFx();
}
