/*
 * Decides where a decoration can stand by casting rays against colliders on one layer, and feeds
 * the answers to the placement editor. The DecoArea functions hold the geometry and take the mask
 * as an argument; the FloatingEditPopup methods supply the handle's ray, the decoration's boxes
 * and collisionLayerMask, and keep the resulting height in _baseY. Because the boxes are read at
 * their current world position, a decoration has to be moved and the physics transforms synced
 * before its footprint is judged.
 */
#include "decorations/deco_area.h"

#include <cmath>

#include "decorations/floating_edit_popup.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "world/camera_controller.h"
#include "world/environment_manager.h"

using namespace engine;

namespace DecoArea {

int LayerMaskOf() {
    const int layer = LayerMask::NameToLayer(LayerName);
    return layer < 0 ? -1 : 1 << layer;
}

// 1.25 doubles to 2.5 and gives 2 cells, 1.75 doubles to 3.5 and gives 4, while 0.25 doubles to
// 0.5 and gives none.
int CellCount(float length) {
    // std::nearbyint rounds to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(std::fabs(length) * 2.0f));
}

std::optional<glm::vec3> FloorPoint(const Ray& ray) {
    // A level ray never meets the floor (and a zero ray is no ray at all).
    if (std::fabs(ray.direction.y) < 1e-6f) return std::nullopt;
    // Solves origin.y + t * direction.y = 0: from height 10 with direction.y -0.5, t is 20. For an
    // upward ray that starts above the floor t is negative, so the point lies behind the origin.
    const glm::vec3 p = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;
    return p;
}

bool RaycastFromTop(glm::vec3 pos, int mask, RaycastHit& hit) {
    return Physics::Raycast({pos.x, ProbeStartY, pos.z}, {0, -1, 0}, hit, ProbeReach, mask);
}

Verdict CheckFootprint(glm::vec3 pos, const std::vector<BoxCollider*>& boxes, int mask) {
    Verdict v;
    RaycastHit centre;
    // Without an area under the centre the verdict stays refused with height 0; after this line a
    // refusal still carries the centre's height.
    if (!RaycastFromTop(pos, mask, centre)) return v;
    v.baseY = centre.point.y;
    for (BoxCollider* box : boxes) {
        if (!box) continue;
        const Bounds b = box->bounds();
        const glm::vec3 lo = b.min(), hi = b.max();
        // An edge that rounds to 0 cells leaves the box without rays, so that box cannot refuse
        // the spot.
        const int columns = CellCount(hi.x - lo.x), rows = CellCount(hi.z - lo.z);
        for (int j = 0; j < rows; ++j)
            for (int k = 0; k < columns; ++k) {
                const glm::vec3 from{lo.x + Step * static_cast<float>(k), FootprintStartY,
                                     lo.z + Step * static_cast<float>(j)};
                if (!Physics::Raycast(from, {0, -1, 0}, Reach, mask)) return v;
            }
    }
    v.installAble = true;
    return v;
}

std::optional<glm::vec3> GroundSearch(Ray ray, glm::vec3 floorPoint, int mask) {
    const float distance = glm::length(floorPoint);
    const glm::vec3 u = distance > 0 ? -floorPoint / distance : glm::vec3(0);
    const int steps = std::max(1, static_cast<int>(2.0f * distance));
    RaycastHit hit;
    for (int i = 0; i < steps; ++i) {
        if (Physics::Raycast(ray, hit, Reach, mask)) return hit.point;
        // Only the origin moves, so the casts stay parallel. A floor point 3.3 from the centre
        // allows int(6.6) = 6 casts, the last one shifted by 2.5.
        ray.origin += Step * u;
    }
    return std::nullopt;
}

WaterSpot WaterSearch(glm::vec3 floorPoint, const std::vector<BoxCollider*>& boxes, int mask,
                      GameObject* deco) {
    WaterSpot spot;
    glm::vec3 origin{floorPoint.x, ProbeStartY, floorPoint.z};
    const glm::vec3 toGoal = WaterGoal - floorPoint;
    const float distance = glm::length(toGoal);
    const glm::vec3 u = distance > 0 ? toGoal / distance : glm::vec3(0);
    // From (4, 0, -26) the goal is 10 away, which gives 20 probes; if none meets an area the
    // origin ends on the goal itself.
    const int steps = std::max(1, static_cast<int>(2.0f * distance));
    RaycastHit hit;
    for (int i = 0; i < steps; ++i) {
        if (Physics::Raycast(origin, {0, -1, 0}, hit, Reach, mask)) {
            spot.met = true;
            spot.baseY = hit.point.y;
            break;
        }
        origin += Step * u;
    }
    for (int i = 0; i < WaterFootprintTries; ++i) {
        // The step comes before the test, so the point where the first loop stopped is not itself
        // tried. These 20 steps can cover 10 units and may run past the goal.
        origin += Step * u;
        // The boxes are tested where the decoration would stand, so it goes there first.
        if (deco) {
            deco->transform()->set_position({origin.x, WaterTestY, origin.z});
            Physics::SyncTransforms();
        }
        const Verdict v = CheckFootprint({origin.x, WaterTestY, origin.z}, boxes, mask);
        // Replaces the height from the first loop, with 0 when the centre probe misses. If no try
        // fits, the spot is the last one tried.
        spot.baseY = v.baseY;
        if (v.installAble) break;
    }
    spot.position = {origin.x, spot.baseY, origin.z};
    return spot;
}

glm::vec3 PullIn(glm::vec3 position, int mask) {
    for (int i = 0; i < PullInPasses; ++i) {
        // Tested before each halving, so a position already near an area is returned unchanged.
        // The halving shrinks the height as well.
        if (Physics::CheckSphere(position, PullInRadius, mask)) break;
        position *= 0.5f;
    }
    return position;
}

}  // namespace DecoArea

