/*
 * Animates colour, alpha, position and size of UI objects by handing DOTween::To a getter, a
 * setter, an end value and a duration. The animated object is also passed as the tween's target,
 * which ties the raw pointer captured by the lambdas to the object's lifetime. A null object ends
 * the call early with a warning and an empty Tween.
 */
#include "platform/ui/ui_tweens.h"

#include <cmath>

#include "platform/core/log.h"

namespace engine {
namespace {

// Rounds both components to whole units when snapping, so (12.6, -3.2) becomes (13, -3); otherwise
// the value passes unchanged.
glm::vec2 Snap(glm::vec2 v, bool snapping) { return snapping ? glm::round(v) : v; }

// True means the caller must return before it builds lambdas that would dereference the pointer.
template <class T>
bool Missing(T* p, const char* what) {
    if (p) return false;
    Log::Warning(std::string(what) + ": no target");
    return true;
}

}  // namespace

Tween DOColor(Graphic* g, Color to, float duration) {
    if (Missing(g, "DOColor")) return {};
    return DOTween::To(
        g, [g] { return g->color(); }, [g](glm::vec4 c) { g->set_color(c); }, to, duration);
}

Tween DOFade(Graphic* g, float to, float duration) {
    if (Missing(g, "DOFade")) return {};
    return DOTween::To(
        g, [g] { return g->color().a; },
        [g](float a) {
            // The colour is read again at each step and only alpha is replaced, so a change of
            // red, green or blue made while the fade runs is kept.
            Color c = g->color();
            c.a = a;
            g->set_color(c);
        },
        to, duration);
}

Tween DOFade(CanvasGroup* group, float to, float duration) {
    if (Missing(group, "DOFade")) return {};
    return DOTween::To(
        group, [group] { return group->alpha(); }, [group](float a) { group->set_alpha(a); }, to, duration);
}

Tween DOAnchorPos(RectTransform* rt, glm::vec2 to, float duration, bool snapping) {
    if (Missing(rt, "DOAnchorPos")) return {};
    return DOTween::To(
        rt, [rt] { return rt->anchoredPosition(); },
        [rt, snapping](glm::vec2 p) { rt->set_anchoredPosition(Snap(p, snapping)); }, to, duration);
}

// The setter takes y from the current position at each step, so a tween of the other axis can run
// at the same time without being overwritten.
Tween DOAnchorPosX(RectTransform* rt, float to, float duration, bool snapping) {
    if (Missing(rt, "DOAnchorPosX")) return {};
    return DOTween::To(
        rt, [rt] { return rt->anchoredPosition().x; },
        [rt, snapping](float x) { rt->set_anchoredPosition({snapping ? std::round(x) : x, rt->anchoredPosition().y}); }, to,
        duration);
}

Tween DOAnchorPosY(RectTransform* rt, float to, float duration, bool snapping) {
    if (Missing(rt, "DOAnchorPosY")) return {};
    return DOTween::To(
        rt, [rt] { return rt->anchoredPosition().y; },
        [rt, snapping](float y) { rt->set_anchoredPosition({rt->anchoredPosition().x, snapping ? std::round(y) : y}); }, to,
        duration);
}

Tween DOSizeDelta(RectTransform* rt, glm::vec2 to, float duration, bool snapping) {
    if (Missing(rt, "DOSizeDelta")) return {};
    return DOTween::To(
        rt, [rt] { return rt->sizeDelta(); }, [rt, snapping](glm::vec2 s) { rt->set_sizeDelta(Snap(s, snapping)); }, to,
        duration);
}

}  // namespace engine
