#include "platform/ui/immediate_gui.h"

#include "platform/ui/ui.h"

namespace engine {

namespace {

RectTransform* PlaceAt(GameObject* go, PixelRect rect) {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    // Anchored at the canvas's top-left corner, y growing downwards as the rectangles are given.
    rt->set_anchorMin({0.0f, 1.0f});
    rt->set_anchorMax({0.0f, 1.0f});
    rt->set_pivot({0.0f, 1.0f});
    rt->set_anchoredPosition({rect.x, -rect.y});
    rt->set_sizeDelta({rect.width, rect.height});
    return rt;
}

Text* AddText(GameObject* parent, TextAnchor alignment, Color colour) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Text", parent->transform());
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    rt->set_anchorMin({0.0f, 0.0f});
    rt->set_anchorMax({1.0f, 1.0f});
    rt->set_sizeDelta({-8.0f, -4.0f});
    Text* text = go->AddComponent<Text>();
    text->fontSize = 14;
    text->alignment = alignment;
    text->set_color(colour);
    text->raycastTarget = false;
    return text;
}

// Lines end in a carriage return and a line feed in the test texts; the text draws the feed.
std::string Drawn(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
    return out;
}

}  // namespace

void ImmediateGui::Awake() {
    GameObject* root = GameObject::CreateWith<RectTransform>("ImmediateGuiCanvas", gameObject()->transform());
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 100;
    root->AddComponent<CanvasScaler>();  // one canvas unit per screen pixel
    root->AddComponent<GraphicRaycaster>();
    canvas_ = root;
}

ImmediateGui::Control& ImmediateGui::Take(Kind kind, PixelRect rect) {
    if (used_ < controls_.size() && controls_[used_].kind != kind) {
        // The frame asks for other controls than the last one did: those from here on are made anew.
        for (size_t i = used_; i < controls_.size(); ++i)
            if (controls_[i].object) Destroy(controls_[i].object.get());
        controls_.resize(used_);
    }
    if (used_ == controls_.size()) {
        Control c{kind, nullptr, {}, false, false, {}};
        GameObject* go = GameObject::CreateWith<RectTransform>(kind == Kind::Button  ? "Button"
                                                               : kind == Kind::Field ? "TextField"
                                                                                     : "TextArea",
                                                               canvas_->transform());
        Image* back = go->AddComponent<Image>();
        const size_t index = controls_.size();
        if (kind == Kind::Button) {
            back->set_color(Color{0.30f, 0.33f, 0.38f, 0.95f});
            AddText(go, TextAnchor::MiddleCenter, Color{1.0f, 1.0f, 1.0f, 1.0f})->fontSize = 18;
            go->AddComponent<engine::Button>()->onClick.AddListener([this, index] {
                if (index < controls_.size()) controls_[index].pressed = true;
            });
        } else if (kind == Kind::Field) {
            back->set_color(Color{0.95f, 0.95f, 0.95f, 1.0f});
            Text* text = AddText(go, TextAnchor::MiddleLeft, Color{0.1f, 0.1f, 0.1f, 1.0f});
            text->fontSize = 11;
            InputField* field = go->AddComponent<InputField>();
            field->textComponent = text;
            field->onValueChanged.AddListener([this, index](const std::string& typed) {
                if (index >= controls_.size()) return;
                controls_[index].edited = true;
                controls_[index].typed = typed;
            });
        } else {
            back->set_color(Color{0.12f, 0.13f, 0.16f, 0.92f});
            back->raycastTarget = false;
            AddText(go, TextAnchor::UpperLeft, Color{0.85f, 0.95f, 0.85f, 1.0f})->fontSize = 16;
        }
        c.object = go;
        controls_.push_back(std::move(c));
    }
    Control& c = controls_[used_++];
    if (!c.object->activeSelf()) c.object->SetActive(true);
    PlaceAt(c.object.get(), rect);
    return c;
}

bool ImmediateGui::Button(PixelRect rect, const std::string& label) {
    if (!canvas_) return false;
    Control& c = Take(Kind::Button, rect);
    if (c.shown != label) {
        c.shown = label;
        c.object->GetComponentInChildren<Text>()->set_text(Drawn(label));
    }
    const bool pressed = c.pressed;
    c.pressed = false;
    return pressed;
}

void ImmediateGui::TextField(PixelRect rect, std::string& text) {
    if (!canvas_) return;
    Control& c = Take(Kind::Field, rect);
    InputField* field = c.object->GetComponent<InputField>();
    if (c.edited) {
        text = c.typed;
        c.edited = false;
    } else if (field->text() != text) {
        field->SetTextWithoutNotify(text);
    }
    c.shown = text;
}

void ImmediateGui::TextArea(PixelRect rect, const std::string& text) {
    if (!canvas_) return;
    Control& c = Take(Kind::Area, rect);
    if (c.shown != text) {
        c.shown = text;
        c.object->GetComponentInChildren<Text>()->set_text(Drawn(text));
    }
}

void ImmediateGui::LateUpdate() {
    for (size_t i = used_; i < controls_.size(); ++i)
        if (controls_[i].object && controls_[i].object->activeSelf()) controls_[i].object->SetActive(false);
    used_ = 0;
}

bool ImmediateGui::Press(const std::string& label) {
    for (Control& c : controls_)
        if (c.kind == Kind::Button && c.shown == label && c.object && c.object->activeSelf()) {
            c.object->GetComponent<engine::Button>()->onClick.Invoke();
            return true;
        }
    return false;
}

std::vector<std::string> ImmediateGui::Shown() const {
    std::vector<std::string> out;
    for (const Control& c : controls_)
        if (c.object && c.object->activeSelf()) out.push_back(c.shown);
    return out;
}

}  // namespace engine
