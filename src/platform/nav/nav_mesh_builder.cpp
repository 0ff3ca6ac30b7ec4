/*
 * Bakes level geometry into a single Detour tile and keeps the result in a cache on disk. Build
 * takes the triangles through Recast's height field, regions, contours and polygons, then packs
 * them with the links into bytes; an empty vector means the bake failed. Hash turns the bake's
 * input into the key under which StoreCached writes those bytes and LoadCached finds them again.
 * Bytes from disk must pass a checksum and then TileProblem, which tests counts, lengths and
 * indices before Detour gets to follow them.
 */
#include "platform/nav/nav_mesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh.h"

namespace engine {
namespace {

// Bump when the bake or the cache layout changes: old cache files then no longer match.
constexpr uint64_t kBakeVersion = 1;
// These 8 bytes are written without a terminator. LoadCached reads the fields after them at the
// fixed offsets 8, 16 and 24, so another length here would shift them all.
constexpr char kCacheMagic[8] = {'V', 'N', 'A', 'V', 'M', 'S', 'H', '1'};

// Each byte is xored in and the result multiplied, as in FNV-1a. This serves to spot changed input
// and damaged files. Both cache keys and checksums come from it, so changing a constant makes
// existing cache files useless.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the object, so it fits only types without padding or pointers, such
    // as the numbers, flags and glm vectors passed here. Padding would make equal values hash
    // differently.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof(v));
    }
};

uint64_t Checksum(const std::vector<uint8_t>& data) {
    Fnv f;
    f.Bytes(data.data(), data.size());
    return f.h;
}

// Recast's area codes: 0 is "nothing walkable here", so the game's area n is code n + 1.
unsigned char AreaCode(int area) {
    // RC_WALKABLE_AREA is 63, so areas are held to 0..61 and codes to 1..62: area 0 becomes code
    // 1, area 100 becomes 62. Without the shift, area 0 would read as unwalkable.
    if (area == NavMesh::NotWalkable) return RC_NULL_AREA;
    return static_cast<unsigned char>(std::clamp(area, 0, RC_WALKABLE_AREA - 2) + 1);
}

// Detour gives a polygon 16 flag bits, used here as one per area: area 3 gets the value 8. An area
// outside 0..15 gets no bit, so there is nothing for a mask of flags to match.
unsigned short AreaFlag(int area) {
    return area >= 0 && area < 16 ? static_cast<unsigned short>(1u << area) : 0;
}

// Recast objects must go back through Recast's own free functions. With the function named in the
// type, each early return in Build releases what was allocated up to then.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

// Rounds up to a multiple of 4, as Detour pads the sections of a tile: 5 becomes 8, 8 stays 8.
int Align4(int n) {
    return (n + 3) & ~3;
}

}  // namespace

