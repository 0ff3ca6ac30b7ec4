#include "platform/nav/nav_mesh.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include <DetourCommon.h>

#include "platform/core/random.h"
#include "platform/nav/nav_world.h"

namespace engine {
namespace {

struct AreaTable {
    std::array<std::string, NavMesh::MaxAreas> names{"Walkable", "Not Walkable", "Jump"};
    std::array<float, NavMesh::MaxAreas> costs = [] {
        std::array<float, NavMesh::MaxAreas> c{};
        c.fill(1.0f);
        c[NavMesh::Jump] = 2.0f;
        return c;
    }();
};
AreaTable& Areas() {
    static AreaTable table;
    return table;
}

// Ends of paths and links are looked for this far around the given points.
constexpr float kEndExtents[3] = {2.0f, 4.0f, 2.0f};
// A sample closer than this counts as on the mesh, whatever distance was asked.
constexpr float kMinSampleDistance = 0.25f;
// The first square a nearest-polygon search looks in, half its side in metres.
constexpr float kFirstSearchSquare = 4.0f;

glm::vec3 V(const float* p) {
    return glm::vec3(p[0], p[1], p[2]);
}

// The engine's random source in [0, 1).
float Frand() {
    return std::min(Random::Value(), 0.99999994f);
}

// The nearest polygon to a point among those whose bounds touch a box, measured as the mesh's own
// nearest-polygon search measures it: over a polygon only the height beyond the climb counts.
class NearestToPoint : public dtPolyQuery {
public:
    NearestToPoint(const dtNavMeshQuery* query, const float* point) : query_(query), point_(point) {}
    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            // The measure is never below the square of the horizontal distance to the polygon's
            // corners' box (over the polygon that distance is 0): a polygon that cannot beat the
            // best so far is not measured.
            if (best_ != FLT_MAX && FlatDistanceSqr(tile, polys[i]) >= best_) continue;
            float closest[3];
            bool overPoly = false;
            query_->closestPointOnPoly(refs[i], point_, closest, &overPoly);
            float diff[3];
            dtVsub(diff, point_, closest);
            float d = dtVlenSqr(diff);
            if (overPoly) {
                d = dtAbs(diff[1]) - tile->header->walkableClimb;
                d = d > 0 ? d * d : 0;
            }
            if (d < best_) {
                dtVcopy(nearest, closest);
                best_ = d, ref = refs[i];
            }
        }
    }
    float measure() const { return best_; }
    // The square of the horizontal distance from the point to the box around a polygon's corners.
    float FlatDistanceSqr(const dtMeshTile* tile, const dtPoly* poly) const {
        float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
        for (int j = 0; j < poly->vertCount; ++j) {
            const float* v = &tile->verts[poly->verts[j] * 3];
            lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
        }
        const float dx = std::max({lo[0] - point_[0], 0.0f, point_[0] - hi[0]});
        const float dz = std::max({lo[1] - point_[2], 0.0f, point_[2] - hi[1]});
        return dx * dx + dz * dz;
    }
    dtPolyRef ref = 0;
    float nearest[3] = {0, 0, 0};

private:
    const dtNavMeshQuery* query_;
    const float* point_;
    float best_ = FLT_MAX;
};

// The nearest polygon within `reach` of `source` on each axis. The box is cut to the mesh's bounds,
// and searched outwards from a small square: a wide reach (a snap from far out at sea) would
// otherwise measure every polygon of the island. A polygon outside a square of half side r is more
// than r away and not under the point, so a find within r is the nearest of all.
dtPolyRef NearestPoly(const NavWorld& world, glm::vec3 source, float reach, const dtQueryFilter& filter,
                      float* nearest) {
    glm::vec3 lo, hi;
    if (!world.Bounds(lo, hi)) return 0;
    for (float r = std::min(reach, kFirstSearchSquare);; r = std::min(reach, r * 4)) {
        const glm::vec3 half(r, reach, r);
        const glm::vec3 boxLo = glm::max(source - half, lo), boxHi = glm::min(source + half, hi);
        NearestToPoint found(world.query(), &source.x);
        if (boxLo.x <= boxHi.x && boxLo.y <= boxHi.y && boxLo.z <= boxHi.z) {
            const glm::vec3 centre = (boxLo + boxHi) * 0.5f, boxHalf = (boxHi - boxLo) * 0.5f;
            if (dtStatusFailed(world.query()->queryPolygons(&centre.x, &boxHalf.x, &filter, &found)))
                return 0;
        }
        if (found.ref && (found.measure() <= r * r || r >= reach)) {
            dtVcopy(nearest, found.nearest);
            return found.ref;
        }
        if (r >= reach) return 0;
    }
}

int AreaBitOf(const dtNavMesh* mesh, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) return 0;
    return 1 << (poly->getArea() & 31);
}

}  // namespace

int NavMesh::GetAreaFromName(const std::string& name) {
    if (name.empty()) return -1;
    const auto& names = Areas().names;
    for (int i = 0; i < MaxAreas; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string NavMesh::GetAreaName(int area) {
    return area >= 0 && area < MaxAreas ? Areas().names[area] : std::string();
}

void NavMesh::SetAreaName(int area, const std::string& name, float cost) {
    if (area < 0 || area >= MaxAreas) return;
    Areas().names[area] = name;
    SetAreaCost(area, cost);
}

float NavMesh::GetAreaCost(int area) {
    return area >= 0 && area < MaxAreas ? Areas().costs[area] : 1.0f;
}

void NavMesh::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= MaxAreas || !(cost >= 1.0f)) return;  // costs below 1 would break path search
    Areas().costs[area] = cost;
    NavWorld::Current().RefreshFilters();
}

