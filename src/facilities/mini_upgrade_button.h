#pragma once
// MiniUpgradeButton: the quick-upgrade shortcut of the main HUD. It always offers the cheapest
// upgrade of the current island's facilities that the player can afford; holding it upgrades that
// facility again and again, moving on after every upgrade to whichever is now cheapest. It slides
// down and fades away when nothing is affordable, before the first-run tutorial is complete and
// while the shop is open.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "foundation/port.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/tween.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class Facility;
class UpgradeButton;

// The shop window as the upgrade shortcut asks it: open (the shortcut hides then). The shop is not
// in this game yet; the null object answers closed.
struct ShopWindowState {
    virtual ~ShopWindowState() = default;
    virtual bool IsShopPopupOpen() = 0;
};
struct NullShopWindowState final : ShopWindowState {
    bool IsShopPopupOpen() override { return false; }
};
using ShopWindowStatePort = Port<ShopWindowState, NullShopWindowState>;

class MiniUpgradeButton : public engine::Component {
public:
    engine::Ref<UpgradeButton> upgradeButton;
    engine::Ref<engine::Image> facilityThumbnail;
    engine::Ref<engine::Text> facilityNameText;
    engine::Ref<engine::Text> facilityLevelText;
    engine::Ref<engine::Text> upgradeCostText;
    engine::Ref<engine::Text> upgradeText;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float transitionDuration = 0.5f;
    engine::Ref<Facility> targetFacility;
    double targetCost = 0;
    engine::Ref<engine::RectTransform> rect;
    glm::vec2 defaultPosition{0};
    float moveOffset = 300;
    bool isShowing = false;
    engine::Tween tweenFade;
    engine::Tween tweenMove;

    void Init();
    bool CanUpgrade() const;
    void GetLowestFacility();
    void ShowNextUpgrade();
    // A negative duration means transitionDuration.
    void Show(float duration = -1);
    void Hide(float duration = -1);
    engine::Tween Fade(float alpha, float duration);
    engine::Tween MoveUI(bool visible, float duration);
    // Ends a running hold (the HUD calls it before a rewarded ad).
    void StopUpgrade();

    void Awake() override;

    // The shortcut under the HUD's `parent`, pinned to the bottom right corner at `pos`.
    static MiniUpgradeButton* Build(engine::GameObject* parent, glm::vec2 pos);

private:
    void OnGoldChanged();
    bool GroupInteractable() const;
    bool initialized_ = false;
};