std::vector<uint8_t> NavMeshBuilder::Build(const NavMeshBuildInput& input) {
    const NavMeshBuildSettings& s = input.settings;
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<int> triArea;
    for (const auto& src : input.sources) {
        const size_t count = src.vertices.size();
        // A source is dropped whole if its list is not made of threes or names a vertex it lacks.
        // Once sources are merged, such an index would land on another source's vertex or run past
        // the end.
        if (src.triangles.size() % 3 != 0 || std::any_of(src.triangles.begin(), src.triangles.end(),
                                                         [count](uint32_t i) { return i >= count; })) {
            Log::Error("NavMeshBuilder: a source with broken triangles is left out");
            continue;
        }
        // Indices count from the start of their own source, so they are shifted by the vertices
        // merged before: after a source with 8 vertices, index 2 becomes 10.
        const int base = static_cast<int>(verts.size() / 3);
        for (const glm::vec3& v : src.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
        for (uint32_t i : src.triangles) tris.push_back(base + static_cast<int>(i));
        triArea.insert(triArea.end(), src.triangles.size() / 3, src.area);
    }
    // rcCalcBounds reads the first vertex without asking whether there is one, so an empty list
    // must not get that far.
    if (tris.empty()) {
        Log::Error("NavMeshBuilder: no walkable geometry to bake");
        return {};
    }
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.voxelSize;
    cfg.ch = s.voxelHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Sizes become whole voxels, rounded to the strict side: height and radius up, climb down. A
    // radius of 0.5 with voxels of 0.2 is 2.5 voxels and counts as 3, so the mesh keeps a little
    // more distance from walls rather than less.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes are given in square world units but Recast counts cells, hence the division by
    // the area of a cell. With voxels of 0.25, the 20 of the next line become 320 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // On flat ground the lowest and highest points are the same, and the bounds would have no
    // height at all. This has to happen before the height field is made, because it takes its box
    // from here.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Passing false switches off Recast's own log and timers; failures are reported through Log
    // instead.
    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Log::Error("NavMeshBuilder: the height field could not be made");
        return {};
    }
    // A triangle is ground when it is flat enough, whichever way round its corners run.
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    // The steepest slope allowed, as the smallest upward share of a unit normal: 45 degrees give
    // about 0.707, and flatter ground has more.
    const float minUp = std::cos(cfg.walkableSlopeAngle / 180.0f * 3.14159265f);
    for (int i = 0; i < nt; ++i) {
        const glm::vec3 a = glm::make_vec3(&verts[tris[i * 3] * 3]),
                        b = glm::make_vec3(&verts[tris[i * 3 + 1] * 3]),
                        c = glm::make_vec3(&verts[tris[i * 3 + 2] * 3]);
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A triangle without area has a normal of length 0 and is skipped before the division.
        // Triangles that are too steep keep the null area but are still rasterized below, so they
        // block the way as walls.
        if (len > 0 && std::abs(n.y) / len > minUp) areas[i] = AreaCode(triArea[i]);
    }
    rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    // The first filter can make spans walkable, while the other two only take that away, so they
    // have to come after it. All three must run before the compact field is built, since that
    // takes over walkable spans only.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    // Erosion takes the agent's radius off the edges of the ground, so that an agent's centre may
    // go right up to the edge of the mesh without its body reaching into a wall.
    bool ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
              rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    if (ok) {
        // Volumes are marked after the erosion, so their borders stay where they were given, with
        // no radius taken off around them. Where two overlap the later one wins, except that
        // ground already unwalkable stays so: Recast does not repaint null areas.
        for (const auto& v : input.volumes) {
            const float lo[3] = {v.min.x, v.min.y, v.min.z}, hi[3] = {v.max.x, v.max.y, v.max.z};
            rcMarkBoxArea(&ctx, lo, hi, AreaCode(v.area), *chf);
        }
        // Each step feeds on the one before, and the chain ends at the first failure. Regions are
        // built after the volumes are marked, so that ground of different areas ends up in
        // different polygons.
        ok =
            rcBuildDistanceField(&ctx, *chf) &&
            rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
            rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
            rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh) &&
            rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    }
    if (!ok || pmesh->npolys == 0) {
        Log::Error("NavMeshBuilder: nothing walkable is left after baking");
        return {};
    }
    // Undoes the shift of AreaCode, so the tile carries the game's own area numbers: code 4
    // becomes area 3 with flag 8. Recast leaves the flags for the caller to fill in.
    for (int i = 0; i < pmesh->npolys; ++i) {
        const int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = AreaFlag(area);
    }

    std::vector<float> linkVerts, linkRad;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas, linkDir;
    std::vector<unsigned int> linkIds;
    // The lists run in parallel: link i owns entry i of each, and six floats from 6 * i on in
    // linkVerts. An entry left out of one list would shift the links after it.
    for (const auto& l : input.links) {
        linkVerts.insert(linkVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
        // Link ends sit at the edge of the ground; the mesh stops an agent radius short of it.
        linkRad.push_back(s.agentRadius * 1.5f + s.voxelSize);
        linkFlags.push_back(AreaFlag(l.area));
        // Detour keeps a polygon's area in 6 bits, so anything above 63 would wrap round: 64 would
        // turn into area 0.
        linkAreas.push_back(static_cast<unsigned char>(std::clamp(l.area, 0, 63)));
        linkDir.push_back(l.biDirectional ? DT_OFFMESH_CON_BIDIR : 0);
        linkIds.push_back(l.userId);
    }

    // The struct only borrows these pointers. The meshes and link lists must stay alive and
    // unchanged until dtCreateNavMeshData has copied them into the tile.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.offMeshConVerts = linkVerts.data();
    params.offMeshConRad = linkRad.data();
    params.offMeshConFlags = linkFlags.data();
    params.offMeshConAreas = linkAreas.data();
    params.offMeshConDir = linkDir.data();
    params.offMeshConUserID = linkIds.data();
    params.offMeshConCount = static_cast<int>(input.links.size());
    // World units here, not the voxel counts in cfg: the tile header stores these sizes as floats.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
    std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Log::Error("NavMeshBuilder: the baked mesh is too large for one tile");
        return {};
    }
    // Detour allocated the buffer, so it must be released with dtFree; the copy lets callers hold
    // the tile as a plain vector.
    std::vector<uint8_t> out(data, data + size);
    dtFree(data);
    return out;
}