// ---- the area groups -------------------------------------------------------------------------------

namespace {

void Collect(const std::string& name, std::vector<Ref<GameObject>>& out) {
    // Emptied first so that a repeated Find does not add to old entries; without an environment
    // manager the group stays empty.
    out.clear();
    if (!EnvironmentManager::HasInstance()) return;
    for (GameObject* go : EnvironmentManager::Instance()->FindObjectByName(name)) out.emplace_back(go);
}

void Switch(const std::vector<Ref<GameObject>>& group, bool on) {
    for (const auto& go : group)
        if (go) go->SetActive(on);
}

}  // namespace

void DecoAreaGroups::Find() {
    Collect(DecoArea::GroundGroup, _decoAreas);
    Collect(DecoArea::CollisionGroup, _collisiondecoAreas);
    Collect(DecoArea::BlockGroup, _facilityCollisionBlocks);
    Collect(DecoArea::WaterGroup, _waterDecoCollision);
}

void DecoAreaGroups::ApplyFor(DecoItemType type) {
    const bool water = type == DecoItemType::onWater;
    const bool collision = type == DecoItemType::collision || type == DecoItemType::action;
    const bool ground = !water && !collision;
    Switch(_decoAreas, ground);
    Switch(_collisiondecoAreas, collision);
    Switch(_facilityCollisionBlocks, ground);
    Switch(_waterDecoCollision, water);
}

void DecoAreaGroups::DisableAll() {
    Switch(_decoAreas, false);
    Switch(_collisiondecoAreas, false);
    Switch(_facilityCollisionBlocks, false);
    Switch(_waterDecoCollision, false);
}

// ---- the editor's geometry -------------------------------------------------------------------------

namespace {

std::vector<BoxCollider*> Boxes(const std::vector<Ref<BoxCollider>>& colliders) {
    std::vector<BoxCollider*> out;
    out.reserve(colliders.size());
    for (const auto& c : colliders)
        if (c) out.push_back(c.get());
    return out;
}

}  // namespace

bool FloatingEditPopup::LayerMissing() const {
    // A mask of -1 has all its bits set and would match every layer, hence the stop before any
    // cast.
    if (collisionLayerMask >= 0) return false;
    engine::Log::Error(DecoArea::LayerMissingError);
    return true;
}

Ray FloatingEditPopup::GetRayFromUI() const {
    Ray zero;
    // FloorPoint rejects this directionless ray, so a missing camera or handle yields no floor
    // point.
    zero.direction = glm::vec3(0);
    if (!_mainCamera || !centerObjRectTrans) return zero;
    // The handle's canvas draws through uiCamera; an overlay canvas has none and is its own screen.
    const glm::vec2 screen =
        RectTransformUtility::WorldToScreenPoint(uiCamera.get(), centerObjRectTrans->position());
    return _mainCamera->ScreenPointToRay(glm::vec3(screen, 0));
}

std::optional<glm::vec3> FloatingEditPopup::GetRayFloorIntersectionPoint(const Ray& ray) {
    return DecoArea::FloorPoint(ray);
}

bool FloatingEditPopup::RaycastFromTop(glm::vec3 pos, RaycastHit& hit) const {
    return DecoArea::RaycastFromTop(pos, collisionLayerMask, hit);
}

void FloatingEditPopup::CheckCollisionToFloor(glm::vec3 pos, bool& installAble, float& baseY, bool) const {
    const DecoArea::Verdict v = DecoArea::CheckFootprint(pos, Boxes(colliders), collisionLayerMask);
    installAble = v.installAble;
    baseY = v.baseY;
}

