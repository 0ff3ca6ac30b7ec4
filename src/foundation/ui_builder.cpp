/*
 * Builds UI objects in layers: Rect creates and places an object, Image and Text add a component
 * to such a rectangle, and Button puts a stretched Text on an Image. The layout helpers work on
 * objects that already exist. FitToLabel relies on LabelOf to tell the label from the button's
 * other children.
 */
#include "foundation/ui_builder.h"

#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace ui_build {

// Null when go is null or carries a transform that is not a RectTransform.
RectTransform* RectOf(GameObject* go) {
    return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}

GameObject* Rect(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent->transform() : nullptr);
    RectOf(go)->set_sizeDelta(size);
    RectOf(go)->set_anchoredPosition(pos);
    return go;
}

GameObject* Stretch(const std::string& name, GameObject* parent, float inset) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent->transform() : nullptr);
    RectTransform* rt = RectOf(go);
    rt->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is relative to the parent: an inset of 10 gives -20, so a
    // parent 200 wide leaves 180.
    rt->set_sizeDelta({-2 * inset, -2 * inset});
    rt->set_anchoredPosition({0, 0});
    return go;
}

engine::Image* Image(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    return Rect(name, parent, pos, size)->AddComponent<engine::Image>();
}

engine::Text* Text(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                   const std::string& text) {
    auto* t = Rect(name, parent, pos, size)->AddComponent<engine::Text>();
    t->set_text(text);
    UIStyle::Body(t);
    // A text that would overflow its box in some language shrinks first, down to the smallest
    // size the windows use.
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = UIStyle::MinTextSize;
    return t;
}

engine::Button* Button(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                       UIStyle::ButtonKind kind, const std::string& label) {
    engine::Image* image = Image(name, parent, pos, size);
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    UIStyle::Button(button, kind);
    engine::Text* text = Text("Text", image->gameObject(), {0, 0}, size, label);
    // The label follows the button's size (a layout group may change it), inside a small margin.
    RectOf(text->gameObject())->SetAnchors({0, 0}, {1, 1});
    // The -8 leaves 4 units above and below the label, so a button 60 high has a label box of 52.
    RectOf(text->gameObject())->set_sizeDelta({-2 * UIStyle::ButtonLabelMargin, -8});
    RectOf(text->gameObject())->set_anchoredPosition({0, 0});
    // Runs after Text has applied UIStyle::Body, so the button label style has the last word.
    UIStyle::ButtonLabel(text);
    return button;
}

// Call it once per button, after its children are in place: it adds its components without looking
// for earlier ones, and a child added later is not taken out of the layout.
void FitToLabel(engine::Button* button, float horizontalPadding, float verticalPadding, bool fitSelf) {
    if (!button) return;
    engine::Text* label = LabelOf(button);
    GameObject* go = button->gameObject();
    // Without a label, every child is left out and only the padding remains to size the button.
    for (Transform* child : go->transform()->children())
        if (!label || child != label->transform())
            child->gameObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    auto* row = go->AddComponent<HorizontalLayoutGroup>();
    row->padding.left = row->padding.right = static_cast<int>(horizontalPadding);
    row->padding.top = row->padding.bottom = static_cast<int>(verticalPadding);
    row->childControlWidth = row->childControlHeight = true;
    row->childForceExpandWidth = true;
    // Not taller than the label needs: a row of such buttons keeps them at their own height.
    row->childForceExpandHeight = false;
    row->childAlignment = TextAnchor::MiddleCenter;
    if (fitSelf) {
        auto* fitter = go->AddComponent<ContentSizeFitter>();
        fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    }
}

// Reuses an existing LayoutElement, so a second call overwrites the first sizes.
void LayoutSize(GameObject* go, float width, float height, float flexibleWidth) {
    if (!go) return;
    auto* e = go->GetComponent<LayoutElement>();
    if (!e) e = go->AddComponent<LayoutElement>();
    e->set_minWidth(width);
    e->set_preferredWidth(width);
    e->set_minHeight(height);
    e->set_preferredHeight(height);
    e->set_flexibleWidth(flexibleWidth);
}

engine::Text* LabelOf(engine::Button* button) {
    return button ? button->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
}

}  // namespace ui_build
