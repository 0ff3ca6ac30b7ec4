/*
 * Builds low-poly meshes from simple solids. Each shape works out its corners in local space, the
 * matrix on top of the stack places them, and the resulting triangles collect as unshared corners
 * in parallel arrays, with index lists per sub-mesh. The current sub-mesh, bone, jitter and smooth
 * settings apply to whatever is added next, so set them before the shape. Shapes pass a rough
 * outward direction instead of caring about corner order, and the winding is fixed from it. Build
 * then merges equal corners into a finished mesh.
 */
#include "platform/render/model_kit.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace engine {

ModelBuilder::ModelBuilder() : stack_{glm::mat4(1.0f)}, subMeshes_(1) {}

// The new matrix acts inside the current one, so nested parts follow their parent. Each Push needs
// its Pop.
void ModelBuilder::Push(const glm::mat4& m) {
    stack_.push_back(stack_.back() * m);
}

// Points are scaled first, then rotated, then moved.
void ModelBuilder::PushTRS(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
    Push(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(QuatFromEuler(eulerDegrees)) *
         glm::scale(glm::mat4(1.0f), scale));
}

void ModelBuilder::Pop() {
    // The identity at the bottom stays, because the other methods read stack_.back() without
    // checking.
    if (stack_.size() > 1) stack_.pop_back();
}

void ModelBuilder::SetSubMesh(int index) {
    // Negative indices count as 0. Going from one sub-mesh straight to index 3 also creates empty
    // lists 1 and 2, so indices keep matching material slots.
    subMesh_ = std::max(0, index);
    if (static_cast<size_t>(subMesh_) >= subMeshes_.size())
        subMeshes_.resize(static_cast<size_t>(subMesh_) + 1);
}

// Turns a local normal into a unit normal under the current matrix. The inverse transpose keeps it
// perpendicular to the surface when the scale is uneven: with scale (2, 1, 1), (1, 1, 0) becomes
// (0.5, 1, 0) before normalising. The matrix must be invertible, so no axis may be scaled to zero.
glm::vec3 ModelBuilder::N(glm::vec3 n) const {
    const glm::vec3 t = glm::transpose(glm::inverse(glm::mat3(stack_.back()))) * n;
    const float l = glm::length(t);
    return l > 1e-12f ? t / l : glm::vec3(0, 1, 0);
}

// Brightens or darkens a colour by a pseudo-random factor and leaves alpha alone. The sequence
// depends only on seed_, so the same calls from the same seed give the same model. A seed of zero
// would stay zero through the shifts.
glm::vec4 ModelBuilder::Jittered(glm::vec4 c) {
    if (jitter_ <= 0) return c;
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The low 16 bits map to -1..1. With jitter_ 0.1, bits of 0 give r = -1 and k = 0.9, so a
    // channel of 0.5 becomes 0.45.
    const float r = static_cast<float>(seed_ & 0xFFFF) / 65535.0f * 2.0f - 1.0f;
    const float k = 1.0f + r * jitter_;
    return glm::vec4(glm::clamp(glm::vec3(c) * k, 0.0f, 1.0f), c.a);
}

// Takes points and normals that are already transformed. The four vertex arrays must grow
// together, since Build reads them with one shared index.
void ModelBuilder::Emit(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb, glm::vec3 nc,
                        glm::vec4 color) {
    auto& tris = subMeshes_[static_cast<size_t>(subMesh_)];
    const glm::vec3 p[3] = {a, b, c}, n[3] = {na, nb, nc};
    for (int i = 0; i < 3; ++i) {
        tris.push_back(static_cast<uint32_t>(vertices_.size()));
        vertices_.push_back(p[i]);
        normals_.push_back(n[i]);
        colors_.push_back(color);
        bones_.push_back(static_cast<uint8_t>(bone_));
    }
}

// Adds a flat triangle whose winding runs counter-clockwise seen from the side `outward` points
// to. The corners may come in either order, and a mirroring matrix needs no special case because
// the test is made after the transform.
void ModelBuilder::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color, glm::vec3 outward) {
    const glm::vec3 wa = P(a), wb = P(b), wc = P(c);
    glm::vec3 n = glm::cross(wb - wa, wc - wa);
    // Without area there is no normal to take; shapes rely on this to drop collapsed corners and
    // edges.
    if (glm::length(n) < 1e-12f) return;
    const glm::vec3 out = N(outward);
    if (glm::dot(n, out) < 0) {
        // Swapping two corners reverses the winding, so the normal has to turn with it.
        n = glm::normalize(-n);
        Emit(wa, wc, wb, n, n, n, Jittered(color));
        return;
    }
    n = glm::normalize(n);
    Emit(wa, wb, wc, n, n, n, Jittered(color));
}

