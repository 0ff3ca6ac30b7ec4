/*
 * Checks three kinds of shared instance: a scene-bound one that is looked up but not created, a
 * service made on demand and kept across scene loads, and a data asset with one run-time copy. The
 * small types ahead of the tests carry a counter, flag or value that tells one instance from
 * another. The tests build objects or load scenes, call Step() so the frame can finish, then look
 * the instance up again. A Ref turns false once its object is destroyed, which is how the tests
 * see that something has gone.
 */
#include "foundation/singleton.h"

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "testing/test_support.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;
using engine::SceneManager;

namespace {

class SceneBoss : public Singleton<SceneBoss> {
public:
    // Counts the hook runs on this one object, so a value of 1 shows that a rejected duplicate did
    // not run the first object's hook again.
    int created = 0;

protected:
    void OnCreated() override {
        Singleton<SceneBoss>::OnCreated();
        ++created;
    }
};

class AudioService : public PersistentSingleton<AudioService> {
public:
    // Starts at 0. A test sets it to 5 and reads it back after two scene loads, which a recreated
    // service would fail.
    int value = 0;
};

class OtherService : public PersistentSingleton<OtherService> {};

// The member default is 3 and LoadStored() gives 7, so reading 7 from the instance shows that the
// stored asset was used. The flag stays false because OnCreate() is not run for a stored asset.
struct TuningAsset : ScriptableSingleton<TuningAsset> {
    int speed = 3;
    bool created = false;
    static std::shared_ptr<TuningAsset> LoadStored() {
        auto a = std::make_shared<TuningAsset>();
        a->speed = 7;
        return a;
    }

protected:
    void OnCreate() override { created = true; }
};

// Declares no LoadStored() of its own, so its instance is made from the defaults and OnCreate()
// does run, unlike for TuningAsset.
struct MissingAsset : ScriptableSingleton<MissingAsset> {
    int speed = 3;
    bool created = false;

protected:
    void OnCreate() override { created = true; }
};

class SingletonTest : public engine::testing::EngineTest {};

TEST_F(SingletonTest, SceneManagerIsFoundNeverCreatedAndDuplicatesGo) {
    LogCapture logs;
    EXPECT_EQ(SceneBoss::Instance(), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Error, "get Instance failed: no exist in Hierarchy."), 1);
    EXPECT_EQ(engine::FindObjectOfType<SceneBoss>(), nullptr) << "a lookup never creates";

    SceneBoss* first = GameObject::Create("Boss")->AddComponent<SceneBoss>();
    // Held by a Ref because the object is gone after Step(), and a raw pointer could not tell.
    Ref<GameObject> second(GameObject::Create("Boss2"));
    second->AddComponent<SceneBoss>();
    EXPECT_EQ(SceneBoss::Instance(), first);
    Step();
    EXPECT_FALSE(second) << "the duplicate's object is destroyed at the end of the frame";
    EXPECT_EQ(SceneBoss::Instance(), first);
    EXPECT_EQ(first->created, 1);
}

TEST_F(SingletonTest, SceneManagersOfAReloadedSceneReplaceTheDestroyedOnes) {
    // The callback builds the scene, and it runs again on reload, so the reload brings a new
    // SceneBoss while the old one is destroyed.
    SceneManager::Register("singleton-scene", [] { GameObject::Create("Boss")->AddComponent<SceneBoss>(); });
    SceneManager::LoadScene("singleton-scene");
    Step();
    Ref<SceneBoss> before(SceneBoss::Instance());
    ASSERT_TRUE(before);
    SceneManager::ReloadActiveScene();
    Step();
    EXPECT_FALSE(before);
    SceneBoss* after = SceneBoss::Instance();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->IsDestroyed());
}

TEST_F(SingletonTest, ServiceIsCreatedOnceAndSurvivesSceneLoads) {
    SceneManager::Register("service-scene", [] { GameObject::Create("Thing"); });
    AudioService* service = AudioService::Instance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->gameObject()->name(), "AudioService");
    EXPECT_EQ(AudioService::Instance(), service);
    service->value = 5;
    SceneManager::LoadScene("service-scene");
    Step();
    SceneManager::ReloadActiveScene();
    Step();
    ASSERT_EQ(AudioService::Instance(), service);
    EXPECT_EQ(AudioService::Instance()->value, 5);
    EXPECT_EQ(engine::FindObjectsOfType<AudioService>().size(), 1u);
}

