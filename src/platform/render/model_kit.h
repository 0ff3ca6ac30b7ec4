#pragma once
// The procedural model kit: low-poly shapes built in code and merged into one vertex-coloured mesh
// per object (there are no art assets). Shapes are placed through a transform stack; every face
// carries its colour and, for skinned models, the bone its vertices follow. Faces are flat shaded
// unless smooth shading is switched on (rounded bodies).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh.h"

namespace engine {

class ModelBuilder {
public:
    ModelBuilder();

    // Transform stack: shapes are placed in the space of the top matrix.
    void Push(const glm::mat4& m);
    void PushTRS(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f),
                 glm::vec3 scale = glm::vec3(1.0f));
    void Pop();
    // What the following faces are made with.
    void SetBone(int bone) { bone_ = bone; }
    void SetSubMesh(int index);
    void SetSmooth(bool smooth) { smooth_ = smooth; }
    // Each face's colour varies by up to +-amount in brightness (natural ground, leaves).
    void SetJitter(float amount, uint32_t seed = 1) {
        jitter_ = amount;
        seed_ = seed | 1u;
    }

    // A triangle or quad whose outward side is `outward` (the winding is fixed to suit).
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color, glm::vec3 outward);
    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color, glm::vec3 outward);

    void AddBox(glm::vec3 center, glm::vec3 size, glm::vec4 color);
    // A box with its edges cut at `bevel` (soft toy-like blocks).
    void AddBevelBox(glm::vec3 center, glm::vec3 size, float bevel, glm::vec4 color);
    // Axis +Y from `base`: a tapered cylinder (radius r0 at the bottom, r1 at the top).
    void AddCylinder(glm::vec3 base, float r0, float r1, float height, int segments, glm::vec4 color,
                     bool capped = true);
    void AddCone(glm::vec3 base, float radius, float height, int segments, glm::vec4 color);
    void AddSphere(glm::vec3 center, float radius, int rings, int segments, glm::vec4 color) {
        AddEllipsoid(center, glm::vec3(radius), rings, segments, color);
    }
    void AddEllipsoid(glm::vec3 center, glm::vec3 radii, int rings, int segments, glm::vec4 color);
    // A capsule between two points.
    void AddCapsule(glm::vec3 a, glm::vec3 b, float radius, int segments, glm::vec4 color);
    // A flat polygon (x, z) raised into a prism from y0 to y0 + height; top and sides may differ.
    void AddExtrusion(const std::vector<glm::vec2>& polygon, float y0, float height, glm::vec4 sideColor,
                      glm::vec4 topColor);
    // A surface of revolution about +Y through profile points (radius, height), bottom to top.
    void AddLathe(const std::vector<glm::vec2>& profile, int segments, glm::vec4 color);
    void AddLathe(const std::vector<glm::vec2>& profile, int segments,
                  const std::vector<glm::vec4>& ringColors);
    // A flat disc facing +Y.
    void AddDisc(glm::vec3 center, float radius, int segments, glm::vec4 color);
    // Another mesh (its colours, or `tint` times them), placed by `m`.
    void AddMesh(const Mesh& mesh, const glm::mat4& m, glm::vec4 tint = glm::vec4(1.0f));

    int triangleCount() const;
    std::shared_ptr<Mesh> Build(const std::string& name) const;

private:
    glm::vec3 P(glm::vec3 p) const { return glm::vec3(stack_.back() * glm::vec4(p, 1.0f)); }
    glm::vec3 N(glm::vec3 n) const;
    glm::vec4 Jittered(glm::vec4 c);
    void Emit(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb, glm::vec3 nc,
              glm::vec4 color);

    std::vector<glm::mat4> stack_;
    std::vector<glm::vec3> vertices_, normals_;
    std::vector<glm::vec4> colors_;
    std::vector<uint8_t> bones_;
    std::vector<std::vector<uint32_t>> subMeshes_;
    int subMesh_ = 0;
    int bone_ = 0;
    bool smooth_ = false;
    float jitter_ = 0;
    uint32_t seed_ = 1;
};

// Colour from 0..255 components (content tables write colours this way).
inline glm::vec4 Rgb(int r, int g, int b, int a = 255) {
    return glm::vec4(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                     static_cast<float>(a)) /
           255.0f;
}
// "#rrggbb" or "#rrggbbaa"; white (logged) when unreadable.
glm::vec4 HexColor(const std::string& text);

}  // namespace engine
