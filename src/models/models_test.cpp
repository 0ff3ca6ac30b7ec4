#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "foundation/game_data.h"
#include "models/models.h"
#include "models/water_surface.h"
#include "platform/anim/animator.h"
#include "platform/core/core.h"
#include "platform/core/draw_preparation.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "testing/test_support.h"

namespace {

using namespace engine;
using ModelsTest = engine::testing::ShippedContentTest;

TEST_F(ModelsTest, EveryCatKindOfTheTablesHasALookAndBuildsWithoutWarnings) {
    GameData* data = GameData::Instance();
    data->Initialize();
    // An empty table would let the loop below pass without building a cat, so the test stops here.
    ASSERT_FALSE(data->catBaseDatas.empty());
    // Opened after Initialize, so what the table loading logs is not held against the cats.
    LogCapture logs;
    for (const auto& row : data->catBaseDatas) {
        GameObject* cat = models::BuildCat(row.key);
        EXPECT_EQ(cat->name(), "Cat_" + row.key);
    }
    // An entry of any level fails the test, and its text is put in the failure so the kind at
    // fault can be found.
    for (const auto& e : logs.Entries()) ADD_FAILURE() << "logged: " << e.message;
}

TEST_F(ModelsTest, ACatHasTheNamedBonesItsSkinFollows) {
    GameObject* cat = models::BuildCat("miso");
    std::set<std::string> names;
    // The search starts at the cat's root and goes down the whole tree, so this loop proves that
    // the bones exist, while the path lookup below proves how they are nested.
    for (Transform* t : cat->GetComponentsInChildren<Transform>()) names.insert(t->name());
    for (const char* bone : {"Bip001", "Bip001 Pelvis", "Bip001 Spine", "Bip001 Spine1", "Bip001 Spine2",
                             "Bip001 Neck", "Bip001 Head", "Bip001 HeadNub", "Bip001 Tail", "Bip001 L Thigh",
                             "Bip001 R Calf", "Bip001 L UpperArm", "Bip001 R Forearm"})
        EXPECT_TRUE(names.count(bone)) << bone;
    // The head's path is the one the game's effects look up.
    EXPECT_TRUE(cat->transform()->Find(
        "Model/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Spine2/Bip001 Neck/Bip001 Head"));
    // The skin must list as many bones as CatBoneNames; a bone added to one side alone breaks the
    // match.
    auto* skin = cat->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->bones.size(), models::CatBoneNames().size());
    // In the bind pose every bone matrix is the model's own: the mesh sits where it was built.
    std::vector<glm::mat4> m;
    // This must run before the animator plays anything. A bone matrix equals the model's matrix
    // only while the bone's pose cancels its bind matrix.
    skin->BoneMatrices(m);
    const glm::mat4 model = cat->transform()->Find("Model")->localToWorldMatrix();
    for (const auto& b : m)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(b[i][j], model[i][j], 1e-4f);
    // A prop parented to the head follows it when the head turns.
    GameObject* hat = GameObject::Create(
        "hat", cat->transform()->Find("Model/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 "
                                      "Spine2/Bip001 Neck/Bip001 Head/Bip001 HeadNub"));
    // Taken while the cat is still in its bind pose. The hat has no animation of its own, so a
    // later change of its world position can come only from the bones above it.
    const glm::vec3 before = hat->transform()->position();
    auto* animator = cat->GetComponent<Animator>();
    animator->Play("lie_idle_sleep_loop", 0, 0.0f);
    animator->Advance(0.5f);
    // 0.05 is about a ninth of the cat's standing height of 0.45, far more than rounding could
    // produce.
    EXPECT_GT(glm::distance(hat->transform()->position(), before), 0.05f);
}

