#pragma once
// The parts the shop's windows share in their templates (shop_window_templates.cpp).
namespace engine {
class GameObject;
}
class RewardItem;

// A reward cell (picture, grade in the corner, amount under it) `size` wide under `parent`.
RewardItem* BuildShopRewardCell(engine::GameObject* parent, float size);
// Hides every cell under the holder but its first (the hidden template) and lets the rest go.
void ClearShopRewardCells(engine::GameObject* holder);
