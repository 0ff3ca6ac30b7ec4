/*
 * Lists the enabled renderers and blob shadows in two registries and decides when a renderer stops
 * sharing its materials. Enabling a component adds it and disabling or destroying it removes it,
 * with its place stored in the component itself. ownsMaterial_ runs parallel to sharedMaterials
 * but may be shorter; a true entry means the renderer already holds its own copy.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"
#include "platform/render/component_registry.h"

namespace engine {
namespace {

ComponentRegistry<Renderer> registry;
ComponentRegistry<BlobShadow> shadows;

}  // namespace

// registryIndex_ and visible_ keep their defaults, so the clone is unlisted until its own OnEnable
// runs.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      sharedMaterials(other.sharedMaterials),
      sortingOrder(other.sortingOrder),
      staticBatched(other.staticBatched),
      ownsMaterial_(other.ownsMaterial_) {
    // A cloned renderer gets copies of the source renderer's own materials, never shared ones.
    for (size_t i = 0; i < sharedMaterials.size() && i < ownsMaterial_.size(); ++i)
        if (ownsMaterial_[i] && sharedMaterials[i])
            sharedMaterials[i] = std::make_shared<Material>(*sharedMaterials[i]);
}

// Covers a renderer that goes without OnDisable or OnDestroy; after either of them the index is -1
// and Remove returns at once.
Renderer::~Renderer() {
    Unregister();
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // The new material counts as shared again, so the next material() call copies it before
    // handing it out.
    if (!ownsMaterial_.empty()) ownsMaterial_[0] = false;
}

void Renderer::set_materials(std::vector<std::shared_ptr<Material>> list) {
    sharedMaterials = std::move(list);
    ownsMaterial_.clear();
}

// Later calls return the same copy. The renderer owns it, so don't keep the pointer past a change
// of slot 0.
Material* Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    if (ownsMaterial_.size() < sharedMaterials.size()) ownsMaterial_.resize(sharedMaterials.size(), false);
    if (!ownsMaterial_[0]) {
        sharedMaterials[0] = sharedMaterials[0] ? std::make_shared<Material>(*sharedMaterials[0])
                                                : std::make_shared<Material>();
        ownsMaterial_[0] = true;
    }
    return sharedMaterials[0].get();
}

std::vector<Material*> Renderer::materials() {
    // Unlike material(), an empty list stays empty here.
    if (ownsMaterial_.size() < sharedMaterials.size()) ownsMaterial_.resize(sharedMaterials.size(), false);
    std::vector<Material*> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        if (!ownsMaterial_[i]) {
            sharedMaterials[i] = sharedMaterials[i] ? std::make_shared<Material>(*sharedMaterials[i])
                                                    : std::make_shared<Material>();
            ownsMaterial_[i] = true;
        }
        out.push_back(sharedMaterials[i].get());
    }
    return out;
}

void Renderer::OnEnable() {
    Register();
}
void Renderer::OnDisable() {
    Unregister();
}
void Renderer::OnDestroy() {
    Unregister();
}

const std::vector<Renderer*>& Renderer::All() {
    return registry.All();
}

void Renderer::Register() {
    registry.Add(this, registryIndex_.value);
}

void Renderer::Unregister() {
    // Remove moves the last renderer into the freed place and uses the lambda to rewrite that
    // renderer's index.
    registry.Remove(this, registryIndex_.value, [](Renderer* r) -> int& { return r->registryIndex_.value; });
}

Mesh* MeshRenderer::mesh() const {
    auto* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    // Without a mesh the box shrinks to a point at the object's position.
    if (!m) return Bounds(transform()->position(), glm::vec3(0.0f));
    return m->bounds().Transformed(transform()->localToWorldMatrix());
}

void SkinnedMeshRenderer::BoneMatrices(std::vector<glm::mat4>& out) const {
    out.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* b = bones[i].get();
        // Bones past the end of bindposes use the identity, and a null bone falls back to the
        // object's own matrix, so `out` keeps one entry per bone.
        const glm::mat4 bind = i < bindposes.size() ? bindposes[i] : glm::mat4(1.0f);
        out[i] = b ? b->localToWorldMatrix() * bind : transform()->localToWorldMatrix() * bind;
    }
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Transform* root = rootBone ? rootBone.get() : transform();
    return localBounds.Transformed(root->localToWorldMatrix());
}

void BlobShadow::OnEnable() {
    shadows.Add(this, registryIndex_.value);
}

void BlobShadow::OnDisable() {
    shadows.Remove(this, registryIndex_.value, [](BlobShadow* b) -> int& { return b->registryIndex_.value; });
}

const std::vector<BlobShadow*>& BlobShadow::All() {
    return shadows.All();
}

}  // namespace engine
