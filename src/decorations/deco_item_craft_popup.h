#pragma once
// The craft window of one decoration set: the set's card on top, the recipes not owned yet with
// their unlock prices, the owned recipes with their craft prices and the copies held, the buttons
// that buy the decoration package and 1000 of each resource for 200 gems, and the resource bar.
// A row opens the count window of its decoration.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/data_rows.h"
#include "foundation/list_ui.h"
#include "foundation/popup.h"
#include "platform/core/observable.h"

class DecoSetListItem;
struct InvenItemData;

// A recipe row: picture, grade badge, the action mark, name and the first price entry.
class DecoRecipeItem : public ListItemRenderer<DecoItem> {
public:
    engine::Ref<engine::Image> decoItemThumbnail;
    engine::Ref<engine::Image> grade;
    engine::Ref<engine::GameObject> actionIcon;
    engine::Ref<engine::Text> decoItemName;
    engine::Ref<engine::GameObject> priceObject;
    engine::Ref<engine::Image> resourceIcon;
    engine::Ref<engine::Text> resourceText;

    void UpdateUI() override;
    // The first entry of the craft price when the recipe is owned, else of the unlock price, times
    // amount; an empty price logs "<name> price is empty!!!" and leaves the price as it was.
    void UpdatePriceText(int amount);

protected:
    void OnInit() override;
    void BindParts() override;
};

// A craft row: a recipe row with the copies held and the limit mark.
class DecoCraftItem : public DecoRecipeItem {
public:
    engine::Ref<engine::GameObject> ownedTextObject;
    engine::Ref<engine::Text> ownedText;
    engine::Ref<engine::GameObject> haveMaxCount;

    void UpdateUI() override;
    // The limit mark, shown once the held count has reached maxCount (the count window's row).
    void ShowMaxCountIf();
    // The count window's own row shows no count.
    bool hideOwnedCount = false;

protected:
    void OnInit() override;
    void BindParts() override;
};

class DecoRecipeItemList : public ListUI<DecoRecipeItem, DecoItem> {};
class DecoCraftItemList : public ListUI<DecoCraftItem, DecoItem> {};

// A button that buys 1000 of one resource for 200 gems.
class DecoResourceBuyItemButton : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> ResourceIcon;
    engine::Ref<engine::Text> resourceText;
    DecoResource resource = DecoResource::none;

    void SetResource(DecoResource value);
    void RemoveCallback();
    // One listener: the action, then touches blocked for 10 frames.
    void RegisterCallback(std::function<void()> action);
};

// The gems and the four resources the player holds, refreshed every frame.
class CraftResourceUI : public engine::Component {
public:
    engine::Ref<engine::Text> gemText;
    engine::Ref<engine::Text> woodText;
    engine::Ref<engine::Text> clothText;
    engine::Ref<engine::Text> seedText;
    engine::Ref<engine::Text> shootingStarText;
    bool showGem = true;
    float timer = 0;
    std::shared_ptr<InvenItemData> wood, cloth, seed, star;

    void Start() override;
    void Update() override;
    void Refresh();
};

// The price of a resource pack and what it gives.
struct DecoResourceOffer {
    static constexpr int GemPrice = 200;
    static constexpr int Amount = 1000;
    // "shop_" + resource name + "_1000".
    static std::string RewardBoxKey(DecoResource resource);
};
// Asks first; with the gems, spends 200 (reason "buyDecoResource"), grants the resource's reward
// box with that reason and shows it; without them the "no_resource" error.
void BuyDecoResource(DecoResource resource);

class DecoItemCraftPopup : public Popup {
public:
    inline static const std::string TemplatePath = "Popup/DecoItemCraftPopup";
    // The craft window of the set, recorded as the current one until it closes.
    static DecoItemCraftPopup* Open(const std::string& setName);

    engine::Ref<DecoSetListItem> setItem;
    std::string setName;
    engine::Ref<DecoRecipeItemList> decoRecipeItemList;
    engine::Ref<DecoCraftItemList> decoCraftItemList;
    std::vector<DecoItem> recipeList;
    std::vector<DecoItem> ownedRecipes;
    std::vector<DecoItem> allRecipes;
    engine::Ref<engine::Text> recipeDescText;
    engine::Ref<engine::Text> craftDescText;
    engine::Ref<engine::GameObject> rootGroup;
    engine::Ref<engine::Button> buyResourcePackageButton;
    engine::Ref<engine::Text> buyDecoPackagePriceText;
    std::array<engine::Ref<DecoResourceBuyItemButton>, 4> buyResourceButtons;
    engine::Ref<engine::ScrollRect> scrollRect;

    // The two row lists (the tutorial points at their rows).
    DecoRecipeItemList* RecipeItemList() const { return decoRecipeItemList.get(); }
    DecoCraftItemList* CraftItemList() const { return decoCraftItemList.get(); }

    void Show(const std::string& shownSet);
    using Popup::Show;
    void OnShow() override;
    void UpdateShopUI();
    void UpdateUI();
    void ShowRootGroup();
    // Tutorial mode: only the tutorial's decoration opens its count window.
    void SetTutorialMode(bool on);

private:
    void OnClickDecoItem(const DecoItem* item);
    void WireRows();
    bool tutorialMode_ = false;
};
