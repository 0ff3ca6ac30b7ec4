#include "tutorial/highlighter.h"

#include <memory>

#include "foundation/back_button_handler.h"
#include "foundation/popup.h"
#include "foundation/ui_builder.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/ui/shape_painter.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "world/input_manager.h"

using namespace engine;

namespace {

// Length of one loop: scale and colour both run over it side by side.
constexpr float PulseSeconds = 1.0f;
// The standard size, and also the least size FitCircleAround gives the ring.
constexpr glm::vec2 CircleSize{120, 120};
constexpr glm::vec2 FingerSize{150, 150};
constexpr int RingPixels = 128;
// The ring's box runs from 4 to 124, an outer radius of 60. Less the width of 14 that leaves an
// inner radius of 46, so RingInnerShare is 46/128, about 0.36. Changing any of these numbers also
// changes how large FitCircleAround makes the circle.
constexpr int RingInset = 4;
constexpr int RingWidth = 14;
// The ring's inner edge as a share of the picture's size.
constexpr float RingInnerShare = (RingPixels / 2.0f - RingInset - RingWidth) / RingPixels;
// Room between a control's corners and the ring around it, in screen pixels.
constexpr float RingClearance = 10.0f;

// The circle's picture: a white ring (tinted by the pulse), painted once per engine.
Sprite RingSprite() {
    // Keeps the atlas alive beside the sprite added to it; an empty atlas means nothing is painted
    // yet.
    struct Painted {
        std::unique_ptr<SpriteAtlas> atlas;
        Sprite sprite;
    };
    static EngineStatic<Painted> painted;
    if (!painted->atlas) {
        Bitmap bitmap(RingPixels, RingPixels);
        ShapeLayer ring;
        ring.box = {RingInset, RingInset, RingPixels - RingInset, RingPixels - RingInset};
        // A radius of 60 is half the side of the 120 pixel box, which rounds the box into a full
        // circle.
        ring.corners = Corners::All(RingPixels / 2.0f - RingInset);
        ring.ring = RingWidth;
        ring.softness = 1.5f;
        PaintShape(bitmap, ring);
        painted->atlas = std::make_unique<SpriteAtlas>("TutorialPointers", 256, 2);
        painted->sprite = painted->atlas->Add("TutorialRing", bitmap);
    }
    return painted->sprite;
}

GameObject* BuildCircle() {
    GameObject* root = ui_build::Rect("TutorialCircle", nullptr, {0, 0}, CircleSize);
    auto* image = root->AddComponent<Image>();
    image->set_sprite(RingSprite());
    image->set_color(Highlighter::PulseStartColor);
    // ChangeCircleParent can move the circle under another canvas, so the image itself must not
    // catch touches.
    image->raycastTarget = false;
    return root;
}

// The finger points up: its tip (the top of the picture) stands on the pointed spot.
GameObject* BuildFinger() {
    GameObject* root = ui_build::Rect("TutorialFinger", nullptr, {0, 0}, FingerSize);
    // With a height of 150 the pivot lies 138 above the bottom edge, 12 below the top.
    // set_position places this pivot, so a new picture with its tip elsewhere needs another value.
    ui_build::RectOf(root)->set_pivot({0.5f, 0.92f});
    auto* image = root->AddComponent<Image>();
    image->set_sprite(UIStyle::Icon("Tutorial.finger"));
    image->preserveAspect = true;
    image->raycastTarget = false;
    return root;
}

bool Alive(const Ref<GameObject>& go) {
    return static_cast<bool>(go);
}

}  // namespace

// A path that already has a template keeps it, so repeated calls change nothing.
void Highlighter::RegisterTemplates() {
    if (!Resources::Exists(CircleTemplatePath)) Resources::RegisterTemplate(CircleTemplatePath, BuildCircle);
    if (!Resources::Exists(FingerTemplatePath)) Resources::RegisterTemplate(FingerTemplatePath, BuildFinger);
}

Highlighter* Highlighter::Build(Transform* parent, GameObject* cameraLayer) {
    // Must come before any pointer is made, because MakePointer loads the templates by path.
    RegisterTemplates();
    GameObject* root = GameObject::CreateWith<RectTransform>("HighlighterCanvas", parent);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = SortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // A match of 0 scales by width alone: on a screen 540 wide one canvas unit is half a pixel.
    // FitCircleAround has to divide by this scale.
    scaler->matchWidthOrHeight = 0.0f;
    // No ray caster: the pointers never take a touch.
    GameObject* layer = ui_build::Stretch("HighlighterLayer", root);
    auto* highlighter = root->AddComponent<Highlighter>();
    // Until this is set, MakePointer would hang the pointers on the highlighter's own transform.
    highlighter->canvasOverlay = Ref<GameObject>(layer);
    highlighter->canvasCamera = Ref<GameObject>(cameraLayer);
    return highlighter;
}

