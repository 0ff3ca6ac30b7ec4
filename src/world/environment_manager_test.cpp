// Decorations placed from the save, the sky swap, land materials and the islands' default
// decorations; the manager keeps nothing of a scene that is gone.
#include "world/environment_manager.h"

#include <glm/gtc/quaternion.hpp>

#include "foundation/game_data.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "world/effect_fish.h"
#include "world/effect_manager.h"
#include "world/nav_mesh_bake_helper.h"
#include "world/world_materials.h"
#include "world/world_test_support.h"

using engine::GameObject;

namespace {

// Differs from the default sky's ambient colour, so a swap shows in ambientSkyColor.
const glm::vec4 SakuraSky{0.9f, 0.7f, 0.8f, 1};

void RegisterTestDecos() {
    // Templates stay registered across tests while the fixture is built for each one, so
    // registration runs once per process.
    static bool done = false;
    if (done) return;
    done = true;
    engine::Resources::RegisterTemplate("Test/skyA", [] {
        GameObject* go = GameObject::Create("skyA");
        DecoSkyInfo* info = go->AddComponent<DecoSkyInfo>();
        info->ambientSkyColor = SakuraSky;
        info->waterMaterial = "Material/water_sakura";
        return go;
    });
    engine::Resources::RegisterTemplate("Test/skyB", [] {
        GameObject* go = GameObject::Create("skyB");
        // skyB names only its water and leaves the ambient colours at DecoSkyInfo's own defaults.
        go->AddComponent<DecoSkyInfo>()->waterMaterial = "Material/water_night";
        return go;
    });
    engine::Resources::RegisterTemplate("Test/chair", [] {
        GameObject* go = GameObject::Create("chair");
        // The tilt about x gives the template a turn of its own, which must survive under the
        // record's rotY.
        go->transform()->set_rotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
        return go;
    });
    engine::Resources::RegisterTemplate("Fx/completeFx", [] {
        GameObject* go = GameObject::Create("completeFx");
        // PlayUnlockEffect reads the template's position as an offset, here two units up.
        go->transform()->set_position({0, 2, 0});
        return go;
    });
}

// The slot becomes materialIndex, which ChangeLandMat reads for material rows; the other types can
// leave it at 0.
DecoItem Row(const std::string& name, DecoItemType type, const std::string& path, int slot = 0) {
    DecoItem row;
    row.name = name;
    row.setName = "test";
    row.type = type;
    row.prefabPath = path;
    row.materialIndex = slot;
    return row;
}

// The result is a shared pointer because the saved list holds its records that way; the test can
// still change a field before storing the save.
std::shared_ptr<InstalledDecoData> Placed(const std::string& name, glm::vec3 at = {}, float addY = 0,
                                          float rotY = 0) {
    auto d = std::make_shared<InstalledDecoData>();
    d->name = name;
    d->x = at.x;
    d->y = at.y;
    d->z = at.z;
    d->addY = addY;
    d->rotY = rotY;
    return d;
}

}  // namespace

