#include "shop/shop_package_popup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "cats/cat.h"
#include "costumes/cat_costume.h"
#include "costumes/costume_data.h"
#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/ui_style.h"
#include "platform/core/core.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "records/cat_data.h"
#include "shop/shop_manager.h"
#include "shop/shop_popup.h"
#include "world/environment_components.h"

using namespace engine;

namespace {

ShopManager* Shop() {
    return ShopManager::HasInstance() ? ShopManager::Instance() : nullptr;
}

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

template <class T>
T* OpenPackage(const std::string& path, const ShopProductData& data) {
    PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    if (!popups) return nullptr;
    RegisterShopBoxTemplates();
    auto* window = popups->CreatePopupAs<T>(path);
    if (window) window->Show(data);
    return window;
}

float BaseGoldBonusOf(const std::string& catKey) {
    const CatBaseData* base = CatBaseData::Find(catKey);
    const auto& grades = GameData::Instance()->catGradeStatDatas;
    if (!base) return 0;
    const int g = static_cast<int>(base->grade);
    return g >= 0 && g < static_cast<int>(grades.size()) ? grades[static_cast<size_t>(g)].baseGoldBonus : 0.0f;
}

// A percentage as the bonus lines show it: one decimal at most (19, 12.5).
std::string BonusText(float percent) {
    return FormatNumber(std::round(static_cast<double>(percent) * 10.0) / 10.0);
}

}  // namespace

// ---- a content row ------------------------------------------------------------------------------

void ShopPackageDetailInfo::SetItemThumbnail(const std::string& spriteKey) {
    if (thumbnail) thumbnail->set_sprite(UIStyle::Icon(spriteKey));
}

void ShopPackageDetailInfo::SetGradeThumbnail(int gradeValue) {
    if (!grade) return;
    grade->gameObject()->SetActive(gradeValue != -1);
    if (gradeValue != -1) grade->set_sprite(UIStyle::Icon("Grade." + Enums::Name(static_cast<Grade>(gradeValue))));
}

void ShopPackageDetailInfo::SetDesc(const std::string& key) {
    if (descText) descText->set_text(Locale::Get(key));
}

void ShopPackageDetailInfo::SetAmountText(int amount) {
    if (amountText) amountText->set_text(Format("x {0}", amount));
}

// ---- the base -----------------------------------------------------------------------------------

std::string ShopPackagePopup::CatKeyOfFavorite(const std::string& itemKey) {
    for (const auto& cat : GameData::Instance()->catBaseDatas)
        if (cat.favoriteCatItem == itemKey) return cat.key;
    return {};
}

float ShopPackagePopup::CostumeBonus(Grade grade) {
    switch (grade) {
        case Grade::Normal:
            return 0.04f;
        case Grade::Rare:
            return 0.08f;
        case Grade::Special:
            return 0.15f;
        default:
            return 0.0f;
    }
}

std::string ShopPackagePopup::GetPackageCatKey() {
    for (const auto& [key, count] : rewardData.InvenItems()) {
        if (count <= 0) continue;
        Log::Warning("inviteItem: " + key);
        const std::string cat = CatKeyOfFavorite(key);
        Log::Warning("cat: " + cat);
        return cat;
    }
    return {};
}

int ShopPackagePopup::DetailRowCount() const {
    int n = 0;
    if (GameObject* parent = productDetailInfoTemplateParent.get())
        for (ShopPackageDetailInfo* row : parent->GetComponentsInChildren<ShopPackageDetailInfo>(false)) {
            (void)row;
            ++n;
        }
    return n;
}

