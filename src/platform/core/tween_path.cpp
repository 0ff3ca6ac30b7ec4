// Paths through points (linear, Catmull-Rom, cubic Bezier), walked at constant speed.
#include <algorithm>
#include <cmath>

#include "platform/core/tween.h"

namespace engine {

// Fills a table of running curve length: a leading 0, then resolution_ samples per segment. A
// point count that doesn't fit the type leaves segments_ at 0 and the table empty.
TweenPath::TweenPath(PathType type, std::vector<glm::vec3> points, int resolution)
    : type_(type), points_(std::move(points)), resolution_(std::max(1, resolution)) {
    const int n = static_cast<int>(points_.size());
    if (type_ == PathType::CubicBezier) {
        // Neighbouring segments share an end point, so k segments need 3k + 1 points: 7 points
        // give 2 segments, 6 give none.
        segments_ = (n >= 4 && (n - 1) % 3 == 0) ? (n - 1) / 3 : 0;
    } else {
        segments_ = n >= 2 ? n - 1 : 0;
    }
    if (segments_ == 0) return;
    cumulative_.reserve(static_cast<size_t>(segments_) * resolution_ + 1);
    cumulative_.push_back(0.0f);
    glm::vec3 prev = points_[0];
    float total = 0.0f;
    for (int s = 0; s < segments_; ++s) {
        for (int k = 1; k <= resolution_; ++k) {
            // Evaluate clamps the segment with segments_, so that has to be set before this loop.
            const glm::vec3 p = Evaluate(s, static_cast<float>(k) / static_cast<float>(resolution_));
            total += glm::length(p - prev);
            prev = p;
            cumulative_.push_back(total);
        }
    }
}

glm::vec3 TweenPath::waypoint(int index) const {
    if (points_.empty()) return glm::vec3(0.0f);
    if (!valid()) return points_.front();
    index = std::clamp(index, 0, segments_);
    // On a Bezier path the waypoints are every third point; the two between them only shape the
    // curve.
    return type_ == PathType::CubicBezier ? points_[static_cast<size_t>(index) * 3] : points_[index];
}

glm::vec3 TweenPath::Evaluate(int s, float u) const {
    if (!valid()) return points_.empty() ? glm::vec3(0.0f) : points_.front();
    s = std::clamp(s, 0, segments_ - 1);
    switch (type_) {
        case PathType::Linear:
            return points_[s] + (points_[s + 1] - points_[s]) * u;
        case PathType::CatmullRom: {
            const glm::vec3 p1 = points_[s];
            const glm::vec3 p2 = points_[s + 1];
            // Outer control points past the ends are mirrored end points.
            const glm::vec3 p0 = s > 0 ? points_[s - 1] : 2.0f * p1 - p2;
            const glm::vec3 p3 = s + 2 < static_cast<int>(points_.size()) ? points_[s + 2] : 2.0f * p2 - p1;
            const float u2 = u * u;
            const float u3 = u2 * u;
            // Gives p1 at u = 0 and p2 at u = 1. With just two points both neighbours are
            // mirrored, the u2 and u3 terms cancel out, and the path is a straight line.
            return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                           (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
        }
        case PathType::CubicBezier: {
            const size_t i = static_cast<size_t>(s) * 3;
            const float v = 1.0f - u;
            return v * v * v * points_[i] + 3.0f * v * v * u * points_[i + 1] +
                   3.0f * v * u * u * points_[i + 2] + u * u * u * points_[i + 3];
        }
    }
    return points_[s];
}

// Finds the sample span that holds the wanted length, then interpolates inside it. Linear points
// at x = 0, 2, 10 with resolution 2 give the table 0, 1, 2, 6, 10. Fraction 0.4 is length 4, in
// the span from 2 to 6: idx 2, local 0.5, so segment 1 with u = 0.25, which is x = 4.
glm::vec3 TweenPath::PointAt(float fraction) const {
    if (!valid()) return points_.empty() ? glm::vec3(0.0f) : points_.front();
    // Written as a negation so that NaN ends up here too.
    if (!(fraction > 0.0f)) return points_.front();
    if (fraction >= 1.0f) return points_.back();
    const float total = length();
    if (total <= 0.0f) return points_.front();
    const float d = fraction * total;
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    int idx = static_cast<int>(it - cumulative_.begin()) - 1;
    // Keeps idx + 1 inside the table even if rounding puts d at the full length.
    idx = std::clamp(idx, 0, static_cast<int>(cumulative_.size()) - 2);
    const float span = cumulative_[idx + 1] - cumulative_[idx];
    const float local = span > 0.0f ? (d - cumulative_[idx]) / span : 0.0f;
    const int segment = idx / resolution_;
    const float u = (static_cast<float>(idx % resolution_) + local) / static_cast<float>(resolution_);
    return Evaluate(segment, u);
}

float TweenPath::WaypointFraction(int index) const {
    if (!valid() || length() <= 0.0f) return 0.0f;
    index = std::clamp(index, 0, segments_);
    // Waypoint i is sample i * resolution_: in the table 0, 1, 2, 6, 10, waypoint 1 is at 2 / 10 =
    // 0.2.
    return cumulative_[static_cast<size_t>(index) * resolution_] / length();
}

}  // namespace engine