void ModelBuilder::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color,
                           glm::vec3 outward) {
    // The colour is jittered once for both halves, and jitter_ is zero while they are added;
    // otherwise each triangle would draw its own shade and the diagonal would show.
    const glm::vec4 col = Jittered(color);
    const float j = jitter_;
    jitter_ = 0;
    AddTriangle(a, b, c, col, outward);
    AddTriangle(a, c, d, col, outward);
    jitter_ = j;
}

// `c` is the centre and `s` the full size: a size of (2, 4, 6) puts corners 1, 2 and 3 away from
// the centre along the axes.
void ModelBuilder::AddBox(glm::vec3 c, glm::vec3 s, glm::vec4 color) {
    const glm::vec3 h = s * 0.5f;
    const auto v = [&](float x, float y, float z) { return c + glm::vec3(x * h.x, y * h.y, z * h.z); };
    AddQuad(v(-1, 1, -1), v(-1, 1, 1), v(1, 1, 1), v(1, 1, -1), color, {0, 1, 0});
    AddQuad(v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1), v(-1, -1, 1), color, {0, -1, 0});
    AddQuad(v(-1, -1, -1), v(-1, 1, -1), v(1, 1, -1), v(1, -1, -1), color, {0, 0, -1});
    AddQuad(v(-1, -1, 1), v(1, -1, 1), v(1, 1, 1), v(-1, 1, 1), color, {0, 0, 1});
    AddQuad(v(-1, -1, -1), v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1), color, {-1, 0, 0});
    AddQuad(v(1, -1, -1), v(1, 1, -1), v(1, 1, 1), v(1, -1, 1), color, {1, 0, 0});
}

// Builds 6 inset faces, 8 corner triangles and 12 edge strips, 44 triangles in all. With a bevel
// of 0 the corners and strips have no area and AddTriangle drops them, which leaves a plain box.
void ModelBuilder::AddBevelBox(glm::vec3 c, glm::vec3 s, float bevel, glm::vec4 color) {
    const glm::vec3 h = s * 0.5f;
    // Stopping at 95% of the smallest half size keeps every face from shrinking to nothing: a
    // 2-unit cube gets at most 0.95.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
    // The 24 corner points of a chamfered box: each box corner becomes a triangle.
    const auto pt = [&](int sx, int sy, int sz, int axis) {
        // The point stays on the face of `axis` and moves in by the bevel along the other two. For
        // a 2-unit cube at the origin with bevel 0.2, pt(1, 1, 1, 0) is (1, 0.8, 0.8).
        glm::vec3 p(sx * h.x, sy * h.y, sz * h.z);
        if (axis != 0) p.x -= static_cast<float>(sx) * b;
        if (axis != 1) p.y -= static_cast<float>(sy) * b;
        if (axis != 2) p.z -= static_cast<float>(sz) * b;
        return c + p;
    };
    // Faces: the six big faces inset by the bevel.
    for (int axis = 0; axis < 3; ++axis)
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            glm::vec3 n(0.0f);
            n[axis] = static_cast<float>(sgn);
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            glm::vec3 q[4];
            // These signs walk around the rim of the face, so q[0] to q[3] form a proper quad and
            // not a crossed one.
            const int su[4] = {-1, -1, 1, 1}, sw[4] = {-1, 1, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int sx[3];
                sx[axis] = sgn;
                sx[u] = su[k];
                sx[w] = sw[k];
                q[k] = pt(sx[0], sx[1], sx[2], axis);
            }
            AddQuad(q[0], q[1], q[2], q[3], color, n);
        }
    // Edge strips and corner triangles.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                const glm::vec3 out(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz));
                // One point from each of the three faces that meet at this box corner.
                AddTriangle(pt(sx, sy, sz, 0), pt(sx, sy, sz, 1), pt(sx, sy, sz, 2), color, out);
            }
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        for (int su = -1; su <= 1; su += 2)
            for (int sw = -1; sw <= 1; sw += 2) {
                // The edge along `axis` at (su, sw): joins the faces of axes u and w.
                int lo[3], hi[3];
                lo[axis] = -1;
                hi[axis] = 1;
                lo[u] = hi[u] = su;
                lo[w] = hi[w] = sw;
                glm::vec3 out(0.0f);
                out[u] = static_cast<float>(su);
                out[w] = static_cast<float>(sw);
                // Two points on the u face, then two on the w face in reverse order, so the
                // outline does not cross itself.
                AddQuad(pt(lo[0], lo[1], lo[2], u), pt(hi[0], hi[1], hi[2], u), pt(hi[0], hi[1], hi[2], w),
                        pt(lo[0], lo[1], lo[2], w), color, out);
            }
    }
}