// Adds a small set of rows, templates and materials to the world test setup, so each test can name
// decorations whose pose, water or slot it knows. Tests store a save first and then start the main
// scene, which reads it.
class EnvironmentTest : public WorldTest {
protected:
    EnvironmentTest() {
        RegisterTestDecos();
        // The tables are built on the controller's first frame; the rows go in before it.
        auto& items = GameData::Instance()->decoItems;
        items.push_back(Row("skyA", DecoItemType::sky, "Test/skyA"));
        items.push_back(Row("skyB", DecoItemType::sky, "Test/skyB"));
        items.push_back(Row("chair", DecoItemType::collision, "Test/chair"));
        // sandA and sandB share slot 1, so they compete for the same place on the ground mesh.
        items.push_back(Row("sandA", DecoItemType::material, "Material/sandA", 1));
        items.push_back(Row("sandB", DecoItemType::material, "Material/sandB", 1));
        // Slot 5 lies outside 0 to 2. Its material is not registered below, as the slot check
        // rejects the row before its path is used.
        items.push_back(Row("badSlot", DecoItemType::material, "Material/bad", 5));
        for (const char* path : {"Material/sandA", "Material/sandB"})
            WorldMaterials::Register(path, std::make_shared<engine::Material>());
    }
    static EnvironmentManager* Env() { return EnvironmentManager::Instance(); }
    // The name must be one of the known rows, since the lookup's result is dereferenced without a
    // check.
    static const DecoItem& Find(const std::string& name) { return *GameData::FindDecoItem(name); }
    static std::vector<std::string> SiteMaterialsOfFirstIsland() {
        auto sites = Env()->FindObjectByName("defaultSite");
        std::vector<std::string> names;
        // With no site or no renderer the list is empty, so the comparison fails with a readable
        // message instead of a crash.
        if (sites.empty() || !sites[0]->GetComponent<engine::MeshRenderer>()) return names;
        for (const auto& m : sites[0]->GetComponent<engine::MeshRenderer>()->sharedMaterials)
            names.push_back(m ? m->name : "");
        return names;
    }
    // Counts live instances by their "(Clone)" names, which shows whether an old sky object was
    // left behind.
    static int SkyObjects() {
        int n = 0;
        for (GameObject* go : engine::detail::AllGameObjects())
            if (go->name() == "skyA(Clone)" || go->name() == "skyB(Clone)") ++n;
        return n;
    }
};

TEST_F(EnvironmentTest, SavedDecorationsArePlacedUnderDecoAtTheirPoseAndUnknownOnesSkipped) {
    SaveData save = Veteran();
    // With every flag set no default decorations join the save, so index 0 below is the chair.
    save.decoData.havingDefaultDecos = {true, true, true};
    save.decoData.installedDecos.push_back(Placed("chair", {1, 2, 3}, 0.5f, 90));
    save.decoData.installedDecos.push_back(Placed("nothing_like_it"));
    StoreSave(save);
    engine::LogCapture log;
    StartMainScene();
    EXPECT_TRUE(log.Contains("Couldn't find deco nothing_like_it"));
    const auto& placed = PlayData::Data()->decoData.installedDecos[0];
    ASSERT_TRUE(placed->obj);
    EXPECT_EQ(placed->obj->transform()->parent(), GameObject::Find("Deco")->transform());
    const glm::vec3 p = placed->obj->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    // The stored height 2 and addY 0.5 add up to 2.5.
    EXPECT_NEAR(p.y, 2.5f, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    // The order matters: the template's tilt applies first, then the record's turn about the
    // vertical.
    const glm::quat expected = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(placed->obj->transform()->rotation(), expected)), 1.0f, 1e-4);
}

// Walks through the three cases of ChangeSky in turn: default to skyA, skyA to skyB, and skyB
// chosen again.
TEST_F(EnvironmentTest, PlacingASkySwapsLightAndWaterAndPlacingItAgainRestoresTheDefault) {
    StoreSave(Veteran());
    StartMainScene();
    EnvironmentManager* env = Env();
    ASSERT_TRUE(env->waterScript);
    // Read before any sky is placed, so it holds the default ambient colour to return to.
    const glm::vec4 defaultSky = env->ambientSkyColor;
    env->ChangeSky(Find("skyA"));
    EXPECT_FALSE(env->defaultSky->activeSelf());
    EXPECT_FALSE(env->defaultReflectionProbe->activeSelf());
    EXPECT_EQ(env->ambientSkyColor, SakuraSky);
    EXPECT_EQ(env->waterScript->material->name, "Material/water_sakura");

    env->ChangeSky(Find("skyB"));
    // The frame lets the destruction of the replaced object take effect before the sky objects are
    // counted.
    Step();
    EXPECT_EQ(SkyObjects(), 1);
    EXPECT_EQ(env->waterScript->material->name, "Material/water_night");

    // The same row again is the request to remove it, so both the object and _decoSky must be gone
    // afterwards.
    env->ChangeSky(Find("skyB"));
    Step();
    EXPECT_EQ(SkyObjects(), 0);
    EXPECT_FALSE(env->_decoSky.has_value());
    EXPECT_TRUE(env->defaultSky->activeSelf());
    EXPECT_TRUE(env->defaultReflectionProbe->activeSelf());
    EXPECT_EQ(env->ambientSkyColor, defaultSky);
    EXPECT_EQ(env->waterScript->material->name, "Material/water_default");
}

