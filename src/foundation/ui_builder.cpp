#include "foundation/ui_builder.h"

#include "platform/core/core.h"
#include "platform/ui/ui.h"

using namespace engine;

namespace ui_build {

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
    return t;
}

engine::Button* Button(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                       UIStyle::ButtonKind kind, const std::string& label) {
    engine::Image* image = Image(name, parent, pos, size);
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    UIStyle::Button(button, kind);
    engine::Text* text = Text("Text", image->gameObject(), {0, 0}, size, label);
    UIStyle::ButtonLabel(text);
    return button;
}

engine::Text* LabelOf(engine::Button* button) {
    return button ? button->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
}

}  // namespace ui_build
