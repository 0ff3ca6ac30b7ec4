/*
 * Spawns short-lived world effects at a target and returns the object, or null when there is no
 * target or no template. The level-up effects share SpawnPooled, which tries the scene port's pool
 * and falls back to a plain instance; the other two are always instantiated. Each instantiated
 * effect is scheduled for destruction as soon as it is made, so callers need not clean up.
 */
#include "world/effect_manager.h"

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "world/world_services.h"

namespace {

engine::GameObject* Make(const std::string& path, engine::Transform* parent) {
    engine::Prefab prefab = engine::Resources::Load(path);
    if (!prefab) {
        engine::Log::Warning("EffectManager: no effect at " + path);
        return nullptr;
    }
    return engine::Instantiate(prefab, parent);
}

}  // namespace

engine::GameObject* EffectManager::SpawnPooled(const std::string& pool, engine::Transform* target,
                                               float lifetime) {
    if (!target) return nullptr;
    // The pool gets the lifetime too, so no Destroy is scheduled for a pooled object here.
    if (engine::GameObject* pooled = WorldScenePort::Get().PoolSpawn(pool, target->position(), lifetime))
        return pooled;
    // Without the object pools the effect is made and destroyed like the others.
    engine::GameObject* go = Make(pool, nullptr);
    if (!go) return nullptr;
    go->transform()->set_position(target->position());
    // The fallback drops the template's own turn; glm takes w first, so this is the identity.
    go->transform()->set_rotation(glm::quat(1, 0, 0, 0));
    engine::Destroy(go, lifetime);
    return go;
}

engine::GameObject* EffectManager::PlayLevelUpFx(engine::Transform* target) {
    return SpawnPooled(levelUpFxPool, target, 3);
}

engine::GameObject* EffectManager::PlayMajorLevelUpFx(engine::Transform* target) {
    return SpawnPooled(MajorlevelUpFxPool, target, 5);
}

engine::GameObject* EffectManager::PlayMajorLevelUpItemFx(engine::Transform* target) {
    return SpawnPooled(MajorlevelUpItemFxPool, target, 5);
}

engine::GameObject* EffectManager::PlayUnlockEffect(engine::Transform* target) {
    if (!target) return nullptr;
    engine::GameObject* go = Make(CompleteFxPrefab, nullptr);
    if (!go) return nullptr;
    // The template's own position is an offset from the target.
    go->transform()->set_position(go->transform()->position() + target->position());
    engine::Destroy(go, 8);
    return go;
}

engine::GameObject* EffectManager::PlayCatFX_happy(engine::Transform* target) {
    if (!target) return nullptr;
    // Parented to the target, this effect follows the cat as it moves, unlike the unlock effect,
    // which is placed once.
    engine::GameObject* go = Make(catFx_happy, target);
    if (go) engine::Destroy(go, 6);
    return go;
}
