#pragma once
// The navigation state of the running engine (internal to the nav module): the mesh, its query
// object, the crowd and the agents on it.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace engine {

class NavMeshAgent;
class OffMeshLink;

class NavWorld {
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;
    static NavWorld& Current();
    static std::shared_ptr<NavWorld> CurrentShared();

    bool SetData(std::vector<uint8_t> data, std::vector<OffMeshLink*> links);
    void Clear();
    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    dtCrowd* crowd() const { return crowd_; }
    uint64_t dataVersion() const { return dataVersion_; }
    // The box around every tile of the mesh, read once when the mesh is set; false without a mesh.
    bool Bounds(glm::vec3& lo, glm::vec3& hi) const {
        lo = boundsLo_, hi = boundsHi_;
        return hasBounds_;
    }

    // A filter for an area mask with the current area costs.
    dtQueryFilter Filter(int areaMask) const;
    // The crowd filter slot for a mask (shared by agents with the same mask).
    int FilterSlot(int areaMask);
    OffMeshLink* LinkOf(unsigned int userId) const;
    void SetLinkActive(unsigned int userId, bool active);
    void RefreshFilters();

    void AddAgent(NavMeshAgent* agent);
    void RemoveAgent(NavMeshAgent* agent);
    void Update(float dt);

private:
    void EnsureHook();
    void ReadBounds();
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    uint64_t dataVersion_ = 0;
    bool hasBounds_ = false;
    glm::vec3 boundsLo_{0.0f}, boundsHi_{0.0f};
    std::vector<Ref<OffMeshLink>> links_;
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> slotMasks_{};
    std::array<bool, DT_CROWD_MAX_QUERY_FILTER_TYPE> slotUsed_{};
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshAgent*> updating_;  // the agents of the frame's update, room kept
    int hook_ = -1;
    void* hookEngine_ = nullptr;
};

}  // namespace engine
