/*
 * Gives each mesh a process-wide unique id and derives its bounds and normals from the vertex and
 * triangle lists. Neither is refreshed by itself, so callers recalculate after editing vertices.
 */
#include "platform/render/mesh.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh() : id_(nextMeshId++) {}

std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    for (const auto& s : subMeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Bounds and normals stay as they were; only the version moves on.
void Mesh::set_triangles(std::vector<uint32_t> tris) {
    subMeshes.clear();
    subMeshes.push_back(std::move(tris));
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    glm::vec3 lo = vertices[0], hi = vertices[0];
    for (const glm::vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::MinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    for (const auto& s : subMeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            // The cross product's length is twice the triangle's area, so larger faces pull a
            // shared normal harder.
            const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    for (glm::vec3& n : normals) {
        const float l = glm::length(n);
        // Vertices without a usable face would divide by zero, so they point up.
        n = l > 1e-12f ? n / l : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

}  // namespace engine
