/*
 * Exercises pooling through Util::PoolManager and Util::Pool on an engine fixture: instances are
 * spawned from an inactive template, handed back and spawned again. A small component counts the
 * spawn and despawn callbacks, so the tests see that these reach the instance as well as that its
 * active state changes. The first test builds a pool explicitly with a limit; the second lets the
 * manager create one on the first spawn, then checks delayed despawning and refused calls through
 * captured logs.
 */
#include "foundation/pool.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/core/log.h"
#include "testing/test_support.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class Counter : public engine::Component, public Util::IPoolable {
public:
    void OnSpawn() override { ++spawns; }
    void OnDespawn() override { ++despawns; }
    int spawns = 0, despawns = 0;
};

class PoolTest : public engine::testing::EngineTest {
protected:
    // The template is deactivated before any pool sees it, and its name is the stem of the pool
    // and instance names the tests expect.
    GameObject* Template() {
        GameObject* t = GameObject::Create("Effect");
        t->AddComponent<Counter>();
        t->SetActive(false);
        return t;
    }
};

TEST_F(PoolTest, PreloadsNamesAndLimitsItsInstances) {
    GameObject* prefab = Template();
    Util::Pool* pool = Util::PoolManager::CreatePool(prefab, 2, true, 2);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->gameObject()->name(), "Pool Effect");
    ASSERT_EQ(pool->inactive.size(), 2u);
    EXPECT_EQ(pool->inactive[0]->name(), "Effect(Clone)001");
    EXPECT_EQ(pool->inactive[1]->name(), "Effect(Clone)002");
    EXPECT_FALSE(pool->inactive[0]->activeSelf());

    GameObject* a = pool->Spawn({1, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject* b = pool->Spawn({2, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->GetComponent<Counter>()->spawns, 1);
    EXPECT_EQ(b->transform()->position(), glm::vec3(2, 0, 0));
    EXPECT_EQ(a->transform()->parent(), pool->transform());
    EXPECT_EQ(pool->Spawn({3, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);  // limit 2

    Util::PoolManager::Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->GetComponent<Counter>()->despawns, 1);
    // With b still out, a is the instance that came back, so the same pointer shows reuse rather
    // than a new clone.
    EXPECT_EQ(pool->Spawn({3, 0, 0}, glm::quat(1, 0, 0, 0)), a);
}

TEST_F(PoolTest, TheManagerMakesPoolsOnDemandAndDespawnsLater) {
    GameObject* prefab = Template();
    // The capture must exist before the first spawn, which logs the creation of the pool.
    LogCapture logs;
    GameObject* a = Util::PoolManager::Spawn(prefab, {0, 1, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Info, "a new pool has been created"), 1);
    Util::Pool* pool = Util::PoolManager::GetPool(a);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool, Util::PoolManager::Find(prefab));
    EXPECT_EQ(a->name(), "Effect(Clone)001");
    GameObject* b = Util::PoolManager::Spawn(prefab, {0, 2, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(b->name(), "Effect(Clone)002");
    EXPECT_EQ(logs.Count(LogLevel::Info, "a new pool has been created"), 1);

    Util::PoolManager::Despawn(a, 0.5f);
    // Twenty steps of 1/60 s make about 0.33 s, short of the 0.5 s delay; the next twelve bring it
    // to about 0.53 s.
    Step(20, 1.0f / 60.0f);
    EXPECT_TRUE(a->activeSelf());
    Step(12, 1.0f / 60.0f);
    EXPECT_FALSE(a->activeSelf());
    // Only a came back; b is still out.
    EXPECT_EQ(pool->inactive.size(), 1u);

    // Not out of this pool: a warning, nothing moves; a second pool for a template is refused.
    GameObject* stranger = GameObject::Create("Stranger");
    pool->Despawn(stranger);
    EXPECT_EQ(
        logs.Count(LogLevel::Warning, "Can't despawn - Instance not found: Stranger in Pool Pool Effect"), 1);
    Util::PoolManager::Despawn(stranger);  // no pool holds it: nothing happens
    EXPECT_EQ(Util::PoolManager::CreatePool(prefab, 0, false, 0), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error, "Effect"), 1);
    auto* empty = GameObject::Create("NoTemplate")->AddComponent<Util::Pool>();
    empty->PreLoad();
    Util::PoolManager::Add(empty);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no template"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error, "NoTemplate"), 1);
}

}  // namespace
