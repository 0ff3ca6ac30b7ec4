#pragma once
// EffectManager: the short world effects of facilities and cats. The level-up effects come from
// object pools and go back after a fixed time; the unlock and happy-cat effects are made and
// destroyed each time. Effects are templates named by resource path.
#include <string>

#include "foundation/singleton.h"
#include "platform/core/game_object.h"

class EffectManager : public Singleton<EffectManager> {
public:
    // The pools' templates (a pool parks and reuses the objects of its template).
    std::string levelUpFxPool = "Fx/levelUpFx";
    std::string MajorlevelUpFxPool = "Fx/majorLevelUpFx";
    std::string MajorlevelUpItemFxPool = "Fx/majorLevelUpItemFx";
    std::string CompleteFxPrefab = "Fx/completeFx";
    std::string catFx_happy = "Fx/catFx_happy";

    engine::GameObject* PlayLevelUpFx(engine::Transform* target);
    engine::GameObject* PlayMajorLevelUpFx(engine::Transform* target);
    engine::GameObject* PlayMajorLevelUpItemFx(engine::Transform* target);
    engine::GameObject* PlayUnlockEffect(engine::Transform* target);
    engine::GameObject* PlayCatFX_happy(engine::Transform* target);

private:
    engine::GameObject* SpawnPooled(const std::string& pool, engine::Transform* target, float lifetime);
};
