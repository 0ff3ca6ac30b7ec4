#pragma once
// Graphics of the UI: the base (colour, ray cast target) and images.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/texture.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

namespace engine {

using Color = glm::vec4;

class Canvas;

// A lightweight sprite handle: a name (the asset key), its size in pixels and, when it has pixels,
// its texture and the part of it that is the sprite (uv: x, y, width, height in 0..1; atlases hold
// many sprites). An empty name is no sprite.
struct Sprite {
    std::string name;
    glm::vec2 size{0.0f};
    glm::vec4 border{0.0f};  // left, bottom, right, top, for sliced images
    float pixelsPerUnit = 100.0f;
    std::shared_ptr<Texture> texture{};
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    explicit operator bool() const { return !name.empty() || texture; }
    bool operator==(const Sprite& o) const {
        return name == o.name && size == o.size && texture == o.texture && uv == o.uv;
    }
};

class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic& other) = default;

    Color color() const { return color_; }
    virtual void set_color(Color c) { color_ = c; }
    bool raycastTarget = true;

    // The tint of colour transitions (selectables), multiplied into the colour when drawn.
    Color tint() const { return tint_; }
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // Colour as drawn: colour times tint; the canvas groups' alpha is applied by the renderer.
    Color drawColor() const { return color_ * tint_; }

    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;
    // Hit test of a point in this graphic's local space (images are hit over their whole rectangle).
    virtual bool Raycast(glm::vec2 /*localPoint*/) const { return true; }
    virtual void SetNativeSize() {}
    void SetAllDirty() {}

    void OnEnable() override;
    void OnDisable() override;

private:
    Color color_{1.0f};
    Color tint_{1.0f};
};

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const Sprite& sprite() const { return sprite_; }
    // A sprite of another size marks the layout the image takes part in.
    void set_sprite(Sprite s);
    // The sprite drawn while another one (a pressed state) is shown; kept for completeness.
    Sprite overrideSprite;

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float v);

    // Size of the rect becomes the sprite's size (anchors collapse onto their minimum).
    void SetNativeSize() override;

    float preferredWidth() const override { return sprite_ ? sprite_.size.x : 0.0f; }
    float preferredHeight() const override { return sprite_ ? sprite_.size.y : 0.0f; }
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }
    void OnEnable() override;
    void OnDisable() override;

private:
    Sprite sprite_;
    float fillAmount_ = 1.0f;
};

class RawImage : public Graphic, public ILayoutElement, public LayoutSettingsWatch {
public:
    std::shared_ptr<Texture> texture;
    glm::vec4 uvRect{0, 0, 1, 1};  // x, y, width, height
    void SetNativeSize() override;
    float preferredWidth() const override { return texture ? static_cast<float>(texture->width) : 0.0f; }
    float preferredHeight() const override { return texture ? static_cast<float>(texture->height) : 0.0f; }
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }
    // The texture's size is what its layout sees.
    bool LayoutSettingsChanged() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec2 seenSize_{0.0f};
};

}  // namespace engine
