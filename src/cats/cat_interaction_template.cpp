// The petting parts of the cat template: the three rub points on the cat's head, back and cheek
// (colliders on the "CatInteraction" layer), and the rub's hair and love particle templates.
#include <mutex>

#include "cats/cat_interaction.h"
#include "foundation/world_layers.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"

using namespace engine;

namespace {

// Head top, back, cheek: where a player's finger finds the cat (the model is about 1 unit long,
// its head towards +z).
struct RubPointPlace {
    const char* name;
    // Local to the cat's root, because the points are made as its children.
    glm::vec3 position;
    float radius;
};
constexpr RubPointPlace kRubPoints[] = {
    {"rubPoint_head", {0.0f, 0.95f, 0.42f}, 0.22f},
    {"rubPoint_back", {0.0f, 0.72f, -0.12f}, 0.26f},
    {"rubPoint_cheek", {0.2f, 0.78f, 0.5f}, 0.18f},
};

// Builds the hair template: a small hemisphere of dots that drift down slowly, with drag to brake
// them.
GameObject* BuildHairParticle() {
    BuildScope scope;
    GameObject* root = GameObject::Create("catHair");
    auto* ps = root->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->playOnAwake = true;
    // At rate 0 the system releases nothing merely because time passes.
    ps->rateOverTime = 0;
    ps->duration = 1;
    ps->startLifetime = {0.6f, 1.0f};
    ps->startSpeed = {0.6f, 1.4f};
    ps->startSize = {0.05f, 0.09f};
    ps->gravityModifier = 0.15f;
    ps->drag = 0.8f;
    ps->shape = EmitShape::Hemisphere;
    ps->radius = 0.08f;
    ps->renderShape = ParticleShape::Dot;
    // In world space, hairs already released stay where they are when the emitter moves on.
    ps->simulationSpace = ParticleSpace::World;
    auto* hair = root->AddComponent<CatHairParticle>();
    // Gives the component its particle system, through which the rub's colour reaches the hairs.
    hair->particle = Ref<ParticleSystem>(ps);
    return root;
}

// Prefers the hearts model from the resources and builds a plain pink heart system when that gives
// no object. Both ways lead through the same settings below, so the caller gets the same name and
// behaviour.
GameObject* BuildLoveParticle() {
    BuildScope scope;
    GameObject* root = nullptr;
    if (const Prefab hearts = Resources::Load("Models/Effect/hearts")) root = Instantiate(hearts, nullptr);
    if (!root) {
        root = GameObject::Create("catLove");
        auto* ps = root->AddComponent<ParticleSystem>();
        ps->renderShape = ParticleShape::Heart;
        ps->startColor = ps->startColor2 = {1.0f, 0.45f, 0.6f, 1.0f};
    }
    root->set_name("catLove");
    // The search includes inactive children, as the system in a loaded model may sit below the
    // root. A model without one is returned unchanged.
    if (auto* ps = root->GetComponentInChildren<ParticleSystem>(true)) {
        ps->rateOverTime = 0;
        ps->loop = false;
        ps->playOnAwake = true;
        ps->simulationSpace = ParticleSpace::World;
    }
    return root;
}

}  // namespace

// Adds the petting component and its three touch points, stored in the order of the table.
CatInteraction* AddCatInteraction(GameObject* cat) {
    auto* interaction = cat->AddComponent<CatInteraction>();
    for (const RubPointPlace& place : kRubPoints) {
        // As a child of the cat, the point follows it as it moves and turns.
        GameObject* point = GameObject::Create(place.name, cat->transform());
        // The layer lets a touch query masked to it find these points apart from other colliders.
        point->set_layer(WorldLayers::CatInteraction);
        point->transform()->set_localPosition(place.position);
        point->AddComponent<SphereCollider>()->set_radius(place.radius);
        interaction->catInteractionCollision.emplace_back(point);
    }
    return interaction;
}

// Registers the builder functions under the template names. A name that already exists is kept, so
// a repeated call changes nothing.
void RegisterCatInteractionTemplates() {
    if (!Resources::Exists(CatInteraction::HairParticleTemplate))
        Resources::RegisterTemplate(CatInteraction::HairParticleTemplate, BuildHairParticle);
    if (!Resources::Exists(CatInteraction::LoveParticleTemplate))
        Resources::RegisterTemplate(CatInteraction::LoveParticleTemplate, BuildLoveParticle);
}
