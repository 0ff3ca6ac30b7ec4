// The marina's berth furniture.
#include "models/model_parts.h"
#include "models/models.h"
#include "platform/core/game_object.h"

namespace models {

using namespace engine;

namespace {

void BuildPostMesh(ModelBuilder& kit, const std::string&) {
    // The trunk's numbers meet the cap: -0.6 + 1.4 = 0.8, the y given to the next cylinder, so
    // change the two together.
    kit.AddCylinder({0, -0.6f, 0}, 0.12f, 0.1f, 1.4f, 8, palette::darkWood);
    kit.AddCylinder({0, 0.8f, 0}, 0.13f, 0.13f, 0.06f, 8, palette::wood);
    kit.AddCylinder({0, 0.45f, 0}, 0.15f, 0.15f, 0.08f, 8, Rgb(236, 226, 200));
}

}  // namespace

GameObject* BuildMooringPost() {
    GameObject* root = GameObject::Create("MooringPost");
    // The mesh has no variants, so one fixed key serves every post and the builder ignores its
    // empty argument.
    AddPart(root->transform(), "post", SharedMesh("mooringPost", BuildPostMesh, ""));
    return root;
}

}  // namespace models
