/*
 * Keeps one Detour mesh, the query and crowd built on it, and the agents that walk there. SetData
 * checks a baked tile, takes down what was loaded and builds all three again; Clear alone leaves
 * the world without a mesh. AddAgent also hooks Update into the running engine's frame, where the
 * crowd steps between the agents' before and after calls. Area masks reach the crowd as filters in
 * shared slots, and a link is switched by rewriting the polygon flags those filters test.
 */
#include "platform/nav/nav_world.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_surface.h"

namespace engine {
namespace {

struct WorldHolder {
    std::shared_ptr<NavWorld> world = std::make_shared<NavWorld>();
};
EngineStatic<WorldHolder> g_nav;
// Every mesh ever loaded gets its own number, so an agent can tell whether its crowd slot is still
// the one it was given.
uint64_t g_nextDataVersion = 0;

constexpr int kMaxAgents = 256;
constexpr float kMaxAgentRadius = 2.0f;

}  // namespace

NavWorld::NavWorld() = default;

NavWorld::~NavWorld() {
    for (NavMeshAgent* a : agents_) a->Detach();
    Clear();
    // The hook id means something only to the engine that gave it, so it is removed only while
    // that engine is still the current one.
    if (hook_ >= 0 && Engine::Current() == hookEngine_) Engine::Current()->RemoveHook(hook_);
}

NavWorld& NavWorld::Current() {
    return *g_nav->world;
}
std::shared_ptr<NavWorld> NavWorld::CurrentShared() {
    return g_nav->world;
}

// Agents detach while the crowd still exists, and the mesh goes last because the crowd and the
// query point into it. The agents stay listed, and the data version rises even when no new mesh
// follows.
void NavWorld::Clear() {
    for (NavMeshAgent* a : agents_) a->Detach();
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    crowd_ = nullptr, query_ = nullptr, mesh_ = nullptr;
    hasBounds_ = false;
    links_.clear();
    dataVersion_ = ++g_nextDataVersion;
}

bool NavWorld::SetData(std::vector<uint8_t> data, std::vector<OffMeshLink*> links) {
    // Checked before Clear, so rejected data leaves the loaded mesh and its agents as they were.
    if (const std::string problem = NavMeshBuilder::TileProblem(data); !problem.empty()) {
        Log::Error("NavMesh: the given data is not a navigation mesh tile (" + problem + ")");
        return false;
    }
    Clear();
    // DT_TILE_FREE_DATA hands this block to the mesh, which frees it with Detour's own allocator,
    // so it must come from dtAlloc. If init fails, the mesh has not taken it and it is freed here.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    std::memcpy(copy, data.data(), data.size());
    mesh_ = dtAllocNavMesh();
    if (dtStatusFailed(mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        Log::Error("NavMesh: the navigation mesh tile could not be loaded");
        Clear();
        return false;
    }
    ReadBounds();
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_, 4096);
    crowd_ = dtAllocCrowd();
    crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_);
    // Avoidance qualities, low to high: more samples cost more time.
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(i);
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd_->setObstacleAvoidanceParams(i, &p);
    }
    // The new crowd starts with default filters, so masks noted for the old one must be forgotten;
    // FilterSlot fills the slots again on demand.
    slotUsed_.fill(false);
    links_.clear();
    // LinkOf uses the user id as an index into this list, so null entries are kept: dropping one
    // would shift every id after it.
    for (OffMeshLink* l : links) links_.emplace_back(l);
    for (OffMeshLink* l : links)
        if (l && !l->activated()) SetLinkActive(static_cast<unsigned int>(l->bakedId()), false);
    return true;
}

// Detour polygon flags are 16 bits wide, so only the mask's low 16 bits count. A mask of 8 (bit 3)
// admits a link polygon of area 3, and -1 becomes 0xffff. The costs are copied, so later cost
// changes do not reach a filter already made.
dtQueryFilter NavWorld::Filter(int areaMask) const {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(static_cast<uint32_t>(areaMask) & 0xffffu));
    f.setExcludeFlags(0);
    for (int a = 0; a < NavMesh::MaxAreas; ++a) f.setAreaCost(a, NavMesh::GetAreaCost(a));
    return f;
}

