/*
 * Runs the harbour's boats from their appearance at sea to their sinking. BuildHarbour lays out
 * the points; SpawnBoatVisitCat then reserves a berth, creates a boat and starts its voyage, and
 * the voyage polls IsArrived, which fires the landing callback. GetLastParkingBoat later picks a
 * parked boat to leave, and Submerge sinks and destroys one. allBoats is the only record of
 * occupancy: a berth is taken while a live boat in that list carries its index, so a boat must
 * leave the list for its berth to be free again.
 */
#include "facilities/boat.h"

#include <algorithm>
#include <cmath>

#include "facilities/marina_manager.h"
#include "models/models.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/core/tween.h"
#include "platform/render/particle_system.h"

using namespace engine;

// ---- Boat ----------------------------------------------------------------------------------------

Routine Boat::Go(glm::vec3 dest) {
    return Sail(Ref<Boat>(this), dest);
}

// The boat is held weakly: a boat that sinks while the sequence waits ends it at the next check,
// without touching the boat again.
Routine Boat::Sail(Ref<Boat> boat, glm::vec3 dest) {
    if (!boat) co_return;
    boat->boatState = BoatState::moving;
    if (boat->waveFx) boat->waveFx->SetActive(true);
    boat->destination = dest;
    Transform* t = boat->transform();
    // The target is set at the boat's own height, so the boat turns without pitching up or down.
    // The one-second wait below matches this turn, so the boat starts to move once it faces its
    // course.
    DOLookAt(t, {dest.x, t->position().y, dest.z}, 1.0f);
    co_await WaitForSeconds{1};
    if (!boat) co_return;
    DOMove(boat->transform(), dest, boat->boatMovingDuration).SetEase(Ease::OutSine);
    // This poll does more than test: IsArrived also runs onArrived, so the landing callback fires
    // from inside the wait. A boat that no longer exists counts as arrived, or the wait would
    // never end.
    auto arrived = [boat]() mutable { return !boat || boat->IsArrived(); };
    co_await WaitUntil(arrived);
    if (!boat || boat->isDestroyed) co_return;
    if (boat->waveFx)
        if (auto* wave = boat->waveFx->GetComponentInChildren<ParticleSystem>(true)) wave->Stop();
    // waveFx stays active for two seconds after its particles are told to stop, so the wake does
    // not vanish at the moment of arrival.
    co_await WaitForSeconds{2};
    if (boat && boat->waveFx) boat->waveFx->SetActive(false);
}

void Boat::Rotate(glm::vec3 dest, float duration) {
    DOLookAt(transform(), dest, duration);
}

// A destroyed boat reports true without running onArrived, which releases a waiting voyage but
// announces no landing.
bool Boat::IsArrived() {
    if (isDestroyed) return true;
    if (glm::distance(transform()->position(), destination) > stopDistance) return false;
    if (onArrived) {
        // The callback is moved out and the member cleared before the call, so it runs once even
        // if it leads back here, and a new onArrived set inside it is kept.
        auto arrived = std::move(onArrived);
        onArrived = nullptr;
        arrived();
    }
    return true;
}

// The end point, 10 units along the boat's own down axis, is fixed now and not after the delay.
// The berth stays taken until the sinking is complete, because the boat leaves the list only then.
void Boat::Submerge(float delay) {
    Transform* t = transform();
    const glm::vec3 down = t->position() - 10.0f * t->up();
    Ref<Boat> self(this);
    DOMove(t, down, 1.5f).SetDelay(delay).OnComplete([self] {
        if (!self) return;
        // Leaving the list comes before Destroy, while the pointer RemoveBoat searches for is
        // still valid.
        if (BoatManager::HasInstance()) BoatManager::Instance()->RemoveBoat(self.get());
        // SpawnBoatVisitCat starts the voyage on the manager, not on the boat, so this flag is
        // needed besides StopAllRoutines to end a voyage still waiting.
        self->isDestroyed = true;
        self->onArrived = nullptr;
        self->StopAllRoutines();
        Destroy(self->gameObject());
    });
}

// ---- BoatManager ---------------------------------------------------------------------------------

void BoatManager::Start() {
    if (!startPoint) startPoint = Ref<Transform>(transform());
}

void BoatManager::Prune() {
    allBoats.erase(std::remove_if(allBoats.begin(), allBoats.end(), [](const Ref<Boat>& b) { return !b; }),
                   allBoats.end());
}