// Goes around the side one segment at a time, from radius r0 at `base` to r1 at the top; either
// radius may be 0 for a cone. Fewer than 3 segments are raised to 3. Smooth sides share normals
// with their neighbours, flat sides get one normal per segment, and caps are flat in both modes.
void ModelBuilder::AddCylinder(glm::vec3 base, float r0, float r1, float height, int segments,
                               glm::vec4 color, bool capped) {
    segments = std::max(3, segments);
    const glm::vec3 top = base + glm::vec3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const glm::vec3 b0 = base + d0 * r0, b1 = base + d1 * r0, t0 = top + d0 * r1, t1 = top + d1 * r1;
        const glm::vec3 out = glm::normalize(d0 + d1);
        if (smooth_) {
            // Smooth normals point straight away from the axis and do not lean with the slope when
            // r0 and r1 differ.
            const glm::vec3 n0 = N(d0), n1 = N(d1);
            const glm::vec4 col = Jittered(color);
            auto emitOriented = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb,
                                    glm::vec3 nc) {
                // The same winding test as in AddTriangle, but each normal must move along with
                // its own corner.
                const glm::vec3 wa = P(a), wb = P(b), wc = P(c);
                if (glm::dot(glm::cross(wb - wa, wc - wa), N(out)) < 0)
                    Emit(wa, wc, wb, na, nc, nb, col);
                else
                    Emit(wa, wb, wc, na, nb, nc, col);
            };
            emitOriented(b0, t0, t1, n0, n0, n1);
            // With r0 of 0, b0 and b1 are the same point and this half would have no area.
            if (r0 > 0) emitOriented(b0, t1, b1, n0, n1, n1);
        } else if (r1 <= 0) {
            // At a pointed end the segment is a single triangle; the next branch does the same for
            // a pointed base.
            AddTriangle(b0, top, b1, color, out);
        } else if (r0 <= 0) {
            AddTriangle(base, t0, t1, color, out);
        } else {
            AddQuad(b0, t0, t1, b1, color, out);
        }
        if (capped) {
            // Each cap is a fan around the centre, one triangle per segment; an end of radius 0
            // has nothing to close.
            if (r1 > 0) AddTriangle(top, t0, t1, color, {0, 1, 0});
            if (r0 > 0) AddTriangle(base, b0, b1, color, {0, -1, 0});
        }
    }
}

void ModelBuilder::AddCone(glm::vec3 base, float radius, float height, int segments, glm::vec4 color) {
    // A top radius of 0 also means that only the base gets a cap.
    AddCylinder(base, radius, 0.0f, height, segments, color, true);
}