// The service outlives the scene: after a reload (an island transfer) the installed sky is placed
// again, not taken away as the "same sky chosen twice".
TEST_F(EnvironmentTest, AReloadKeepsTheInstalledSkyAndTouchesNothingOfTheOldScene) {
    SaveData save = Veteran();
    // The sky comes from the save and not from a call to ChangeSky, so both loads go through
    // InitBySceneLoad.
    save.decoData.installedDecos.push_back(Placed("skyA"));
    StoreSave(save);
    StartMainScene();
    ASSERT_EQ(SkyObjects(), 1);
    // The Ref turns false once its object is destroyed, which proves that the old scene's water is
    // really gone.
    const engine::Ref<GameObject> oldWater(Env()->waterScript->gameObject());

    engine::SceneManager::LoadScene("main");
    Step(2);
    EXPECT_FALSE(oldWater);
    EXPECT_EQ(SkyObjects(), 1);
    ASSERT_TRUE(Env()->_currentSky);
    ASSERT_TRUE(Env()->defaultSky);
    // Had _decoSky survived the reload, the second placing would have removed the sky and this
    // object would be active.
    EXPECT_FALSE(Env()->defaultSky->activeSelf());
    EXPECT_EQ(Env()->waterScript->material->name, "Material/water_sakura");
}

// Also shows that one bad row does not stop the others from being applied.
TEST_F(EnvironmentTest, TheLaterLandDecorationOfASlotWinsAndABadSlotIsSkipped) {
    SaveData save = Veteran();
    save.decoData.havingDefaultDecos = {true, true, true};
    save.decoData.installedDecos.push_back(Placed("sandA"));
    save.decoData.installedDecos.push_back(Placed("sandB"));
    save.decoData.installedDecos.push_back(Placed("badSlot"));
    StoreSave(save);
    engine::LogCapture log;
    StartMainScene();
    // Slot 1 holds sandB, the later of the two; slots 0 and 2 show the scene's default land
    // materials.
    EXPECT_EQ(SiteMaterialsOfFirstIsland(),
              (std::vector<std::string>{"Material/land_sand", "Material/sandB", "Material/land_path"}));
    EXPECT_TRUE(log.Contains("ChangeLandMat: deco badSlot has material slot 5"));
}

// Follows the flags over two loads: an island gives its decorations when its model is first in the
// scene, and not again.
TEST_F(EnvironmentTest, DefaultDecorationsJoinTheSaveOncePerIslandWhenItsModelIsThere) {
    StoreSave(Veteran(0));
    StartMainScene();
    const auto& deco = PlayData::Data()->decoData;
    // Only the first island's model is in the scene, so the other two flags stay false and wait.
    EXPECT_EQ(deco.havingDefaultDecos, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(deco.installedDecos.size(), 2u);

    // Every flag set: nothing more is added.
    Env()->ApplyIslandDeco(false);
    // The first flag is already true and the other two models are still absent, so the count stays
    // at two.
    EXPECT_EQ(deco.installedDecos.size(), 2u);

    // The second island's model arrives with the transfer.
    ASSERT_TRUE(GameManager::Instance()->TransferIsland());
    Step(2);
    EXPECT_EQ(PlayData::Data()->decoData.havingDefaultDecos, (std::vector<bool>{true, true, false}));
    // Two more records from the second island make four. The first island's flag is still set, so
    // its two are not repeated.
    EXPECT_EQ(PlayData::Data()->decoData.installedDecos.size(), 4u);
}

TEST_F(EnvironmentTest, ADecorationNamingAnIslandOutsideTheListIsLoggedAndSkipped) {
    SaveData save = Veteran(0);
    auto stray = Placed("chair");
    // Valid indexes are 0 to 2, so 9 would fall outside the flags.
    stray->islandIndex = 9;
    save.decoData.installedDecos.push_back(stray);
    StoreSave(save);
    engine::LogCapture log;
    StartMainScene();
    EXPECT_TRUE(log.Contains("ApplyIslandDeco: deco chair names island 9, which does not exist"));
    // The stray index must not make the list grow.
    EXPECT_EQ(PlayData::Data()->decoData.havingDefaultDecos.size(), 3u);
}

// "a" does not match, so its children are searched first and give deep. The search then returns to
// the root's list, where x1 matches and ends it.
TEST_F(EnvironmentTest, NameSearchTakesTheFirstMatchOfEachListAndSearchesDeeperFirst) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* deep = GameObject::Create("x", a->transform());
    GameObject::Create("x", deep->transform());  // below a match: not searched
    GameObject* x1 = GameObject::Create("x", root->transform());
    GameObject::Create("x", root->transform());  // later in the same list: not searched
    auto found = EnvironmentManager::FindObjectByName(root, "x");
    EXPECT_EQ(found, (std::vector<GameObject*>{deep, x1}));
}

