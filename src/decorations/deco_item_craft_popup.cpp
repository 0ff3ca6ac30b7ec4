#include "decorations/deco_item_craft_popup.h"

#include <algorithm>

#include "decorations/deco_item_count_popup.h"
#include "decorations/deco_manager.h"
#include "decorations/deco_ports.h"
#include "decorations/deco_set_popup.h"
#include "foundation/game_data.h"
#include "foundation/image_data.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "player/wallet.h"
#include "records/deco_data.h"
#include "records/inven_item_data.h"
#include "rules/buy_with_gems.h"

using namespace engine;

namespace {

bool Owned(const std::string& name) {
    const SaveData* data = PlayData::Data();
    return data &&
           std::find(data->decoRecipes.begin(), data->decoRecipes.end(), name) != data->decoRecipes.end();
}

int Held(const DecoItem& item) {
    const SaveData* data = PlayData::Data();
    return data ? data->decoData.GetTotalCount(item) : 0;
}

void SetShown(GameObject* go, bool visible) {
    if (go) go->SetActive(visible);
}

}  // namespace

// ---- rows --------------------------------------------------------------------------------------

void DecoRecipeItem::BindParts() {
    // The row's builder wired its parts; the row's own button is the one it is tapped by.
    ListItemRenderer::BindParts();
}

void DecoRecipeItem::OnInit() {
    const DecoItem& item = Data;
    if (decoItemThumbnail) decoItemThumbnail->set_sprite(item.GetSprite());
    if (grade) grade->set_sprite(ImageData::Get("Grade." + item.grade));
    SetShown(actionIcon.get(), item.type == DecoItemType::action);
    if (decoItemName) decoItemName->set_text(Locale::Get("deco." + item.name));
    UpdatePriceText(1);
}

// Ownership is read at call time, so the same row quotes the unlock price before the recipe is
// bought and the craft price afterwards. With a first entry worth 30, an amount of 5 shows 150.
void DecoRecipeItem::UpdatePriceText(int amount) {
    const DecoItem& item = Data;
    const DecoPrice& price = Owned(item.name) ? item.GetCraftPrice() : item.GetUnlockPrice();
    if (price.empty()) {
        Log::Error("<" + item.name + "> price is empty!!!");
        return;
    }
    const auto& [key, value] = price.front();
    if (resourceIcon) resourceIcon->set_sprite(ImageData::Get("Resource." + key));
    if (resourceText) resourceText->set_text(Format("{0}", static_cast<int64_t>(amount) * value));
    SetShown(priceObject.get(), true);
}

// OnInit has already written all that a recipe row displays, so a refresh has nothing to redo. A
// change of ownership reaches the price only through another UpdatePriceText call.
void DecoRecipeItem::UpdateUI() {}

void DecoCraftItem::BindParts() {
    DecoRecipeItem::BindParts();
}

void DecoCraftItem::OnInit() {
    DecoRecipeItem::OnInit();
    SetShown(haveMaxCount.get(), false);
}

void DecoCraftItem::UpdateUI() {
    const bool countWindowOpen = PopupManager::HasInstance() && DecoItemCountPopup::IsOpen();
    const int held = Held(Data);
    // Nothing held hides the label instead of showing x0.
    const bool show = !hideOwnedCount && !countWindowOpen && held > 0;
    SetShown(ownedTextObject.get(), show);
    if (show && ownedText) ownedText->set_text(Format("x{0}", held));
}

// With maxCount 5, holding 4 hides the mark and holding 5 shows it. Both states are written, so it
// can be called again after every change.
void DecoCraftItem::ShowMaxCountIf() {
    SetShown(haveMaxCount.get(), Held(Data) >= Data.maxCount);
}

// ---- resources ---------------------------------------------------------------------------------

void DecoResourceBuyItemButton::SetResource(DecoResource value) {
    resource = value;
    const std::string name = Enums::Name(value);
    if (ResourceIcon) ResourceIcon->set_sprite(ImageData::Get("Resource." + name));
    if (resourceText) resourceText->set_text(Locale::Get("CatItem." + name));
}

