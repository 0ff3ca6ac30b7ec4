#include "shop/iap_suggestion_popup.h"

#include <cmath>
#include <span>

#include "costumes/costume_data.h"
#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "foundation/popup_manager.h"
#include "foundation/reward_box_data.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "player/network_manager.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "records/cat_data.h"
#include "records/suggestion_shop_data.h"
#include "shop/shop_manager.h"
#include "shop/shop_package_popup.h"
#include "shop/shop_popup.h"
#include "shop/shop_window_templates.h"

using namespace engine;

namespace {

struct Windows {
    Ref<IAPSuggestionPopup> offer;
};
EngineStatic<Windows> windows;

std::shared_ptr<SuggestionShopData> SavedOffer(const std::string& id) {
    if (const SaveData* save = PlayData::Data())
        for (const auto& s : save->suggestionShopData)
            if (s && s->id == id) return s;
    return nullptr;
}

int CostumeBonusPercent(Grade grade) {
    switch (grade) {
        case Grade::Normal:
            return 4;
        case Grade::Rare:
            return 8;
        case Grade::Special:
            return 15;
        default:
            return 0;
    }
}

}  // namespace

IAPSuggestionPopup* IAPSuggestionPopup::Current() {
    IAPSuggestionPopup* window = windows->offer.get();
    return window && !window->IsClosing() ? window : nullptr;
}

IAPSuggestionPopup* IAPSuggestionPopup::Open(const std::string& shopItemID, bool checkLimitReached) {
    PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    if (!popups) return nullptr;
    const ShopProductData* row = GameData::FindShopProduct(shopItemID);
    if (checkLimitReached && row && ShopManager::IsShopProductLimitReached(*row)) return nullptr;
    if (!row || !SavedOffer(shopItemID)) {
        Log::Error("IAPSuggestionPopup: no offer to show for " + shopItemID);
        return nullptr;
    }
    RegisterIAPSuggestionPopup();
    auto* window = popups->CreatePopupAs<IAPSuggestionPopup>(TemplatePath);
    if (!window) return nullptr;
    if (!window->Show(shopItemID)) {
        window->Dismiss();
        return nullptr;
    }
    return window;
}

void IAPSuggestionPopup::OnCreated() {
    ConfirmPopup::OnCreated();
    windows->offer = Ref<IAPSuggestionPopup>(this);
}

int IAPSuggestionPopup::RewardCellCount() const {
    int n = 0;
    if (GameObject* parent = rewardItemParent.get())
        for (RewardItem* cell : parent->GetComponentsInChildren<RewardItem>(false)) {
            (void)cell;
            ++n;
        }
    return n;
}