bool NavMesh::HasData() {
    return NavWorld::Current().mesh() != nullptr;
}

bool NavMesh::SetData(std::vector<uint8_t> data, std::vector<OffMeshLink*> links) {
    return NavWorld::Current().SetData(std::move(data), std::move(links));
}

void NavMesh::RemoveAllNavMeshData() {
    NavWorld::Current().Clear();
}

bool NavMesh::SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    NavWorld& world = NavWorld::Current();
    if (!world.query() || !(maxDistance >= 0)) return false;
    const float reach = std::max(maxDistance, kMinSampleDistance);
    const dtQueryFilter filter = world.Filter(areaMask);
    float nearest[3];
    const dtPolyRef ref = NearestPoly(world, source, reach, filter, nearest);
    if (!ref) return false;
    const float distance = glm::length(V(nearest) - source);
    if (distance > reach) return false;
    hit.position = V(nearest);
    hit.distance = distance;
    hit.normal = glm::vec3(0, 1, 0);
    hit.mask = AreaBitOf(world.mesh(), ref);
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(glm::vec3 source, glm::vec3 target, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    NavWorld& world = NavWorld::Current();
    if (!world.query()) return false;
    const dtQueryFilter filter = world.Filter(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    world.query()->findNearestPoly(&source.x, kEndExtents, &filter, &startRef, start);
    world.query()->findNearestPoly(&target.x, kEndExtents, &filter, &endRef, end);
    if (!startRef || !endRef) return false;
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    const dtStatus status =
        world.query()->findPath(startRef, endRef, start, end, &filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    const bool partial = polys[npolys - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (polys[npolys - 1] != endRef) world.query()->closestPointOnPoly(polys[npolys - 1], end, end, nullptr);
    float straight[kMaxPolys * 3];
    int ncorners = 0;
    world.query()->findStraightPath(start, end, polys, npolys, straight, nullptr, nullptr, &ncorners,
                                    kMaxPolys);
    for (int i = 0; i < ncorners; ++i) path.corners.push_back(V(straight + i * 3));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return !path.corners.empty();
}

bool NavMesh::Raycast(glm::vec3 source, glm::vec3 target, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    NavWorld& world = NavWorld::Current();
    if (!world.query()) return false;
    const dtQueryFilter filter = world.Filter(areaMask);
    const float ext[3] = {0.5f, 2.0f, 0.5f};
    dtPolyRef startRef = 0;
    float start[3];
    world.query()->findNearestPoly(&source.x, ext, &filter, &startRef, start);
    if (!startRef) {
        // Off the mesh the line is stopped where it starts.
        hit.position = source;
        hit.hit = true;
        return true;
    }
    dtRaycastHit rh{};
    world.query()->raycast(startRef, start, &target.x, &filter, 0, &rh);
    hit.mask = AreaBitOf(world.mesh(), startRef);
    if (rh.t == FLT_MAX) {
        hit.position = target;
        hit.distance = glm::length(target - V(start));
        return false;
    }
    hit.position = V(start) + (target - V(start)) * rh.t;
    hit.normal = V(rh.hitNormal);
    hit.distance = glm::length(hit.position - V(start));
    hit.hit = true;
    return true;
}

bool NavMesh::RandomPoint(int areaMask, glm::vec3& point) {
    NavWorld& world = NavWorld::Current();
    if (!world.query()) return false;
    const dtQueryFilter filter = world.Filter(areaMask);
    dtPolyRef ref = 0;
    float p[3];
    if (dtStatusFailed(world.query()->findRandomPoint(&filter, Frand, &ref, p)) || !ref) return false;
    point = V(p);
    return true;
}

bool NavMesh::RandomPointInCircle(glm::vec3 center, float radius, int areaMask, glm::vec3& point) {
    NavWorld& world = NavWorld::Current();
    if (!world.query() || !(radius >= 0)) return false;
    const dtQueryFilter filter = world.Filter(areaMask);
    const float ext[3] = {std::max(radius, 0.5f), 4.0f, std::max(radius, 0.5f)};
    dtPolyRef startRef = 0, ref = 0;
    float start[3], p[3];
    world.query()->findNearestPoly(&center.x, ext, &filter, &startRef, start);
    if (!startRef) return false;
    if (dtStatusFailed(
            world.query()->findRandomPointAroundCircle(startRef, start, radius, &filter, Frand, &ref, p)) ||
        !ref)
        return false;
    point = V(p);
    return true;
}

int NavMesh::AreaAt(glm::vec3 point) {
    NavWorld& world = NavWorld::Current();
    if (!world.query()) return -1;
    const dtQueryFilter filter = world.Filter(AllAreas);
    const float ext[3] = {0.1f, 1.0f, 0.1f};
    dtPolyRef ref = 0;
    float nearest[3];
    world.query()->findNearestPoly(&point.x, ext, &filter, &ref, nearest);
    if (!ref) return -1;
    if (glm::length(glm::vec2(nearest[0] - point.x, nearest[2] - point.z)) > 0.1f) return -1;
    const int bit = AreaBitOf(world.mesh(), ref);
    for (int a = 0; a < 32; ++a)
        if (bit == (1 << a)) return a;
    return -1;
}

}  // namespace engine