// Covers the surface with a grid of rings from the bottom pole to the top one, where `r` holds the
// radius along each axis. For smooth shading no radius may be 0, since the normals divide by them.
void ModelBuilder::AddEllipsoid(glm::vec3 c, glm::vec3 r, int rings, int segments, glm::vec4 color) {
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    const auto at = [&](int ring, int seg) {
        // Ring 0 is the bottom pole (y = -1) and ring `rings` the top; with 4 rings, ring 2 is the
        // equator.
        const float phi = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        const float th = glm::two_pi<float>() * static_cast<float>(seg) / static_cast<float>(segments);
        return glm::vec3(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const glm::vec3 d[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            glm::vec3 p[4];
            for (int k = 0; k < 4; ++k) p[k] = c + d[k] * r;
            // The sum of the four directions points out through the middle of the cell, which is
            // enough to choose the winding.
            const glm::vec3 out = d[0] + d[1] + d[2] + d[3];
            if (smooth_) {
                glm::vec3 n[4];
                // Dividing by the radii gives the true ellipsoid normal; the bare direction would
                // only be right for a sphere.
                for (int k = 0; k < 4; ++k) n[k] = N(d[k] / r);
                const glm::vec4 col = Jittered(color);
                const glm::vec3 wp[4] = {P(p[0]), P(p[1]), P(p[2]), P(p[3])};
                // Both halves are summed so that one answer serves the whole cell, even at a pole
                // where one half has next to no area.
                const bool flip = glm::dot(glm::cross(wp[1] - wp[0], wp[2] - wp[0]) +
                                               glm::cross(wp[2] - wp[0], wp[3] - wp[0]),
                                           N(out)) < 0;
                const auto tri = [&](int a, int b, int e) {
                    // In the bottom ring, corners 0 and 3 are both the pole, so the second
                    // triangle is dropped here.
                    if (glm::length(glm::cross(wp[b] - wp[a], wp[e] - wp[a])) < 1e-12f) return;
                    if (flip)
                        Emit(wp[a], wp[e], wp[b], n[a], n[e], n[b], col);
                    else
                        Emit(wp[a], wp[b], wp[e], n[a], n[b], n[e], col);
                };
                tri(0, 1, 2);
                tri(0, 2, 3);
            } else {
                // Corners 0 and 3 meet at the bottom pole and corners 1 and 2 at the top one, so
                // those cells need only one triangle.
                if (i == 0)
                    AddTriangle(p[0], p[1], p[2], color, out);
                else if (i == rings - 1)
                    AddTriangle(p[0], p[1], p[3], color, out);
                else
                    AddQuad(p[0], p[1], p[2], p[3], color, out);
            }
        }
}

// Builds a tube with a sphere at each end, so the whole shape reaches `radius` beyond both `a` and
// `b`.
void ModelBuilder::AddCapsule(glm::vec3 a, glm::vec3 b, float radius, int segments, glm::vec4 color) {
    const glm::vec3 axis = b - a;
    const float len = glm::length(axis);
    // Points this close give no direction to divide by the length, so a single sphere stands in.
    if (len < 1e-6f) {
        AddSphere(a, radius, std::max(3, segments / 2), segments, color);
        return;
    }
    // Turns local up onto the axis, so the parts can be built upright. From (0, 0, 0) to (2, 0,
    // 0), the sphere at local (0, 2, 0) lands on (2, 0, 0).
    const glm::quat q(glm::vec3(0, 1, 0), axis / len);
    Push(glm::translate(glm::mat4(1.0f), a) * glm::mat4_cast(q));
    // Only the outer halves of the end spheres show; the inner halves are inside the tube.
    AddCylinder({0, 0, 0}, radius, radius, len, segments, color, false);
    AddSphere({0, 0, 0}, radius, std::max(2, segments / 3), segments, color);
    AddSphere({0, len, 0}, radius, std::max(2, segments / 3), segments, color);
    Pop();
}

// Raises an (x, z) outline from y0 into walls and a top; no bottom face is made. The top is a fan
// around the average of the corners, so the outline should be convex, or at least have every edge
// in plain view from that point.
void ModelBuilder::AddExtrusion(const std::vector<glm::vec2>& poly, float y0, float height,
                                glm::vec4 sideColor, glm::vec4 topColor) {
    const size_t n = poly.size();
    if (n < 3) return;
    glm::vec2 centroid(0.0f);
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        centroid += poly[i];
        const glm::vec2 p = poly[i], q = poly[(i + 1) % n];
        // Sums to twice the signed area, whose sign tells the outline's direction. The unit square
        // (0,0), (1,0), (1,1), (0,1) gives 2; the reverse order gives -2 and turns the wall
        // normals around through `orient`.
        area += p.x * q.y - q.x * p.y;
    }
    centroid /= static_cast<float>(n);
    const float orient = area >= 0 ? 1.0f : -1.0f;
    const float y1 = y0 + height;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 p = poly[i], q = poly[(i + 1) % n];
        const glm::vec2 e = q - p;
        // Outward normal of the edge: to the right of a counter-clockwise (x, z) outline.
        const glm::vec3 out = glm::vec3(e.y, 0, -e.x) * orient;
        // A height of 0 leaves only the flat top.
        if (height > 0)
            AddQuad({p.x, y0, p.y}, {p.x, y1, p.y}, {q.x, y1, q.y}, {q.x, y0, q.y}, sideColor, out);
        AddTriangle({centroid.x, y1, centroid.y}, {p.x, y1, p.y}, {q.x, y1, q.y}, topColor, {0, 1, 0});
    }
}