void Highlighter::OnCreated() {
    Singleton<Highlighter>::OnCreated();
    mainCam = Ref<Camera>(Camera::main());
}

// Makes both pointers ahead of use, still hidden; a request that comes earlier makes them itself.
void Highlighter::Start() {
    Finger();
    Circle();
}

// Looks the main camera up again once the kept one is gone. Callers get null when there is none,
// and then take the given position as a screen point unchanged.
Camera* Highlighter::Cam() {
    if (!mainCam) mainCam = Ref<Camera>(Camera::main());
    return mainCam.get();
}

glm::vec3 Highlighter::ScreenPointOf(glm::vec3 world) {
    Camera* cam = Cam();
    glm::vec3 p = cam ? cam->WorldToScreenPoint(world) : world;
    return {p.x, p.y, 0.0f};
}

// Makes the pointer on first use, and anew if the old one was destroyed. It comes back inactive,
// or null when the template can't be instantiated, which callers have to check.
GameObject* Highlighter::MakePointer(Ref<GameObject>& slot, const std::string& path) {
    if (slot) return slot.get();
    Transform* parent = canvasOverlay ? canvasOverlay->transform() : transform();
    GameObject* go = Instantiate(Resources::Load(path), parent);
    if (!go) {
        Log::Error("Highlighter: no pointer template at " + path);
        return nullptr;
    }
    go->SetActive(false);
    slot = Ref<GameObject>(go);
    return go;
}

GameObject* Highlighter::Finger() {
    return MakePointer(finger, fingerPrefab);
}
GameObject* Highlighter::Circle() {
    return MakePointer(circle, circlePrefab);
}

// Goes by the active flag, so a pointer that Update has faded to nothing still counts as on.
bool Highlighter::IsOn() const {
    return (Alive(circle) && circle->activeSelf()) || (Alive(finger) && finger->activeSelf());
}

// ---- the circle ---------------------------------------------------------------------------------

void Highlighter::StartPulse(std::function<glm::vec3()> place, bool follow, bool drawLast, int loops,
                             std::function<void()> onEnd) {
    // Killing the old pulse runs its end callback, which removes the helper object of a camera
    // canvas target.
    if (circleHighlightSeq.IsActive()) circleHighlightSeq.Kill();
    circleFollowsUI_ = {};
    circleOnUI_ = false;
    // The default for targets that are no control: the pointer belongs to whatever window is on
    // top now, or to the bare scene.
    circleHost_ = HostOf(nullptr);
    GameObject* go = Circle();
    if (!go) {
        // The callback still runs without a circle, so the caller's helper object is not left
        // behind.
        if (onEnd) onEnd();
        return;
    }
    // Undoes the enlargement FitCircleAround may have made for the previous target.
    if (RectTransform* rect = ui_build::RectOf(go)) rect->set_sizeDelta(CircleSize);
    Ref<GameObject> target(go);
    Image* image = go->GetComponent<Image>();
    const float from = startScale;
    // The bare image pointer sits on the same object as target, so it may be used only after the
    // check that target still exists.
    auto restart = [target, image, place, from] {
        if (!target) return;
        if (image) image->set_color(PulseStartColor);
        target->transform()->set_position(place());
        target->transform()->set_localScale(glm::vec3(from));
        target->SetActive(true);
    };
    // Shown at once, so a pointer put up in this frame is on the next picture.
    restart();
    Sequence seq = DOTween::Sequence();
    seq.SetTarget(go);
    // Runs again when the sequence first plays, so the pulse sets out from the start colour and
    // scale and from where the target is by then.
    seq.OnStart(restart);
    if (follow)
        seq.OnUpdate([target, place] {
            if (target) target->transform()->set_position(place());
        });
    // Tied to the kill, so it also runs when StopCircle or a newer pulse cuts this one short.
    if (onEnd) seq.OnKill(onEnd);
    seq.Append(DOScale(go->transform(), glm::vec3(endScale), PulseSeconds));
    if (image) seq.Join(DOColor(image, PulseEndColor, PulseSeconds));
    seq.SetLoops(loops);
    circleHighlightSeq = seq;
    if (drawLast) go->transform()->SetAsLastSibling();
}

