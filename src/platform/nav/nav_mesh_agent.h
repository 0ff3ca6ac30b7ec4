#pragma once
// An agent that moves its object over the navigation mesh, steering around other agents.
//
// Agents move once per frame, after Update and the routines (with the tweens). Moving an agent's
// transform from outside puts the agent there (keeping its destination). When an agent reaches an
// off-mesh link on its path: with autoTraverseOffMeshLink it crosses by itself; without, it stops
// at the link (isOnOffMeshLink, currentOffMeshLinkData) and the game moves the object across, then
// calls CompleteOffMeshLink to walk on from the far end.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/nav/nav_mesh.h"

namespace engine {

class OffMeshLink;
class NavWorld;

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance,
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance
};

struct OffMeshLinkData {
    bool valid = false;
    bool activated = false;
    glm::vec3 startPos{0.0f};
    glm::vec3 endPos{0.0f};
    Ref<OffMeshLink> offMeshLink;
};

class NavMeshAgent : public Component {
public:
    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& other);
    ~NavMeshAgent() override;

    float speed() const { return speed_; }
    void set_speed(float v) { speed_ = v, ParamsChanged(); }
    float angularSpeed() const { return angularSpeed_; }  // degrees per second
    void set_angularSpeed(float v) { angularSpeed_ = v; }
    float acceleration() const { return acceleration_; }
    void set_acceleration(float v) { acceleration_ = v, ParamsChanged(); }
    float stoppingDistance() const { return stoppingDistance_; }
    void set_stoppingDistance(float v) { stoppingDistance_ = v; }
    float radius() const { return radius_; }
    void set_radius(float v) { radius_ = v, ParamsChanged(); }
    float height() const { return height_; }
    void set_height(float v) { height_ = v, ParamsChanged(); }
    // 0..99, lower is more important: less important agents give way to more important ones.
    int avoidancePriority() const { return avoidancePriority_; }
    void set_avoidancePriority(int v) { avoidancePriority_ = v, ParamsChanged(); }
    ObstacleAvoidanceType obstacleAvoidanceType() const { return avoidance_; }
    void set_obstacleAvoidanceType(ObstacleAvoidanceType v) { avoidance_ = v, ParamsChanged(); }
    // The areas the agent may walk; a change while moving plans the way again at once.
    int areaMask() const { return areaMask_; }
    void set_areaMask(int mask);
    bool autoTraverseOffMeshLink = true;
    bool updatePosition = true;
    bool updateRotation = true;

    bool SetDestination(glm::vec3 target);
    glm::vec3 destination() const { return destination_; }
    bool isStopped() const { return isStopped_; }
    void set_isStopped(bool value);
    // Along the path from the agent to its destination; infinity while the path is being planned.
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const { return hasPath_; }
    NavMeshPathStatus pathStatus() const;
    glm::vec3 velocity() const;
    glm::vec3 desiredVelocity() const;
    glm::vec3 nextPosition() const;
    // The corners from the agent's position to its destination.
    NavMeshPath path() const;
    bool CalculatePath(glm::vec3 target, NavMeshPath& out) const;
    // Puts the agent at a point of the mesh (clearing its path); false when the point is off it.
    bool Warp(glm::vec3 position);
    // Whether the agent could stand at the point: the mesh of its areas lies close enough to it.
    bool CanStandAt(glm::vec3 position) const;
    void ResetPath();
    bool isOnNavMesh() const { return index_ >= 0 || onLink_; }
    bool isOnOffMeshLink() const;
    OffMeshLinkData currentOffMeshLinkData() const;
    // Ends the crossing of the current link: the agent stands at its far end and walks on.
    void CompleteOffMeshLink();

    void OnEnable() override;
    void OnDisable() override;

    // --- used by the navigation world ---
    void BeforeCrowdUpdate();
    void AfterCrowdUpdate(float dt);
    void Detach();
    // Hands the agent's waiting move request to the crowd (see RequestMove).
    void FlushMoveRequests() const;

private:
    bool Attach(glm::vec3 position);
    void LeaveCrowd();
    std::shared_ptr<NavWorld> World() const { return world_.lock(); }
    void ParamsChanged();
    // Asks the crowd to plan the way to the destination again. The request waits until the crowd
    // moves, something reads the way, or the mesh's links change: a newer request or a stop in
    // the meantime makes it moot, so its nearest-polygon search is only done when it counts.
    void RequestMove();
    void DropMoveRequests() const { pendingCount_ = 0; }
    // BeforeCrowdUpdate's work before the waiting request is handed over.
    void PrepareForCrowd();
    void WriteBack(glm::vec3 position);

    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 1.0f;
    int avoidancePriority_ = 50;
    ObstacleAvoidanceType avoidance_ = ObstacleAvoidanceType::MedQualityObstacleAvoidance;
    int areaMask_ = NavMesh::AllAreas;

    std::weak_ptr<NavWorld> world_;
    int index_ = -1;  // slot in the crowd, -1 while not on it
    uint64_t dataVersion_ = 0;
    // The troubles already logged for this agent (a bit each): each is logged once in its life.
    enum Warned : uint8_t { kWarnedOffMesh = 1, kWarnedCrowdFull = 2 };
    uint8_t warned_ = 0;
    glm::vec3 destination_{0.0f};
    bool hasPath_ = false;
    bool isStopped_ = false;
    bool braking_ = false;
    bool arrived_ = false;  // stands exactly at its destination
    glm::vec3 written_{std::numeric_limits<float>::quiet_NaN()};
    // Off-mesh link in progress.
    bool onLink_ = false;
    OffMeshLinkData link_;
    unsigned int pendingLinkRef_ = 0;
    glm::vec3 beforeUpdate_{0.0f};
    // Waiting move requests, oldest first: the newest whose target finds the mesh is the one the
    // crowd gets (as if each had been handed over at once).
    struct MoveRequest {
        glm::vec3 target{0.0f};
        int mask = 0;
    };
    mutable std::array<MoveRequest, 4> pending_{};
    mutable int pendingCount_ = 0;
};

}  // namespace engine
