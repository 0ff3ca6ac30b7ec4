/*
 * Bakes a small test island, two platforms on either side of a gap with a link between them, and
 * checks what the navigation mesh answers about it. The first tests put point, sample, path, ray
 * and random queries to the mesh that SetUp baked, and one compares samples with a brute-force
 * measurement over all ground polygons. The later ones follow the tile itself: through the cache
 * and its damaged files, through the removal of the mesh, and through deliberately broken tiles
 * that must be refused. Those last edits rely on TileLayout to find each section's bytes.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_test_island.h"
#include "platform/nav/nav_world.h"
#include "testing/test_support.h"

using namespace engine;
using engine::testing::TestIsland;

namespace {

// GoogleTest makes a new fixture for each test, so a test may switch the link off, move a platform
// or destroy the root without putting it back.
class NavMeshTest : public engine::testing::EngineTest {
protected:
    void SetUp() override { island = engine::testing::BuildTestIsland(); }
    TestIsland island;
};

TEST_F(NavMeshTest, BakedAreasAreFoundByPointAndName) {
    ASSERT_TRUE(NavMesh::HasData());
    EXPECT_EQ(NavMesh::GetAreaFromName("pairAniSafe"), TestIsland::kSafe);
    EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
    EXPECT_EQ(NavMesh::GetAreaFromName("Not Walkable"), 1);
    // An unknown name gives -1, which must be ruled out before the result is used in a shift to
    // make a mask.
    EXPECT_EQ(NavMesh::GetAreaFromName("nowhere"), -1);
    EXPECT_EQ(NavMesh::AreaAt(glm::vec3(-6, 0, 0)), TestIsland::kSafe);
    EXPECT_EQ(NavMesh::AreaAt(glm::vec3(-10, 0, 0)), NavMesh::Walkable);
    EXPECT_EQ(NavMesh::AreaAt(glm::vec3(9, 0, 3)), TestIsland::kFacility);
    EXPECT_EQ(NavMesh::AreaAt(glm::vec3(0, 0, 0)), -1) << "the gap";
    EXPECT_EQ(NavMesh::AreaAt(glm::vec3(-10, 30, 0)), -1) << "high above";
    EXPECT_LT(island.surface->lastBakeMilliseconds(), 1000.0f);
}

TEST_F(NavMeshTest, SamplingFindsTheNearestPointOnTheMaskedAreas) {
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(-6, 3, 0), hit, 5, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    EXPECT_NEAR(hit.distance, 3.0f, 0.15f);
    // Masks hold one bit per area, and a hit reports the bit of the area it landed on, not the
    // area's number.
    EXPECT_EQ(hit.mask, 1 << TestIsland::kSafe);

    // Walkable only: the nearest point leaves the strip sideways.
    ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(-6, 0, 0), hit, 5, 1 << NavMesh::Walkable));
    // The strip is centred on x = -6 and reaches 2 to each side, so x = -8 and x = -4 are equally
    // near. The absolute value accepts either.
    EXPECT_NEAR(std::abs(hit.position.x + 6), 2.0f, 0.3f);
    EXPECT_EQ(hit.mask, 1 << NavMesh::Walkable);

    EXPECT_FALSE(NavMesh::SamplePosition(glm::vec3(0, 100, 0), hit, 5, NavMesh::AllAreas));
    // The same hit object was filled by the successful samples above, so a miss has to leave the
    // flag false and not keep the old answer.
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(NavMesh::SamplePosition(glm::vec3(0, 0, 0), hit, 1, NavMesh::AllAreas))
        << "the edges are 2.5 away";
    ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(0, 0, 0), hit, 3, NavMesh::AllAreas));
    // Both platform edges lie 2.5 from the middle of the gap: a reach of 1 falls short, a reach of
    // 3 finds one of them, and either side is right.
    EXPECT_NEAR(std::abs(hit.position.x), 2.5f, 0.3f);
    // No distance: a point standing on the mesh is its own sample.
    ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(-10, 0, 1), hit, 0, NavMesh::AllAreas));
    EXPECT_NEAR(hit.distance, 0.0f, 0.15f);
    // The point stands on the mesh but in another area, so with no distance to search the mask
    // leaves nothing to find.
    EXPECT_FALSE(NavMesh::SamplePosition(glm::vec3(-10, 0, 1), hit, 0, 1 << TestIsland::kFacility));
}

// A wide reach is how a point out at sea is brought back to the shore: the nearest point is found
// however far it lies within the reach, and only within it.
TEST_F(NavMeshTest, AWideSampleFindsTheNearestShoreFromFarOut) {
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(40, 0, 1), hit, 1000, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 11.5f, 0.6f);
    EXPECT_NEAR(hit.position.z, 1.0f, 0.3f);
    // The point is level with the shore and almost straight out from it, so the distance is nearly
    // the difference in x: 40 - 11.5 = 28.5. That is also why the reach of 20 below fails.
    EXPECT_NEAR(hit.distance, 40.0f - hit.position.x, 0.01f);
    EXPECT_FALSE(NavMesh::SamplePosition(glm::vec3(40, 0, 1), hit, 20, NavMesh::AllAreas))
        << "beyond the reach";

    // The nearest polygon of a masked area, past nearer ones of other areas.
    ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(-40, 0, 3), hit, 1000, 1 << TestIsland::kFacility));
    EXPECT_EQ(hit.mask, 1 << TestIsland::kFacility);
    EXPECT_NEAR(hit.position.x, 7.0f, 0.6f);
    EXPECT_NEAR(hit.position.z, 3.0f, 0.6f);

    // Straight above the mesh the point under it is found, not one of a nearer-looking edge.
    ASSERT_TRUE(NavMesh::SamplePosition(glm::vec3(-10, 50, 1), hit, 1000, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, -10.0f, 0.2f);
    EXPECT_NEAR(hit.position.z, 1.0f, 0.2f);
}

// Every polygon of the mesh on the mask, measured as the sample measures (over a polygon only the
// height beyond the climb counts): the least measure and the points that have it.
struct EveryPolygon {
    // A squared distance, like every measure compared with it.
    float least = FLT_MAX;
    std::vector<glm::vec3> points;
};
EveryPolygon MeasureEveryPolygon(glm::vec3 p, int mask) {
    const NavWorld& world = NavWorld::Current();
    // The bake gives a single tile, so tile 0 holds the whole mesh. The cast to const selects the
    // public overload of getTile; the other one is private to Detour.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(world.mesh())->getTile(0);
    // A polygon's reference is this base combined with its index in the tile, which is how the
    // loop below builds the one it asks about.
    const dtPolyRef base = world.mesh()->getPolyRefBase(tile);
    EveryPolygon out;
    for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        // Link connections are polygons of their own type in Detour and have no surface to stand
        // on, so only ground polygons are measured.
        if (poly.getType() != DT_POLYTYPE_GROUND || !(poly.flags & static_cast<uint32_t>(mask))) continue;
        float closest[3];
        bool over = false;
        world.query()->closestPointOnPoly(base | static_cast<dtPolyRef>(i), &p.x, closest, &over);
        const glm::vec3 c(closest[0], closest[1], closest[2]), diff = p - c;
        float d = diff.x * diff.x + diff.y * diff.y + diff.z * diff.z;
        if (over) {
            // With a climb of 0.4, a point 1.0 above the polygon measures 0.6 * 0.6 = 0.36, and
            // one 0.3 above measures 0. Several polygons can therefore tie at 0.
            d = std::abs(diff.y) - tile->header->walkableClimb;
            d = d > 0 ? d * d : 0;
        }
        // A smaller measure throws away the points gathered so far, and the next line then adds
        // this one. An equal measure only adds, so all tied points are kept.
        if (d < out.least) out.least = d, out.points.clear();
        if (d == out.least) out.points.push_back(c);
    }
    return out;
}

// The sample measures only the polygons that could still be nearer than the best so far; what it
// finds is what measuring every polygon of the mesh finds.
TEST_F(NavMeshTest, ASampleFindsWhatMeasuringEveryPolygonFinds) {
    int checked = 0;
    for (const int mask : {NavMesh::AllAreas, 1 << NavMesh::Walkable, 1 << TestIsland::kFacility})
        for (float y : {0.3f, 2.5f, -1.5f})
            for (float x = -30.0f; x <= 30.0f; x += 1.7f)
                for (float z = -12.0f; z <= 12.0f; z += 1.3f) {
                    const glm::vec3 p(x, y, z);
                    NavMeshHit hit;
                    // A reach of 1000 covers the mesh from anywhere on the grid, so a miss is a
                    // failure for every mask.
                    ASSERT_TRUE(NavMesh::SamplePosition(p, hit, 1000, mask))
                        << p.x << " " << p.y << " " << p.z;
                    const EveryPolygon every = MeasureEveryPolygon(p, mask);
                    bool among = false;
                    // Compared without tolerance: the sample must return one of the closest points
                    // found here, but which one of a tie it picks is left open.
                    for (const glm::vec3& c : every.points) among = among || c == hit.position;
                    EXPECT_TRUE(among) << "at " << p.x << " " << p.y << " " << p.z << " mask " << mask;
                    ++checked;
                }
    // Shows that the loops really ran: 36 values of x, 19 of z, 3 heights and 3 masks make 6156
    // points.
    EXPECT_GT(checked, 1000);
}

TEST_F(NavMeshTest, PathsCrossTheLinkAndKeepToTheirAreas) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(glm::vec3(-10, 0, 0), glm::vec3(10, 0, 0), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Compares x and z only, since the height of a corner may differ a little from the ground of
    // the island.
    auto near = [&](glm::vec3 p) {
        return std::any_of(path.corners.begin(), path.corners.end(),
                           [p](glm::vec3 c) { return glm::length(glm::vec2(c.x - p.x, c.z - p.z)) < 0.45f; });
    };
    // The link's ends are joined to the nearest points of the mesh (its edges at x = -2.5 and 2.5).
    EXPECT_TRUE(near(glm::vec3(-2.5f, 0, 0))) << "the path enters the link at its start";
    EXPECT_TRUE(near(glm::vec3(2.5f, 0, 0)));
    EXPECT_NEAR(path.corners.back().x, 10.0f, 0.05f);

    // Across the strip, or round it by the corridor when the strip is not allowed.
    ASSERT_TRUE(NavMesh::CalculatePath(glm::vec3(-11, 0, -2), glm::vec3(-3, 0, -2), NavMesh::AllAreas, path));
    // Only the start and the end: the strip is allowed, so nothing bends the straight line.
    EXPECT_EQ(path.corners.size(), 2u);
    ASSERT_TRUE(
        NavMesh::CalculatePath(glm::vec3(-11, 0, -2), glm::vec3(-3, 0, -2), ~(1 << TestIsland::kSafe), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // With the strip masked out, the way round has to pass through the corridor, which shows as a
    // corner beyond z = 2.9.
    EXPECT_TRUE(
        std::any_of(path.corners.begin(), path.corners.end(), [](glm::vec3 c) { return c.z > 2.9f; }));

    // A link switched off leaves only the way to the gap.
    island.link->set_activated(false);
    ASSERT_TRUE(NavMesh::CalculatePath(glm::vec3(-10, 0, 0), glm::vec3(10, 0, 0), NavMesh::AllAreas, path));
    // CalculatePath still returns true for a partial path, so a caller that needs to arrive must
    // look at the status as well.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners.back().x, -2.0f);
    island.link->set_activated(true);
    ASSERT_TRUE(NavMesh::CalculatePath(glm::vec3(-10, 0, 0), glm::vec3(10, 0, 0), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

    // The end lies 50 above the ground, with no mesh near it. The path still holds the corners of
    // the last success, so the checks below also show that a failure empties it.
    EXPECT_FALSE(NavMesh::CalculatePath(glm::vec3(-10, 0, 0), glm::vec3(0, 50, 0), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshTest, RaycastStopsAtTheEdgeOfTheMesh) {
    NavMeshHit hit;
    // False means that the line runs freely to its end; true means that something stopped it and
    // the hit is filled.
    EXPECT_FALSE(NavMesh::Raycast(glm::vec3(-10, 0, 0), glm::vec3(-3, 0, 0), hit, NavMesh::AllAreas));
    ASSERT_TRUE(NavMesh::Raycast(glm::vec3(-10, 0, 0), glm::vec3(10, 0, 0), hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, -2.5f, 0.3f);
    // The normal of the edge points back towards the start: the line runs along +x, so it is -1 in
    // x.
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.1f);
    ASSERT_TRUE(NavMesh::Raycast(glm::vec3(-10, 0, -2), glm::vec3(-3, 0, -2), hit, 1 << NavMesh::Walkable));
    EXPECT_NEAR(hit.position.x, -8.0f, 0.3f) << "the strip is an edge for a walkable-only line";
    ASSERT_TRUE(NavMesh::Raycast(glm::vec3(0, 0, 0), glm::vec3(5, 0, 0), hit, NavMesh::AllAreas));
    EXPECT_EQ(hit.position, glm::vec3(0, 0, 0)) << "off the mesh the line stops where it starts";
}

TEST_F(NavMeshTest, RandomPointsFollowTheEngineRandomSourceAndTheMask) {
    Random::Seed(7);
    glm::vec3 first;
    // Drawn straight after seeding, so that the draw after the second seeding below can be
    // compared with it.
    ASSERT_TRUE(NavMesh::RandomPoint(NavMesh::AllAreas, first));
    int west = 0, east = 0;
    for (int i = 0; i < 200; ++i) {
        glm::vec3 p;
        ASSERT_TRUE(NavMesh::RandomPoint(NavMesh::AllAreas, p));
        EXPECT_NE(NavMesh::AreaAt(p), -1) << p.x << "," << p.z;
        (p.x < 0 ? west : east)++;
    }
    // The gap lies around x = 0, so the sign of x tells the platforms apart. A quarter of the 200
    // draws on each side is a loose bound that still catches draws stuck on one platform.
    EXPECT_GT(west, 50);
    EXPECT_GT(east, 50);
    for (int i = 0; i < 50; ++i) {
        glm::vec3 p;
        ASSERT_TRUE(NavMesh::RandomPoint(1 << TestIsland::kSafe, p));
        EXPECT_EQ(NavMesh::AreaAt(p), TestIsland::kSafe) << p.x << "," << p.z;
    }
    glm::vec3 p;
    ASSERT_TRUE(NavMesh::RandomPointInCircle(glm::vec3(8, 0, -2), 1.5f, NavMesh::AllAreas, p));
    // Drawn from the polygons the circle touches: on the east platform, on the mesh.
    EXPECT_GT(p.x, 2.0f);
    EXPECT_NE(NavMesh::AreaAt(p), -1);

    // The draws in between have moved the random source on, so only seeding again can bring back
    // the first point.
    Random::Seed(7);
    glm::vec3 again;
    ASSERT_TRUE(NavMesh::RandomPoint(NavMesh::AllAreas, again));
    EXPECT_EQ(again, first) << "the same seed draws the same point";
}

TEST_F(NavMeshTest, BakesAreCachedByTheirGeometryHash) {
    // SetUp baked this island with nothing in the cache, and that bake also wrote the file looked
    // up below.
    EXPECT_FALSE(island.surface->loadedFromCache());
    // The hash is taken from a fresh collection of the hierarchy, so it finds the file only if
    // collecting again gives the same input.
    const uint64_t hash = NavMeshBuilder::Hash(island.surface->CollectInput());
    const std::string path = NavMeshBuilder::CachePath(hash);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::path(path).parent_path().parent_path(),
              std::filesystem::path(engine::testing::TestDataDir()));

    ASSERT_TRUE(island.surface->BuildNavMesh());
    EXPECT_TRUE(island.surface->loadedFromCache());
    EXPECT_EQ(NavMesh::AreaAt(glm::vec3(-6, 0, 0)), TestIsland::kSafe);

    // A damaged file is not trusted: the mesh is baked again and the file written anew.
    {
        // Opening for both reading and writing keeps the content, so 7 bytes are overwritten in
        // place and the length stays right. Only a check of the content can notice this.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.write("garbage", 7);
    }
    LogCapture logs;
    ASSERT_TRUE(island.surface->BuildNavMesh());
    EXPECT_FALSE(island.surface->loadedFromCache());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is not used (damaged)"), 1);
    // Loads again because the bake before it replaced the damaged file.
    ASSERT_TRUE(island.surface->BuildNavMesh());
    EXPECT_TRUE(island.surface->loadedFromCache());
    // This time the length is wrong, which is reported with a reason of its own.
    std::filesystem::resize_file(path, 40);
    ASSERT_TRUE(island.surface->BuildNavMesh());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is not used (cut short)"), 1);

    // Other geometry, another hash.
    island.root->transform()->Find("east")->set_position(glm::vec3(8, -0.5f, 0));
    // Sources are collected in world space, so moving a platform changes its vertices and with
    // them the hash.
    EXPECT_NE(NavMeshBuilder::Hash(island.surface->CollectInput()), hash);
    ASSERT_TRUE(island.surface->BuildNavMesh());
    EXPECT_FALSE(island.surface->loadedFromCache());
}

TEST_F(NavMeshTest, WithoutAMeshQueriesAnswerNothing) {
    // Destroying the root takes the surface with it, and its OnDisable removes the mesh that it
    // had built.
    DestroyImmediate(island.root);
    EXPECT_FALSE(NavMesh::HasData());
    NavMeshHit hit;
    NavMeshPath path;
    glm::vec3 p;
    EXPECT_FALSE(NavMesh::SamplePosition(glm::vec3(-10, 0, 0), hit, 5, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath(glm::vec3(-10, 0, 0), glm::vec3(-5, 0, 0), NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::Raycast(glm::vec3(-10, 0, 0), glm::vec3(-5, 0, 0), hit, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::RandomPoint(NavMesh::AllAreas, p));
    EXPECT_EQ(NavMesh::AreaAt(glm::vec3(-10, 0, 0)), -1);

    LogCapture logs;
    // Three bytes are too few for even a tile header.
    EXPECT_FALSE(NavMesh::SetData({1, 2, 3}));
    EXPECT_EQ(logs.Count(LogLevel::Error, "not a navigation mesh tile"), 1);
    GameObject* empty = GameObject::Create("empty");
    EXPECT_FALSE(empty->AddComponent<NavMeshSurface>()->BuildNavMesh());
    // At least one and not exactly one: OnEnable builds too, so adding the component can log the
    // error before the explicit call does.
    EXPECT_GE(logs.Count(LogLevel::Error, "no walkable geometry"), 1);
    EXPECT_FALSE(NavMesh::HasData());
}

// The sections of a tile, as offsets into its bytes.
struct TileLayout {
    dtMeshHeader header;
    size_t verts, polys, links, details, detailVerts, detailTris, nodes, offMeshCons, end;
    // Follows the order in which Detour lays out a tile, each section starting where the one
    // before it ends, rounded up to 4 bytes: 5 becomes 8 and 8 stays 8. A vertex is three floats,
    // 12 bytes, and a detail triangle is 4 bytes.
    explicit TileLayout(const std::vector<uint8_t>& data) {
        std::memcpy(&header, data.data(), sizeof header);
        auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
        verts = align(sizeof(dtMeshHeader));
        polys = verts + align(12 * header.vertCount);
        links = polys + align(sizeof(dtPoly) * header.polyCount);
        details = links + align(sizeof(dtLink) * header.maxLinkCount);
        detailVerts = details + align(sizeof(dtPolyDetail) * header.detailMeshCount);
        detailTris = detailVerts + align(12 * header.detailVertCount);
        nodes = detailTris + align(4 * header.detailTriCount);
        offMeshCons = nodes + align(sizeof(dtBVNode) * header.bvNodeCount);
        end = offMeshCons + align(sizeof(dtOffMeshConnection) * header.offMeshConCount);
    }
};

// Copies the value out, changes it and copies it back, because a byte buffer cannot simply be read
// as a T. The offset plus the size of T must lie within the data. Callers name T themselves, as it
// cannot be deduced from a lambda.
template <class T>
void Edit(std::vector<uint8_t>& data, size_t offset, const std::function<void(T&)>& change) {
    T value;
    std::memcpy(&value, data.data() + offset, sizeof value);
    change(value);
    std::memcpy(data.data() + offset, &value, sizeof value);
}

// A tile whose length and checksum are right but whose counts or indices disagree is refused before
// Detour reads it, given directly or found in the cache.
TEST_F(NavMeshTest, ATileWhoseCountsDisagreeIsRefusedBeforeDetourReadsIt) {
    const std::vector<uint8_t> good = NavMeshBuilder::Build(island.surface->CollectInput());
    ASSERT_FALSE(good.empty());
    const TileLayout at(good);
    // Proves the computed layout against a real tile before any edit relies on it; with wrong
    // offsets the cases below would damage other fields than they name.
    ASSERT_EQ(at.end, good.size());
    // The cases below edit the first bounding node and the first link connection, so the tile must
    // have both.
    ASSERT_GT(at.header.bvNodeCount, 0);
    ASSERT_GT(at.header.offMeshConCount, 0);
    EXPECT_EQ(NavMeshBuilder::TileProblem(good), "");
    const int polyCount = at.header.polyCount;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"a polygon without vertices",
         [&](auto& d) { Edit<dtPoly>(d, at.polys, [](dtPoly& p) { p.vertCount = 0; }); }},
        {"a polygon naming a missing vertex",
         [&](auto& d) {
             // Valid indices run from 0 to vertCount - 1, so vertCount is the first that names no
             // vertex.
             Edit<dtPoly>(d, at.polys,
                          [&](dtPoly& p) { p.verts[0] = static_cast<unsigned short>(at.header.vertCount); });
         }},
        {"a polygon naming a missing neighbour",
         [&](auto& d) {
             // Detour stores a neighbour as its index plus one and keeps 0 for a border. The value
             // polyCount + 1 thus means polygon polyCount, one past the last.
             Edit<dtPoly>(d, at.polys,
                          [&](dtPoly& p) { p.neis[0] = static_cast<unsigned short>(polyCount + 1); });
         }},
        {"no detail meshes",
         [&](auto& d) {
             // The section is cut out and its count set to 0, so header and length still agree.
             // What is left to notice is that the polygons have no detail meshes.
             d.erase(d.begin() + static_cast<std::ptrdiff_t>(at.details),
                     d.begin() + static_cast<std::ptrdiff_t>(at.detailVerts));
             Edit<dtMeshHeader>(d, 0, [](dtMeshHeader& h) { h.detailMeshCount = 0; });
         }},
        {"a detail mesh outside the detail vertices",
         [&](auto& d) { Edit<dtPolyDetail>(d, at.details, [](dtPolyDetail& m) { m.vertBase = 1u << 30; }); }},
        {"a detail triangle naming a missing vertex", [&](auto& d) { d[at.detailTris] = 250; }},
        {"a bounding node pointing past the polygons",
         [&](auto& d) {
             for (int n = 0; n < at.header.bvNodeCount; ++n)
                 Edit<dtBVNode>(d, at.nodes + n * sizeof(dtBVNode), [&](dtBVNode& b) {
                     // A node with i of 0 or more is a leaf and names a polygon; a negative i says
                     // how many nodes to skip. Only the leaves are changed here.
                     if (b.i >= 0) b.i = polyCount + 5;
                 });
         }},
        {"a bounding node escaping past the end",
         [&](auto& d) {
             // Skipping bvNodeCount nodes from node 0 lands exactly on the end, where a walk
             // stops. One more goes past it.
             Edit<dtBVNode>(d, at.nodes, [&](dtBVNode& b) { b.i = -(at.header.bvNodeCount + 1); });
         }},
        {"link polygons past the polygons",
         [&](auto& d) { Edit<dtMeshHeader>(d, 0, [&](dtMeshHeader& h) { h.offMeshBase = polyCount + 1; }); }},
        {"a link naming a missing polygon",
         [&](auto& d) {
             Edit<dtOffMeshConnection>(d, at.offMeshCons, [](dtOffMeshConnection& c) { c.poly = 0xffff; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an untouched copy, so every refusal comes from its own damage
        // alone.
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        EXPECT_NE(NavMeshBuilder::TileProblem(bad), "");
        LogCapture logs;
        // Passed without a move, because the same bytes are stored in the cache below.
        EXPECT_FALSE(NavMesh::SetData(bad));
        EXPECT_EQ(logs.Count(LogLevel::Error, "not a navigation mesh tile"), 1);
        // The cache file's checksum is right for the bad tile: its counts still refuse it.
        constexpr uint64_t kHash = 0x5eedu;
        NavMeshBuilder::StoreCached(kHash, bad);
        EXPECT_TRUE(NavMeshBuilder::LoadCached(kHash).empty());
        // The text is left open after the word because a reason may follow it. The capture is new
        // in each round, so the count is one per case.
        EXPECT_EQ(logs.Count(LogLevel::Warning, "is not used (damaged"), 1);
    }
    // The tile all the cases were made from is still accepted after the refusals.
    EXPECT_TRUE(NavMesh::SetData(good));
}

}  // namespace
