/*
 * Keeps instances of a template for reuse. Each pool has two lists, the objects that are out and
 * the parked ones, and Spawn and Despawn move an object between them; a shared registry maps a
 * template's instance id to its pool. PoolManager finds or makes the pool by template when
 * spawning, and searches the live lists for the instance when despawning. References in the lists
 * can go empty, so preloading and spawning prune them before counting.
 */
#include "foundation/pool.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/core/transform.h"

namespace Util {
namespace {

using engine::GameObject;
using engine::Ref;

struct Registry {
    std::map<int, Ref<Pool>> pools;  // by the template's instance id
};
engine::EngineStatic<Registry> g_pools;

void Notify(GameObject* go, bool spawn) {
    // IPoolable does not derive from Component, so the components are collected first and
    // cross-cast; those that do not implement it are skipped.
    for (auto* t : go->GetComponentsInChildren<engine::Component>(true))
        if (auto* p = dynamic_cast<IPoolable*>(t)) spawn ? p->OnSpawn() : p->OnDespawn();
}

bool Holds(const std::vector<Ref<GameObject>>& list, const GameObject* go) {
    return std::any_of(list.begin(), list.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
}

void Prune(std::vector<Ref<GameObject>>& list) {
    std::erase_if(list, [](const Ref<GameObject>& r) { return !r; });
}

}  // namespace

void Pool::Awake() {
    if (!prefab) return;
    PoolManager::Add(this);
    PreLoad();
}

GameObject* Pool::Make() {
    GameObject* go = engine::Instantiate(prefab.get(), transform());
    char count[16];
    // The new object is in neither list yet, hence the + 1: the first instance ends in 001. After
    // pruning a number can come up again, so the name is no unique key.
    std::snprintf(count, sizeof count, "%03d", TotalCount() + 1);
    go->set_name(go->name() + count);
    return go;
}

void Pool::PreLoad() {
    if (!prefab) {
        engine::Log::Warning("Pool " + gameObject()->name() + ": no template to preload");
        return;
    }
    Prune(active);
    Prune(inactive);
    // Objects that are out count too, so a repeated call only tops up: with preLoad 5, two out and
    // one parked, two more are made.
    while (TotalCount() < preLoad) {
        GameObject* go = Make();
        go->transform()->set_position(glm::vec3(0.0f));
        go->transform()->set_rotation(glm::quat(1, 0, 0, 0));
        go->SetActive(false);
        inactive.push_back(Ref<GameObject>(go));
    }
}

GameObject* Pool::Spawn(glm::vec3 position, glm::quat rotation) {
    if (!prefab) return nullptr;
    Prune(active);
    Prune(inactive);
    GameObject* go = nullptr;
    if (!inactive.empty()) {
        // Despawn appends and this takes from the front, so the instance parked longest is reused
        // first.
        go = inactive.front().get();
        inactive.erase(inactive.begin());
    } else {
        // Reached only with nothing parked. With maxCount 3 and three out, the caller gets null
        // and must allow for it.
        if (limit && static_cast<int>(active.size()) >= maxCount) return nullptr;
        go = Make();
    }
    go->transform()->set_position(position);
    go->transform()->set_rotation(rotation);
    if (go->transform()->parent() != transform()) go->transform()->SetParent(transform(), true);
    active.push_back(Ref<GameObject>(go));
    // Activated before the notice, so OnSpawn finds its object switched on; Despawn likewise sends
    // OnDespawn before switching it off.
    go->SetActive(true);
    Notify(go, true);
    return go;
}

void Pool::Despawn(GameObject* instance) {
    // Only an instance in the active list can be parked. A second Despawn of the same object ends
    // here; otherwise it would be parked twice and later handed to two callers.
    if (!instance || !Holds(active, instance)) {
        engine::Log::Warning(
            "Can't despawn - Instance not found: " + (instance ? instance->name() : std::string()) +
            " in Pool " + gameObject()->name());
        return;
    }
    // The instance may have been moved under another parent while it was out, so it is brought
    // back under the pool.
    if (instance->transform()->parent() != transform()) instance->transform()->SetParent(transform(), true);
    std::erase_if(active, [instance](const Ref<GameObject>& r) { return r.get() == instance; });
    inactive.push_back(Ref<GameObject>(instance));
    Notify(instance, false);
    instance->SetActive(false);
}

void Pool::Despawn(GameObject* instance, float time) {
    StartRoutine(DespawnLater(Ref<Pool>(this), Ref<GameObject>(instance), time));
}

// Static and with parameters by value, so the coroutine holds its own references across the wait.
// Pool and instance are tested afterwards because either may be gone by then.
engine::Routine Pool::DespawnLater(Ref<Pool> pool, Ref<GameObject> instance, float time) {
    co_await engine::WaitForSeconds{time};
    if (pool && instance) pool->Despawn(instance.get());
}

GameObject* PoolManager::Spawn(GameObject* prefab, glm::vec3 position, glm::quat rotation) {
    if (!prefab) return nullptr;
    Pool* pool = Find(prefab);
    if (!pool) {
        engine::Log::Info("PoolManager: no pool for " + prefab->name() + "; a new pool has been created");
        // A pool made on demand preloads nothing and has no limit; it grows with each Spawn that
        // finds nothing parked.
        pool = CreatePool(prefab, 0, false, 0);
    }
    return pool ? pool->Spawn(position, rotation) : nullptr;
}

void PoolManager::Despawn(GameObject* instance, float time) {
    Pool* pool = GetPool(instance);
    // An instance no pool has out is ignored without a message, unlike in Pool::Despawn, which
    // warns.
    if (!pool) return;
    if (time > 0)
        pool->Despawn(instance, time);
    else
        pool->Despawn(instance);
}

Pool* PoolManager::CreatePool(GameObject* prefab, int preLoad, bool limit, int maxCount) {
    if (!prefab) return nullptr;
    // An existing pool is not returned: the caller gets null and can reach that pool through Find.
    if (Find(prefab)) {
        engine::Log::Error("PoolManager: a pool for " + prefab->name() + " exists already");
        return nullptr;
    }
    GameObject* go = GameObject::Create("Pool " + prefab->name());
    // The settings go in before the pool wakes, so its creation registers and preloads it.
    go->SetActive(false);
    Pool* pool = go->AddComponent<Pool>();
    pool->prefab = Ref<GameObject>(prefab);
    pool->preLoad = preLoad;
    pool->limit = limit;
    pool->maxCount = maxCount;
    go->SetActive(true);
    return pool;
}

void PoolManager::Add(Pool* pool) {
    if (!pool->prefab) {
        engine::Log::Error("PoolManager: the pool " + pool->gameObject()->name() + " has no template");
        return;
    }
    Registry& r = g_pools.Get();
    const int id = pool->prefab->GetInstanceID();
    // An entry whose pool is gone counts as free and is overwritten below, so the template can get
    // a new pool. A live pool keeps its place.
    if (auto it = r.pools.find(id); it != r.pools.end() && it->second) {
        engine::Log::Error("PoolManager: the template " + pool->prefab->name() + " has a pool already");
        return;
    }
    r.pools[id] = Ref<Pool>(pool);
}

Pool* PoolManager::Find(GameObject* prefab) {
    if (!prefab) return nullptr;
    Registry& r = g_pools.Get();
    auto it = r.pools.find(prefab->GetInstanceID());
    return it != r.pools.end() && it->second ? it->second.get() : nullptr;
}

// Goes through the live lists of the registered pools one by one, so the cost grows with the
// number of objects out. A parked instance is not found.
Pool* PoolManager::GetPool(GameObject* instance) {
    if (!instance) return nullptr;
    for (auto& [id, pool] : g_pools->pools)
        if (pool && Holds(pool->active, instance)) return pool.get();
    return nullptr;
}

}  // namespace Util