TEST_F(ModelsTest, TheCatControllerHasEveryAnimationStateAndTheStanceTransitions) {
    auto controller = models::CatAnimatorController();
    const auto& states = controller->layers[0].states;
    std::set<std::string> names;
    // The set lets the checks below ignore the order of the states. It also swallows duplicates,
    // so two states of the same name would go unnoticed here.
    for (const auto& s : states) names.insert(s.name);
    for (const std::string& n : models::CatAnimStateNames()) EXPECT_TRUE(names.count(n)) << n;
    EXPECT_EQ(models::CatAnimStateNames().size(), 137u);  // 140 values less None and the two block markers
    for (const char* t : {"trans_lie-sit", "trans_lie-stand", "trans_sit-lie", "trans_sit-stand",
                          "trans_stand-lie", "trans_stand-sit"})
        EXPECT_TRUE(names.count(t)) << t;
    GameObject* cat = models::BuildCat("coco");
    auto* a = cat->GetComponent<Animator>();
    // Shared transition clips: the state's length is that of the opposite direction's clip.
    EXPECT_FLOAT_EQ(a->ClipLength("trans_sit-lie"), 0.5f);
    // Together with the name check on the next line this shows the sharing: "trans_lie-sit" holds
    // the clip "trans_sit-lie", the one measured as 0.5 above, so changing that clip alters both
    // directions.
    EXPECT_FALSE(controller->FindState("trans_lie-sit")->motion->loop);
    EXPECT_EQ(controller->FindState("trans_lie-sit")->motion->name, "trans_sit-lie");
    // A reverse state plays the clip of its name without "_reverse".
    EXPECT_EQ(controller->FindState("stand_facility_tube_start_reverse")->motion->name,
              "stand_facility_tube_start");
    // Start and end phases play once, loops loop.
    EXPECT_FALSE(controller->FindState("sit_facility_drinkshop_start")->motion->loop);
    EXPECT_TRUE(controller->FindState("sit_facility_drinkshop_loop")->motion->loop);
    // Walking swings the legs.
    Transform* thigh = cat->transform()->Find("Model/Bip001/Bip001 Pelvis/Bip001 L Thigh");
    ASSERT_TRUE(thigh);
    // Play is followed by a tiny Advance so that the pose is written to the bones before q0 is
    // read.
    a->Play("stand_walk", 0, 0.0f);
    a->Advance(0.01f);
    const glm::quat q0 = thigh->localRotation();
    a->Advance(0.115f);  // a quarter step later the leg has swung forward
    // The dot of two unit quaternions is the cosine of half the angle between them: 0.995 is about
    // 5.7 degrees, so the thigh must turn by more than about 11.5. The absolute value is needed
    // because q and -q are the same rotation.
    EXPECT_LT(std::abs(glm::dot(q0, thigh->localRotation())), 0.995f);
    // The blink trigger plays on the face layer and returns to open eyes.
    a->SetTrigger("blink");
    // A trigger takes effect when the animator updates, so a short step comes before the state is
    // read. Layer 1 is the face; the walk goes on in layer 0.
    a->Advance(0.01f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).name, "blink");
    // The long step carries the blink to its end, and the short one gives the layer another update
    // in which to settle on "eyes_open".
    a->Advance(0.3f);
    a->Advance(0.01f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).name, "eyes_open");
}

TEST_F(ModelsTest, FacilityStagesShowTheirAddOnGroupsAndTheSignBeforeBuilding) {
    GameObject* cafe = models::BuildFacilityBuilding("cafe", 3);
    Transform* building = cafe->transform()->Find("building");
    ASSERT_TRUE(building);
    // All nine groups must exist at stage 3: Lv1 to Lv3 active, Lv4 to Lv9 present but switched
    // off.
    for (int n = 1; n <= 9; ++n) {
        Transform* group = building->Find("Lv" + std::to_string(n));
        ASSERT_TRUE(group) << n;
        EXPECT_EQ(group->gameObject()->activeSelf(), n <= 3) << n;
    }
    // Find also returns inactive children, so existence and visibility are checked apart.
    EXPECT_TRUE(building->Find("S1"));
    EXPECT_TRUE(building->Find("S2"));
    EXPECT_FALSE(building->Find("S1")->gameObject()->activeSelf());
    EXPECT_TRUE(building->Find("facilityObject_main")->gameObject()->activeSelf());
    EXPECT_FALSE(cafe->transform()->Find("unlockSign")->gameObject()->activeSelf());
    for (const char* point : {"uiTransform", "fxTransform", "enterTransform", "exitTransform", "seat0"})
        EXPECT_TRUE(cafe->transform()->Find(point)) << point;
    // The building's parts drop in one by one: several direct children under the main object.
    EXPECT_GE(building->Find("facilityObject_main")->childCount(), 3);
    // The stage changes on the same object, and the `building` pointer from above stays in use:
    // groups are switched on and off, not rebuilt.
    models::ShowFacilityStage(cafe, 0);
    EXPECT_FALSE(building->Find("facilityObject_main")->gameObject()->activeSelf());
    EXPECT_TRUE(cafe->transform()->Find("unlockSign")->gameObject()->activeSelf());
    models::ShowFacilityStage(cafe, 9);
    EXPECT_TRUE(building->Find("Lv9")->gameObject()->activeSelf());
    // The material the major level-up highlight pulses has an emission colour.
    auto* r = building->Find("Lv1")->GetComponent<MeshRenderer>();
    EXPECT_TRUE(r->material()->HasProperty("_EmissionColor"));
}