void ShopPackagePopup::Show(const ShopProductData& data) {
    HudPort::Get().ShowUI(false, 0, true, true);
    if (ShopPopup* shop = ShopPopup::Current()) shop->ShowUI(false);
    // The island's signs would stand over the cat's stage.
    HudPort::Get().ShowCanvasOverlay(false);
    const std::string id = data.ID;
    Ref<ShopPackagePopup> self(this);
    ui_calls::OnClickOf(buyButton, self, [id](ShopPackagePopup& popup) {
        if (const ShopProductData* row = GameData::FindShopProduct(id)) popup.OnBuy(*row);
    });
    onClose.Add([self] {
        if (self) self->OnClose();
    });
    ui_calls::OnClickOf(skipAnimationButton, self,
                        [](ShopPackagePopup& popup) { popup.skipAnimation = true; });
    productData = GameData::FindShopProduct(id);
    rewardData = RewardBoxData::Find(id).value_or(RewardBoxData());
    if (productTitleText) productTitleText->set_text(Locale::Get("shopItem." + rewardData.ID));
    if (productDescText)
        productDescText->set_text(Locale::Get("shopItem." + id + ".description") + "\n" + Locale::Get(TopDescKey()));
    SetGoldBonusText(GetTotalGoldBonus(data) * 100.0f);
    InitCatParentDefaultPosition();
    SetPreviewCatAndCostume();
    // The contents, one row each.
    if (GameObject* parent = productDetailInfoTemplateParent.get()) {
        Transform* t = parent->transform();
        for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(false);
        for (const auto& [key, count] : rewardData.AllItems()) {
            if (count <= 0) continue;
            Log::Warning("item.Key: " + key);
            ShopPackageDetailInfo* row = BuildPackageDetailRow(parent);
            row->SetItemThumbnail(GetImageKey(key));
            row->SetGradeThumbnail(RowGrade(key));
            row->SetDesc(RowDescKey(key));
            row->SetAmountText(count);
            row->gameObject()->SetActive(true);
        }
    }
    if (mainGradeIcon) mainGradeIcon->set_sprite(UIStyle::Icon("Grade." + Enums::Name(MainGrade())));
    if (buyButtonText && productData)
        if (ShopManager* shop = Shop()) shop->UpdatePriceText(*productData, buyButtonText.get(), 1);
    Popup::Show();
}

void ShopPackagePopup::OnBuy(const ShopProductData& data) {
    ShopManager* shop = Shop();
    if (!shop) return;
    // A package bought up meanwhile (a window left open from before) is refused before any payment.
    if (ShopManager::IsShopProductLimitReached(data)) {
        if (PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr)
            popups->AlertBuyFail(ShopManager::LimitReached);
        return;
    }
    std::string purchaseId = data.ID;
    const std::vector<EventShopProductInfo>* offers = nullptr;
    if (data.category == ShopProductCategory::costume) offers = &shop->eventShopCostumeProductInfos;
    if (data.category == ShopProductCategory::package) offers = &shop->eventShopPackageProductInfos;
    if (offers)
        for (const auto& offer : *offers) {
            if (offer.id != data.ID) continue;
            if (IsBlank(offer.p))
                Log::Error("invalid product id: " + offer.id + ", product: " + offer.p);
            else
                purchaseId = offer.p;
        }
    if (purchaseId != data.ID) Log::Warning("ShopPackagePopup: buying " + data.ID + " as " + purchaseId);
    // The shop chooses the store's purchase id of the offer itself (it takes "p" only when the
    // store sells it for this very product).
    Ref<ShopPackagePopup> self(this);
    shop->TryBuyProduct(
        data,
        [self](const RewardBoxData&) {
            if (self) self->Close();
        },
        [](const std::string& code) {
            PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
            if (popups && code == ShopManager::LimitReached) popups->AlertBuyFail(code);
        });
    TouchBlock::PreventTouchUntil(10);
}

// ---- the special package ------------------------------------------------------------------------

ShopSpecialPackagePopup* ShopSpecialPackagePopup::Open(const ShopProductData& data) {
    return OpenPackage<ShopSpecialPackagePopup>(TemplatePath, data);
}

std::pair<CatAnimState, int> ShopSpecialPackagePopup::GetCatAnimation() {
    return DrawAnimation(GameData::Instance()->shopPackageAnims);
}

std::string ShopSpecialPackagePopup::GetPackageCatKey() {
    return ShopPackagePopup::GetPackageCatKey();
}

std::shared_ptr<CatData> ShopSpecialPackagePopup::InitPreviewCatData() {
    const std::string key = GetPackageCatKey();
    // A package whose first item no cat likes is shown on a random cat.
    if (key.empty() || !CatBaseData::Find(key)) return ShopProductPreviewPopup::InitPreviewCatData();
    if (ShopManager* shop = Shop()) shop->deliveryCatKey = key;
    return std::make_shared<CatData>(key);
}

void ShopSpecialPackagePopup::SetPreviewCatCostume(Cat* cat) {
    if (!cat) return;
    LayerUtil::SetLayerRecursively(cat->gameObject(), LayerMask::NameToLayer("UI"));
    StartCatAnim(cat);
}