// Looks for a slot with the same mask before claiming a free one, so equal masks use one slot. A
// claimed slot stays taken until SetData builds a new crowd.
int NavWorld::FilterSlot(int areaMask) {
    if (!crowd_) return 0;
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
        if (slotUsed_[i] && slotMasks_[i] == areaMask) return i;
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) {
        if (slotUsed_[i]) continue;
        slotUsed_[i] = true;
        slotMasks_[i] = areaMask;
        *crowd_->getEditableFilter(i) = Filter(areaMask);
        return i;
    }
    // More masks than slots: the least specific slot (slot 0) is shared, with a warning once.
    Log::Warning("NavMesh: more distinct agent area masks than the crowd can hold; sharing one");
    return 0;
}

void NavWorld::RefreshFilters() {
    if (!crowd_) return;
    for (NavMeshAgent* a : agents_) a->FlushMoveRequests();
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
        if (slotUsed_[i]) *crowd_->getEditableFilter(i) = Filter(slotMasks_[i]);
}

OffMeshLink* NavWorld::LinkOf(unsigned int userId) const {
    return userId < links_.size() ? links_[userId].get() : nullptr;
}

void NavWorld::ReadBounds() {
    hasBounds_ = false;
    for (int i = 0; i < mesh_->getMaxTiles(); ++i) {
        // The const cast picks Detour's public getTile; the non-const overload is private.
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(i);
        if (!tile || !tile->header) continue;
        const glm::vec3 lo(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
        const glm::vec3 hi(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
        // The first tile sets the box outright. Merging it with the zero defaults would stretch a
        // tile at x 2..12 to 0..12.
        boundsLo_ = hasBounds_ ? glm::min(boundsLo_, lo) : lo;
        boundsHi_ = hasBounds_ ? glm::max(boundsHi_, hi) : hi;
        hasBounds_ = true;
    }
}

void NavWorld::SetLinkActive(unsigned int userId, bool active) {
    if (!mesh_) return;
    // Waiting move requests look for the mesh as it was when they were made.
    for (NavMeshAgent* a : agents_) a->FlushMoveRequests();
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    if (!tile || !tile->header) return;
    const dtPolyRef base = mesh_->getPolyRefBase(tile);
    for (int i = 0; i < tile->header->offMeshConCount; ++i) {
        const dtOffMeshConnection& con = tile->offMeshCons[i];
        if (con.userId != userId) continue;
        const dtPolyRef ref = base | static_cast<dtPolyRef>(con.poly);
        // The flag is rebuilt from the area, so switching on needs no saved value: area 3 gives 1
        // << 3 = 8. With flags 0 the polygon shares no bit with an include mask, so no filter lets
        // a path use it.
        const unsigned short flag =
            con.poly < tile->header->polyCount
                ? static_cast<unsigned short>(1u << (tile->polys[con.poly].getArea() & 15))
                : 0;
        mesh_->setPolyFlags(ref, active ? flag : 0);
    }
}

void NavWorld::AddAgent(NavMeshAgent* agent) {
    if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
    EnsureHook();
}

void NavWorld::RemoveAgent(NavMeshAgent* agent) {
    agent->Detach();
    agents_.erase(std::remove(agents_.begin(), agents_.end(), agent), agents_.end());
}

void NavWorld::EnsureHook() {
    Engine* engine = Engine::Current();
    if (!engine || hookEngine_ == engine) return;
    hookEngine_ = engine;
    // A weak pointer, so the hook does not keep the world alive and does nothing once it is gone.
    std::weak_ptr<NavWorld> self = g_nav->world;
    // With the tweens: after every Update and routine of the frame has set destinations.
    hook_ = engine->AddHook(FramePhase::Tweens, [self] {
        if (auto world = self.lock()) world->Update(Time::deltaTime());
    });
}

void NavWorld::Update(float dt) {
    // A copy, as an agent's hooks may add or remove agents; its room is kept, so a frame allocates
    // nothing here.
    std::vector<NavMeshAgent*> agents;
    agents.swap(updating_);
    agents.assign(agents_.begin(), agents_.end());
    for (NavMeshAgent* a : agents) a->BeforeCrowdUpdate();
    // Without a crowd or with a zero dt nothing is stepped, yet both agent calls still run.
    if (crowd_ && dt > 0) crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents) a->AfterCrowdUpdate(dt);
    updating_.swap(agents);
}

}  // namespace engine
