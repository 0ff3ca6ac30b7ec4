/*
 * Turns touches and the mouse into UI events. Each frame the current event system refreshes the
 * canvases, finds what lies under each pointer and then runs press, release, hover and drag
 * handling for it, calling handlers on the objects hit. Hits come from the ray casters, which walk
 * their canvas's tree and append to a shared list that is sorted so the topmost graphic comes
 * first. State lasts between frames in two tables keyed by pointer id: the event data of a press
 * or drag under way, and the last hit, which spares repeated casts while a pointer rests.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_registry.h"

namespace engine {

GameObject* BaseEventData::selectedObject() const {
    return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

// The camera is asked of the ray caster that produced the hit, so it is null both when nothing was
// hit and when the hit canvas is an overlay.
Camera* PointerEventData::pressEventCamera() const {
    return pointerPressRaycast.module ? pointerPressRaycast.module->eventCamera() : nullptr;
}
Camera* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

// ---------------------------------------------------------------- GraphicRaycaster

void GraphicRaycaster::OnEnable() {
    detail::Registry().raycasters.Add(this);
    detail::Registry().Node(gameObject()).raycaster = this;
}
void GraphicRaycaster::OnDisable() {
    auto& reg = detail::Registry();
    reg.raycasters.Remove(this);
    // Clears the entry only if it still names this caster, since a second one enabled on the same
    // object would have replaced it.
    if (reg.Node(gameObject()).raycaster == this) reg.Node(gameObject()).raycaster = nullptr;
    reg.Prune(gameObject());
}

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = GetComponent<Canvas>();
    return c ? c->eventCamera() : nullptr;
}

namespace {

// Looks at the component's own flag only; whether the object is active is settled earlier by
// Traverse.
bool Enabled(const Component* c) { return c && !c->IsDestroyed() && c->enabled(); }

// What one cast carries through the walk. Only depth and the results change on the way. Raycast
// fills it by position, so the field order here must match the initializer there.
struct RaycastContext {
    GraphicRaycaster* module;
    Transform* rootTransform;
    const Camera* cam;
    glm::vec2 point;
    glm::vec3 camForward;
    bool ignoreReversed;
    Ray ray;
    bool overlay;
    float cameraDepth;
    int rootOrder;
    int depth = 0;
    std::vector<RaycastResult>* results;
};

// Canvas groups that let the pointer through and masks the point lies outside of.
bool PassesFilters(const Transform* t, const RaycastContext& ctx) {
    // A group that ignores its parents ends the search for groups but not for masks: masks further
    // up still clip.
    bool groupsDone = false;
    for (; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            Component* comp = c.get();
            if (!Enabled(comp)) continue;
            if (!groupsDone)
                if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
                    if (!g->blocksRaycasts) return false;
                    if (g->ignoreParentGroups) groupsDone = true;
                }
            // The walk begins at the graphic's own object, so a mask there limits its own graphic
            // as well as those below it.
            if (dynamic_cast<RectMask2D*>(comp) || dynamic_cast<Mask*>(comp)) {
                auto* rt = dynamic_cast<const RectTransform*>(t);
                if (rt && !RectTransformUtility::RectangleContainsScreenPoint(rt, ctx.point, ctx.cam)) return false;
            }
        }
        // Checked after the components, so groups and masks on the caster's own object count while
        // those above it do not.
        if (t == ctx.rootTransform) break;
    }
    return true;
}

// World matrices are carried down the walk, so each object costs one local matrix.
void Traverse(Transform* t, const glm::mat4& parentWorld, int sortingOrder, RaycastContext& ctx) {
    GameObject* go = t->gameObject();
    // Returning here drops the whole subtree, so the code below can take the object and its
    // ancestors as active.
    if (go->IsDestroyed() || !go->activeInHierarchy()) return;
    const glm::mat4 world = parentWorld * t->localMatrix();
    const auto& nodes = detail::Registry().nodes;
    // An object without an entry has no graphics to test, but its children are still walked.
    const auto found = nodes.find(go);
    const detail::UINode* node = found == nodes.end() ? nullptr : &found->second;
    if (node && t != ctx.rootTransform && node->canvas) {
        // A nested canvas with a ray caster of its own is hit by that one.
        if (node->raycaster) return;
        // sortingOrder is passed by value, so the override reaches this canvas's subtree and
        // leaves its siblings with the parent's order.
        if (node->canvas->overrideSorting) sortingOrder = node->canvas->sortingOrder;
    }
    static const std::vector<Graphic*> kNone;
    const std::vector<Graphic*>& graphics = node ? node->graphics : kNone;  // no handler runs during the walk
    // The plane hit depends on the object, not the graphic, so it is worked out at the first
    // graphic that takes ray casts and reused for the others.
    bool haveInverse = false;
    glm::vec2 local(0.0f);
    bool inside = false;
    glm::vec3 hitWorld(0.0f);
    for (Graphic* g : graphics) {
        if (!Enabled(g)) continue;
        // Counted before the raycastTarget test, so a graphic that ignores the pointer still takes
        // a number: with the second of three ignoring it, the hits get depths 1 and 3.
        const int depth = ++ctx.depth;
        if (!g->raycastTarget) continue;
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt) continue;
        if (!haveInverse) {
            haveInverse = true;
            const glm::vec3 X(world[0]), Y(world[1]), Z(world[2]), T(world[3]);
            // Z is the rectangle's forward axis in world space. In an overlay camForward is
            // (0,0,1), so a rectangle turned half round its y axis gives a negative product and is
            // passed over. The break leaves only this object's graphics; its children are still
            // visited.
            if (ctx.ignoreReversed && glm::dot(ctx.camForward, Z) <= 0) break;
            // Where the ray meets the rectangle's plane: T + X x + Y y = O + D k (Cramer's rule).
            const glm::vec3 nd = -ctx.ray.direction;
            // The unknowns are x, y and k in X x + Y y + nd k = b. With X=(2,0,0), Y=(0,2,0),
            // T=(100,50,0) and a ray from (110,60,-10) along (0,0,1), b is (10,10,-10) and det is
            // -4, which gives local (5,5), k = 10 and a world hit at (110,60,0).
            const glm::vec3 b = ctx.ray.origin - T;
            const float det = glm::dot(X, glm::cross(Y, nd));
            // A determinant near zero means the ray runs along the plane or the object is scaled
            // flat, so there is no single meeting point to divide for.
            if (std::abs(det) < 1e-12f) break;
            const float k = glm::dot(X, glm::cross(Y, b)) / det;
            // A negative k puts the plane behind the ray's origin.
            if (k < 0) break;
            local = {glm::dot(b, glm::cross(Y, nd)) / det, glm::dot(X, glm::cross(b, nd)) / det};
            if (!(std::isfinite(local.x) && std::isfinite(local.y))) break;
            inside = rt->rect().Contains(local);
            hitWorld = ctx.ray.origin + ctx.ray.direction * k;
        }
        // The graphic's own test comes before the filters, because PassesFilters climbs the
        // parents and looks through their components.
        if (!inside || !g->Raycast(local)) continue;
        if (!PassesFilters(t, ctx)) continue;
        RaycastResult r;
        r.gameObject = go;
        r.module = ctx.module;
        r.depth = depth;
        r.sortingOrder = sortingOrder;
        r.screenPosition = ctx.point;
        r.worldPosition = hitWorld;
        // Measured along the camera's forward axis rather than along the ray, so points on a plane
        // facing the camera share one distance. Overlays have no camera and use 0.
        r.distance = ctx.cam ? glm::dot(hitWorld - ctx.cam->transform()->position(), ctx.camForward) : 0.0f;
        r.overlay = ctx.overlay;
        r.cameraDepth = ctx.cameraDepth;
        r.rootOrder = ctx.rootOrder;
        ctx.results->push_back(r);
    }
    // Children come after the object's own graphics and in sibling order, so a larger depth means
    // nearer the top.
    for (Transform* child : t->children()) Traverse(child, world, sortingOrder, ctx);
}

// Strict ordering with the topmost hit first. Each key decides only when those before it tie, so
// an overlay hit with order 0 still precedes a camera hit with order 50. Camera depth is skipped
// between overlays, and distance, nearest first, is the last resort.
bool HitBefore(const RaycastResult& a, const RaycastResult& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.rootOrder != b.rootOrder) return a.rootOrder > b.rootOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
}

}  // namespace

// Appends to results without clearing them, which lets several casters fill one list; the caller
// clears and sorts.
void GraphicRaycaster::Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& results) {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled() || !isActiveAndEnabled()) return;
    Camera* cam = canvas->eventCamera();
    // A point outside the camera's part of the screen cannot hit a canvas seen through that
    // camera.
    if (cam && !cam->pixelRect().Contains(screenPoint)) return;
    Canvas* root = canvas->rootCanvas();
    RaycastContext ctx{this,
                       transform(),
                       cam,
                       screenPoint,
                       cam ? cam->transform()->forward() : glm::vec3(0, 0, 1),
                       ignoreReversedGraphics,
                       RectTransformUtility::ScreenPointToRay(cam, screenPoint),
                       cam == nullptr,
                       cam ? cam->depth : 0.0f,
                       root->GetInstanceID(),
                       0,
                       &results};
    // Traverse multiplies in each object's local matrix itself, so the walk has to start from the
    // parent's world matrix, or from identity at the top of a tree.
    const Transform* parent = transform()->parent();
    Traverse(transform(), parent ? parent->localToWorldMatrix() : glm::mat4(1.0f), canvas->effectiveSortingOrder(), ctx);
}

// ---------------------------------------------------------------- EventSystem

EventSystem* EventSystem::current() {
    // The first active system in the registry's order wins; the others stay idle, because Update
    // returns early for them.
    for (const Ref<EventSystem>& r : detail::Registry().eventSystems.items)
        if (EventSystem* e = r.get(); e && e->isActiveAndEnabled()) return e;
    return nullptr;
}

void EventSystem::OnEnable() { detail::Registry().eventSystems.Add(this); }
void EventSystem::OnDisable() {
    detail::Registry().eventSystems.Remove(this);
    // Presses and drags under way are dropped without up, end-drag or exit events.
    pointers_.clear();
}

void EventSystem::Update() {
    if (current() != this) return;
    Process();
}

uint64_t EventSystem::hitTests() { return detail::Registry().hitTests; }

void EventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results) const {
    // Counts full casts over all casters; answers that PointerHit takes from its memo do not raise
    // it.
    ++detail::Registry().hitTests;
    results.clear();
    for (GraphicRaycaster* r : detail::Registry().raycasters.Live())
        if (r->isActiveAndEnabled()) r->Raycast(screenPoint, results);
    // Stable, so hits equal in every key keep the order in which the casters reported them.
    std::stable_sort(results.begin(), results.end(), HitBefore);
}

// Gives the sorted hits without needing an event system, so IsUIAt can fall back on it when none
// is current.
std::vector<RaycastResult> EventSystem::RaycastAllAt(glm::vec2 screenPoint) {
    ++detail::Registry().hitTests;
    std::vector<RaycastResult> out;
    for (GraphicRaycaster* r : detail::Registry().raycasters.Live())
        if (r->isActiveAndEnabled()) r->Raycast(screenPoint, out);
    std::stable_sort(out.begin(), out.end(), HitBefore);
    return out;
}

RaycastResult EventSystem::FirstHit(glm::vec2 screenPoint) const {
    std::vector<RaycastResult> hits;
    RaycastAll(screenPoint, hits);
    return hits.empty() ? RaycastResult{} : hits.front();
}

// Casts only when the kept answer for this pointer will not do. A mouse resting at one point in
// frames 5 and 6 costs one cast; a press there in frame 7 passes fresh and, with the memo last
// used in frame 6, casts again. Any change of position also casts.
RaycastResult EventSystem::PointerHit(int pointerId, glm::vec2 screenPoint, bool fresh) const {
    const uint64_t frame = Time::frameCount();
    auto it = hits_.find(pointerId);
    if (it != hits_.end() && it->second.position == screenPoint) {
        PointerHitMemo& kept = it->second;
        // Nothing was hit, or what was hit is still there and shown: the same answer this frame,
        // and on later frames unless a press or a release asks again (it then counts for this one).
        const bool stillShown = !kept.hit.isValid() || kept.hit.gameObject->activeInHierarchy();
        if (stillShown && (kept.frame == frame || !fresh)) {
            // Restamping marks the answer as valid for this frame, which is what IsUIAt looks for.
            kept.frame = frame;
            return kept.hit;
        }
    }
    RaycastResult hit = FirstHit(screenPoint);
    hits_[pointerId] = PointerHitMemo{frame, screenPoint, hit};
    return hit;
}

// Borrows a pointer's answer if one was found or confirmed this frame at exactly this point. If
// the object it hit has been hidden since, something else may lie beneath, so the search goes on
// and ends in a full cast.
bool EventSystem::IsUIAt(glm::vec2 screenPoint) {
    if (const EventSystem* es = current()) {
        const uint64_t frame = Time::frameCount();
        for (const auto& [id, kept] : es->hits_) {
            if (kept.frame != frame || kept.position != screenPoint) continue;
            if (!kept.hit.isValid()) return false;
            if (kept.hit.gameObject->activeInHierarchy()) return true;
        }
    }
    return !RaycastAllAt(screenPoint).empty();
}

bool EventSystem::IsPointerOverGameObject() const { return IsPointerOverGameObject(-1); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // Any negative id means the mouse, whose state is kept under -1.
    if (pointerId < 0) {
        if (!Input::mousePresent()) return false;
        return PointerHit(-1, glm::vec2(Input::mousePosition()), false).isValid();
    }
    // A finger that is not among the current touches is over nothing, even if a hit is still kept
    // for it.
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId)
            return PointerHit(pointerId, t.position, t.phase == TouchPhase::Began).isValid();
    return false;
}

// The result points into the live table, so it must not be kept: the entry goes when the finger
// lifts or the system is disabled.
const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// created tells the caller that there is no earlier position to take a delta from.
PointerEventData& EventSystem::DataFor(int pointerId, bool& created) {
    auto it = pointers_.find(pointerId);
    created = it == pointers_.end();
    if (created) {
        it = pointers_.emplace(pointerId, PointerEventData(this)).first;
        it->second.pointerId = pointerId;
    }
    return it->second;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // OnSelect and OnDeselect handlers may call back into here; the nested request is refused so
    // the change under way finishes in order.
    if (selecting_) {
        Log::Error("EventSystem.SetSelectedGameObject called while already selecting");
        return;
    }
    if (go == selected_.get()) return;
    selecting_ = true;
    BaseEventData data(this);
    if (GameObject* old = selected_.get()) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // Assigned between the two events: during OnDeselect the old object still counts as selected,
    // during OnSelect the new one does.
    selected_ = go;
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

// Only ever clears the selection. Selecting the pressed object is left to its handlers; pressing
// within the selected object changes nothing.
void EventSystem::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& /*data*/) {
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr);
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    if (!newEnter || !data.pointerEnter) {
        // Works on a copy, as an exit handler may lead to changes in the list being walked.
        auto hovered = data.hovered;
        for (auto& h : hovered)
            if (GameObject* g = h.get())
                ExecuteEvents::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnter) return;
    // Exit up to the common ancestor, enter down from it.
    GameObject* commonRoot = nullptr;
    // Moving from Panel/A to Panel/B makes Panel the common ancestor, so A gets an exit, B an
    // enter and Panel neither. Without a common ancestor both walks run to the top of their trees.
    if (GameObject* old = data.pointerEnter.get()) {
        for (Transform* a = old->transform(); a && !commonRoot; a = a->parent())
            for (Transform* b = newEnter->transform(); b; b = b->parent())
                if (a == b) {
                    commonRoot = a->gameObject();
                    break;
                }
        for (Transform* t = old->transform(); t && t->gameObject() != commonRoot; t = t->parent()) {
            ExecuteEvents::Execute<IPointerExitHandler>(t->gameObject(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            GameObject* g = t->gameObject();
            // Also sweeps out references whose objects are gone.
            std::erase_if(data.hovered, [g](const Ref<GameObject>& r) { return !r || r.get() == g; });
        }
    }
    // Set before the enter events so that their handlers already see the new object. The events
    // then run from newEnter upwards, deepest object first.
    data.pointerEnter = newEnter;
    for (Transform* t = newEnter->transform(); t && t->gameObject() != commonRoot; t = t->parent()) {
        data.hovered.push_back(t->gameObject());
        ExecuteEvents::Execute<IPointerEnterHandler>(t->gameObject(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    }
}

// A press and a release can arrive in the same call, as with a quick click within one frame; the
// press part runs first and sets up what the release part needs. canceled matters only on release,
// where it suppresses click and drop.
void EventSystem::ProcessPointer(PointerEventData& data, bool pressed, bool released, bool canceled) {
    const bool touch = data.pointerId >= 0;
    GameObject* currentOverGo = data.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = glm::vec2(0.0f);
        data.dragging = false;
        // Reset at each press; a potential-drag handler called below receives the same data and
        // can turn it off for this press.
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Comes before the down event, so a handler that selects its object there is not undone.
        DeselectIfSelectionChanged(currentOverGo, data);
        // A finger has no hover before it lands, so its enter events are sent here, ahead of the
        // down event. The mouse gets its own from ProcessMove.
        if (touch && data.pointerEnter.get() != currentOverGo) HandlePointerExitAndEnter(data, currentOverGo);
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            currentOverGo, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // An object that handles clicks but not downs still has to be remembered as pressed, or
        // the release could not match it.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        const float now = static_cast<float>(Time::unscaledTime());
        if (newPressed && newPressed == data.pointerPress.get() && now - data.clickTime < 0.3f) ++data.clickCount;
        else data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = newPressed;
        data.rawPointerPress = currentOverGo;
        // Chosen once at the press and kept, so the drag goes on when the pointer leaves the
        // object.
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
        if (GameObject* drag = data.pointerDrag.get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    if (released) {
        if (GameObject* press = data.pointerPress.get())
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // Read again because the up handler may have destroyed the object.
        GameObject* press = data.pointerPress.get();
        // A click needs the release to resolve to the same handler as the press. Click and drop
        // exclude each other: an object that is both pressed and dragged stays eligible, so
        // letting it go over itself clicks and sends no drop.
        if (!canceled && press && press == upHandler && data.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        } else if (!canceled && data.pointerDrag && data.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, [&](IDropHandler& h) { h.OnDrop(data); });
        }
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // Sent after the drop and also when the pointer was cancelled, so a drag that began gets
        // its end. dragging is still true while the handler runs.
        if (GameObject* drag = data.pointerDrag.get(); drag && data.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        data.dragging = false;
        data.pointerDrag = nullptr;
        if (touch) {
            // A lifted finger leaves what it was over.
            HandlePointerExitAndEnter(data, nullptr);
        } else if (currentOverGo != data.pointerEnter.get()) {
            HandlePointerExitAndEnter(data, currentOverGo);
        }
    }
}

void EventSystem::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        const glm::vec2 d = data.pressPosition - data.position;
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6,8) gives 100 and
        // starts the drag, while (6,7) gives 85 and does not.
        if (!data.useDragThreshold || glm::dot(d, d) >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            // Set after OnBeginDrag; the first OnDrag then follows in the same call.
            data.dragging = true;
        }
    }
    if (data.dragging) {
        // When the dragged object is not the pressed one, such as a list scrolled from a button
        // inside it, the drag takes over: the button gets its up event now and no click later.
        if (GameObject* press = data.pointerPress.get(); press && press != data.pointerDrag.get()) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        // Read again, since the handlers above may have destroyed the object.
        if (GameObject* d = data.pointerDrag.get())
            ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::Process() {
    // Must come first: the hit tests below read rectangles that a pending layout could still move.
    Canvas::ForceUpdateCanvases();
    // Hits of fingers lifted before this frame are forgotten.
    std::erase_if(hits_,
                  [this](const auto& kept) { return kept.first >= 0 && !pointers_.count(kept.first); });
    const auto touches = Input::touches();
    // Fingers that vanished without an end are cancelled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const int id = it->first;
        const bool live = id < 0 || std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (live) {
            ++it;
            continue;
        }
        // Copied out because erasing the entry destroys it, while the handlers still need its
        // data.
        PointerEventData data = it->second;
        it = pointers_.erase(it);
        ProcessPointer(data, false, true, true);
    }
    for (const Touch& t : touches) {
        bool created = false;
        PointerEventData& data = DataFor(t.fingerId, created);
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // Uses the previous position, so it has to stand before the next assignment: going from x
        // 100 to 130 gives 30. A new or just pressed finger has no movement yet.
        data.delta = created || pressed ? glm::vec2(0.0f) : t.position - data.position;
        data.position = t.position;
        data.button = PointerEventData::InputButton::Left;
        data.pointerCurrentRaycast = PointerHit(t.fingerId, t.position, pressed || released);
        ProcessPointer(data, pressed, released, t.phase == TouchPhase::Canceled);
        // A lifted finger has already been sent its exits; ProcessMove would enter the object
        // again.
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            // The kept hit outlives this entry until the next Process, so queries later in this
            // frame still get the answer for the release point.
            pointers_.erase(t.fingerId);
        }
    }
    if (Input::mousePresent()) {
        bool created = false;
        // Unlike a finger's, the mouse's entry is not removed at release, so hover and position
        // carry on between clicks.
        PointerEventData& data = DataFor(-1, created);
        const glm::vec2 pos(Input::mousePosition());
        data.delta = created ? glm::vec2(0.0f) : pos - data.position;
        data.position = pos;
        data.scrollDelta = Input::mouseScrollDelta();
        data.button = PointerEventData::InputButton::Left;
        const bool pressed = Input::GetMouseButtonDown(0);
        const bool released = Input::GetMouseButtonUp(0);
        data.pointerCurrentRaycast = PointerHit(-1, pos, pressed || released);
        ProcessPointer(data, pressed, released, false);
        // Runs after a release has cleared the drag, so no drag event follows the end of one in
        // the same frame.
        ProcessMove(data);
        ProcessDrag(data);
        // Scrolling goes to what is under the pointer now, not to the object being pressed or
        // dragged.
        if (data.scrollDelta != glm::vec2(0.0f))
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.get(),
                                                            [&](IScrollHandler& h) { h.OnScroll(data); });
    }
}

// ---------------------------------------------------------------- EventTrigger

UIEvent<BaseEventData&>& EventTrigger::Add(EventTriggerType type) {
    // Appends even if an entry of this type exists; Fire then calls them in the order added. The
    // returned reference points into triggers, so attach the listener at once instead of keeping
    // it.
    triggers.push_back(Entry{type, {}});
    return triggers.back().callback;
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& data) {
    // The size is read on every turn, so an entry of the same type added by a listener is also
    // called in this pass.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) {
            const auto callback = triggers[i].callback;  // a listener may add entries
            callback.Invoke(data);
        }
}

}  // namespace engine
