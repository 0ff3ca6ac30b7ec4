#pragma once
// Pointer events of the UI: what is under a screen point, and presses, clicks, drags and hovering
// delivered to the components that handle them.
//
// The event system is a component (one per scene, EventSystem::current()) whose Update runs first
// among the Updates (execution order -1000), so it processes the input snapshot of the frame
// (installed at step 2) before any game component reads the results. Each frame it fits the
// canvases and rebuilds layouts, then processes every touch (pointer id = finger id) and the mouse's
// left button (pointer id -1): enter and exit on hover, down on press, up and click on release (a
// click needs press and release on the same handler), and drags once the pointer has moved
// pixelDragThreshold pixels (10 by default, fixed in pixels whatever the dpi) from where it was
// pressed. A drag that starts cancels the pending click of a different pressed object.
//
// Hit order (RaycastAll): overlay canvases before camera and world canvases; then the higher sorting
// order (a nested canvas with overrideSorting has its own); then, for equal orders, the later
// created root canvas; then later in the hierarchy (drawn later) first; then nearer first. A ray
// caster hits the graphics of its canvas and of nested canvases without a ray caster of their own.
// Not hit: inactive objects, disabled graphics, raycastTarget false, anything below a canvas group
// that does not block ray casts, points outside a mask, canvases whose ray caster is disabled.
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/ui/ui_event.h"

namespace engine {

class EventSystem;
class GraphicRaycaster;
class Camera;

struct RaycastResult {
    Ref<GameObject> gameObject;
    GraphicRaycaster* module = nullptr;
    float distance = 0.0f;
    int depth = 0;
    int sortingOrder = 0;
    glm::vec2 screenPosition{0.0f};
    glm::vec3 worldPosition{0.0f};
    // Sort keys across ray casters (see the hit order above).
    bool overlay = true;
    float cameraDepth = 0.0f;
    int rootOrder = 0;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem;
    bool used = false;
    void Use() { used = true; }
    GameObject* selectedObject() const;
};

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    using BaseEventData::BaseEventData;

    int pointerId = -1;  // -1 the mouse's left button, else the finger id
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    InputButton button = InputButton::Left;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    bool IsPointerMoving() const { return delta != glm::vec2(0.0f); }
    // The camera of the canvas hit at the press (none for overlays); widgets convert with it.
    Camera* pressEventCamera() const;
    Camera* enterEventCamera() const;
};

// Handler interfaces a component may implement.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
#define VELMORA_UI_HANDLER(Name, Method, Data)            \
    class Name : public virtual IEventSystemHandler {      \
    public:                                                \
        virtual void Method(Data& eventData) = 0;          \
    };
VELMORA_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
VELMORA_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
VELMORA_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
VELMORA_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
VELMORA_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
VELMORA_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
VELMORA_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
VELMORA_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
VELMORA_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
VELMORA_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
VELMORA_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
VELMORA_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
VELMORA_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
VELMORA_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
VELMORA_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)
#undef VELMORA_UI_HANDLER

// Delivery of events to the handlers of an object.
class ExecuteEvents {
public:
    // Calls `call` on every enabled component of `go` implementing H; true when there was one.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& call) {
        if (!go || go->IsDestroyed()) return false;
        auto components = go->components();  // a handler may add or remove components
        bool any = false;
        for (const auto& c : components) {
            if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                any = true;
                call(*h);
            }
        }
        return any;
    }
    // The first object from `go` up its parents with an enabled handler of H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
            for (const auto& c : t->gameObject()->components())
                if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return t->gameObject();
        }
        return nullptr;
    }
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
        GameObject* handler = GetEventHandler<H>(go);
        if (handler) Execute<H>(handler, call);
        return handler;
    }
};

// Hits the graphics of its canvas (put it on the canvas's object).
class GraphicRaycaster : public Component {
public:
    bool ignoreReversedGraphics = true;
    int blockingMask = -1;
    void Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& results);
    Camera* eventCamera() const;
    void OnEnable() override;
    void OnDisable() override;
};

class EventSystem : public Component {
public:
    static EventSystem* current();

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    int ExecutionOrder() const override { return -1000; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // One round of pointer processing from the current input (Update calls it).
    void Process();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return selecting_; }

    // Everything under the point over every enabled ray caster, top-most first.
    void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results) const;
    static std::vector<RaycastResult> RaycastAllAt(glm::vec2 screenPoint);
    // Whether any UI object is under a screen point: the hit of this frame of a pointer of the
    // current event system standing there when there is one, else a hit test.
    static bool IsUIAt(glm::vec2 screenPoint);
    // Whether the mouse is over a UI object now.
    bool IsPointerOverGameObject() const;
    // Whether the finger (a touch of this frame) is over a UI object; the mouse for -1.
    // Both reuse the hit test of the pointer's processing (one per pointer and frame, and none
    // while a pointer stands still without pressing or releasing).
    bool IsPointerOverGameObject(int pointerId) const;
    // Hit tests made so far in this engine, for pointers and points alike (benchmarks, tests).
    static uint64_t hitTests();

    // The pointer data of a live pointer, or none.
    const PointerEventData* GetPointerData(int pointerId) const;

private:
    PointerEventData& DataFor(int pointerId, bool& created);
    void ProcessPointer(PointerEventData& data, bool pressed, bool released, bool canceled);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
    RaycastResult FirstHit(glm::vec2 screenPoint) const;
    // The top-most hit under a pointer: the one of this frame at that point, else the last one
    // while the pointer has not moved and it still hits a live, active object, unless `fresh` (a
    // press or a release tests again).
    RaycastResult PointerHit(int pointerId, glm::vec2 screenPoint, bool fresh) const;

    struct PointerHitMemo {
        uint64_t frame = 0;
        glm::vec2 position{0.0f};
        RaycastResult hit;
    };
    mutable std::map<int, PointerHitMemo> hits_;
    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

// Pointer events delivered to listeners set per event type.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
public:
    enum class EventTriggerType {
        PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll, UpdateSelected, Select,
        Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel
    };
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<BaseEventData&> callback;
    };
    std::vector<Entry> triggers;

    // Adds an entry and returns its callback list.
    UIEvent<BaseEventData&>& Add(EventTriggerType type);

    void OnPointerEnter(PointerEventData& d) override { Fire(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Fire(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Fire(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Fire(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Fire(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override { Fire(EventTriggerType::InitializePotentialDrag, d); }
    void OnBeginDrag(PointerEventData& d) override { Fire(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Fire(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Fire(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Fire(EventTriggerType::Drop, d); }
    void OnScroll(PointerEventData& d) override { Fire(EventTriggerType::Scroll, d); }
    void OnSelect(BaseEventData& d) override { Fire(EventTriggerType::Select, d); }
    void OnDeselect(BaseEventData& d) override { Fire(EventTriggerType::Deselect, d); }

private:
    void Fire(EventTriggerType type, BaseEventData& data);
};

}  // namespace engine