// The input goes in piece by piece in its given order, so the same sources in another order give
// another key. A setting that Build starts to use has to be added here too, or a stale cached tile
// would still match.
uint64_t NavMeshBuilder::Hash(const NavMeshBuildInput& input) {
    Fnv f;
    f.Value(kBakeVersion);
    const auto& s = input.settings;
    for (float v : {s.agentRadius, s.agentHeight, s.agentSlope, s.agentClimb, s.voxelSize, s.voxelHeight,
                    s.minRegionArea})
        f.Value(v);
    for (const auto& src : input.sources) {
        // The counts go in ahead of the data, so that moving a boundary between two runs of bytes
        // changes the hash even when the bytes together are the same.
        f.Value(src.vertices.size());
        f.Bytes(src.vertices.data(), src.vertices.size() * sizeof(glm::vec3));
        f.Value(src.triangles.size());
        f.Bytes(src.triangles.data(), src.triangles.size() * sizeof(uint32_t));
        f.Value(src.area);
    }
    for (const auto& v : input.volumes) f.Value(v.min), f.Value(v.max), f.Value(v.area);
    for (const auto& l : input.links)
        f.Value(l.start), f.Value(l.end), f.Value(l.biDirectional), f.Value(l.area), f.Value(l.userId);
    return f.h;
}

namespace {

// Asks about NaN as well as infinity. Plain comparisons would not do, because any ordering
// comparison with NaN is false and a test such as low > high lets it through.
bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// A section of the tile: `count` entries of T at `offset`, copied out (the data need not be aligned).
template <class T>
std::vector<T> Section(const std::vector<uint8_t>& data, size_t& offset, int count) {
    // Nothing here tests against the end of the data: the caller must have matched the total
    // length with the counts first. The offset moves on by the padded size, so sections have to be
    // read in the order they lie in the tile.
    std::vector<T> out(static_cast<size_t>(count));
    if (count > 0) std::memcpy(out.data(), data.data() + offset, sizeof(T) * static_cast<size_t>(count));
    offset += static_cast<size_t>(Align4(static_cast<int>(sizeof(T)) * count));
    return out;
}

}  // namespace

