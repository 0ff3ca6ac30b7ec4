#pragma once
// The boats that bring guest cats to the island and take them away. BoatManager (a scene manager on
// the marina's harbour) makes the boats, keeps the boats on the water, hands each new boat a free
// berth and land point of its own, and picks the boat a leaving guest boards. A Boat sails to a
// point in a fixed sequence, reports its arrival once, turns towards a point and can sink out of
// sight.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/singleton.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Boat : public engine::Component {
public:
    enum class BoatState : int { moving = 0, parking = 1, waitForLeaving = 2 };

    glm::vec3 destination{0.0f};
    float stopDistance = 0.5f;
    float boatMovingDuration = 2.0f;
    // Runs once when the boat arrives, then is cleared.
    std::function<void()> onArrived;
    // The bow wave shown while sailing (its particle system stops emitting on arrival).
    engine::Ref<engine::GameObject> waveFx;
    BoatState boatState = BoatState::moving;
    // Running spawn number (diagnostics only).
    int index = 0;
    bool isDestroyed = false;
    // The berth and land point handed to this boat when it was made (-1: none).
    int parkingIndex = -1;
    int landIndex = -1;

    // The sailing sequence to `dest`, for the caller to run on its own runner.
    engine::Routine Go(glm::vec3 dest);
    void SetDestination(glm::vec3 pos) { destination = pos; }
    // Turns the boat to look at `dest` over `duration` seconds.
    void Rotate(glm::vec3 dest, float duration);
    // True once the boat is within stopDistance of its destination (running onArrived once), and at
    // once for a sunk boat (without it).
    bool IsArrived();
    // After `delay` seconds the boat sinks 10 units in 1.5 s and is removed and destroyed.
    void Submerge(float delay);

private:
    static engine::Routine Sail(engine::Ref<Boat> boat, glm::vec3 dest);
};

class BoatManager : public Singleton<BoatManager> {
public:
    std::string boatPrefab = "Models/Boat";
    engine::Ref<engine::Transform> boatSpawnPosition;
    std::vector<engine::Ref<Boat>> allBoats;
    engine::Ref<Boat> boat;  // not used
    engine::Ref<engine::Transform> startPoint;
    std::vector<engine::Ref<engine::Transform>> parkingPoint;
    std::vector<engine::Ref<engine::Transform>> landPoints;
    engine::Ref<engine::Transform> entryPoint;
    engine::Ref<engine::Transform> inviteEntryPoint;  // not used
    // Where the camera of a visit starts, off a boat at the spawn point, seaward and aside; it is
    // carried along as the visitor sails in, jumps ashore and walks to the entry point.
    engine::Ref<engine::Transform> visitCameraPoint;
    int debugIndex = 0;

    // A boat at the spawn point with a free berth and land point of its own, appended to allBoats;
    // nothing (warned) when every berth is taken.
    Boat* SpawnBoat();
    bool IsFull() const;
    // The position of the boat's own berth; the zero vector (warned) for a boat without one.
    glm::vec3 GetParkPosition(const Boat* boat) const;
    // The berth of the newest boat.
    glm::vec3 GetParkPosition() const;
    std::vector<Boat*> parkingBoats() const;
    // The last parked boat, now waiting for its guest; nothing (error logged) when none is parked.
    Boat* GetLastParkingBoat();
    glm::vec3 GetLandPoint(const Boat* boat) const;
    void RemoveBoat(Boat* boat);

    // An arrival without a roster: a boat sails to its berth and `onLanded` runs when it moors
    // (the boat is then parking). Nothing when every berth is taken.
    Boat* SpawnBoatVisitCat(std::function<void()> onLanded);

    // A harbour for the island under `islandRoot`: the manager with seven berths in the water off
    // the marina at `angle` (radians around the island), their land points on the shore, and the
    // spawn, start and entry points and the visit camera's start. The marina manager rides on the
    // same object.
    static engine::GameObject* BuildHarbour(engine::Transform* islandRoot, const std::string& islandKey,
                                            float angle);
    static constexpr int BerthCount = 7;

protected:
    void Start() override;

private:
    int FreeBerth() const;
    void Prune();
};
