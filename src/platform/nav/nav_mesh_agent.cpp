/*
 * Moves a scene object over the navigation mesh by holding a slot in a Detour crowd and copying
 * the crowd's result back to the transform. The wish to go somewhere (destination_, hasPath_) is
 * kept apart from the slot (index_, -1 for none), so it outlives losing the slot and is requested
 * again after a new Attach. Each frame BeforeCrowdUpdate must run before the crowd's update and
 * AfterCrowdUpdate after it: the first repairs the slot and sends queued requests, the second
 * handles links, arrival, position and turning. A slot number holds only while dataVersion_
 * matches the world's.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_world.h"

namespace engine {
namespace {

glm::vec3 V(const float* p) {
    return glm::vec3(p[0], p[1], p[2]);
}

// How far around a point an agent looks for the mesh to stand on or to aim at.
constexpr float kPlaceExtents[3] = {2.0f, 4.0f, 2.0f};

// Success is judged by the polygon reference, since a search that finds nothing in the box leaves
// it 0. `nearest` is written only when the answer is true.
bool Nearest(NavWorld& world, glm::vec3 p, int mask, dtPolyRef& ref, glm::vec3& nearest) {
    if (!world.query()) return false;
    const dtQueryFilter filter = world.Filter(mask);
    float out[3];
    ref = 0;
    world.query()->findNearestPoly(&p.x, kPlaceExtents, &filter, &ref, out);
    if (!ref) return false;
    nearest = V(out);
    return true;
}

// The off-mesh connection with an end nearest to `p` (within the connection's radius and a little),
// or none: the one an agent that was standing at `p` has just stepped onto.
const dtOffMeshConnection* ConnectionNear(const dtNavMesh& mesh, glm::vec3 p) {
    const dtOffMeshConnection* best = nullptr;
    float bestDistance = 0;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->offMeshConCount; ++i) {
            const dtOffMeshConnection& con = tile->offMeshCons[i];
            // A connection stores its two ends as six floats in a row. The closer end counts, so a
            // link can be entered from either side; with a radius of 0.5 it is accepted up to 1.5
            // away.
            const float d = std::min(glm::length(V(con.pos) - p), glm::length(V(con.pos + 3) - p));
            if (d <= con.rad + 1.0f && (!best || d < bestDistance)) {
                best = &con;
                bestDistance = d;
            }
        }
    }
    return best;
}

}  // namespace

// Copies the settings alone. The slot, destination, path flags and link state are left out,
// because two components sharing one slot number would steer and remove the same crowd agent.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      autoTraverseOffMeshLink(other.autoTraverseOffMeshLink),
      updatePosition(other.updatePosition),
      updateRotation(other.updateRotation),
      speed_(other.speed_),
      angularSpeed_(other.angularSpeed_),
      acceleration_(other.acceleration_),
      stoppingDistance_(other.stoppingDistance_),
      radius_(other.radius_),
      height_(other.height_),
      avoidancePriority_(other.avoidancePriority_),
      avoidance_(other.avoidance_),
      areaMask_(other.areaMask_) {}

NavMeshAgent::~NavMeshAgent() {
    if (auto world = World()) world->RemoveAgent(this);
}

// The world is stored before Attach, which reaches it through World(). A failed Attach needs no
// handling here: PrepareForCrowd tries again before the next crowd update.
void NavMeshAgent::OnEnable() {
    auto world = NavWorld::CurrentShared();
    world_ = world;
    world->AddAgent(this);
    Attach(transform()->position());
}

void NavMeshAgent::OnDisable() {
    if (auto world = World()) world->RemoveAgent(this);
    // Switched off, the agent forgets its way; switched on again it stands where its object is.
    onLink_ = false;
    link_ = {};
    hasPath_ = false;
    braking_ = false;
    // NaN stands for "no position written yet" and switches off the moved-from-outside test in
    // PrepareForCrowd.
    written_ = glm::vec3(std::numeric_limits<float>::quiet_NaN());
}

// Gives up the slot but keeps hasPath_ and destination_, so a caller can attach again and carry
// on. The slot is removed from the crowd only if the mesh data is still that of Attach; under
// newer data the same number could belong to another agent.
void NavMeshAgent::LeaveCrowd() {
    arrived_ = false;
    DropMoveRequests();  // its slot's way goes with it
    auto world = World();
    if (index_ >= 0 && world && world->crowd() && world->dataVersion() == dataVersion_)
        world->crowd()->removeAgent(index_);
    index_ = -1;
}

void NavMeshAgent::Detach() {
    LeaveCrowd();
    onLink_ = false;
    link_ = {};
}

// Takes a new slot at the mesh point nearest to `position` and moves the object there. The caller
// must have no slot at this point, because index_ is overwritten without removing the old one. The
// warned_ bits keep the log to one line per cause, although a failing agent tries again every
// frame.
bool NavMeshAgent::Attach(glm::vec3 position) {
    auto world = World();
    if (!world || !world->crowd() || !isActiveAndEnabled()) return false;
    dtPolyRef ref = 0;
    glm::vec3 at;
    if (!Nearest(*world, position, areaMask_, ref, at)) {
        if (!(warned_ & kWarnedOffMesh))
            Log::Warning("NavMeshAgent " + name() +
                         " is not close enough to the navigation mesh to stand on it");
        warned_ |= kWarnedOffMesh;
        return false;
    }
    // Must be set before ParamsChanged, which does nothing while the versions differ and would
    // leave the slot with the blank parameters it is added with.
    dataVersion_ = world->dataVersion();
    dtCrowdAgentParams params{};
    index_ = world->crowd()->addAgent(&at.x, &params);
    if (index_ < 0) {
        if (!(warned_ & kWarnedCrowdFull)) Log::Warning("NavMeshAgent " + name() + ": the crowd is full");
        warned_ |= kWarnedCrowdFull;
        return false;
    }
    ParamsChanged();
    WriteBack(at);
    return true;
}

// Sends all the settings to the slot at once. Without a slot nothing is lost, as Attach calls this
// again. As an example of the separation weight, priority 50 gives 4 * 50 / 99, about 2.0, and 99
// gives the full 4.
void NavMeshAgent::ParamsChanged() {
    auto world = World();
    if (index_ < 0 || !world || !world->crowd() || world->dataVersion() != dataVersion_) return;
    const bool avoid = avoidance_ != ObstacleAvoidanceType::NoObstacleAvoidance;
    dtCrowdAgentParams p{};
    p.radius = radius_;
    p.height = height_;
    p.maxAcceleration = acceleration_;
    p.maxSpeed = std::max(speed_, 0.0f);
    // Without avoidance the agent has no neighbours at all: it neither steers round nor is pushed.
    p.collisionQueryRange = avoid ? radius_ * 12.0f : 0.01f;
    p.pathOptimizationRange = radius_ * 30.0f;
    // Priority 0 keeps its line; the less important an agent, the more it keeps away from others.
    p.separationWeight = 4.0f * std::clamp(avoidancePriority_, 0, 99) / 99.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION | (avoid ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    // Shifted down by one to number the crowd's avoidance presets 0 to 3. The clamp keeps a value
    // below 1 from wrapping round in the unsigned char.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(static_cast<int>(avoidance_) - 1, 0, 3));
    p.queryFilterType = static_cast<unsigned char>(world->FilterSlot(areaMask_));
    world->crowd()->updateAgentParameters(index_, &p);
}

// The slot gets the new filter first; the target is then requested again so that it is looked up
// under the new mask.
void NavMeshAgent::set_areaMask(int mask) {
    areaMask_ = mask;
    ParamsChanged();
    if (index_ >= 0 && hasPath_ && !isStopped_ && !braking_) RequestMove();
}

// Queues the move instead of searching the mesh at once, so several changes in a frame cost one
// request. A full queue is flushed first, which sets the count to 0 and keeps the write below in
// range.
void NavMeshAgent::RequestMove() {
    if (index_ < 0 || !World()) return;
    if (pendingCount_ == static_cast<int>(pending_.size())) FlushMoveRequests();
    pending_[static_cast<size_t>(pendingCount_++)] = MoveRequest{destination_, areaMask_};
}

// Sends the newest queued request whose target is on the mesh and forgets the rest: of three
// requests with the last one off the mesh, the second is sent. It is const because state queries
// such as pathPending must flush before they answer.
void NavMeshAgent::FlushMoveRequests() const {
    const int count = pendingCount_;
    if (count == 0) return;
    pendingCount_ = 0;
    auto world = World();
    if (index_ < 0 || !world || !world->crowd() || world->dataVersion() != dataVersion_) return;
    // Handed over one by one, the last request that found the mesh would be the one standing.
    for (int i = count - 1; i >= 0; --i) {
        dtPolyRef ref = 0;
        glm::vec3 at;
        const MoveRequest& r = pending_[static_cast<size_t>(i)];
        if (!Nearest(*world, r.target, r.mask, ref, at)) continue;
        world->crowd()->requestMoveTarget(index_, ref, &at.x);
        return;
    }
}

// Looks the target up at once, so the caller learns whether it can be reached for, and a target
// off the mesh leaves the former destination standing. A stopped agent, or one the game is taking
// over a link, only stores the destination; set_isStopped(false) or CompleteOffMeshLink requests
// it later.
bool NavMeshAgent::SetDestination(glm::vec3 target) {
    auto world = World();
    if (!world) return false;
    if (index_ < 0 && !onLink_ && !Attach(transform()->position())) return false;
    dtPolyRef ref = 0;
    glm::vec3 at;
    if (!Nearest(*world, target, areaMask_, ref, at)) return false;
    destination_ = at;
    hasPath_ = true;
    braking_ = false;
    arrived_ = false;
    if (index_ >= 0 && !isStopped_) {
        DropMoveRequests();  // this one comes after them
        world->crowd()->requestMoveTarget(index_, ref, &at.x);
    }
    return true;
}

// Stopping clears the crowd's target but keeps the destination for resuming. An agent that is
// braking has already ended its walk, so releasing it requests nothing.
void NavMeshAgent::set_isStopped(bool value) {
    isStopped_ = value;
    auto world = World();
    if (index_ < 0 || !world) return;
    if (value) {
        DropMoveRequests();
        world->crowd()->resetMoveTarget(index_);
    } else if (hasPath_ && !braking_)
        RequestMove();
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    braking_ = false;
    arrived_ = false;
    auto world = World();
    DropMoveRequests();
    if (index_ >= 0 && world) world->crowd()->resetMoveTarget(index_);
    destination_ = transform()->position();
}

// Works before the component was ever enabled, by falling back to the current world, and changes
// nothing.
bool NavMeshAgent::CanStandAt(glm::vec3 position) const {
    auto world = World();
    if (!world) world = NavWorld::CurrentShared();
    dtPolyRef ref = 0;
    glm::vec3 at;
    return world && Nearest(*world, position, areaMask_, ref, at);
}

// The mesh is checked before anything is given up, so a warp to a point off the mesh leaves the
// slot, path and link as they were.
bool NavMeshAgent::Warp(glm::vec3 position) {
    auto world = World();
    dtPolyRef ref = 0;
    glm::vec3 at;
    if (!world || !Nearest(*world, position, areaMask_, ref, at)) return false;
    LeaveCrowd();
    onLink_ = false;
    link_ = {};
    hasPath_ = false;
    braking_ = false;
    return Attach(position);
}

// Flushing first makes a move queued this frame show up in the target state read below.
bool NavMeshAgent::pathPending() const {
    FlushMoveRequests();
    auto world = World();
    if (index_ < 0 || !world || !hasPath_) return false;
    const dtCrowdAgent* ag = world->crowd()->getAgent(index_);
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH || ag->targetReplan;
}

// Infinite while the path is being planned, so that a test against a stopping distance cannot pass
// too early. Otherwise it adds up the corners the crowd knows: legs of 3 and 4, then 5 straight on
// to the destination, give 12.
float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0.0f;
    if (pathPending()) return std::numeric_limits<float>::infinity();
    auto world = World();
    const glm::vec3 here = transform()->position();
    // With the crowd's target cleared there are no corners to follow, so the straight line has to
    // do.
    if (index_ < 0 || !world || braking_ || isStopped_) return glm::length(destination_ - here);
    const dtCrowdAgent* ag = world->crowd()->getAgent(index_);
    if (ag->ncorners == 0) return glm::length(destination_ - V(ag->npos));
    float sum = 0;
    glm::vec3 prev = V(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
        const glm::vec3 c = V(ag->cornerVerts + i * 3);
        sum += glm::length(c - prev);
        prev = c;
    }
    // The crowd holds just the next few corners. Unless the last one is the end of the path, the
    // rest is taken as a straight line and may come out too short.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) sum += glm::length(destination_ - prev);
    return sum;
}

// With a slot the crowd's state decides and hasPath_ is not looked at; without one hasPath_ is all
// there is to go by.
NavMeshPathStatus NavMeshAgent::pathStatus() const {
    FlushMoveRequests();
    auto world = World();
    if (index_ < 0 || !world)
        return hasPath_ ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathInvalid;
    const dtCrowdAgent* ag = world->crowd()->getAgent(index_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
    return ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

glm::vec3 NavMeshAgent::velocity() const {
    auto world = World();
    if (index_ < 0 || !world) return glm::vec3(0.0f);
    return V(world->crowd()->getAgent(index_)->vel);
}

// This is the velocity the crowd chose after avoidance, before the acceleration limit turns it
// into the one velocity() returns.
glm::vec3 NavMeshAgent::desiredVelocity() const {
    auto world = World();
    if (index_ < 0 || !world) return glm::vec3(0.0f);
    return V(world->crowd()->getAgent(index_)->nvel);
}

glm::vec3 NavMeshAgent::nextPosition() const {
    auto world = World();
    if (index_ < 0 || !world) return transform()->position();
    return V(world->crowd()->getAgent(index_)->npos);
}

// Searched afresh from the object's position on each call, so it costs a path search and may
// differ from the corridor the crowd is following.
NavMeshPath NavMeshAgent::path() const {
    NavMeshPath p;
    if (hasPath_) NavMesh::CalculatePath(transform()->position(), destination_, areaMask_, p);
    return p;
}

bool NavMeshAgent::CalculatePath(glm::vec3 target, NavMeshPath& out) const {
    return NavMesh::CalculatePath(transform()->position(), target, areaMask_, out);
}

bool NavMeshAgent::isOnOffMeshLink() const {
    if (onLink_) return true;
    auto world = World();
    return index_ >= 0 && world && world->crowd()->getAgent(index_)->state == DT_CROWDAGENT_STATE_OFFMESH;
}

OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
    return isOnOffMeshLink() ? link_ : OffMeshLinkData{};
}

// Puts the agent back into the crowd at the far end of the link, wherever the object stands, and
// resumes its way. It does nothing for a link the crowd crosses itself, as onLink_ is not set
// then.
void NavMeshAgent::CompleteOffMeshLink() {
    if (!onLink_) return;
    // Copied out because link_ is cleared before Attach needs the point.
    const glm::vec3 end = link_.endPos;
    onLink_ = false;
    link_ = {};
    written_ = glm::vec3(std::numeric_limits<float>::quiet_NaN());
    if (Attach(end) && hasPath_ && !isStopped_ && !braking_) RequestMove();
}

// The position is remembered so that PrepareForCrowd can tell the agent's own moves from those
// made by other code.
void NavMeshAgent::WriteBack(glm::vec3 position) {
    if (!updatePosition) return;
    transform()->set_position(position);
    written_ = position;
}

void NavMeshAgent::BeforeCrowdUpdate() {
    PrepareForCrowd();
    // The crowd plans with every request made this frame.
    FlushMoveRequests();
}

// Makes sure the agent has a valid slot where its object stands, then notes what AfterCrowdUpdate
// needs from before the update. While the game takes the agent over a link it stays out of the
// crowd.
void NavMeshAgent::PrepareForCrowd() {
    auto world = World();
    pendingLinkRef_ = 0;
    if (!world || !world->crowd() || onLink_ || !isActiveAndEnabled()) return;
    if (index_ >= 0 && dataVersion_ != world->dataVersion()) index_ = -1;
    const glm::vec3 here = transform()->position();
    if (index_ < 0) {
        if (!Attach(here)) return;
        if (hasPath_ && !isStopped_ && !braking_) RequestMove();
    } else if (updatePosition && !std::isnan(written_.x) && glm::length(here - written_) > 1e-3f) {
        // Moved from outside: the agent goes where its object was put and keeps its way.
        LeaveCrowd();
        if (!Attach(here)) return;
        if (hasPath_ && !isStopped_ && !braking_) RequestMove();
    }
    const dtCrowdAgent* ag = world->crowd()->getAgent(index_);
    // The crowd ends its corner list at an off-mesh connection, so checking the last corner is
    // enough. The reference is saved now because the corner is gone once the agent has stepped
    // onto the link.
    if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION))
        pendingLinkRef_ = ag->cornerPolys[ag->ncorners - 1];
    beforeUpdate_ = V(ag->npos);
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
    auto world = World();
    if (!world || !world->crowd() || index_ < 0 || onLink_) return;
    const dtCrowdAgent* ag = world->crowd()->getAgent(index_);
    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
        // An agent that starts its walk next to a link steps onto it within the crowd's first update,
        // before its corners named the link: the link is then the one at its feet (and the game
        // still crosses it, rather than the crowd).
        const dtOffMeshConnection* con =
            pendingLinkRef_            ? world->mesh()->getOffMeshConnectionByRef(pendingLinkRef_)
            : !autoTraverseOffMeshLink ? ConnectionNear(*world->mesh(), beforeUpdate_)
                                       : nullptr;
        if (con) {
            glm::vec3 a = V(con->pos), b = V(con->pos + 3);
            // Orders the ends by the agent's side: on a link from 0 to 10, an agent at 9 starts at
            // 10 and ends at 0.
            if (glm::length(b - beforeUpdate_) < glm::length(a - beforeUpdate_)) std::swap(a, b);
            link_.valid = true;
            link_.activated = true;
            link_.startPos = a;
            link_.endPos = b;
            link_.offMeshLink = world->LinkOf(con->userId);
        }
        if (!autoTraverseOffMeshLink) {
            // The game crosses: the agent leaves the crowd and waits where it reached the link.
            LeaveCrowd();
            onLink_ = true;
            // The position from before the update is used, since the crowd has already begun to
            // carry the agent along the link.
            WriteBack(beforeUpdate_);
            written_ = glm::vec3(std::numeric_limits<float>::quiet_NaN());
            return;
        }
    }
    // The object stands exactly on its destination while the slot may be a little short of it;
    // writing back would pull it off again. SetDestination, ResetPath and LeaveCrowd end this
    // state.
    if (arrived_) return;
    glm::vec3 pos = V(ag->npos);
    // Arrival: the crowd slows down ever more near the goal; the last bit is taken in one step.
    if (hasPath_ && !braking_ && !isStopped_ && ag->state == DT_CROWDAGENT_STATE_WALKING && !pathPending() &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial) {
        // At speed 3.5 and a dt of 0.02 one step is 0.07, so anything nearer counts as reached.
        // With a radius of 0.5, an agent within 0.25 counts too once it moves slower than 0.175.
        const float left = glm::length(destination_ - pos);
        // Within a step of the goal, or settled close to it (pushed just past it by others).
        const bool there =
            left <= std::max(0.05f, speed_ * dt) ||
            (left <= radius_ * 0.5f && glm::length(V(ag->vel)) < 0.05f * std::max(speed_, 1.0f));
        if (there || (stoppingDistance_ > 0 && remainingDistance() <= stoppingDistance_)) {
            // Set only after remainingDistance was read, because that turns to the straight line
            // while braking. In the stopping distance case the crowd slows the agent down and its
            // position is still written each frame.
            braking_ = true;
            world->crowd()->resetMoveTarget(index_);
            if (there) {
                dtCrowdAgent* edit = world->crowd()->getEditableAgent(index_);
                dtVset(edit->vel, 0, 0, 0);
                pos = destination_;
                arrived_ = true;
            }
        }
    }
    WriteBack(pos);
    if (updateRotation && dt > 0) {
        const glm::vec2 v(ag->vel[0], ag->vel[2]);
        if (glm::length(v) > 0.1f) {
            // Yaw 0 faces +z, hence x before z: a velocity along +x gives 90 degrees.
            const float want = glm::degrees(std::atan2(v.x, v.y));
            const float have = transform()->eulerAngles().y;
            // Wraps the turn into -180 to 180 so the shorter way is taken: from 350 to 10 gives
            // -340 + 540 = 200, less 180 is 20. The added 540 also keeps fmod's argument from
            // going negative for headings up to 360.
            float diff = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
            const float step = angularSpeed_ * dt;
            diff = std::clamp(diff, -step, step);
            // The rotation is rebuilt from yaw alone, so a pitch or roll set by other code is lost
            // while the agent turns.
            transform()->set_rotation(glm::angleAxis(glm::radians(have + diff), glm::vec3(0, 1, 0)));
        }
    }
}

}  // namespace engine
