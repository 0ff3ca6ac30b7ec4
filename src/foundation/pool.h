#pragma once
// Object pools: short-lived scene objects (pooled one-shot sounds, level-up effects) are parked
// and reused instead of made and destroyed. One `Pool` per template; `PoolManager` finds the pool
// of a template or of a live instance.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace Util {

// Components of a pooled object that want to know when it is taken out or parked.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawn() {}
    virtual void OnDespawn() {}
};

class Pool : public engine::Component {
public:
    engine::Ref<engine::GameObject> prefab;  // the template
    int preLoad = 0;
    bool limit = false;
    int maxCount = 0;
    std::vector<engine::Ref<engine::GameObject>> active;
    std::vector<engine::Ref<engine::GameObject>> inactive;

    int TotalCount() const { return static_cast<int>(active.size() + inactive.size()); }

    void Awake() override;
    // A parked instance, or a new one; none when `limit` and `maxCount` instances are out already.
    engine::GameObject* Spawn(glm::vec3 position, glm::quat rotation);
    void Despawn(engine::GameObject* instance);
    // Parks the instance after `time` seconds of scaled time.
    void Despawn(engine::GameObject* instance, float time);
    void PreLoad();

private:
    engine::GameObject* Make();
    static engine::Routine DespawnLater(engine::Ref<Pool> pool, engine::Ref<engine::GameObject> instance,
                                        float time);
};

struct PoolManager {
    // The pool of the template, made (logged) when there is none yet; then its Spawn.
    static engine::GameObject* Spawn(engine::GameObject* prefab, glm::vec3 position, glm::quat rotation);
    static void Despawn(engine::GameObject* instance, float time = 0.0f);
    static Pool* CreatePool(engine::GameObject* prefab, int preLoad, bool limit, int maxCount);
    static void Add(Pool* pool);
    // The pool whose live instances hold `instance`; none when no pool does.
    static Pool* GetPool(engine::GameObject* instance);
    // The registered pool of a template; none when there is none.
    static Pool* Find(engine::GameObject* prefab);
};

}  // namespace Util