void DecoResourceBuyItemButton::RemoveCallback() {
    if (button) button->onClick.RemoveAllListeners();
}

// Adds to the button's listeners without clearing them, so RemoveCallback has to come first when a
// button is set up again; otherwise one tap would run both actions. An empty action still blocks
// touches.
void DecoResourceBuyItemButton::RegisterCallback(std::function<void()> action) {
    if (!button) return;
    button->onClick.AddListener([action = std::move(action)] {
        if (action) action();
        TouchBlock::PreventTouchUntil(10);
    });
}

// The key follows Amount: at 500 it would end in _500, so changing the constant also changes which
// reward box is asked for.
std::string DecoResourceOffer::RewardBoxKey(DecoResource resource) {
    return "shop_" + Enums::Name(resource) + "_" + std::to_string(Amount);
}

void BuyDecoResource(DecoResource resource) {
    if (!PopupManager::HasInstance()) return;
    PopupManager::Instance()->Confirm(
        Locale::Get("ui.popup.title.check"), Locale::Get("ui.popup.buyconfirm"), Locale::Get("ui.btn.yes"),
        Locale::Get("ui.btn.no"), [resource] {
            // Looked up again because this runs on the player's answer, when the manager may be
            // gone. The purchase goes ahead either way; only the error and the reward window
            // depend on it.
            PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
            const std::string key = DecoResourceOffer::RewardBoxKey(resource);
            RewardBoxData reward;
            const RuleResult bought = rules::BuyWithGems(key, DecoResourceOffer::GemPrice, &reward);
            if (bought.refusal == Refusal::notEnoughGems && popups) popups->AlertError("no_resource");
            if (bought && popups) RewardPopup::Open(reward);
        });
}

void CraftResourceUI::Start() {
    if (gemText && showGem) {
        Ref<Text> text = gemText;
        Wallet::Gems()
            .Subscribe([text](int32_t gems) {
                if (text) text->set_text(Format("{0}", gems));
            })
            .AddTo(gameObject());
    } else if (gemText) {
        gemText->gameObject()->SetActive(false);
    }
    wood = Wallet::WoodData();
    cloth = Wallet::ClothData();
    seed = Wallet::SeedData();
    star = Wallet::ShootingStarData();
    Refresh();
}

void CraftResourceUI::Update() {
    timer += Time::deltaTime();
    Refresh();
}

void CraftResourceUI::Refresh() {
    timer = 0;
    auto write = [](const Ref<Text>& text, const std::shared_ptr<InvenItemData>& record) {
        if (text) text->set_text(Format("{0}", record ? record->value : 0));
    };
    write(woodText, wood);
    write(clothText, cloth);
    write(seedText, seed);
    write(shootingStarText, star);
}

// ---- the craft window --------------------------------------------------------------------------

void DecoItemCraftPopup::Show(const std::string& shownSet) {
    setName = shownSet;
    Popup::Show();
}

// The handlers are assigned, not added, so showing the window again replaces them. Each checks its
// window reference first, so a tap that comes after the window is gone does nothing.
void DecoItemCraftPopup::WireRows() {
    Ref<DecoItemCraftPopup> self(this);
    if (decoRecipeItemList)
        decoRecipeItemList->onClickItem = [self](DecoRecipeItem* row) {
            if (self && row) self->OnClickDecoItem(&row->Data);
        };
    if (decoCraftItemList)
        decoCraftItemList->onClickItem = [self](DecoCraftItem* row) {
            if (self && row) self->OnClickDecoItem(&row->Data);
        };
}

void DecoItemCraftPopup::OnShow() {
    WireRows();
    allRecipes = setName.empty() ? std::vector<DecoItem>{} : GameData::Instance()->GetDecosToShow(setName);
    UpdateShopUI();
    UpdateUI();
}

