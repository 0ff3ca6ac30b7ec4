#pragma once
// Axis-aligned boxes in world or local space: culling, batching and blob shadows use them.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size

    Bounds() = default;
    Bounds(glm::vec3 c, glm::vec3 size) : center(c), extents(size * 0.5f) {}
    static Bounds MinMax(glm::vec3 lo, glm::vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }

    void Encapsulate(glm::vec3 p) {
        const glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
        *this = MinMax(lo, hi);
    }
    void Encapsulate(const Bounds& b) {
        const glm::vec3 lo = glm::min(min(), b.min()), hi = glm::max(max(), b.max());
        *this = MinMax(lo, hi);
    }
    bool Contains(glm::vec3 p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // The box that holds this box after a transform (its eight corners moved).
    Bounds Transformed(const glm::mat4& m) const {
        const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
        glm::vec3 e{0.0f};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
        Bounds out;
        out.center = c;
        out.extents = e;
        return out;
    }
};

}  // namespace engine
