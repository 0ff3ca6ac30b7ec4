// The cat template "Cat/cat" and the templates the cats need registered.
#include <functional>

#include "cats/animation_state.h"
#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_attach_ui.h"
#include "cats/cat_interaction.h"
#include "cats/cat_jump.h"
#include "cats/cat_talk.h"
#include "cats/slope_checker.h"
#include "foundation/game_data.h"
#include "foundation/world_layers.h"
#include "models/models.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "player/world_drop.h"
#include "world/world_drop_collider.h"

using namespace engine;

namespace {

// Where the world UI floats over a cat's feet, above the ears.
constexpr float kUIHeight = 1.3f;

// The partner's place of each pair animation, in the order of the game data's pairs.
const glm::vec3 kPairOffsets[] = {
    {0.75f, 0, 0.2f}, {0.6f, 0, 0.35f}, {0.7f, 0, 0.1f}, {0.65f, 0, 0.25f}, {0.7f, 0, 0.3f}};

}  // namespace

// Builds one cat body that serves any kind: logic, collider, agent and sound sources on the root,
// and below it the skin's place, the hearts, the pair places and the world UI. The references
// between them are filled in at the end, when the parts exist. The kind's skin and voice set are
// not chosen here; they come with the set-up of an instance.
GameObject* BuildCatTemplate() {
    BuildScope scope;
    GameObject* root = GameObject::Create("cat");
    root->set_layer(WorldLayers::Focus);
    auto* capsule = root->AddComponent<CapsuleCollider>();
    capsule->set_center({0, 0.6f, 0.05f});
    capsule->set_radius(0.6f);
    capsule->set_height(1.4f);
    capsule->set_direction(2);
    auto* agent = root->AddComponent<NavMeshAgent>();
    agent->set_radius(0.3f);
    agent->set_height(0.8f);
    agent->set_speed(2.0f);
    // With this off the agent does not cross off-mesh links by itself; the crossing has to be
    // driven by the cat's own code.
    agent->autoTraverseOffMeshLink = false;
    auto* voice = root->AddComponent<AudioSource>();
    auto* local = root->AddComponent<AudioSource>();
    auto* animator = root->AddComponent<CatAnimator>();
    auto* ai = root->AddComponent<CatAI>();
    auto* slope = root->AddComponent<SlopeChecker>();
    root->AddComponent<CatJump>();
    auto* talk = root->AddComponent<CatTalk>();
    auto* fx = root->AddComponent<CatFx>();
    auto* cat = root->AddComponent<Cat>();
    AddCatInteraction(root);

    GameObject* rendererObject = GameObject::Create("renderer", root->transform());
    auto* renderer = rendererObject->AddComponent<CatRenderer>();
    // Marks where the skin goes; set-up puts the skin in its place and the placeholder is gone
    // afterwards.
    GameObject* placeholder = GameObject::Create("placeholder", rendererObject->transform());
    renderer->placeholder = Ref<Transform>(placeholder->transform());

    // The hearts of a treat: a burst only when the cat emits them.
    GameObject* love = nullptr;
    if (const Prefab hearts = Resources::Load("Models/Effect/hearts"))
        love = Instantiate(hearts, root->transform());
    // Without a hearts model an empty object takes its place, so loveGO is set either way and only
    // the particle settings below are skipped.
    if (!love) love = GameObject::Create("love", root->transform());
    love->set_name("love");
    if (auto* ps = love->GetComponentInChildren<ParticleSystem>(true)) {
        ps->rateOverTime = 0;
        ps->loop = false;
        ps->playOnAwake = true;
        // In world space, hearts already in the air stay behind when the head moves on.
        ps->simulationSpace = ParticleSpace::World;
    }
    fx->loveGO = Ref<GameObject>(love);

    // The index ties a place to the pair of the same number in the game data, so a new pair there
    // needs a new row in kPairOffsets. Being children of the root, the places turn and move with
    // the cat.
    for (size_t i = 0; i < std::size(kPairOffsets); ++i) {
        GameObject* offset = GameObject::Create("pairOffset" + std::to_string(i), root->transform());
        offset->transform()->set_localPosition(kPairOffsets[i]);
        offset->transform()->set_localEulerAngles({0, -90, 0});
        cat->pairAnimationOffsets.emplace_back(offset->transform());
    }

    CatAttachUI* ui = CatAttachUI::Build(root->transform(), kUIHeight);
    cat->ai = Ref<CatAI>(ai);
    cat->ui = Ref<CatAttachUI>(ui);
    cat->catTalk = Ref<CatTalk>(talk);
    cat->catFx = Ref<CatFx>(fx);
    cat->catRenderer = Ref<CatRenderer>(renderer);
    cat->animator = Ref<CatAnimator>(animator);
    // Both sources sit on the root, so a lookup by type could not tell voice from effects; these
    // two references do.
    cat->audioSource_cat = Ref<AudioSource>(voice);
    cat->audioSource_local = Ref<AudioSource>(local);
    ai->navMeshAgent = Ref<NavMeshAgent>(agent);
    ai->animator = Ref<CatAnimator>(animator);
    ai->slopeChecker = Ref<SlopeChecker>(slope);
    return root;
}

// A visitor's gift box on the ground: the box model with its tap box.
GameObject* BuildWorldDropTemplate() {
    BuildScope scope;
    GameObject* root = GameObject::Create("worldDrop");
    root->set_layer(WorldLayers::Focus);
    if (const Prefab box = Resources::Load("Models/Prop/giftBox")) Instantiate(box, root->transform());
    auto* collider = root->AddComponent<BoxCollider>();
    collider->set_center({0, 0.2f, 0});
    collider->set_size({0.5f, 0.45f, 0.5f});
    root->AddComponent<WorldDrop>();
    root->AddComponent<WorldDropCollider>();
    return root;
}

// The two model names stand for the whole kit: when either is absent, the kit is registered. The
// cat and gift box templates are added only under names still free, so one registered earlier
// stays in use.
void InstallCatLinks() {
    // The skins, props and effects the cats make come from the model kit.
    if (!Resources::Exists("Models/Cat/ashort") || !Resources::Exists("Models/Effect/gradeUp"))
        models::RegisterModelTemplates();
    RegisterCatInteractionTemplates();
    if (!Resources::Exists("Cat/cat"))
        Resources::RegisterTemplate("Cat/cat", [] { return BuildCatTemplate(); });
    // The name comes from the game data, so without loaded data, or with an empty name, this call
    // registers no gift box.
    if (const GameData* data = GameData::Instance();
        data && !data->worldDropPrefab.empty() && !Resources::Exists(data->worldDropPrefab))
        Resources::RegisterTemplate(data->worldDropPrefab, [] { return BuildWorldDropTemplate(); });
}

// Gives null for a null target, an object without a Cat, a cat whose fallowBone is off, or one
// without the bone, so a caller has to be ready for null.
Transform* CatSpineBone(Transform* target) {
    Cat* cat = target ? target->gameObject()->GetComponent<Cat>() : nullptr;
    if (!cat || !cat->fallowBone) return nullptr;
    engine::GameObject* spine = cat->Find_Spine2_Bone();
    return spine ? spine->transform() : nullptr;
}