void DecoItemCraftPopup::UpdateShopUI() {
    if (buyResourcePackageButton) {
        // OnShow comes through here on each showing; without the clearing, a second showing would
        // make one tap start the package purchase twice.
        buyResourcePackageButton->onClick.RemoveAllListeners();
        buyResourcePackageButton->onClick.AddListener([] { DecoShopPort::Get().BuyDecoPackage(); });
    }
    DecoShopPort::Get().UpdatePriceText(GameData::DecoPackage, buyDecoPackagePriceText.get(), 1);
    for (size_t n = 0; n < buyResourceButtons.size(); ++n) {
        DecoResourceBuyItemButton* button = buyResourceButtons[n].get();
        if (!button) continue;
        // The array position is the enum value: the button at index 2 sells the resource whose
        // value is 2, so the buttons must be ordered as DecoResource is.
        const auto resource = static_cast<DecoResource>(n);
        button->SetResource(resource);
        button->RemoveCallback();
        button->RegisterCallback([resource] { BuyDecoResource(resource); });
    }
}

// Rebuilds both lists from the save, owned first because the locked list is what remains. For a
// set of A, B and C and saved recipes B, X (another set) and B again, ownedRecipes becomes B, the
// repeat is logged, and recipeList becomes A, C. Owned rows keep the save's order, locked rows the
// set's order. Without a save, all count as locked.
void DecoItemCraftPopup::UpdateUI() {
    const SaveData* data = PlayData::Data();
    ownedRecipes.clear();
    if (data)
        for (const std::string& name : data->decoRecipes) {
            const DecoItem* row = GameData::FindDecoItem(name);
            // Recipes of this set only (the row's set, not a part of the name).
            if (!row || row->setName != setName) continue;
            auto listed = std::find_if(allRecipes.begin(), allRecipes.end(),
                                       [&name](const DecoItem& d) { return d.name == name; });
            // A recipe of this set that allRecipes lacks ends up in neither list.
            if (listed == allRecipes.end()) {
                Log::Error("recipe " + name + " not found!");
                continue;
            }
            if (std::any_of(ownedRecipes.begin(), ownedRecipes.end(),
                            [&name](const DecoItem& d) { return d.name == name; })) {
                Log::Error("recipe " + name + " already exists!");
                continue;
            }
            ownedRecipes.push_back(*listed);
        }
    recipeList.clear();
    for (const DecoItem& item : allRecipes)
        if (std::none_of(ownedRecipes.begin(), ownedRecipes.end(),
                         [&item](const DecoItem& d) { return d.name == item.name; }))
            recipeList.push_back(item);
    if (setItem) {
        setItem->Init(allRecipes);
        setItem->UpdateUI();
    }
    if (recipeDescText)
        recipeDescText->set_text(Locale::Get(recipeList.empty() ? "ui.DecoItemCraftPopup.completeAllRecipe"
                                                                : "ui.DecoItemCraftPopup.openRecipeGift"));
    if (craftDescText)
        craftDescText->set_text(Locale::Get(ownedRecipes.empty() ? "ui.DecoItemCraftPopup.noRecipe"
                                                                 : "ui.DecoItemCraftPopup.installDesc"));
    if (decoRecipeItemList) decoRecipeItemList->ShowList(recipeList);
    if (decoCraftItemList) decoCraftItemList->ShowList(ownedRecipes);
    // Hidden for a frame while the layout settles.
    if (rootGroup) {
        rootGroup->SetActive(false);
        Ref<DecoItemCraftPopup> self(this);
        // The window is passed as a parameter because a coroutine copies its parameters into its
        // frame, while a lambda's captures would die with the temporary lambda before the next
        // frame.
        StartRoutine([](Ref<DecoItemCraftPopup> window) -> Routine {
            co_await NextFrame{};
            if (window) window->ShowRootGroup();
        }(self));
    }
}

void DecoItemCraftPopup::ShowRootGroup() {
    if (rootGroup) rootGroup->SetActive(true);
}

void DecoItemCraftPopup::SetTutorialMode(bool on) {
    tutorialMode_ = on;
}

// Serves both lists and passes on only the decoration, not which list was tapped.
void DecoItemCraftPopup::OnClickDecoItem(const DecoItem* item) {
    if (!item || !PopupManager::HasInstance()) return;
    if (tutorialMode_ && item->name != GameData::TutorialDeco) return;
    DecoItemCountPopup::Open(*item);
}
