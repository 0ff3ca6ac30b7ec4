/*
 * Paints antialiased shapes by computing each pixel centre's signed distance to an outline,
 * turning that into coverage and blending the colour by it. PaintShape and PaintCapsule differ in
 * their distance calculation but share Blend, and both limit their loops to the bitmap, so shapes
 * may hang over its edges.
 */
#include "platform/ui/shape_painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

float RoundedBoxDistance(glm::vec2 p, glm::vec2 c, glm::vec2 h, Corners r) {
    const glm::vec2 d = p - c;
    // The quadrant that holds the point picks the corner radius.
    float radius = d.x > 0 ? (d.y > 0 ? r.topRight : r.bottomRight) : (d.y > 0 ? r.topLeft : r.bottomLeft);
    // A radius above half the shorter side would make the corner arcs overlap.
    radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
    const glm::vec2 q = glm::abs(d) - h + glm::vec2(radius);
    // The first term is the depth inside, the second the distance outside. With half size 10 and
    // radius 4, the centre gives -6 - 4 = -10 and the square corner gives 5.66 - 4 = 1.66, just
    // outside the arc.
    return std::min(std::max(q.x, q.y), 0.0f) + glm::length(glm::max(q, glm::vec2(0.0f))) - radius;
}

namespace {

// Straight-alpha "over" of one colour with coverage into a pixel.
void Blend(uint8_t* px, glm::vec4 colour, float cover) {
    const float a = colour.a * cover;
    if (a <= 0.0f) return;
    const float da = px[3] / 255.0f;
    const float oa = a + da * (1.0f - a);
    for (int k = 0; k < 3; ++k) {
        const float dst = px[k] / 255.0f;
        // Dividing by the resulting alpha keeps the stored colour unmultiplied: half-covering a
        // fully transparent pixel stores the full colour at alpha 128.
        const float v = oa > 0 ? (colour[k] * a + dst * da * (1.0f - a)) / oa : 0.0f;
        px[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    px[3] = static_cast<uint8_t>(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void PaintCapsule(Bitmap& bitmap, glm::vec2 a, glm::vec2 b, float radius, glm::vec4 colour, float softness) {
    const float soft = std::max(0.5f, softness);
    const glm::vec2 lo = glm::min(a, b) - glm::vec2(radius + soft),
                    hi = glm::max(a, b) + glm::vec2(radius + soft);
    const glm::vec2 ab = b - a;
    // The floor avoids dividing by zero when a equals b, which paints a round dot.
    const float len2 = std::max(1e-6f, glm::dot(ab, ab));
    for (int y = std::max(0, static_cast<int>(lo.y));
         y < std::min(bitmap.height, static_cast<int>(std::ceil(hi.y))); ++y)
        for (int x = std::max(0, static_cast<int>(lo.x));
             x < std::min(bitmap.width, static_cast<int>(std::ceil(hi.x))); ++x) {
            const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Clamping to the segment's ends is what makes the caps round.
            const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
            const float d = glm::length(p - (a + ab * t)) - radius;
            Blend(bitmap.At(x, y), colour, std::clamp(0.5f - d / soft, 0.0f, 1.0f));
        }
}

void PaintShape(Bitmap& bitmap, const ShapeLayer& layer) {
    const glm::vec2 lo{layer.box.x, layer.box.y}, hi{layer.box.z, layer.box.w};
    // An empty or inverted box paints nothing, and the gradient below can divide by the height.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    const glm::vec2 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    const float soft = std::max(0.5f, layer.softness);
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x - soft))),
              x1 = std::min(bitmap.width, static_cast<int>(std::ceil(hi.x + soft)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y - soft))),
              y1 = std::min(bitmap.height, static_cast<int>(std::ceil(hi.y + soft)));
    for (int y = y0; y < y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        const float t = std::clamp((py - lo.y) / (hi.y - lo.y), 0.0f, 1.0f);
        const glm::vec4 colour = glm::mix(layer.bottom, layer.top, t);
        for (int x = x0; x < x1; ++x) {
            const float d = RoundedBoxDistance({static_cast<float>(x) + 0.5f, py}, c, h, layer.corners);
            // Coverage: 1 inside, 0 outside, a linear ramp `soft` wide centred on the edge.
            float cover = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
            // Fades out again past the ring's inner edge. With ring 2 and softness 1, the factor
            // is 1 at distance -1, 0.5 at -2 and 0 at -3.
            if (layer.ring > 0) cover *= std::clamp(0.5f + (d + layer.ring) / soft, 0.0f, 1.0f);
            Blend(bitmap.At(x, y), colour, cover);
        }
    }
}

}  // namespace engine