// Gives the lowest free index: with berths 0 and 2 taken it returns 1. The result is -1 when all
// are taken or there are none.
int BoatManager::FreeBerth() const {
    for (int i = 0; i < static_cast<int>(parkingPoint.size()); ++i) {
        const bool taken = std::any_of(allBoats.begin(), allBoats.end(),
                                       [i](const Ref<Boat>& b) { return b && b->parkingIndex == i; });
        if (!taken) return i;
    }
    return -1;
}

// Dead references are not counted, so no Prune is needed first. With no parking points at all this
// is true.
bool BoatManager::IsFull() const {
    const auto live =
        std::count_if(allBoats.begin(), allBoats.end(), [](const Ref<Boat>& b) { return bool(b); });
    return static_cast<size_t>(live) >= parkingPoint.size();
}

Boat* BoatManager::SpawnBoat() {
    Prune();
    const int berth = FreeBerth();
    if (berth < 0) {
        Log::Warning("boat seat is full!!!");
        return nullptr;
    }
    const glm::vec3 at = boatSpawnPosition ? boatSpawnPosition->position() : transform()->position();
    GameObject* go =
        Resources::Exists(boatPrefab) ? Instantiate(Resources::Load(boatPrefab)) : models::BuildBoat();
    // Detached first, so that the position and rotation set next are not relative to a parent.
    go->transform()->SetParent(nullptr, true);
    go->transform()->set_position(at);
    go->transform()->set_rotation(glm::quat(1, 0, 0, 0));
    // A prefab may already carry a Boat; one is added only if it does not.
    Boat* b = go->GetComponent<Boat>();
    if (!b) b = go->AddComponent<Boat>();
    // Together with the push_back below this reserves the berth, long before the boat gets there.
    b->parkingIndex = berth;
    // The land point follows the berth, so two boats never unload at one point while points last.
    b->landIndex = landPoints.empty() ? -1 : berth % static_cast<int>(landPoints.size());
    b->index = debugIndex++;
    allBoats.push_back(Ref<Boat>(b));
    return b;
}

// A null boat, an index out of range and an empty berth reference all give the same warning and
// the world origin, which a caller cannot tell from a real position.
glm::vec3 BoatManager::GetParkPosition(const Boat* b) const {
    if (!b || b->parkingIndex < 0 || b->parkingIndex >= static_cast<int>(parkingPoint.size()) ||
        !parkingPoint[b->parkingIndex]) {
        Log::Warning("boat seat is full!!!");
        return glm::vec3(0.0f);
    }
    return parkingPoint[b->parkingIndex]->position();
}

// Answers for the boat added last, so it is meant to be asked right after a spawn.
glm::vec3 BoatManager::GetParkPosition() const {
    return GetParkPosition(allBoats.empty() ? nullptr : allBoats.back().get());
}

std::vector<Boat*> BoatManager::parkingBoats() const {
    std::vector<Boat*> out;
    for (const Ref<Boat>& b : allBoats)
        if (b && b->boatState == Boat::BoatState::parking) out.push_back(b.get());
    return out;
}

// Not a plain getter: the state change takes the boat out of parkingBoats(), so the next call
// gives another one. "Last" follows spawn order, not arrival: if the third of three boats is still
// sailing, the second is returned.
Boat* BoatManager::GetLastParkingBoat() {
    std::vector<Boat*> parked = parkingBoats();
    if (parked.empty()) {
        Log::Error("No Boat available!!!");
        return nullptr;
    }
    Boat* last = parked.back();
    last->boatState = Boat::BoatState::waitForLeaving;
    Log::Warning(Format("lastBoat:{0}", static_cast<int>(allBoats.size())));
    return last;
}

glm::vec3 BoatManager::GetLandPoint(const Boat* b) const {
    if (landPoints.empty()) return b ? b->transform()->position() : glm::vec3(0.0f);
    // A boat without a land point (-1) uses the first. The modulo keeps the index valid if the
    // list is now shorter: index 4 with 3 points gives 1.
    int i = b && b->landIndex >= 0 ? b->landIndex : 0;
    i %= static_cast<int>(landPoints.size());
    return landPoints[i] ? landPoints[i]->position() : glm::vec3(0.0f);
}

// Only drops the boat from the list, which frees its berth; destroying the object is left to the
// caller.
void BoatManager::RemoveBoat(Boat* b) {
    auto it =
        std::find_if(allBoats.begin(), allBoats.end(), [b](const Ref<Boat>& r) { return r.get() == b; });
    if (it == allBoats.end()) {
        Log::Error("no boat in list!");
        return;
    }
    allBoats.erase(it);
}