// Starting from three benches and one flower pot, one of each is taken: the bench count drops to 2
// and the pot's entry disappears instead of staying at 0.
TEST_F(EnvironmentTest, RemovingDefaultDecorationsTakesOnlyDefaultSetCopiesFromTheInventory) {
    StoreSave(Veteran(0));
    StartMainScene();
    auto& inventory = PlayData::Data()->decoData.inventoryDecos;
    auto bench = std::make_shared<InventoryDecoData>();
    bench->name = "bench";
    bench->count = 3;
    auto pot = std::make_shared<InventoryDecoData>();
    pot->name = "flowerPot";
    pot->count = 1;
    // Replaces the whole inventory, so the result depends on these two entries alone.
    inventory = {bench, pot};
    engine::LogCapture log;
    Env()->RemoveDefaultDecos();
    // One error for each of the two islands whose model is not in the scene.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "deco in defaultDecoInfos is null!"), 2);
    ASSERT_EQ(inventory.size(), 1u);
    EXPECT_EQ(inventory[0]->name, "bench");
    EXPECT_EQ(inventory[0]->count, 2);
}

// Checks the effect's place and that its fixed lifetime of 8 seconds is kept.
TEST_F(EnvironmentTest, EffectsArePlacedAtTheirTargetAndGoAfterTheirTime) {
    StoreSave(Veteran());
    StartMainScene();
    GameObject* target = GameObject::Create("target");
    target->transform()->set_position({5, 0, 5});
    EffectManager* fx = EffectManager::Instance();
    ASSERT_NE(fx, nullptr);
    const engine::Ref<GameObject> unlock(fx->PlayUnlockEffect(target->transform()));
    ASSERT_TRUE(unlock);
    // The template's offset (0, 2, 0) plus the target's (5, 0, 5).
    EXPECT_EQ(unlock->transform()->position(), glm::vec3(5, 2, 5));
    // At 60 steps a second this is 7 seconds, one short of the lifetime; the next two seconds pass
    // it.
    Step(60 * 7);
    EXPECT_TRUE(unlock);
    Step(60 * 2);
    EXPECT_FALSE(unlock);
}