TEST_F(SingletonTest, ServicePlacedInASceneKeepsTheFirstCopyOnReload) {
    SceneManager::Register("service-in-scene", [] { GameObject::Create("PlacedAudio")->AddComponent<AudioService>(); });
    SceneManager::LoadScene("service-in-scene");
    Step();
    Ref<AudioService> first(AudioService::Instance());
    ASSERT_TRUE(first);
    // Capturing starts after the first load, so the single warning counted below belongs to the
    // copy that the reload creates.
    LogCapture logs;
    SceneManager::ReloadActiveScene();
    Step(2);
    EXPECT_TRUE(first) << "the first copy was kept across the load";
    EXPECT_EQ(AudioService::Instance(), first.get());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "[PersistentSingleton] another reference in scene, destroy it!: PlacedAudio"), 1);
    EXPECT_EQ(engine::FindObjectsOfType<AudioService>().size(), 1u);
}

TEST_F(SingletonTest, ServiceFoundBeforeItsCreationHookIsStillKeptAcrossLoads) {
    SceneManager::Register("late-hook", [] { GameObject::Create("Thing"); });
    AudioService* found = nullptr;
    {
        // The scope holds the creation hook back, which makes it possible to look the service up
        // while awoken() is still false.
        engine::BuildScope scope;  // creation hooks wait until the scope closes
        GameObject::Create("EarlyAudio")->AddComponent<AudioService>();
        found = AudioService::Instance();
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->awoken());
    }
    EXPECT_EQ(AudioService::Instance(), found);
    Ref<AudioService> ref(found);
    SceneManager::LoadScene("late-hook");
    Step(2);
    EXPECT_TRUE(ref) << "a lookup before the creation hook must not lose the service on the next load";
    EXPECT_EQ(AudioService::Instance(), found);
}

TEST_F(SingletonTest, ServiceLookupAfterQuittingYieldsNothing) {
    AudioService* service = AudioService::Instance();
    ASSERT_NE(service, nullptr);
    engine().NotifyQuit();
    Step();
    // Created after the quit so that only the messages of the lookup are counted, and exactly one
    // Info line is expected.
    LogCapture logs;
    EXPECT_EQ(AudioService::Instance(), nullptr);
    EXPECT_TRUE(logs.Contains("AudioService [PersistentSingleton] is already destroyed. Returning null."));
    EXPECT_EQ(logs.Count(LogLevel::Info), 1);
    // The flag is per service type: a type that never quit is still made.
    EXPECT_NE(OtherService::Instance(), nullptr);
}

TEST_F(SingletonTest, FreshEngineStartsWithoutInstancesOrQuittingFlag) {
    Ref<AudioService> old(AudioService::Instance());
    engine().NotifyQuit();
    Step();
    // The old engine is destroyed first. Assigning the new one directly would construct it while
    // the old one was still alive.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    AudioService* fresh = AudioService::Instance();
    ASSERT_NE(fresh, nullptr);
    // Asks the Ref instead of comparing addresses, since a new object may be allocated where the
    // old one was.
    EXPECT_FALSE(old);
}

TEST_F(SingletonTest, DataAssetIsOneRuntimeCopy) {
    TuningAsset* a = TuningAsset::Instance();
    EXPECT_EQ(a->speed, 7);
    EXPECT_FALSE(a->created);
    // Changes the shared copy: the next lookup must show 11, while a separate load of the asset
    // must still give 7.
    a->speed = 11;
    EXPECT_EQ(TuningAsset::Instance(), a);
    EXPECT_EQ(TuningAsset::Instance()->speed, 11);
    auto stored = engine::Resources::LoadAsset<TuningAsset>("TuningAsset");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->speed, 7) << "run-time changes never reach the stored asset";
    EXPECT_EQ(TuningAsset::FileName(), "TuningAsset");
    EXPECT_EQ(TuningAsset::ResourcePath(), "TuningAsset");
}

TEST_F(SingletonTest, MissingDataAssetGivesDefaultsWithAWarning) {
    LogCapture logs;
    MissingAsset* a = MissingAsset::Instance();
    EXPECT_EQ(a->speed, 3);
    EXPECT_TRUE(a->created);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "No instance of MissingAsset found, using default values"), 1);
    EXPECT_EQ(MissingAsset::Instance(), a);
}

}  // namespace