// When null is returned no boat was made and onLanded will not be called, so the caller has to
// handle that case itself.
Boat* BoatManager::SpawnBoatVisitCat(std::function<void()> onLanded) {
    if (IsFull()) {
        Log::Warning("Can't park boat anymore!!!");
        return nullptr;
    }
    Boat* b = SpawnBoat();
    if (!b) return nullptr;
    const glm::vec3 berth = GetParkPosition(b);
    Transform* t = b->transform();
    t->LookAt({berth.x, t->position().y, berth.z});
    Ref<Boat> self(b);
    // The state becomes parking before onLanded runs, so that callback can already find this boat
    // through GetLastParkingBoat.
    b->onArrived = [self, onLanded] {
        if (self) self->boatState = Boat::BoatState::parking;
        if (onLanded) onLanded();
    };
    StartRoutine(b->Go(berth));
    return b;
}

// ---- the harbour ---------------------------------------------------------------------------------

GameObject* BoatManager::BuildHarbour(Transform* islandRoot, const std::string& islandKey, float angle) {
    GameObject* harbour = GameObject::Create("Harbour", islandRoot);
    BoatManager* manager = harbour->AddComponent<BoatManager>();
    harbour->AddComponent<MarinaManager>();
    // out points from the centre to the sea and side runs along the shore, at right angles to it.
    // At angle 0 they are (1, 0) and (0, 1); the second component is world z.
    const glm::vec2 out{std::cos(angle), std::sin(angle)};
    const glm::vec2 side{-out.y, out.x};
    const float shore = models::IslandGrassRadius(islandKey, out.x, out.y);
    auto point = [&](const std::string& name, Transform* parent, glm::vec2 at, float y) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->set_localPosition({at.x, y, at.y});
        return go->transform();
    };
    GameObject* berths = GameObject::Create("Berths", harbour->transform());
    GameObject* lands = GameObject::Create("LandPoints", harbour->transform());
    // Three berths would lie at -1.7, 0 and 1.7 along the shore. Each pass adds one berth and one
    // land point, so the two lists match index for index.
    for (int i = 0; i < BerthCount; ++i) {
        // A row of berths along the shore, the middle one straight out from the marina.
        const float along = (static_cast<float>(i) - (BerthCount - 1) * 0.5f) * 1.7f;
        const glm::vec2 at = out * (shore + 3.6f) + side * along;
        Transform* berth = point("berth" + std::to_string(i), berths->transform(), at, 0.05f);
        GameObject* post = models::BuildMooringPost();
        post->transform()->SetParent(berth, false);
        post->transform()->set_localPosition({side.x * 0.7f, 0, side.y * 0.7f});
        manager->parkingPoint.push_back(Ref<Transform>(berth));
        // Just inside the shoreline and drawn closer together than the berths: 1.7 along the shore
        // becomes 1.02.
        const glm::vec2 land = out * (shore - 0.4f) + side * along * 0.6f;
        manager->landPoints.push_back(
            Ref<Transform>(point("land" + std::to_string(i), lands->transform(), land,
                                 models::IslandGroundHeight(islandKey, land.x, land.y))));
    }
    manager->boatSpawnPosition =
        Ref<Transform>(point("spawnPoint", harbour->transform(), out * (shore + 28), 0.05f));
    manager->startPoint =
        Ref<Transform>(point("startPoint", harbour->transform(), out * (shore + 30) + side * 8.0f, 0.05f));
    // Beside the marina building on its harbour side, clear of its pier (whose boards would hide a
    // cat standing under them), so a landed guest greets in full view.
    const glm::vec2 entry = out * (shore * 0.93f) + side * 2.2f;
    manager->entryPoint = Ref<Transform>(point("entryPoint", harbour->transform(), entry,
                                               models::IslandGroundHeight(islandKey, entry.x, entry.y)));
    // Seaward of the visitor and to one side, above it, far enough back that the greeting's gift
    // (dropped up to 2.5 units round the cat) stays in the picture with the cat and its balloons.
    Transform* visitCamera =
        point("visitCameraPoint", harbour->transform(), out * (shore + 28 + 8.0f) + side * 3.5f, 4.5f);
    // Needs boatSpawnPosition set above. The camera stands 8 units further out than that point, so
    // it looks back towards the island.
    visitCamera->LookAt(manager->boatSpawnPosition->position());
    manager->visitCameraPoint = Ref<Transform>(visitCamera);
    return harbour;
}
