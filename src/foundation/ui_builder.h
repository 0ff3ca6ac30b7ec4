#pragma once
// Small helpers that window and widget templates use to put their UI objects together in code.
#include <string>

#include <glm/glm.hpp>

#include "foundation/ui_style.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace ui_build {

engine::RectTransform* RectOf(engine::GameObject* go);
// A centred rectangle at `pos` from the parent's centre.
engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, glm::vec2 pos = {0, 0},
                         glm::vec2 size = {100, 100});
// A rectangle that fills its parent, inset by `inset` on every side.
engine::GameObject* Stretch(const std::string& name, engine::GameObject* parent, float inset = 0.0f);
engine::Image* Image(const std::string& name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size);
engine::Text* Text(const std::string& name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size,
                   const std::string& text = {});
// A button with a label child named "Text".
engine::Button* Button(const std::string& name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size,
                       UIStyle::ButtonKind kind, const std::string& label = {});
engine::Text* LabelOf(engine::Button* button);

}  // namespace ui_build