bool IAPSuggestionPopup::Show(const std::string& shopItemID) {
    suggestionData = SavedOffer(shopItemID);
    productData = GameData::FindShopProduct(shopItemID);
    if (!suggestionData || !productData) return false;
    const RewardBoxData reward = RewardBoxData::Find(shopItemID).value_or(RewardBoxData());
    SetTitle(Locale::Get("ui.IAPSuggestionPopup.title"));
    if (subTitleText) subTitleText->set_text(Locale::Get("shopItem." + shopItemID));
    if (productThumbnail) productThumbnail->set_sprite(UIStyle::Icon("Shop." + shopItemID));
    GameObject* parent = rewardItemParent.get();
    if (parent) {
        Transform* t = parent->transform();
        for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(false);
    }
    auto cell = [parent](const std::string& image, const std::string& amount) {
        if (!parent) return;
        RewardItem* item = BuildShopRewardCell(parent, 150);
        item->SetRewardThumbnail(image);
        item->SetAmountText(amount);
        if (item->gradeThumbnail) item->gradeThumbnail->gameObject()->SetActive(false);
        item->gameObject()->SetActive(true);
    };
    const CostumeData* parts = CostumeData::Instance();
    for (const auto& [key, count] : reward.CostumeItems()) {
        cell(ShopPackageItem::GetImageKey(key), Format("x{0}", count));
        const CostumePartData* part = parts ? parts->Find(key) : nullptr;
        const Grade grade = part ? part->costumeGrade : Grade::None;
        if (prductnameText) prductnameText->set_text(Locale::Get("costume." + key));
        if (gradeIcon) gradeIcon->set_sprite(UIStyle::Icon("Grade." + Enums::Name(grade)));
        if (rewardEffectText1)
            rewardEffectText1->set_text(
                Locale::Get("ui.ShopShowCasePopup.majorEffect.costume", CostumeBonusPercent(grade)));
    }
    for (const auto& [key, count] : reward.InvenItems()) {
        cell(ShopPackageItem::GetImageKey(key), Format("x{0}", count));
        std::string catKey = ShopPackagePopup::CatKeyOfFavorite(key);
        // An item no cat likes is shown with a cat of the table all the same.
        const auto& cats = GameData::Instance()->catBaseDatas;
        if (catKey.empty() && !cats.empty())
            catKey = cats[static_cast<size_t>(Random::Range(0, static_cast<int>(cats.size())))].key;
        if (catKey.empty()) continue;
        CatData cat(catKey);
        const CatBaseData* base = cat.CatBaseData();
        const auto& grades = GameData::Instance()->catGradeStatDatas;
        const int g = base ? static_cast<int>(base->grade) : -1;
        const float bonus = g >= 0 && g < static_cast<int>(grades.size()) ? grades[static_cast<size_t>(g)].baseGoldBonus : 0;
        if (rewardEffectText1)
            rewardEffectText1->set_text(Locale::Get("ui.ShopShowCasePopup.majorEffect.specialPacakge",
                                                    FormatNumber(std::round(bonus * 1000.0) / 10.0)));
        if (prductnameText) prductnameText->set_text(cat.Name());
        if (gradeIcon && base) gradeIcon->set_sprite(UIStyle::Icon("Grade." + Enums::Name(base->grade)));
    }
    if (reward.gem > 0) cell("Price.Gem", Format("x{0}", reward.gem));
    if (reward.gold > 0) {
        const std::string gold = Numbers::NumberFormat(reward.gold);
        cell("Price.Gold", gold);
        if (rewardEffectText2)
            rewardEffectText2->set_text(Locale::Get("ui.IAPSuggestionPopup.GoldDesc." + shopItemID, gold));
    }
    if (subTitleDesc) subTitleDesc->set_text(GetSuggestionItemDesc(shopItemID));
    if (discountAmount) discountAmount->set_text(Format("{0}x", productData->valueDisplay));
    if (ShopManager* shop = ShopManager::HasInstance() ? ShopManager::Instance() : nullptr) {
        shop->UpdatePriceText(*productData, beforePriceText.get(), 2);
        shop->UpdatePriceText(*productData, priceText.get(), 1);
    }
    if (leftTimeTitleText)
        leftTimeTitleText->set_text(Locale::Get("ui.popup.unlockfacility.remaining_time") + ": ");
    UpdateLeftTime();
    if (buyButton) {
        Ref<IAPSuggestionPopup> self(this);
        const std::string id = shopItemID;
        ui_calls::OnClick(buyButton, [self, id] {
            auto buy = [id] {
                ShopManager* shop = ShopManager::HasInstance() ? ShopManager::Instance() : nullptr;
                const ShopProductData* row = GameData::FindShopProduct(id);
                if (!shop || !row) return;
                shop->TryBuyProduct(
                    *row,
                    nullptr,
                    [](const std::string& code) {
                        if (PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr)
                            popups->AlertBuyFail(code);
                    });
            };
            if (NetworkManager* network = NetworkManager::Instance())
                network->SyncAction(buy);
            else
                buy();
            // The window goes as the purchase starts; the grant's reward window follows.
            if (self) self->Close();
            TouchBlock::PreventTouchUntil(10);
        });
    }
    onClose.Add([] { TouchBlock::PreventTouchUntil(10); });
    UpdateLeftTime();
    Popup::Show();
    return true;
}

std::string IAPSuggestionPopup::GetSuggestionItemDesc(const std::string& shopItemID) {
    const RewardBoxData reward = RewardBoxData::Find(shopItemID).value_or(RewardBoxData());
    std::vector<FormatArg> args;
    for (const auto& [key, count] : reward.CostumeItems()) args.emplace_back(Locale::Get("costume." + key));
    for (const auto& [key, count] : reward.InvenItems()) args.emplace_back(Locale::Get("CatItem." + key));
    if (reward.gem > 0) args.emplace_back(std::to_string(reward.gem));
    if (reward.gold > 0) args.emplace_back(Numbers::NumberFormat(reward.gold));
    return Format(Locale::Get("shopItem." + shopItemID + ".description"), std::span<const FormatArg>(args));
}

void IAPSuggestionPopup::UpdateLeftTime() {
    if (!suggestionData) return;
    int64_t left = suggestionData->endDate().ticks - DeviceClock::UtcNow().ticks;
    if (left < 0) left = 0;
    const TimeSpan span = TimeSpan::FromTicks(left);
    if (leftTimeRoot) leftTimeRoot->SetActive(true);
    const std::string text =
        Locale::Get("ui.left_time_overday", span.Days(), span.Hours(), span.Minutes(), span.Seconds());
    if (leftTimeText) leftTimeText->set_text(text);
    if (leftTimeSmallText) leftTimeSmallText->set_text(text);
}

void IAPSuggestionPopup::Update() {
    leftUpdateTime -= Time::unscaledDeltaTime();
    if (leftUpdateTime > 1) return;
    leftUpdateTime = 1;
    UpdateLeftTime();
}