void ShopSpecialPackagePopup::SetGoldBonusText(float bonus) {
    if (goldBonusDescText)
        goldBonusDescText->set_text(
            Locale::Get("ui.ShopShowCasePopup.majorEffect.specialPacakge", BonusText(bonus)));
}

float ShopSpecialPackagePopup::GetTotalGoldBonus(const ShopProductData&) {
    return BaseGoldBonusOf(GetPackageCatKey());
}

std::string ShopSpecialPackagePopup::GetImageKey(const std::string& key) {
    if (key == "gem") return "Price.Gem";
    if (key == "adTicket") return "Resource.adTicket";
    // Treats and the other counted amounts are no cat items: their own pictures.
    if (!GameData::FindItem(key)) return ShopPackageItem::GetImageKey(key);
    return "CatItem." + key;
}

int ShopSpecialPackagePopup::RowGrade(const std::string& key) {
    if (key == "gem") return -1;
    const InvenItemInfo* item = GameData::FindItem(key);
    if (!item) return -1;
    Log::Warning("invenItemInfo: " + item->name);
    return static_cast<int>(item->grade);
}

Grade ShopSpecialPackagePopup::MainGrade() {
    const CatBaseData* base = CatBaseData::Find(GetPackageCatKey());
    return base ? base->grade : Grade::Normal;
}

// ---- the costume package ------------------------------------------------------------------------

ShopCostumePackagePopup* ShopCostumePackagePopup::Open(const ShopProductData& data) {
    return OpenPackage<ShopCostumePackagePopup>(TemplatePath, data);
}

std::pair<CatAnimState, int> ShopCostumePackagePopup::GetCatAnimation() {
    return DrawAnimation(GameData::Instance()->shopCostumeAnims);
}

std::shared_ptr<CatData> ShopCostumePackagePopup::InitPreviewCatData() {
    return ShopProductPreviewPopup::InitPreviewCatData();
}

void ShopCostumePackagePopup::SetPreviewCatCostume(Cat* cat) {
    if (!cat) return;
    const CostumeData* parts = CostumeData::Instance();
    if (auto* costume = cat->gameObject()->GetComponent<CatCostume>())
        for (const auto& [key, count] : rewardData.CostumeItems()) {
            const CostumePartData* part = parts ? parts->Find(key) : nullptr;
            if (part && count > 0) costume->ApplyCostume(part->category, key);
        }
    LayerUtil::SetLayerRecursively(cat->gameObject(), LayerMask::NameToLayer("UI"));
    StartCatAnim(cat);
}

void ShopCostumePackagePopup::SetGoldBonusText(float bonus) {
    if (goldBonusDescText)
        goldBonusDescText->set_text(Locale::Get("ui.ShopShowCasePopup.majorEffect.costume", BonusText(bonus)));
}

float ShopCostumePackagePopup::GetTotalGoldBonus(const ShopProductData&) {
    const CostumeData* parts = CostumeData::Instance();
    float total = 0;
    for (const auto& [key, count] : rewardData.AllItems()) {
        if (count <= 0) continue;
        const CostumePartData* part = parts ? parts->Find(key) : nullptr;
        if (part) total += CostumeBonus(part->costumeGrade);
    }
    return total;
}

std::string ShopCostumePackagePopup::GetImageKey(const std::string& key) {
    return key == "gem" ? "Price.Gem" : "Costume." + key;
}

int ShopCostumePackagePopup::RowGrade(const std::string& key) {
    if (key == "gem") return -1;
    const CostumeData* parts = CostumeData::Instance();
    const CostumePartData* part = parts ? parts->Find(key) : nullptr;
    if (!part) return -1;
    Log::Warning("costumePartData: " + part->name);
    return static_cast<int>(part->costumeGrade);
}

std::string ShopCostumePackagePopup::RowDescKey(const std::string& key) {
    return key == "gem" ? "CatItem." + key : "costume." + key;
}

Grade ShopCostumePackagePopup::MainGrade() {
    const CostumeData* parts = CostumeData::Instance();
    for (const auto& [key, count] : rewardData.CostumeItems()) {
        const CostumePartData* part = parts ? parts->Find(key) : nullptr;
        if (part && count > 0) return part->costumeGrade;
    }
    return Grade::Normal;
}
