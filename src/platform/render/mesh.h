#pragma once
// Triangle meshes: positions, normals, vertex colours, texture coordinates and, for skinned meshes,
// the bone each vertex follows. A mesh may be split into sub-meshes, each drawn with the renderer's
// material of the same index (a ground with sand, grass and path slots).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/bounds.h"

namespace engine {

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string meshName) : Mesh() { name = std::move(meshName); }

    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;  // straight RGBA; white when empty
    std::vector<glm::vec2> uv;
    std::vector<uint8_t> boneIndices;  // one per vertex when skinned, else empty
    // Triangle indices of each sub-mesh.
    std::vector<std::vector<uint32_t>> subMeshes;

    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    // All sub-meshes' triangles as one list, and the setter that makes a single sub-mesh.
    std::vector<uint32_t> triangles() const;
    void set_triangles(std::vector<uint32_t> tris);

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles (shared vertices average their faces).
    void RecalculateNormals();
    // Tells the renderer the contents changed (uploads again on the next draw).
    void MarkChanged() { ++version_; }

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

private:
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace engine
