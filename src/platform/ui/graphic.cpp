/*
 * Lists enabled graphics on their object's node in the UI registry and marks the layout when an
 * image's preferred size may have changed. Enabling adds the graphic, disabling removes it and
 * lets the registry prune the node. Image marks the layout from its sprite setter, while RawImage
 * has a public texture field and is watched for size changes while enabled.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_registry.h"

namespace engine {

void Graphic::OnEnable() {
    auto& g = detail::Registry().Node(gameObject()).graphics;
    // The search keeps a repeated enable from listing the graphic twice.
    if (std::find(g.begin(), g.end(), this) == g.end()) g.push_back(this);
}

void Graphic::OnDisable() {
    auto& reg = detail::Registry();
    auto& g = reg.Node(gameObject()).graphics;
    std::erase(g, this);
    reg.Prune(gameObject());
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

// Transitions are immediate: the look of a state is what tests and screenshots read.
void Graphic::CrossFadeColor(Color target, float /*duration*/, bool /*ignoreTimeScale*/, bool useAlpha) {
    // Without useAlpha the current tint's alpha is kept.
    tint_ = useAlpha ? target : Color(glm::vec3(target), tint_.a);
}

void Graphic::CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) { tint_.a = alpha; }

void Image::set_sprite(Sprite s) {
    // Compared before the move below empties s. Swapping sprites of equal size costs no layout
    // rebuild.
    const bool resized = static_cast<bool>(s) != static_cast<bool>(sprite_) || s.size != sprite_.size;
    sprite_ = std::move(s);
    if (resized && isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Image::OnEnable() {
    Graphic::OnEnable();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Image::OnDisable() {
    Graphic::OnDisable();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

bool RawImage::LayoutSettingsChanged() {
    const glm::vec2 now{preferredWidth(), preferredHeight()};
    if (now == seenSize_) return false;
    seenSize_ = now;
    return true;
}

void RawImage::OnEnable() {
    Graphic::OnEnable();
    StartWatching(this);
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void RawImage::OnDisable() {
    Graphic::OnDisable();
    StopWatching();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Image::set_fillAmount(float v) { fillAmount_ = std::clamp(v, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    const Sprite& s = overrideSprite ? overrideSprite : sprite_;
    if (!rt || !s) return;
    // With both anchors at one point, sizeDelta is the rectangle's size itself and not an offset
    // from the parent's.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta(s.size);
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture) return;
    rt->set_anchorMax(rt->anchorMin());
    // Only the shown part counts: a texture 256 wide with uvRect.z of 0.5 gives 128.
    rt->set_sizeDelta({texture->width * uvRect.z, texture->height * uvRect.w});
}

}  // namespace engine
