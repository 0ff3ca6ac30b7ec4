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
// Makes a button as wide and tall as its label needs (plus the padding): its label is laid out by a
// horizontal group on the button, so a layout group above it (a row, a wrapping flow) gives it that
// size; `fitSelf` adds a size fitter for a button that stands alone. Other children of the button
// (a dot, an icon) are left out of the layout.
void FitToLabel(engine::Button* button, float horizontalPadding = 28, float verticalPadding = 12,
                bool fitSelf = false);
// Fixes the size a layout group gives an object (negative: no opinion).
void LayoutSize(engine::GameObject* go, float width, float height, float flexibleWidth = -1);

}  // namespace ui_build
