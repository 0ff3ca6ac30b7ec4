#pragma once
// The box windows: a live display cat beside a box's draw buttons. The lucky box window (single
// draw, eleven-draw, the daily draw at half price once the three dailies are done, the mileage
// gauge and its reward; the cat wears the delivery cap) and the costume box window (the same with
// the costume mileage; the cat wears a whole costume set, and the book opens on its mileage tab).
// Both stand on the preview window base, which the package windows use too: it spawns the cat on a
// stage of its own, plays a rotating set of animations that a skip button moves on, hides the cat
// while a draw's rewards show, and brings the shop back when it closes.
#include <memory>
#include <string>
#include <utility>

#include "foundation/cat_anim_state.h"
#include "foundation/keyed_maps.h"
#include "foundation/popup.h"
#include "foundation/port.h"
#include "foundation/widgets.h"
#include "platform/core/routine.h"
#include "player/reward_popup.h"
#include "cats/cat.h"

struct ShopProductData;
class CatData;

namespace engine {
class Button;
class Camera;
class GameObject;
class RectTransform;
class RawImage;
struct RenderTexture;
class Text;
}  // namespace engine

// The costume book, opened from the costume box window on the tab of the parts the costume mileage
// gives. The book is the collection's; the game installs it.
struct CostumeBook {
    virtual ~CostumeBook() = default;
    // Opens the costume book on its mileage tab.
    virtual void Open() = 0;
};
struct NullCostumeBook final : CostumeBook {
    void Open() override {}
};
using CostumeBookPort = Port<CostumeBook, NullCostumeBook>;

class ShopProductPreviewPopup : public Popup {
public:
    // Where a hidden cat's holder waits during a draw, and the stage of the display cats.
    static constexpr float HiddenDepth = -1000.0f;
    static constexpr float SkipPause = 1.0f;

    engine::Ref<engine::GameObject> catParent;
    glm::vec3 defaultCatParentPosition{0.0f};
    engine::Ref<engine::Button> skipAnimationButton;
    bool skipAnimation = false;
    const ShopProductData* productData = nullptr;
    engine::Ref<Cat> previewCat;
    // The display stage: the holder's camera and the part of the screen it draws the cat in.
    engine::Ref<engine::Camera> stageCamera;
    // The window's clear part over which the stage camera draws.
    engine::Ref<engine::RectTransform> stageArea;
    // The picture of the stage in that part.
    engine::Ref<engine::RawImage> stageImage;

    void InitCatParentDefaultPosition();
    void ShowCatParent();
    void HideCatParent();
    virtual std::pair<CatAnimState, int> GetCatAnimation();
    virtual std::shared_ptr<CatData> InitPreviewCatData();
    Cat* GenerateCat(std::shared_ptr<CatData> catData);
    virtual void SetPreviewCatCostume(Cat* cat);
    virtual void SetPreviewCatAndCostume();
    virtual void OnClose();
    // Starts (or restarts) the animation routine on the cat.
    void StartCatAnim(Cat* cat);
    bool IsCatShown() const;
    // An entry of the map drawn as the windows draw: a key in [0, 100) each, the lowest first.
    static std::pair<CatAnimState, int> DrawAnimation(const AnimIntMap& map);

    void LateUpdate() override;

protected:
    void OnCreated() override;
    // A box window's first steps when it shows: the HUD and the shop step aside, the title, the skip
    // button, the cat hidden while a draw's rewards show, and everything put back when it closes.
    void ShowOverTheShop(engine::Text* title, const std::string& titleKey);
    // The stage in the middle of the screen (made at creation, gone with the window).
    void BuildStage();
    engine::Routine ShowCatAnim(engine::Ref<Cat> cat);
    engine::RoutineHandle animRoutine_;
    std::shared_ptr<engine::RenderTexture> stageTexture_;
    engine::Ref<engine::GameObject> stage_;
};

class ShopLuckyBoxPopup : public ShopProductPreviewPopup {
public:
    inline static const std::string TemplatePath = "Popup/ShopLuckyBoxPopup";
    inline static const std::string CapKey = "[deliverySet]cap";

    engine::Ref<RandomBoxBuyButton> gachaButton;
    engine::Ref<RandomBoxBuyButton> gacha11Button;
    engine::Ref<RandomBoxBuyButton> dailyGachaButton;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> mileageTitleText;
    engine::Ref<ProgressGauge> mileageGauge;
    engine::Ref<engine::Text> mileageDescText;
    engine::Ref<engine::Button> mileageRewardButton;
    engine::Ref<engine::Text> deliveryCatNameText;

    // The single draw button (the shop's tutorial points at it).
    RandomBoxBuyButton* GachaButton() const { return gachaButton.get(); }

    static ShopLuckyBoxPopup* Open();
    static ShopLuckyBoxPopup* Current();
    // The daily button's price text: half the price, as a number (25 shows 12.5).
    static std::string DailyPriceText(int price);

    void OnShow() override;
    void RefreshDailyButton();
    void RefreshGachaButtons();
    void RefreshMileage();
    std::pair<CatAnimState, int> GetCatAnimation() override;
    void SetPreviewCatCostume(Cat* cat) override;

protected:
    void OnCreated() override;
};

class ShopCostumeBoxPopup : public ShopProductPreviewPopup {
public:
    inline static const std::string TemplatePath = "Popup/ShopCostumeBoxPopup";

    engine::Ref<RandomBoxBuyButton> gachaButton;
    engine::Ref<RandomBoxBuyButton> gacha11Button;
    engine::Ref<RandomBoxBuyButton> dailyGachaButton;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> costumeMileageTitleText;
    engine::Ref<ProgressGauge> costumeMileageGauge;
    engine::Ref<engine::Text> costumeMileageDescText;
    engine::Ref<engine::Button> costumeMileageRewardButton;
    engine::Ref<engine::Text> setNameText;
    engine::Ref<engine::Button> costumeBookButton;
    std::string currentCostumeSetName;

    static ShopCostumeBoxPopup* Open();
    static ShopCostumeBoxPopup* Current();

    void OnShow() override;
    void RefreshDailyButton();
    void RefreshMileage();
    std::pair<CatAnimState, int> GetCatAnimation() override;
    void SetPreviewCatCostume(Cat* cat) override;

protected:
    void OnCreated() override;
};

// The templates of the box and package windows (registered once).
void RegisterShopBoxTemplates();
