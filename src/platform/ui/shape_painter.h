#pragma once
// Soft rounded shapes painted from signed distances into bitmaps: the UI skin's panels, buttons,
// bars and badges are layers of these (a shadow, a darker lip, a face with a gradient, a shine, a
// border), made once at start-up and sliced for any size.
#include <glm/glm.hpp>

#include "platform/ui/sprite_atlas.h"

namespace engine {

// Corner radii in pixels.
struct Corners {
    float bottomLeft = 0, bottomRight = 0, topRight = 0, topLeft = 0;
    static Corners All(float r) { return {r, r, r, r}; }
    static Corners Top(float r) { return {0, 0, r, r}; }
};

// Signed distance (pixels, negative inside) from p to a box of centre c and half size h.
float RoundedBoxDistance(glm::vec2 p, glm::vec2 c, glm::vec2 h, Corners r);

struct ShapeLayer {
    // The box in bitmap pixels: x0, y0, x1, y1 (y up).
    glm::vec4 box{0.0f};
    Corners corners;
    glm::vec4 top{1.0f};     // colour at the top of the box
    glm::vec4 bottom{1.0f};  // colour at the bottom (a vertical gradient between them)
    // Width of the soft edge in pixels: 1 for a crisp anti-aliased edge, more for a shadow.
    float softness = 1.0f;
    // > 0: only a ring of this width inside the edge is painted (a border).
    float ring = 0.0f;
};

// Paints the layer over what the bitmap holds (straight-alpha "over").
void PaintShape(Bitmap& bitmap, const ShapeLayer& layer);

}  // namespace engine

namespace engine {

// A round-ended stroke from a to b, `radius` thick on each side (a cross, a tick, a knob).
void PaintCapsule(Bitmap& bitmap, glm::vec2 a, glm::vec2 b, float radius, glm::vec4 colour,
                  float softness = 1.0f);

}  // namespace engine
