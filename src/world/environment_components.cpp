/*
 * Hides a mesh at start and applies a layer or an active state to many objects, passing over null
 * ones.
 */
#include "world/environment_components.h"

#include "platform/render/mesh_renderer.h"

void HidemeshOnGame::Start() {
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->set_enabled(false);
}

// Recursion goes through the transform's children, so the parent's layer is set before theirs.
void LayerUtil::SetLayerRecursively(engine::GameObject* go, int layer) {
    if (!go) return;
    go->set_layer(layer);
    for (engine::Transform* child : go->transform()->children())
        SetLayerRecursively(child->gameObject(), layer);
}

void Foreach::SetActive(const std::vector<engine::GameObject*>& objects, bool show) {
    for (engine::GameObject* go : objects)
        if (go) go->SetActive(show);
}