// Projects the target again on each update, so the circle keeps up with both the target and the
// camera. circleOnUI_ stays false, so losing the target does not hide the circle.
void Highlighter::CircleWorldTransform(Transform* target, int loops) {
    if (!target) return;
    Ref<Transform> t(target);
    // Where the target was last seen: a target that is gone leaves the circle there.
    auto last = std::make_shared<glm::vec3>(ScreenPointOf(target->position()));
    Ref<Highlighter> self(this);
    StartPulse(
        [t, self, last] {
            if (t && self) *last = self->ScreenPointOf(t->position());
            return *last;
        },
        true, false, loops);
}

void Highlighter::CircleScreenPointPosition(glm::vec3 screenPos, int loops) {
    StartPulse([screenPos] { return screenPos; }, false, true, loops);
}

void Highlighter::CircleScreenPointTransform(Transform* target, int loops) {
    if (!target) return;
    Ref<Transform> t(target);
    // An overlay control's position is already in screen pixels and needs no camera.
    auto last = std::make_shared<glm::vec3>(target->position());
    StartPulse(
        [t, last] {
            if (t) *last = t->position();
            return *last;
        },
        true, true, loops);
    // Has to follow StartPulse, which clears these fields. With them Update fades the circle along
    // with the control and hides it once the control is destroyed.
    circleFollowsUI_ = t;
    circleOnUI_ = true;
    circleHost_ = HostOf(target);
    if (auto* rect = dynamic_cast<RectTransform*>(target)) FitCircleAround(rect);
}

// Puts a helper on the camera layer at the target's world position, then reads the helper's
// anchored position as a point on the overlay layer. This holds only while both layers are laid
// out alike.
void Highlighter::CircleCameraCanvasTransform(RectTransform* target, int loops) {
    if (!target) return;
    // Checked before StartPulse, so a failed request leaves a running pulse as it was.
    if (!canvasCamera) {
        Log::Error("Highlighter: no camera window layer to convert " + target->gameObject()->name());
        return;
    }
    GameObject* helper = ui_build::Rect("circleTargetHelper", canvasCamera.get(), {0, 0}, {1, 1});
    Ref<GameObject> converter(helper);
    Ref<Transform> t(target);
    Ref<GameObject> overlay = canvasOverlay;
    auto last = std::make_shared<glm::vec3>(target->position());
    auto place = [t, converter, overlay, last] {
        if (t && converter) {
            converter->transform()->set_position(t->position());
            // The converter's place on its layer is the circle's place on the overlay layer.
            RectTransform* rect = ui_build::RectOf(converter.get());
            *last = overlay ? overlay->transform()->TransformPoint(glm::vec3(rect->anchoredPosition(), 0))
                            : glm::vec3(rect->anchoredPosition(), 0);
        }
        return *last;
    };
    // The helper belongs to this pulse and goes when the pulse is killed.
    StartPulse(place, true, true, loops, [converter] {
        if (converter) Destroy(converter.get());
    });
    // Only the host is set: the circle hides with the target's window, but does not take on the
    // control's own fading.
    circleHost_ = HostOf(target);
}

// Also projected once; CircleWorldTransform is the one that follows.
void Highlighter::CircleWorldPosition(glm::vec3 worldPos, int loops) {
    CircleScreenPointPosition(ScreenPointOf(worldPos), loops);
}

// ---- the finger ---------------------------------------------------------------------------------

void Highlighter::ShowFinger(std::function<void()> follow, glm::vec3 initial, bool hasInitial) {
    GameObject* go = Finger();
    if (!go) return;
    // The camera canvas variant has no position yet; its finger is placed by the follow callback
    // at the next Update.
    if (hasInitial) go->transform()->set_position(initial);
    onFingerUpdate = std::move(follow);
    fingerFollowsUI_ = {};
    fingerOnUI_ = false;
    fingerHost_ = HostOf(nullptr);
    // Drops the tap target of an earlier world finger. FingerWorldTransform sets its own after
    // this call.
    InputManager::PointedTarget() = nullptr;
    go->SetActive(true);
    // Draws the finger over the circle when both share a parent.
    go->transform()->SetAsLastSibling();
}

// The loop count is ignored, here and in the other finger methods: the finger has no pulse and
// stays until StopFinger or a new request.
void Highlighter::FingerWorldTransform(Transform* target, int) {
    if (!target) return;
    Ref<Transform> t(target);
    Ref<Highlighter> self(this);
    ShowFinger(
        [t, self] {
            if (t && self && self->finger)
                self->finger->transform()->set_position(self->ScreenPointOf(t->position()));
        },
        ScreenPointOf(target->position()), true);
    // A tap on what the finger points at goes to it, whatever stands in front.
    InputManager::PointedTarget() = Ref<GameObject>(target->gameObject());
}

