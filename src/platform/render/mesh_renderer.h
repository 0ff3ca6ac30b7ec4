#pragma once
// Components that put meshes into the world picture: a mesh filter holds the mesh, a mesh renderer
// draws it with its materials (one per sub-mesh), a skinned mesh renderer draws a mesh whose vertices
// follow bones, and a blob shadow lays a soft dark disc on the ground under its object.
//
// Materials are shared until the game asks a renderer for `material()`/`materials()`: then the
// renderer makes its own copies, so a property set on one facility's material leaves the others.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/render/bounds.h"
#include "platform/render/component_registry.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    const std::shared_ptr<Mesh>& mesh() const { return sharedMesh; }
    void set_mesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }
};

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer() override;

    std::vector<std::shared_ptr<Material>> sharedMaterials;
    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
    }
    void set_sharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material (made on first use).
    Material* material();
    // This renderer's own copies of all its materials.
    std::vector<Material*> materials();
    void set_materials(std::vector<std::shared_ptr<Material>> list);

    // Within a render queue, a higher order draws later.
    int sortingOrder = 0;
    // True when merged into a static batch: the batch draws it.
    bool staticBatched = false;
    // Whether a camera drew it in the last picture.
    bool isVisible() const { return visible_; }

    // World-space bounds of what is drawn.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- used by the world renderer ---
    static const std::vector<Renderer*>& All();
    void set_visible(bool v) { visible_ = v; }

private:
    void Register();
    void Unregister();
    std::vector<bool> ownsMaterial_;
    RegistrySlot registryIndex_;
    bool visible_ = false;
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;
    Mesh* mesh() const;
    Bounds bounds() const override;
};

// A mesh whose vertices each follow one bone: vertex positions are in the bind pose, and
// `bindposes[i]` takes them from the model's space into bone i's space.
class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr int kMaxBones = 32;
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    std::vector<glm::mat4> bindposes;
    Ref<Transform> rootBone;
    // The box, in the root bone's space (or the object's), that holds every pose.
    Bounds localBounds;

    // Bone matrices of the current pose: bone world matrix x bind pose.
    void BoneMatrices(std::vector<glm::mat4>& out) const;
    Bounds bounds() const override;
};

// A soft dark disc on the ground under the object (at the object's height plus `offset`).
class BlobShadow : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    static const std::vector<BlobShadow*>& All();

    float radius = 0.5f;
    float opacity = 0.35f;
    glm::vec3 offset{0.0f, 0.02f, 0.0f};
    // When set, the disc stays at this world height (the ground) whatever the object's height.
    bool fixedHeight = false;
    float groundHeight = 0.0f;

private:
    RegistrySlot registryIndex_;
};

}  // namespace engine
