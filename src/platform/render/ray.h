#pragma once
#include <glm/glm.hpp>

namespace engine {

// A half-line: origin and unit direction.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    Ray() = default;
    Ray(glm::vec3 o, glm::vec3 d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : glm::vec3(0, 0, 1)) {}
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
