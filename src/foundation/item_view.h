#pragma once
// The view of one inventory item inside a window (its icon, its count, and for a cat item the cat that
// likes it). The item information window finds the first view among its children; the inventory's
// own list row implements the same interface.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class IInvenItemView {
public:
    virtual ~IInvenItemView() = default;
    virtual void InitItem(const std::string& key, int count, bool isHidden) = 0;
    virtual void ShowFavoriteCat(bool visible) = 0;
    virtual void UpdateUI() = 0;
    virtual void ShowItem(bool visible) = 0;
};

// The plain item view of the windows built here: an icon, the count and a favourite-cat marker.
class InvenItemSlotView : public engine::Component, public IInvenItemView {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::GameObject> favoriteCat;

    std::string key;
    int count = 0;

    void InitItem(const std::string& itemKey, int itemCount, bool isHidden) override;
    void ShowFavoriteCat(bool visible) override;
    void UpdateUI() override;
    void ShowItem(bool visible) override;
};