// Gives the first trouble found as text, or an empty string when there is none. The checks build
// on one another: the counts are bounded before sizes are computed from them, the length is
// confirmed before sections are copied, and the sections are there before their indices are
// followed.
std::string NavMeshBuilder::TileProblem(const std::vector<uint8_t>& data) {
    if (data.size() < sizeof(dtMeshHeader)) return "shorter than a tile header";
    dtMeshHeader h;
    std::memcpy(&h, data.data(), sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a tile of this version";
    const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // Align4 works in int, and this limit keeps the products below within it: 12 bytes for each of
    // 16,777,216 vertices are about 201 million. A negative count would turn into a huge size.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return "a count out of range";
    // The sections in the order Detour lays them out, each padded to 4 bytes. The length must
    // match exactly, so surplus bytes are refused as well as missing ones.
    const size_t expected =
        static_cast<size_t>(Align4(sizeof(dtMeshHeader))) + Align4(sizeof(float) * 3 * h.vertCount) +
        Align4(sizeof(dtPoly) * h.polyCount) + Align4(sizeof(dtLink) * h.maxLinkCount) +
        Align4(sizeof(dtPolyDetail) * h.detailMeshCount) + Align4(sizeof(float) * 3 * h.detailVertCount) +
        Align4(4 * h.detailTriCount) + Align4(sizeof(dtBVNode) * h.bvNodeCount) +
        Align4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
    if (expected != data.size()) return "its length disagrees with its counts";

    // Every count and index the queries follow, checked before Detour reads any of them.
    if (h.polyCount == 0) return "no polygons";
    if (h.vertCount > 0xffff || h.polyCount > 0xffff) return "more vertices or polygons than an index holds";
    // Ground polygons come first and link polygons fill the rest from offMeshBase on: with 100
    // polygons and 3 links the base must be 97.
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.polyCount - h.offMeshBase != h.offMeshConCount)
        return "the link polygons disagree with the link count";
    // The loop below looks up a detail mesh by the number of each ground polygon, so there must be
    // at least as many.
    if (h.detailMeshCount < h.offMeshBase) return "fewer detail meshes than ground polygons";
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] ||
        h.bmin[2] > h.bmax[2])
        return "bounds that are no box";
    if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb) || !std::isfinite(h.bvQuantFactor) ||
        (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0)))
        return "agent sizes or a bounds scale that are not numbers";

    size_t offset = static_cast<size_t>(Align4(sizeof(dtMeshHeader)));
    const std::vector<float> verts = Section<float>(data, offset, 3 * h.vertCount);
    const std::vector<dtPoly> polys = Section<dtPoly>(data, offset, h.polyCount);
    offset += static_cast<size_t>(Align4(sizeof(dtLink) * h.maxLinkCount));  // written by Detour itself
    const std::vector<dtPolyDetail> details = Section<dtPolyDetail>(data, offset, h.detailMeshCount);
    const std::vector<float> detailVerts = Section<float>(data, offset, 3 * h.detailVertCount);
    const std::vector<uint8_t> detailTris = Section<uint8_t>(data, offset, 4 * h.detailTriCount);
    const std::vector<dtBVNode> nodes = Section<dtBVNode>(data, offset, h.bvNodeCount);
    const std::vector<dtOffMeshConnection> links =
        Section<dtOffMeshConnection>(data, offset, h.offMeshConCount);
    if (!Finite(verts.data(), static_cast<int>(verts.size())) ||
        !Finite(detailVerts.data(), static_cast<int>(detailVerts.size())))
        return "vertices that are not numbers";

    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& poly = polys[static_cast<size_t>(i)];
        const bool link = i >= h.offMeshBase;
        if (poly.getType() != (link ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND))
            return "polygon " + std::to_string(i) + " is of the wrong kind";
        // A link polygon has just its two ends. For ground polygons the upper limit also keeps the
        // loop below inside the fixed arrays of dtPoly.
        if (link ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON))
            return "polygon " + std::to_string(i) + " has " + std::to_string(poly.vertCount) + " vertices";
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h.vertCount)
                return "polygon " + std::to_string(i) + " names a missing vertex";
            // Neighbours are stored as polygon number plus one, with 0 for none, so a value equal
            // to polyCount is still valid. With DT_EXT_LINK set, the value marks a side of the
            // tile instead of a polygon.
            const unsigned short nei = poly.neis[j];
            if (!(nei & DT_EXT_LINK) && nei > h.polyCount)
                return "polygon " + std::to_string(i) + " names a missing neighbour";
        }
        if (link) continue;
        const dtPolyDetail& detail = details[static_cast<size_t>(i)];
        // The sums are made in 64 bits: in 32 bits a base near the top plus its count would wrap
        // to a small number and pass.
        if (static_cast<uint64_t>(detail.vertBase) + detail.vertCount >
                static_cast<uint64_t>(h.detailVertCount) ||
            static_cast<uint64_t>(detail.triBase) + detail.triCount > static_cast<uint64_t>(h.detailTriCount))
            return "detail mesh " + std::to_string(i) + " lies outside the detail data";
        for (int t = 0; t < detail.triCount; ++t) {
            // A detail triangle takes 4 bytes, three corners and a flag byte. Corners count
            // through the polygon's own vertices first and then the extra ones: with 4 and 2 of
            // them, 0 to 5 are valid.
            const uint8_t* tri = &detailTris[(static_cast<size_t>(detail.triBase) + t) * 4];
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + detail.vertCount)
                    return "detail mesh " + std::to_string(i) + " names a missing vertex";
        }
    }
    for (int n = 0; n < h.bvNodeCount; ++n) {
        // A leaf holds the number of its polygon; a negative value says how many nodes to jump
        // ahead when the box is missed. The jump may land just past the end: at node 7 of 10, -3
        // is allowed and -4 is not. Widening first lets even the lowest int be negated.
        const int index = nodes[static_cast<size_t>(n)].i;
        if (index >= 0 ? index >= h.polyCount : -static_cast<int64_t>(index) > h.bvNodeCount - n)
            return "bounding node " + std::to_string(n) + " points outside the tile";
    }
    for (int c = 0; c < h.offMeshConCount; ++c) {
        const dtOffMeshConnection& con = links[static_cast<size_t>(c)];
        // Link c belongs to polygon offMeshBase + c, and pos holds both of its ends as six floats.
        if (con.poly != h.offMeshBase + c || !Finite(con.pos, 6) || !std::isfinite(con.rad))
            return "link " + std::to_string(c) + " disagrees with its polygon";
    }
    return {};
}