TEST_F(EnvironmentTest, LayersAreSetOnEveryDescendantInactiveOnesIncluded) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    // The inactive child sits between the root and the grandchild, so a walk that skipped inactive
    // objects would not reach the grandchild.
    child->SetActive(false);
    GameObject* grandchild = GameObject::Create("grandchild", child->transform());
    LayerUtil::SetLayerRecursively(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(grandchild->layer(), 5);
    Foreach::SetActive({root, child}, false);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(EnvironmentTest, TheFishingBucketPlaysTheFishAndTheCatchSplashes) {
    StoreSave(Veteran());
    StartMainScene();
    GameObject* deco = GameObject::Create("fishingDeco");
    GameObject* bucketObject = GameObject::Create("bucket", deco->transform());
    auto* bucket = bucketObject->AddComponent<EffectFishingBucket>();
    // These two catch what Start passes to the scene port, so the test can fire the animation
    // event itself.
    engine::GameObject* bound = nullptr;
    std::function<void()> onPlay;
    bindAnimationEventPlay = [&](engine::GameObject* go, std::function<void()> fn) {
        bound = go;
        onPlay = std::move(fn);
    };
    // The frame runs the bucket's Start, so the hook above has to be in place by now.
    Step();
    // The event is bound to the bucket's parent, the decoration, and not to the bucket itself.
    EXPECT_EQ(bound, deco);
    ASSERT_TRUE(static_cast<bool>(onPlay));

    engine::LogCapture log;
    onPlay();  // no fish yet
    EXPECT_TRUE(log.Contains("<color=red>EffectFishingBucket animator fish is null!</color>"));

    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Idle", std::make_shared<engine::AnimationClip>());
    controller->AddState("Fish", std::make_shared<engine::AnimationClip>());
    auto* fish = GameObject::Create("fish", bucketObject->transform())->AddComponent<engine::Animator>();
    fish->set_runtimeAnimatorController(controller);
    // The animator starts disabled, so the checks below prove that Play enables it as well as
    // choosing the state.
    fish->set_enabled(false);
    bucket->fish = engine::Ref<engine::Animator>(fish);
    auto* splash =
        GameObject::Create("splash", bucketObject->transform())->AddComponent<engine::ParticleSystem>();
    bucket->waterFx = engine::Ref<engine::ParticleSystem>(splash);
    onPlay();
    EXPECT_TRUE(fish->enabled());
    EXPECT_TRUE(fish->GetCurrentAnimatorStateInfo(0).IsName("Fish"));

    auto* catcher = GameObject::Create("fishAnim")->AddComponent<EffectFish>();
    catcher->effect = engine::Ref<EffectFishingBucket>(bucket);
    // Stopped first, so that isPlaying can be true only because of OnFishSuccess.
    splash->Stop(true);
    catcher->OnFishSuccess();
    EXPECT_TRUE(splash->isPlaying());
}

// Covers the two ways onto the Map layer: by name prefix, and by being under an object called
// "obstacle".
TEST_F(EnvironmentTest, TheBakeHelperSortsPrefixedObjectsAndObstaclesOntoTheMap) {
    GameObject* island = GameObject::Create("island");
    auto* helper = island->AddComponent<NavMeshBakeHelper>();
    GameObject* ground = GameObject::Create("[m]ground", island->transform());
    GameObject* rock = GameObject::Create("[m][o]rock", island->transform());
    GameObject* plain = GameObject::Create("tree", island->transform());
    GameObject* obstacle = GameObject::Create("obstacle", plain->transform());
    GameObject* fence = GameObject::Create("fence", obstacle->transform());
    // The modifier is there before the helper runs, with an area of its own, to show that it is
    // not overwritten.
    auto* kept = rock->AddComponent<engine::NavMeshModifier>();
    kept->area = 7;
    helper->ChangeLayerPrefixed();
    helper->ChangeLayerObstacle();
    const int map = engine::LayerMask::NameToLayer("Map");
    EXPECT_EQ(ground->layer(), map);
    EXPECT_EQ(rock->layer(), map);
    // The plain tree has no prefix and stays on layer 0, although its descendants under "obstacle"
    // are moved.
    EXPECT_EQ(plain->layer(), 0);
    EXPECT_EQ(fence->layer(), map);
    // The "[m]" prefix by itself changes the layer and adds no modifier.
    EXPECT_EQ(ground->GetComponent<engine::NavMeshModifier>(), nullptr);
    EXPECT_EQ(rock->GetComponent<engine::NavMeshModifier>()->area, 7);  // an existing modifier stays
    ASSERT_NE(fence->GetComponent<engine::NavMeshModifier>(), nullptr);
    EXPECT_EQ(fence->GetComponent<engine::NavMeshModifier>()->area, NavMeshBakeHelper::NotWalkableArea());
    // The mask has one bit per area: areas 0 and 1 give 1 | 2 = 3.
    EXPECT_EQ(NavMeshBakeHelper::GetAreaMask({"Walkable", "Not Walkable"}), 3);
    helper->Clear();
    EXPECT_EQ(fence->GetComponent<engine::NavMeshModifier>(), nullptr);
    // Clear also removes the modifier that was on the rock before the helper ran.
    EXPECT_EQ(rock->GetComponent<engine::NavMeshModifier>(), nullptr);
}