void Highlighter::FingerScreenPointPosition(glm::vec3 screenPos, int) {
    Ref<Highlighter> self(this);
    ShowFinger(
        [self, screenPos] {
            if (self && self->finger) self->finger->transform()->set_position(screenPos);
        },
        screenPos, true);
}

void Highlighter::FingerScreenPointTransform(Transform* target, int) {
    if (!target) return;
    Ref<Transform> t(target);
    Ref<Highlighter> self(this);
    ShowFinger(
        [t, self] {
            if (t && self && self->finger) self->finger->transform()->set_position(t->position());
        },
        target->position(), true);
    // Set after ShowFinger, which clears these fields; Update uses them as it does the circle's.
    fingerFollowsUI_ = t;
    fingerOnUI_ = true;
    fingerHost_ = HostOf(target);
}

void Highlighter::FingerCameraCanvasTransform(RectTransform* target, int) {
    if (!target) return;
    if (!canvasCamera) {
        Log::Error("Highlighter: no camera window layer to convert " + target->gameObject()->name());
        return;
    }
    Ref<GameObject> converter(ui_build::Rect("fingerTargetHelper", canvasCamera.get(), {0, 0}, {1, 1}));
    Ref<Transform> t(target);
    Ref<Highlighter> self(this);
    ShowFinger(
        [t, self, converter] {
            if (!self || !converter) return;
            // With the target gone the helper is removed and the finger stays where it last was;
            // later calls leave at the check above.
            if (!t) {
                Destroy(converter.get());
                return;
            }
            converter->transform()->set_position(t->position());
            RectTransform* rect = ui_build::RectOf(converter.get());
            if (self->finger && self->canvasOverlay)
                self->finger->transform()->set_position(
                    self->canvasOverlay->transform()->TransformPoint(glm::vec3(rect->anchoredPosition(), 0)));
        },
        {}, false);
    fingerHost_ = HostOf(target);
}

// ---- the rest -----------------------------------------------------------------------------------

namespace {
// Searches depth first and starts with the root itself. An inactive object rules out its whole
// branch.
Transform* FirstActiveNamed(Transform* root, const std::string& name) {
    if (!root || !root->gameObject()->activeInHierarchy()) return nullptr;
    if (root->gameObject()->name() == name) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (Transform* found = FirstActiveNamed(root->GetChild(i), name)) return found;
    return nullptr;
}
}  // namespace

void Highlighter::HighlightCat(GameObject* cat, const std::string& transformName, bool showFinger) {
    if (!cat) return;
    Transform* part = FirstActiveNamed(cat->transform(), transformName);
    if (!part) {
        Log::Error("HighlightCatPart: " + cat->name() + " has no active part named " + transformName);
        return;
    }
    // A count of -1 repeats the pulse until it is stopped.
    CircleWorldTransform(part, -1);
    if (showFinger) FingerWorldTransform(part, -1);
    Log::Warning(Format("HighlightCatPart: {0}, transformName: {1}", cat->name(), transformName));
}

// Hides the circle but keeps the object for the next pulse.
void Highlighter::StopCircle() {
    if (circleHighlightSeq.IsActive()) circleHighlightSeq.Kill();
    circleHighlightSeq = Sequence();
    if (circle) circle->SetActive(false);
}

void Highlighter::StopFinger() {
    if (finger) finger->SetActive(false);
    onFingerUpdate = nullptr;
    // Otherwise taps would still be led to the old target after the finger is gone.
    InputManager::PointedTarget() = nullptr;
}

void Highlighter::StopAll() {
    StopCircle();
    StopFinger();
}

void Highlighter::ChangeCircleParent(Transform* parent) {
    // The circle keeps its place on screen when it changes parent.
    if (GameObject* go = Circle(); go && parent) go->transform()->SetParent(parent, true);
}

void Highlighter::RevertCircleParent() {
    if (GameObject* go = Circle(); go && canvasOverlay)
        go->transform()->SetParent(canvasOverlay->transform(), true);
}