// The facility finds its add-on groups by name: under every building only the groups themselves
// carry the marks "Lv1".."Lv9", "S1" and "S2", and the points the facility uses are all there.
TEST_F(ModelsTest, OnlyTheAddOnGroupsOfABuildingCarryTheAddOnMarks) {
    GameData* data = GameData::Instance();
    data->Initialize();
    std::vector<std::string> marks;
    for (int n = 1; n <= 9; ++n) marks.push_back("Lv" + std::to_string(n));
    marks.push_back("S1");
    marks.push_back("S2");
    // Stage 0 is enough, as the groups exist before they are shown. In the seat check at the end,
    // the + 1 is the seat that has no cost entry: with three seat points a row may list at most
    // two costs.
    for (const auto& row : data->facilityBaseDatas) {
        GameObject* go = models::BuildFacilityBuilding(row.key, 0);
        std::vector<Transform*> all{go->transform()};
        // Walks the tree breadth first by index. The vector grows during the loop, which would
        // invalidate an iterator but not an index.
        for (size_t i = 0; i < all.size(); ++i)
            for (Transform* child : all[i]->children()) all.push_back(child);
        for (Transform* t : all) {
            const std::string& name = t->gameObject()->name();
            // Both the name and the place must fit: an object called "Lv2" deeper in the tree is
            // not a group and fails below.
            const bool isGroup = std::find(marks.begin(), marks.end(), name) != marks.end() &&
                                 t->parent() == go->transform()->Find("building");
            if (isGroup) continue;
            // The marks are searched as substrings, so a name such as "Lv10" or "wallS1" would
            // fail as well.
            for (const std::string& mark : marks)
                EXPECT_EQ(name.find(mark), std::string::npos) << row.key << ": " << name;
        }
        for (const char* point : {"seat0", "seat1", "seat2", "waitingSeat0", "waitingSeat1",
                                  "congratulationSeat0", "congratulationSeat3"})
            EXPECT_TRUE(go->transform()->Find(point)) << row.key << " " << point;
        Transform* touch = go->transform()->Find("TouchCollider");
        ASSERT_TRUE(touch) << row.key;
        EXPECT_TRUE(touch->GetComponent<BoxCollider>()) << row.key;
        // Every seat the table sells has a point to sit on.
        EXPECT_LE(row.addSeatCosts.size() + 1, static_cast<size_t>(models::FacilitySeatCount)) << row.key;
    }
}

TEST_F(ModelsTest, RepeatedPropsShareTheirMeshesAndUnknownNamesStandInVisibly) {
    GameObject* a = models::BuildDecoration("bench");
    GameObject* b = models::BuildDecoration("bench");
    // Compares pointers: both benches must use one mesh object, not two equal ones.
    EXPECT_EQ(a->GetComponentInChildren<MeshFilter>()->sharedMesh,
              b->GetComponentInChildren<MeshFilter>()->sharedMesh);
    GameObject* t1 = models::BuildTree("palm");
    GameObject* t2 = models::BuildTree("palm");
    EXPECT_EQ(t1->transform()->Find("crown")->GetComponent<MeshFilter>()->sharedMesh,
              t2->transform()->Find("crown")->GetComponent<MeshFilter>()->sharedMesh);
    // The names include skies, which come back as empty holders, so the loop asks for an object
    // and not for a mesh.
    for (const std::string& n : models::DecorationNames()) EXPECT_TRUE(models::BuildDecoration(n)) << n;
    // Opened after the loop above, so the count of one belongs to "noSuchThing" alone.
    LogCapture logs;
    GameObject* unknown = models::BuildDecoration("noSuchThing");
    EXPECT_TRUE(unknown->GetComponentInChildren<MeshRenderer>());
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
}

