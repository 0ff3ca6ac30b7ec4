/*
 * Builds small UI scenes for tests out of real engine objects. The builders stack: a button starts
 * as an image, and an image starts as a rectangle, so position, size and parent are handled in a
 * single place. Parents are passed in by the caller, so a canvas is normally made first and handed
 * to the later calls.
 */
#pragma once
// Builders shared by the UI tests.
#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "testing/test_support.h"

namespace engine::testing {

class UITest : public EngineTest {
protected:
    GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        go->AddComponent<GraphicRaycaster>();
        return go;
    }
    EventSystem* MakeEventSystem() { return GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }
    // Null when the object's transform is not a RectTransform. MakeRect uses the result unchecked,
    // which holds because it creates its object with that type.
    static RectTransform* RT(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }
    // A centred child at a position from the parent's centre.
    GameObject* MakeRect(const std::string& name, GameObject* parent, glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
        // A null parent is passed on as no parent transform.
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent->transform() : nullptr);
        RT(go)->set_sizeDelta(size);
        RT(go)->set_anchoredPosition(pos);
        return go;
    }
    Image* MakeImage(const std::string& name, GameObject* parent, glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
        return MakeRect(name, parent, pos, size)->AddComponent<Image>();
    }
    Button* MakeButton(const std::string& name, GameObject* parent, glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
        Image* img = MakeImage(name, parent, pos, size);
        return img->gameObject()->AddComponent<Button>();
    }
    // Screen point of a position relative to the screen centre (default 1080 x 1920 overlay).
    static glm::vec2 Screen(glm::vec2 fromCentre) { return glm::vec2(540, 960) + fromCentre; }
};

}  // namespace engine::testing