void ModelBuilder::AddLathe(const std::vector<glm::vec2>& profile, int segments, glm::vec4 color) {
    AddLathe(profile, segments, std::vector<glm::vec4>(profile.size(), color));
}

// Spins a profile of (radius, height) points around the vertical axis, always with flat shading.
// List the points from the bottom up along the outside; the reverse order makes the surface face
// inward.
void ModelBuilder::AddLathe(const std::vector<glm::vec2>& profile, int segments,
                            const std::vector<glm::vec4>& ringColors) {
    segments = std::max(3, segments);
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const glm::vec2 lo = profile[k], hi = profile[k + 1];
        // A colour belongs to the strip between point k and the next, so the last point's colour
        // is not used; missing entries are white.
        const glm::vec4 col = k < ringColors.size() ? ringColors[k] : glm::vec4(1.0f);
        for (int i = 0; i < segments; ++i) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
            const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            const glm::vec3 b0 = d0 * lo.x + glm::vec3(0, lo.y, 0), b1 = d1 * lo.x + glm::vec3(0, lo.y, 0);
            const glm::vec3 t0 = d0 * hi.x + glm::vec3(0, hi.y, 0), t1 = d1 * hi.x + glm::vec3(0, hi.y, 0);
            // Outward: away from the axis, tilted by the profile's slope.
            const glm::vec2 e = hi - lo;
            const glm::vec3 radial = glm::normalize(d0 + d1);
            // A wall from (1, 0) to (1, 2) has e = (0, 2) and faces straight out; a lid from (1,
            // 2) to (0, 2) has e = (-1, 0) and faces up.
            const glm::vec3 out = radial * e.y - glm::vec3(0, 1, 0) * e.x;
            // A profile point on the axis is one point for all segments, so the strip narrows to
            // triangles there.
            if (lo.x <= 1e-6f)
                AddTriangle(b0, t0, t1, col, out);
            else if (hi.x <= 1e-6f)
                AddTriangle(b0, t0, b1, col, out);
            else
                AddQuad(b0, t0, t1, b1, col, out);
        }
    }
}

// A flat fan that faces local up only.
void ModelBuilder::AddDisc(glm::vec3 c, float radius, int segments, glm::vec4 color) {
    segments = std::max(3, segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        AddTriangle(c, c + glm::vec3(std::cos(a0), 0, std::sin(a0)) * radius,
                    c + glm::vec3(std::cos(a1), 0, std::sin(a1)) * radius, color, {0, 1, 0});
    }
}

// Copies another mesh in under `m` and the current matrix, one new vertex per index; Build merges
// them again. The source's sub-meshes are stacked from the current one: with sub-mesh 1 selected,
// source sub-mesh 2 goes to 3.
void ModelBuilder::AddMesh(const Mesh& mesh, const glm::mat4& m, glm::vec4 tint) {
    Push(m);
    const glm::mat4& top = stack_.back();
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(top)));
    for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
        const int keep = subMesh_;
        SetSubMesh(static_cast<int>(s) + keep);
        // Taken after SetSubMesh, whose resize may move the lists.
        auto& tris = subMeshes_[static_cast<size_t>(subMesh_)];
        for (uint32_t i : mesh.subMeshes[s]) {
            if (i >= mesh.vertices.size()) continue;
            tris.push_back(static_cast<uint32_t>(vertices_.size()));
            vertices_.push_back(glm::vec3(top * glm::vec4(mesh.vertices[i], 1.0f)));
            const glm::vec3 n = i < mesh.normals.size() ? nm * mesh.normals[i] : glm::vec3(0, 1, 0);
            normals_.push_back(glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0));
            colors_.push_back((i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.0f)) * tint);
            // The source's own bones win; bone_ is only for meshes without them.
            bones_.push_back(i < mesh.boneIndices.size() ? mesh.boneIndices[i] : static_cast<uint8_t>(bone_));
        }
        subMesh_ = keep;
    }
    Pop();
}