// A boat's hull bobs on its clock every frame, but its pose is worked out only for a drawn frame:
// a run that draws nothing never poses it, and a drawn frame shows it where an always-posed twin is.
TEST_F(ModelsTest, ABoatsHullIsPosedOnlyForDrawnFrames) {
    GameObject* boat = models::BuildBoat("blue");
    GameObject* twin = models::BuildBoat("blue");
    auto* lazy = boat->GetComponent<Animator>();
    auto* eager = twin->GetComponent<Animator>();
    ASSERT_TRUE(lazy && eager);
    EXPECT_EQ(lazy->cullingMode, AnimatorCullingMode::CullUpdateTransforms);
    eager->cullingMode = AnimatorCullingMode::AlwaysAnimate;
    lazy->Play("bob", 0, 0.2f);
    eager->Play("bob", 0, 0.2f);
    Transform* hull = boat->transform()->Find("hull");
    Transform* twinHull = twin->transform()->Find("hull");
    ASSERT_TRUE(hull && twinHull);
    const uint64_t posedBefore = lazy->posesApplied();
    const glm::vec3 at = hull->localPosition();
    const glm::quat tilt = hull->localRotation();
    Step(40);
    EXPECT_EQ(lazy->posesApplied(), posedBefore) << "nothing drawn: the hull waits";
    EXPECT_EQ(hull->localPosition(), at);
    EXPECT_EQ(hull->localRotation(), tilt);
    EXPECT_NE(twinHull->localRotation(), tilt) << "the twin bobbed";
    EXPECT_GT(lazy->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f) << "the bob's clock went on";
    PrepareDrawing();  // what a drawn frame does first
    EXPECT_GT(lazy->posesApplied(), posedBefore);
    EXPECT_EQ(hull->localPosition(), twinHull->localPosition());
    EXPECT_EQ(hull->localRotation(), twinHull->localRotation());
}

TEST_F(ModelsTest, EffectsBurstOrFlowAndEndUnlessTheyLoop) {
    GameObject* coins = models::BuildEffect("coinBurst");
    auto* ps = coins->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    // Two frames are enough for the burst at time 0 to come out; 14 is the burst count set in
    // BuildEffect.
    Step(2);
    EXPECT_EQ(ps->particleCount(), 14);
    EXPECT_TRUE(ps->isPlaying());
    Step(120);  // two seconds: every coin has fallen and gone
    // Coins live 1.1 seconds, so none is left after two, and the system has ended without a call
    // to Stop.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    GameObject* smoke = models::BuildEffect("smoke");
    auto* s = smoke->GetComponent<ParticleSystem>();
    // Three seconds at 5 puffs a second, each living 1.5 to 2.5 seconds, leave roughly ten alive,
    // well above the bound of 3.
    Step(180);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->particleCount(), 3);
    s->Stop();
    // 200 frames are about 3.3 seconds, longer than the longest puff's 2.5, so the last particle
    // is gone when isStopped is read.
    Step(200);
    EXPECT_TRUE(s->isStopped());
}

TEST_F(ModelsTest, TheWaterSurfaceTakesANewMaterialWhenMadeAgain) {
    GameObject* water = models::BuildWater(20, 4);
    auto* surface = water->GetComponentInChildren<models::WaterSurface>();
    ASSERT_TRUE(surface);
    auto* r = surface->GetComponent<MeshRenderer>();
    // The grid of 4 cells a side has 5 corners a side, so 25 vertices; four separate corners for
    // each cell would give 64.
    EXPECT_EQ(r->sharedMaterial()->shader(), "Velmora/Water");
    EXPECT_EQ(surface->GetComponent<MeshFilter>()->sharedMesh->vertexCount(),
              5 * 5);  // corners shared across the grid
    auto sunset = models::DefaultWaterMaterial();
    sunset->set_color({1, 0.6f, 0.4f, 0.6f});
    surface->SetMaterial(sunset);
    surface->cells = 8;
    // The new cell count is read when the mesh is generated again, so `cells` is set first.
    surface->Generate();
    // The material handed to SetMaterial must survive Generate; falling back to the default one
    // would fail this pointer comparison.
    EXPECT_EQ(r->sharedMaterial(), sunset);
    EXPECT_EQ(surface->GetComponent<MeshFilter>()->sharedMesh->vertexCount(), 9 * 9);
}

}  // namespace