bool NavMeshBuilder::IsWholeTile(const std::vector<uint8_t>& data) {
    return TileProblem(data).empty();
}

std::string NavMeshBuilder::CachePath(uint64_t hash) {
    char name[32];
    // Sixteen hex digits with leading zeros, so 255 gives 00000000000000ff.navmesh. With the
    // terminator that is 25 characters, within the buffer of 32.
    std::snprintf(name, sizeof(name), "%016llx.navmesh", static_cast<unsigned long long>(hash));
    return (std::filesystem::path(Application::persistentDataPath()) / "navmesh" / name).string();
}

std::vector<uint8_t> NavMeshBuilder::LoadCached(uint64_t hash) {
    const std::string path = CachePath(hash);
    std::ifstream in(path, std::ios::binary);
    // No file is the ordinary case before the first bake and is not logged. A file that is there
    // but refused gets a warning; the caller sees an empty vector either way.
    if (!in) return {};
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t header = sizeof(kCacheMagic) + 3 * sizeof(uint64_t);
    auto refuse = [&](const char* why) {
        Log::Warning("NavMesh cache " + path + " is not used (" + why + "); baking again");
        return std::vector<uint8_t>{};
    };
    // The length is tested first, since the comparison and the three reads after it need all 32
    // header bytes.
    if (file.size() < header || std::memcmp(file.data(), kCacheMagic, sizeof(kCacheMagic)) != 0)
        return refuse("not a cache file");
    uint64_t storedHash = 0, size = 0, sum = 0;
    std::memcpy(&storedHash, file.data() + 8, 8);
    std::memcpy(&size, file.data() + 16, 8);
    std::memcpy(&sum, file.data() + 24, 8);
    // The file name already carries the hash; the stored copy shows up a file that was renamed or
    // copied over from another key.
    if (storedHash != hash) return refuse("made from other geometry");
    if (size != file.size() - header) return refuse("cut short");
    std::vector<uint8_t> data(file.begin() + header, file.end());
    // A matching checksum shows only that the bytes are those that were stored. TileProblem then
    // looks at what they say, so a tile that was already wrong when it was written is refused too.
    if (Checksum(data) != sum) return refuse("damaged");
    if (const std::string problem = TileProblem(data); !problem.empty())
        return refuse(("damaged: " + problem).c_str());
    return data;
}

void NavMeshBuilder::StoreCached(uint64_t hash, const std::vector<uint8_t>& data) {
    // An empty vector is how Build reports failure, so a failed bake leaves no file behind.
    if (data.empty()) return;
    const std::filesystem::path path = CachePath(hash);
    std::error_code ec;
    // The error is not looked at here: without the folder the stream below cannot open, and its
    // flush then reports the failure.
    std::filesystem::create_directories(path.parent_path(), ec);
    // The temporary file lies in the same folder as the final one, so the rename stays within one
    // file system.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        // The fields are written in the machine's own byte order, at the offsets LoadCached reads.
        // The block closes the stream before the rename, which some platforms refuse for an open
        // file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const uint64_t size = data.size(), sum = Checksum(data);
        out.write(kCacheMagic, sizeof(kCacheMagic));
        out.write(reinterpret_cast<const char*>(&hash), 8);
        out.write(reinterpret_cast<const char*>(&size), 8);
        out.write(reinterpret_cast<const char*>(&sum), 8);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out.flush()) {
            Log::Warning("NavMesh cache " + path.string() + " could not be written");
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // Renamed into place, so a reader never sees half a file.
    std::filesystem::rename(temp, path, ec);
    // A rename that succeeds clears ec, so an error left over from making the folder is not
    // reported here.
    if (ec) Log::Warning("NavMesh cache " + path.string() + " could not be written: " + ec.message());
}

}  // namespace engine