void FloatingEditPopup::CheckCanInstallOnMove(glm::vec3 diff) {
    if (LayerMissing()) return;
    MoveMarker(diff);
    const Ray ray = GetRayFromUI();
    RaycastHit hit;
    std::optional<glm::vec3> point;
    // Areas may rise above the plane y = 0, so a direct hit is preferred and the floor point only
    // stands in when the ray misses.
    if (Physics::Raycast(ray, hit, DecoArea::Reach, collisionLayerMask))
        point = hit.point;
    else
        point = GetRayFloorIntersectionPoint(ray);
    bool installAble = false;
    if (point) CheckCollisionToFloor(*point, installAble, _baseY);
    SetOKButtonEnable(installAble);
    // Comes last so that a hit of the handle's ray has the final say over the height the footprint
    // check stored.
    RecalcYByCameraToObejctRay();
}

void FloatingEditPopup::RecalcYByCameraToObejctRay() {
    RaycastHit hit;
    if (Physics::Raycast(GetRayFromUI(), hit, DecoArea::Reach, collisionLayerMask)) _baseY = hit.point.y;
}

void FloatingEditPopup::MoveObjectToInitPos(glm::vec3 addPos, const DecoItem& decoItem) {
    if (LayerMissing() || !decoObject) return;
    const Ray ray = GetRayFromUI();
    // A level ray has no floor point: the search starts below the camera.
    const glm::vec3 floor =
        GetRayFloorIntersectionPoint(ray).value_or(glm::vec3(ray.origin.x, 0, ray.origin.z));
    const float d = _mainCamera ? glm::distance(_mainCamera->transform()->position(), floor) : 0.0f;
    Transform* t = decoObject->transform();
    if (decoItem.type != DecoItemType::onWater) {
        const std::optional<glm::vec3> hit = DecoArea::GroundSearch(ray, floor, collisionLayerMask);
        // With no area met the decoration lands at the world origin plus addPos, with height 0 in
        // _baseY.
        t->set_position(hit.value_or(glm::vec3(0)) + addPos);
        _baseY = hit ? hit->y : 0.0f;
    } else {
        const DecoArea::WaterSpot spot =
            DecoArea::WaterSearch(floor, Boxes(colliders), collisionLayerMask, decoObject.get());
        // Kept from the search, because PullIn may scale the position's height.
        _baseY = spot.baseY;
        t->set_position(DecoArea::PullIn(spot.position, collisionLayerMask));
    }
    // The camera goal lies back along the ray from the decoration: d 30 with zoomDist 12 gives a
    // reach of 12, d 8 gives 8.
    const float reach = std::min(d, decoItem.zoomDist);
    const glm::vec3 goal = t->position() - ray.direction * reach;
    Ref<FloatingEditPopup> self(this);
    auto onStart = [self] {
        if (self) self->CheckCanInstallOnMove({0, 0, 0});
    };
    auto onEnd = [self] {
        if (self) self->MoveUIOnScreenview({0, 0, 0});
    };
    if (CameraController::HasInstance()) {
        CameraController::Instance()->MoveToDecoPos(goal, onStart, onEnd);
        return;
    }
    // A scene without the camera rig frames the decoration at once.
    if (_mainCamera) _mainCamera->transform()->set_position(goal);
    // Both run after the camera has moved, since the check casts its ray through the camera.
    onStart();
    onEnd();
}

void FloatingEditPopup::MoveCameraToObjectPos() {
    if (!decoObject || !_decoItem) return;
    const Ray ray = GetRayFromUI();
    const glm::vec3 floor =
        GetRayFloorIntersectionPoint(ray).value_or(glm::vec3(ray.origin.x, 0, ray.origin.z));
    const float d = _mainCamera ? glm::distance(_mainCamera->transform()->position(), floor) : 0.0f;
    const glm::vec3 goal =
        decoObject->transform()->position() - ray.direction * std::min(d, _decoItem->zoomDist);
    if (CameraController::HasInstance()) CameraController::Instance()->MoveToDecoPos(goal);
}

void FloatingEditPopup::DisableColliders() {
    areaGroups.DisableAll();
}

void FloatingEditPopup::MoveMarker(glm::vec3 diff) {
    if (!centerObjRectTrans || (diff.x == 0 && diff.y == 0)) return;
    RectTransform* marker = centerObjRectTrans.get();
    auto* frame = dynamic_cast<RectTransform*>(marker->parent());
    // The shift is in screen units, so the marker goes to screen space, is shifted, and is mapped
    // back onto its parent's rectangle. If that fails or the parent is no RectTransform, the
    // marker stays put.
    const glm::vec2 screen = RectTransformUtility::WorldToScreenPoint(uiCamera.get(), marker->position());
    glm::vec3 world;
    if (frame && RectTransformUtility::ScreenPointToWorldPointInRectangle(frame, screen + glm::vec2(diff),
                                                                          uiCamera.get(), world))
        marker->set_position(world);
}

void FloatingEditPopup::RecheckAtObject() {
    if (collisionLayerMask < 0 || !decoObject) return;
    Physics::SyncTransforms();
    bool installAble = false;
    // A local height, so that this check changes the OK button but leaves _baseY as it is.
    float baseY = 0;
    CheckCollisionToFloor(decoObject->transform()->position(), installAble, baseY);
    SetOKButtonEnable(installAble);
}
