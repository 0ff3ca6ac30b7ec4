#pragma once
// The suggestion offer window: a real-money offer put in front of the player when a facility's
// unlock window closes below the offer's limit (the tubelent's and the first ship's), kept in the
// shop's package section and counted down for 24 hours from its start on the device's clock. It
// shows the contents, the crossed-out price (twice the price), the price and the time left; buying
// closes it at once and the grant follows when the store answers.
//
// A window asked for an offer the player has not got, or for a product the table lacks, is not
// opened (nothing to count down, nothing to sell).
#include <memory>
#include <string>

#include "foundation/popup.h"

struct ShopProductData;
class SuggestionShopData;
class RewardItem;

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class IAPSuggestionPopup : public ConfirmPopup {
public:
    inline static const std::string TemplatePath = "Popup/IAPSuggestionPopup";

    engine::Ref<engine::Text> subTitleText;
    engine::Ref<engine::Text> subTitleDesc;
    engine::Ref<engine::Text> discountAmount;
    engine::Ref<engine::Image> productThumbnail;
    engine::Ref<engine::Text> prductnameText;
    engine::Ref<engine::GameObject> leftTimeRoot;
    engine::Ref<engine::Text> leftTimeTitleText;
    engine::Ref<engine::Text> leftTimeText;
    engine::Ref<engine::Text> leftTimeSmallText;
    engine::Ref<engine::GameObject> rewardItemParent;
    engine::Ref<engine::Text> rewardEffectText1;
    engine::Ref<engine::Text> rewardEffectText2;
    engine::Ref<engine::Text> beforePriceText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Image> gradeIcon;
    float leftUpdateTime = 1;
    const ShopProductData* productData = nullptr;
    std::shared_ptr<SuggestionShopData> suggestionData;

    // The popup manager's offer window: with checkLimitReached, nothing at the product's limit.
    static IAPSuggestionPopup* Open(const std::string& shopItemID, bool checkLimitReached);
    static IAPSuggestionPopup* Current();
    static std::string GetSuggestionItemDesc(const std::string& shopItemID);

    // Fills the window; false (nothing shown) without a saved offer or a product row.
    bool Show(const std::string& shopItemID);
    void UpdateLeftTime();
    // The cells shown now.
    int RewardCellCount() const;

    void Update() override;

protected:
    void OnCreated() override;
};

// The window's template (registered once).
void RegisterIAPSuggestionPopup();