// Widens the ring until its hole holds the control's corners. With both scales at 1, a 300 by 160
// control has a half diagonal of 170, so the side is 180 / 0.36, about 501. A 40 by 40 control
// needs only about 107 and keeps the standard 120.
void Highlighter::FitCircleAround(RectTransform* target) {
    GameObject* go = circle.get();
    if (!target || !go) return;
    // Only an overlay control's corners are screen pixels, as the circle's place is.
    Canvas* canvas = target->gameObject()->GetComponentInParent<Canvas>();
    // A nested canvas is drawn in the mode of its root, so the root's mode decides.
    Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    if (!root || root->renderMode != RenderMode::ScreenSpaceOverlay) return;
    const auto corners = target->GetWorldCorners();
    // Corners 0 and 2 lie opposite each other.
    const float halfDiagonal = 0.5f * glm::length(glm::vec2(corners[2] - corners[0]));
    Transform* parent = go->transform()->parent();
    const float scale = parent ? parent->lossyScale().x : 1.0f;
    if (scale <= 0 || startScale <= 0) return;
    // The size at which the ring's inner edge, at the pulse's first scale, clears the corners.
    const float side = (halfDiagonal + RingClearance) / (RingInnerShare * startScale * scale);
    if (RectTransform* rect = ui_build::RectOf(go))
        rect->set_sizeDelta(glm::max(CircleSize, glm::vec2(side)));
}

// Walks the list of open windows from its end and returns the first that is really showing, or
// null when the scene lies bare.
GameObject* Highlighter::TopWindow() {
    if (!BackButtonHandler::HasInstance()) return nullptr;
    const auto& open = BackButtonHandler::Instance()->openedUIList;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        GameObject* go = it->get();
        if (!go || go->IsDestroyed() || !go->activeInHierarchy()) continue;
        // The tutorial's messages speak over a window; they do not cover what it points at.
        if (go->GetComponent<MessagePopup>()) continue;
        // A window on its way out no longer counts, so pointers on what lies beneath can show
        // again while it closes.
        if (const Popup* popup = go->GetComponent<Popup>(); popup && popup->IsClosing()) continue;
        return go;
    }
    return nullptr;
}

// Climbs from the target to the nearest ancestor listed as an open window; null means the control
// stands outside them all.
GameObject* Highlighter::WindowOf(Transform* target) {
    if (!target || !BackButtonHandler::HasInstance()) return nullptr;
    const auto& open = BackButtonHandler::Instance()->openedUIList;
    for (Transform* t = target; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go->GetComponent<MessagePopup>()) continue;
        for (const auto& entry : open)
            if (entry.get() == go) return go;
    }
    return nullptr;
}

// The flag is stored beside the reference because the reference empties when the window is
// destroyed. Without it, a window that has gone would look the same as no window at all.
Highlighter::Host Highlighter::HostOf(Transform* uiTarget) {
    GameObject* window = uiTarget ? WindowOf(uiTarget) : TopWindow();
    return Host{Ref<GameObject>(window), window != nullptr};
}

bool Highlighter::OnTop(const Host& host) {
    GameObject* top = TopWindow();
    // A window that has gone takes its pointers with it.
    if (host.inWindow) return host.window && host.window.get() == top;
    // A pointer that belongs to no window shows only while none is open.
    return top == nullptr;
}

void Highlighter::Update() {
    if (finger && finger->activeInHierarchy() && onFingerUpdate) onFingerUpdate();
    // An empty reference alone could also mean that no control was followed; the flag tells a
    // destroyed control apart.
    const bool circleLost = circleOnUI_ && !circleFollowsUI_;
    const bool fingerLost = fingerOnUI_ && !fingerFollowsUI_;
    FadeWithTarget(circle.get(), circleFollowsUI_.get(), !circleLost && OnTop(circleHost_));
    FadeWithTarget(finger.get(), fingerFollowsUI_.get(), !fingerLost && OnTop(fingerHost_));
}

// Works through opacity alone: the pointer stays active and its pulse runs on, so it reappears
// when its window is on top again.
void Highlighter::FadeWithTarget(GameObject* pointer, Transform* target, bool onTop) {
    if (!pointer) return;
    auto* group = pointer->GetComponent<CanvasGroup>();
    if (!group) {
        // No group is needed while the pointer is simply shown in full. Once made, the group stays
        // and its alpha is set every frame, which also brings it back to 1.
        if (!target && onTop) return;
        group = pointer->AddComponent<CanvasGroup>();
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    float alpha = onTop ? 1.0f : 0.0f;
    // Takes on the control's group opacity: in a window faded to 0.4 the pointer is at 0.4 too,
    // and on an inactive control at 0.
    if (onTop && target)
        alpha = target->gameObject()->activeInHierarchy() ? CanvasGroup::GroupAlpha(target) : 0.0f;
    group->set_alpha(alpha);
}