// Counts before merging, so Build may return fewer triangles.
int ModelBuilder::triangleCount() const {
    size_t n = 0;
    for (const auto& s : subMeshes_) n += s.size();
    return static_cast<int>(n / 3);
}

std::shared_ptr<Mesh> ModelBuilder::Build(const std::string& name) const {
    // Corners that agree in every attribute become one vertex: smooth surfaces and the two halves of
    // each flat quad share theirs, so the GPU shades far fewer vertices.
    struct Key {
        // Three position, three normal and four colour values, then the bone.
        int32_t q[11];
        bool operator==(const Key& o) const { return std::equal(q, q + 11, o.q); }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = 1469598103934665603ull;
            for (int32_t v : k.q) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
            return h;
        }
    };
    // Rounding lets corners match despite tiny float differences: a position of 0.123456 becomes
    // 12346. Coordinates must stay within about 21474 units to fit 32 bits.
    const auto quantise = [](float v, float scale) { return static_cast<int32_t>(std::lround(v * scale)); };
    std::unordered_map<Key, uint32_t, KeyHash> seen;
    seen.reserve(vertices_.size());
    auto mesh = std::make_shared<Mesh>(name);
    std::vector<uint32_t> remap(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const glm::vec3 p = vertices_[i], n = normals_[i];
        const glm::vec4 c = colors_[i];
        const Key k{{quantise(p.x, 1e5f), quantise(p.y, 1e5f), quantise(p.z, 1e5f), quantise(n.x, 1e3f),
                     quantise(n.y, 1e3f), quantise(n.z, 1e3f), quantise(c.r, 1e3f), quantise(c.g, 1e3f),
                     quantise(c.b, 1e3f), quantise(c.a, 1e3f), static_cast<int32_t>(bones_[i])}};
        // A new key takes the next vertex index; a known one returns the earlier index. A flat
        // quad's six corners a, b, c, a, c, d get 0, 1, 2, 0, 2, 3, which leaves four vertices.
        auto [it, fresh] = seen.emplace(k, static_cast<uint32_t>(mesh->vertices.size()));
        if (fresh) {
            mesh->vertices.push_back(p);
            mesh->normals.push_back(n);
            mesh->colors.push_back(c);
            mesh->boneIndices.push_back(bones_[i]);
        }
        remap[i] = it->second;
    }
    // Empty sub-meshes are kept, so the indices still match the renderer's materials.
    mesh->subMeshes.resize(subMeshes_.size());
    for (size_t s = 0; s < subMeshes_.size(); ++s) {
        auto& out = mesh->subMeshes[s];
        out.reserve(subMeshes_[s].size());
        const auto& in = subMeshes_[s];
        for (size_t t = 0; t + 2 < in.size(); t += 3) {
            const uint32_t a = remap[in[t]], b = remap[in[t + 1]], c = remap[in[t + 2]];
            if (a == b || b == c || a == c) continue;  // a sliver that merged into a line
            out.insert(out.end(), {a, b, c});
        }
    }
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

// Reads two hex digits per channel, with or without the leading #; six digits leave alpha at 1.
// "#ff8000" gives about (1, 0.5, 0, 1). Bad text is logged and gives white.
glm::vec4 HexColor(const std::string& text) {
    std::string t = text;
    if (!t.empty() && t[0] == '#') t = t.substr(1);
    if (t.size() != 6 && t.size() != 8) {
        Log::Error("Colour '" + text + "' is not #rrggbb or #rrggbbaa");
        return glm::vec4(1.0f);
    }
    glm::vec4 c(1.0f);
    for (size_t i = 0; i < t.size() / 2; ++i) {
        char* end = nullptr;
        const std::string part = t.substr(i * 2, 2);
        const long v = std::strtol(part.c_str(), &end, 16);
        // strtol stops at the first character that is not a hex digit, so anything left over means
        // a bad pair.
        if (!end || *end != '\0') {
            Log::Error("Colour '" + text + "' is not #rrggbb or #rrggbbaa");
            return glm::vec4(1.0f);
        }
        c[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
    }
    return c;
}

}  // namespace engine
