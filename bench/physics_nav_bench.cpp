// Physics and navigation: a tap ray against an island's colliders, the bake of an island's mesh, one
// path query and one crowd frame of forty cats.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/core.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/physics/physics.h"

using namespace engine;

namespace {

// A 100 x 100 island of gentle hills in 1-unit squares, with a pond and a few raised plots marked as
// their own areas.
NavMeshBuildInput Island() {
    NavMeshBuildInput input;
    NavMeshBuildSource ground;
    constexpr int n = 100;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            // Grid indices become positions centred on the origin, so both axes run from -50 to 50
            // with 101 vertices along each.
            const float fx = x - 50.0f, fz = z - 50.0f;
            float y = 0.6f * std::sin(fx * 0.15f) * std::cos(fz * 0.12f);
            // Vertices closer than 8 units to the origin drop to -3, and the squares on the rim
            // join them to the hills as banks.
            if (fx * fx + fz * fz < 64) y = -3.0f;  // the pond
            ground.vertices.push_back(glm::vec3(fx, y, fz));
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 vertices, so the neighbour at the next z is i + 101. Square 0
            // gives triangles 0, 101, 1 and 1, 101, 102; this order turns both faces upward, and
            // swapping two indices would turn a face over.
            const uint32_t i = z * (n + 1) + x;
            ground.triangles.insert(ground.triangles.end(),
                                    {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
        }
    input.sources.push_back(std::move(ground));
    for (int k = 0; k < 6; ++k) {
        // The boxes are 8 units wide and centred 14 apart, from x = -35 to 35. Their height range
        // of -2 to 3 encloses the hills, which stay within 0.6 of zero.
        const float cx = -35.0f + 14.0f * k;
        input.volumes.push_back({glm::vec3(cx - 4, -2, 20), glm::vec3(cx + 4, 3, 28), k % 2 ? 3 : 4});
    }
    // Both ends lie one unit beyond the pond's radius of 8, on opposite shores.
    input.links.push_back({glm::vec3(-9, 0, 0), glm::vec3(9, 0, 0), true, 0, 0});
    return input;
}

void BM_BakeIsland(benchmark::State& state) {
    Engine engine;
    const NavMeshBuildInput input = Island();
    for (auto _ : state) benchmark::DoNotOptimize(NavMeshBuilder::Build(input));
}

void BM_PathQuery(benchmark::State& state) {
    Engine engine;
    // Baking before the loop keeps its cost out of the query's time.
    NavMesh::SetData(NavMeshBuilder::Build(Island()));
    NavMeshPath path;
    for (auto _ : state) {
        // The straight line between these points passes about a unit from the pond's centre, so
        // the pond lies right in the way.
        NavMesh::CalculatePath(glm::vec3(-45, 0, -45), glm::vec3(45, 0, 42), NavMesh::AllAreas, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
}

void BM_CrowdFrame40(benchmark::State& state) {
    Engine engine;
    NavMesh::SetData(NavMeshBuilder::Build(Island()));
    std::vector<NavMeshAgent*> cats;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = GameObject::Create("cat");
        go->transform()->set_position(glm::vec3(-40.0f + (i % 8) * 10.0f, 0, -40.0f + (i / 8) * 10.0f));
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->set_speed(2);
        cats.push_back(agent);
    }
    Random::Seed(3);
    engine.Step(1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Wandering: a few cats pick a new spot each frame, as the behaviour loop does.
        for (int k = 0; k < 2; ++k) {
            // Frame 0 picks cats 0 and 1, frame 19 picks 38 and 39, and frame 20 starts over, so a
            // cat gets a new target every 20 frames.
            NavMeshAgent* cat = cats[(frame * 2 + k) % cats.size()];
            glm::vec3 to;
            if (NavMesh::RandomPointInCircle(cat->transform()->position(), 12, NavMesh::AllAreas, to))
                cat->SetDestination(to);
        }
        ++frame;
        state.ResumeTiming();
        // Choosing targets is off the clock; only the work done inside this step is measured.
        engine.Step(1.0f / 60.0f);
    }
}

// Tap targets: facilities, cats and decorations as boxes and capsules above a ground quad.
void BM_TapRay500(benchmark::State& state) {
    Engine engine;
    // The fixed seed gives the same targets in each run, so times and hit counts stay comparable.
    Random::Seed(5);
    auto quad = std::make_shared<CollisionMesh>();
    quad->vertices = {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}};
    quad->triangles = {0, 1, 2, 0, 2, 3};
    GameObject::Create("ground")->AddComponent<MeshCollider>()->set_sharedMesh(quad);
    for (int i = 0; i < 500; ++i) {
        GameObject* go = GameObject::Create("target");
        go->transform()->set_position(
            glm::vec3(Random::Range(-50.0f, 50.0f), 1, Random::Range(-50.0f, 50.0f)));
        go->set_layer(10 + i % 2);
        if (i % 3 == 0)
            go->AddComponent<CapsuleCollider>();
        else
            go->AddComponent<BoxCollider>()->set_size(glm::vec3(Random::Range(1.0f, 6.0f)));
    }
    // These are the two layers the targets alternate between; the ground is put on neither here.
    const int mask = (1 << 10) | (1 << 11);
    int k = 0;
    size_t met = 0;
    for (auto _ : state) {
        // The rays sweep x from -45 to 44 in 90 steps, then repeat.
        const float x = -45.0f + (k++ % 90);
        // The direction has length 1 (0.36 + 0.64), so 1000 is a distance in world units. The ray
        // comes down to the targets' height of 1 after 65 units, at z = -8, well inside their
        // field.
        auto hits = Physics::RaycastAll(Ray(glm::vec3(x, 40, -60), glm::vec3(0, -0.6f, 0.8f)), 1000, mask);
        met += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits per ray"] = static_cast<double>(met) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_BakeIsland)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdFrame40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapRay500)->Unit(benchmark::kMicrosecond);
