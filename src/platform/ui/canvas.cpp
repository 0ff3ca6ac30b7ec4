/*
 * Fits root canvases to the screen or to a camera's view, and answers questions that depend on the
 * hierarchy, such as sorting order, group opacity and where a screen point meets a rect. A shared
 * registry holds the enabled canvases and a cached tree of their parents, which counts as stale
 * once a change counter has moved on. The first canvas to update in a frame does the work for the
 * rest: refresh the tree, compute each root's scale, fit the root, then rebuild dirty layouts.
 * That order matters, because fitting divides by the scale and layouts depend on the fitted size.
 * Group queries and point conversions start afresh on each call.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/hierarchy_changes.h"
#include "platform/render/screen.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_registry.h"

namespace engine {

namespace detail {
namespace {
EngineStatic<UIRegistry> g_registry;
}
UIRegistry& Registry() { return g_registry.Get(); }
}  // namespace detail

namespace {

bool Enabled(const Component* c) { return c && !c->IsDestroyed() && c->enabled(); }

// The nearest enabled canvas above `c`, found by walking up the hierarchy.
Canvas* WalkToParentCanvas(const Canvas* c) {
    // Begins at the parent, so a canvas never finds itself. Disabled canvases are passed over, and
    // what hangs below them belongs to the next enabled one above.
    for (Transform* t = c->transform()->parent(); t; t = t->parent())
        for (const auto& comp : t->gameObject()->components())
            if (auto* cv = dynamic_cast<Canvas*>(comp.get()); cv && Enabled(cv)) return cv;
    return nullptr;
}

bool CanvasTreeIsCurrent(const detail::UIRegistry& reg) {
    return reg.treeCanvasChanges == reg.canvasChanges && reg.treeParentChanges == ParentChanges();
}

// Works the canvas tree out again when a canvas came or went or a transform changed its parent.
void RefreshCanvasTree() {
    auto& reg = detail::Registry();
    if (CanvasTreeIsCurrent(reg)) return;
    reg.parentCanvas.clear();
    reg.rootCanvases.clear();
    reg.rootScalers.clear();
    for (Canvas* c : reg.canvases.Live()) {
        Canvas* parent = WalkToParentCanvas(c);
        // Roots are entered too, with a null parent. ParentCanvas can so tell a known root from a
        // canvas the tree does not hold.
        reg.parentCanvas[c] = parent;
        if (parent) continue;
        reg.rootCanvases.push_back(c);
        // Added for each root, even when it has no scaler, because ForceUpdateCanvases pairs the
        // two lists by index.
        reg.rootScalers.emplace_back(c->GetComponent<CanvasScaler>());
    }
    // Noting both counters is what marks the tree as current; a later change to either one makes
    // it stale.
    reg.treeCanvasChanges = reg.canvasChanges;
    reg.treeParentChanges = ParentChanges();
    ++reg.canvasTreeBuilds;
}

// The parent canvas from the tree while it is current, else by the walk (a canvas being enabled
// asks before the tree is worked out again).
Canvas* ParentCanvas(const Canvas* c) {
    const auto& reg = detail::Registry();
    if (CanvasTreeIsCurrent(reg))
        if (auto it = reg.parentCanvas.find(c); it != reg.parentCanvas.end()) return it->second;
    return WalkToParentCanvas(c);
}

}  // namespace

// ---------------------------------------------------------------- Canvas

void Canvas::set_scaleFactor(float v) {
    // Written this way round, the test turns away NaN along with zero and negative values. FitRoot
    // divides by the factor.
    if (!(v > 0)) return;
    scaleFactor_ = v;
    if (isRootCanvas()) FitRoot();
}

bool Canvas::isRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = ParentCanvas(c)) c = p;
    return const_cast<Canvas*>(c);
}

int Canvas::effectiveSortingOrder() const {
    // The nearest canvas that overrides sorting decides, else the root. A nested canvas with order
    // 9 under a root with order 5 sorts at 5, or at 9 once it overrides.
    for (const Canvas* c = this; c; c = ParentCanvas(c))
        if (c->overrideSorting || c->isRootCanvas()) return c->sortingOrder;
    return sortingOrder;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    // The root's mode decides for nested canvases as well. A ScreenSpaceCamera root without a
    // camera gives null, the same answer as an overlay, and FitRoot places it like one; only
    // WorldSpace falls back to the main camera.
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->worldCamera.get();
        case RenderMode::WorldSpace: return root->worldCamera ? root->worldCamera.get() : Camera::main();
    }
    return nullptr;
}

Rect Canvas::pixelRect() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode != RenderMode::ScreenSpaceOverlay)
        if (Camera* cam = root->eventCamera()) return cam->pixelRect();
    return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

void Canvas::OnEnable() {
    // Counted before isRootCanvas is asked below: the tree is then stale, and the question is
    // settled by walking the hierarchy instead of by a tree that lacks this canvas.
    ++detail::Registry().canvasChanges;
    detail::Registry().canvases.Add(this);
    detail::Registry().Node(gameObject()).canvas = this;
    if (isRootCanvas()) {
        if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) scaler->Handle();
        // Still needed after the scaler's turn, since a canvas without an enabled scaler has not
        // been fitted yet.
        FitRoot();
    }
}

void Canvas::OnDisable() {
    auto& reg = detail::Registry();
    ++reg.canvasChanges;
    reg.canvases.Remove(this);
    // Cleared only while it still points here, as another canvas on the same object may have taken
    // the slot.
    if (reg.Node(gameObject()).canvas == this) reg.Node(gameObject()).canvas = nullptr;
    reg.Prune(gameObject());
}

void Canvas::LateUpdate() {
    // Once per frame for all canvases, whichever updates first.
    auto& reg = detail::Registry();
    Engine* e = Engine::Current();
    const uint64_t frame = e ? e->frameCount() : 0;
    if (reg.canvasUpdateFrame == frame) return;
    reg.canvasUpdateFrame = frame;
    ForceUpdateCanvases();
}

void Canvas::FitRoot() {
    // A world-space canvas stands where it is put (asked first: it saves the rect transform's lookup
    // for each of the cats' and buildings' canvases, twice a frame).
    if (renderMode == RenderMode::WorldSpace) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    const Rect screen = cam ? cam->pixelRect() : Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const float s = scaleFactor_;
    if (rt->anchorMin() != glm::vec2(0.0f) || rt->anchorMax() != glm::vec2(0.0f)) rt->SetAnchors({0, 0}, {0, 0});
    if (rt->pivot() != glm::vec2(0.5f)) rt->set_pivot(glm::vec2(0.5f));
    // The size shrinks by the factor that the scale below brings back: 1920 by 1080 pixels at a
    // factor of 2 give 960 by 540 units, which still fill the screen. The centred pivot goes with
    // placing the canvas at the screen's centre.
    rt->set_sizeDelta(screen.size() / s);
    glm::vec3 position, scale;
    glm::quat rotation{1, 0, 0, 0};
    if (!cam) {
        position = glm::vec3(screen.center(), 0.0f);
        scale = glm::vec3(s);
    } else {
        // Canvas units map onto screen pixels at planeDistance in front of the camera.
        const float d = planeDistance;
        // The height of the view in world units. With a 60 degree field of view and a distance of
        // 100 it is 2 * 100 * tan(30°), about 115.5, so on 1080 pixels one pixel is about 0.107
        // units. An orthographic size of 5 gives 10 units at any distance.
        const float viewHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                                   : 2.0f * d * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        const float perPixel = screen.height > 0 ? viewHeight / screen.height : 1.0f;
        position = cam->transform()->position() + cam->transform()->forward() * d;
        rotation = cam->transform()->rotation();
        scale = glm::vec3(s * perPixel);
    }
    // Fitted in world space, whatever plain transforms stand above the canvas.
    if (Transform* parent = rt->parent()) {
        // Dividing by the parent's world scale cancels it: for a wanted scale of 1 under a parent
        // of 2, the local scale is 0.5. An axis with a scale of 0 is left undivided, which avoids
        // an infinite result.
        const glm::vec3 ps = parent->lossyScale();
        scale = glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                          ps.z != 0 ? scale.z / ps.z : scale.z);
    }
    if (rt->localScale() != scale) rt->set_localScale(scale);
    // q and -q are the same rotation, hence the absolute value. Turns under about 0.16 degrees,
    // and shifts up to 0.0001 below, are left alone so that rounding does not move the canvas each
    // frame.
    if (glm::abs(glm::dot(rt->rotation(), rotation)) < 0.999999f) rt->set_rotation(rotation);
    if (glm::length(rt->position() - position) > 1e-4f) rt->set_position(position);
}

std::vector<Canvas*> Canvas::AllRootCanvases() {
    RefreshCanvasTree();
    std::vector<Canvas*> out;
    // Activity is checked on each call rather than taken from the cached tree.
    for (Canvas* c : detail::Registry().rootCanvases)
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Canvas::ForceUpdateCanvases() {
    RefreshCanvasTree();
    const auto& reg = detail::Registry();
    // By index: the tree is not worked out again while the roots are fitted (no canvas comes or goes).
    for (size_t i = 0; i < reg.rootCanvases.size(); ++i) {
        Canvas* c = reg.rootCanvases[i];
        if (!c->isActiveAndEnabled()) continue;
        if (CanvasScaler* scaler = reg.rootScalers[i].get(); scaler && scaler->enabled()) {
            const float s = scaler->ComputeScaleFactor(c->pixelRect().size());
            // The field is set directly because set_scaleFactor would fit the canvas here and the
            // call below would fit it again. A factor that is zero, negative or NaN becomes 1.
            c->scaleFactor_ = s > 0 ? s : 1.0f;
        }
        c->FitRoot();
    }
    // Comes after the loop, so that layouts are worked out from the new root sizes.
    LayoutRebuilder::RebuildDirty();
}

// ---------------------------------------------------------------- CanvasScaler

float CanvasScaler::ComputeScaleFactor(glm::vec2 screenSize) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // Keeps the divisions and logarithms below away from zero and negative sizes, for
            // instance while a window has no area.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
                return 1.0f;
            const float w = screenSize.x / referenceResolution.x, h = screenSize.y / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // A log-lerp, so that doubling one side and halving the other cancel out.
                    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                    // With w = 2 and h = 1, a match of 0 gives 2, a match of 1 gives 1, and 0.5
                    // gives 2^0.5, about 1.41.
                    return std::pow(2.0f, std::log2(w) * (1.0f - m) + std::log2(h) * m);
                }
                // The canvas measures the screen size divided by this factor. For a 1920 by 1080
                // screen and a 960 by 1080 reference, Expand takes 1 and gives 1920 by 1080, never
                // less than the reference; Shrink takes 2 and gives 960 by 540, never more.
                case ScreenMatchMode::Expand: return std::min(w, h);
                case ScreenMatchMode::Shrink: return std::max(w, h);
            }
            return 1.0f;
        }
        case ScaleMode::ConstantPhysicalSize: {
            const float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallbackScreenDPI;
            // The number of units in an inch, so the result is pixels per unit: 96 dpi in points
            // gives 96 / 72, about 1.33.
            float target = 72.0f;
            switch (physicalUnit) {
                case Unit::Centimeters: target = 2.54f; break;
                case Unit::Millimeters: target = 25.4f; break;
                case Unit::Inches: target = 1.0f; break;
                case Unit::Points: target = 72.0f; break;
                case Unit::Picas: target = 6.0f; break;
            }
            return dpi / target;
        }
    }
    return 1.0f;
}

void CanvasScaler::OnEnable() {
    // The tree also caches the roots' scalers, so a scaler that comes or goes has to make it stale
    // just as a canvas does.
    ++detail::Registry().canvasChanges;
    Handle();
}

void CanvasScaler::OnDisable() {
    // The canvas keeps the last factor it was given; nothing resets it here.
    ++detail::Registry().canvasChanges;
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    canvas->set_scaleFactor(ComputeScaleFactor(canvas->pixelRect().size()));
}

// ---------------------------------------------------------------- CanvasGroup

void CanvasGroup::set_alpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

namespace {
// Visits the enabled groups from `t` upwards, nearest first, until `f` answers false. A group that
// ignores its parents ends the walk only after the other components of its object have been
// visited.
template <class F>
void WalkGroups(const Transform* t, F&& f) {
    for (; t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !Enabled(g)) continue;
            if (!f(*g)) return;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::GroupAlpha(const Transform* t) {
    float a = 1.0f;
    WalkGroups(t, [&](CanvasGroup& g) {
        // Opacities multiply along the way up: 0.5 inside 0.5 shows as 0.25, and no group at all
        // leaves 1.
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const Transform* t) {
    bool ok = true;
    WalkGroups(t, [&](CanvasGroup& g) {
        if (!g.interactable) ok = false;
        // Returning false ends the walk at the first group that forbids interaction, since no
        // group further up can allow it again.
        return ok;
    });
    return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const Transform* t) {
    bool ok = true;
    WalkGroups(t, [&](CanvasGroup& g) {
        if (!g.blocksRaycasts) ok = false;
        return ok;
    });
    return ok;
}

// ---------------------------------------------------------------- RectTransformUtility

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, glm::vec2 p) {
    if (cam) return cam->ScreenPointToRay({p, 0.0f});
    // Without a camera, world x and y are screen pixels. The ray starts far in front and runs
    // along +z, so it meets rects at any depth beyond -100000.
    return Ray({p.x, p.y, -100000.0f}, {0, 0, 1});
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, glm::vec3 world) {
    if (cam) return glm::vec2(cam->WorldToScreenPoint(world));
    return glm::vec2(world);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                              const Camera* cam, glm::vec3& world) {
    world = glm::vec3(0.0f);
    if (!rect) return false;
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    const glm::vec3 normal = rect->rotation() * glm::vec3(0, 0, -1);
    const float denom = glm::dot(ray.direction, normal);
    // The ray runs almost parallel to the rect's plane, and the division below would give a huge
    // or infinite distance.
    if (std::abs(denom) < 1e-8f) return false;
    // The normal appears above and below the fraction line, so its sign cancels and a rect seen
    // from behind is hit as well. A negative distance lies behind the ray's start and is refused.
    const float t = glm::dot(rect->position() - ray.origin, normal) / denom;
    if (t < 0) return false;
    world = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                              const Camera* cam, glm::vec2& local) {
    local = glm::vec2(0.0f);
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    local = glm::vec2(rect->InverseTransformPoint(world));
    // A false result can leave non-finite numbers in `local`, so callers have to check the answer
    // before using it.
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint,
                                                        const Camera* cam) {
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    return rect->rect().Contains(local);
}

Camera* RectTransformUtility::EventCameraOf(const Transform* t) {
    // Begins at `t` itself, so an enabled canvas on the same object is found first. Having no
    // canvas gives null, which the conversions above treat like an overlay.
    for (; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c->eventCamera();
    return nullptr;
}

Rect RectTransformUtility::ScreenRect(const RectTransform* rect) {
    if (!rect) return {};
    const Camera* cam = EventCameraOf(rect);
    // Starts inside out, so that the first corner sets both limits. For a rotated rect the result
    // is the upright box around its four corners.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& c : rect->GetWorldCorners()) {
        const glm::vec2 s = WorldToScreenPoint(cam, c);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace engine
