#include "shop/shop_box_popups.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "cats/cat.h"
#include "cats/cat_animator.h"
#include "cats/cat_manager.h"
#include "costumes/cat_costume.h"
#include "costumes/costume_data.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/touch_block.h"
#include "foundation/ui_calls.h"
#include "foundation/widgets.h"
#include "platform/core/core.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "player/network_manager.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "records/cat_data.h"
#include "records/quest_status.h"
#include "rules/box_draw.h"
#include "rules/shop_purchase.h"
#include "shop/shop_manager.h"
#include "shop/shop_popup.h"
#include "world/environment_components.h"

using namespace engine;
using ui_calls::OnClick;

namespace {

struct Windows {
    Ref<ShopLuckyBoxPopup> luckyBox;
    Ref<ShopCostumeBoxPopup> costumeBox;
};
EngineStatic<Windows> windows;

ShopManager* Shop() {
    return ShopManager::HasInstance() ? ShopManager::Instance() : nullptr;
}

void Synced(std::function<void()> action) {
    if (NetworkManager* network = NetworkManager::Instance())
        network->SyncAction(std::move(action));
    else
        action();
}

// Where the display cats stand: far from the island, seen by the stage's own camera.
constexpr glm::vec3 StagePosition{0.0f, 0.0f, -3000.0f};

// The single and eleven-draw buttons: a press draws (the server's clock synced first) and blocks
// touches while the draw's rewards come up.
void BindDraws(RandomBoxBuyButton* one, RandomBoxBuyButton* eleven, std::function<void(int, bool)> draw) {
    auto press = [draw](int count, bool discount) {
        return [draw, count, discount] {
            Synced([draw, count, discount] { draw(count, discount); });
            TouchBlock::PreventTouchUntil(10);
        };
    };
    if (one) OnClick(one->button.get(), press(1, false));
    if (eleven) OnClick(eleven->button.get(), press(11, true));
}

// The daily draw's button: at half the price, done for the day once drawn (`available` false), and
// waiting until the day's three dailies are done; a press while it is ready runs `draw`.
void RefreshDailyDraw(RandomBoxBuyButton* daily, int price, bool available, std::function<void()> draw) {
    if (!daily) return;
    daily->SetPriceText(ShopLuckyBoxPopup::DailyPriceText(price));
    daily->SetReady(true);
    daily->SetCompleted(false);
    Button* button = daily->button.get();
    OnClick(button, nullptr);
    if (!available) {
        daily->SetCompleted(true);
        if (button) button->set_interactable(false);
        return;
    }
    if (button) button->set_interactable(true);
    if (!PlayData::IsDailyQuestCompleteAll()) {
        daily->SetReady(false);
        return;
    }
    OnClick(button, [draw] {
        draw();
        TouchBlock::PreventTouchUntil(10);
    });
}

// A box window's mileage: its title, the gauge and its count, the text of what a full gauge gives
// (hidden once full) and the reward button (shown once full; a press runs `collect`).
struct MileageParts {
    Text* title;
    ProgressGauge* gauge;
    Text* desc;
    Button* reward;
};

void RefreshMileageParts(const MileageParts& parts, int mileage, int max, const std::string& window,
                         std::function<void()> collect) {
    if (parts.title) parts.title->set_text(Locale::Get("ui." + window + ".mileageTitle"));
    if (parts.gauge) {
        parts.gauge->UpdateProgress(mileage, max);
        parts.gauge->UpdateProgressText(Format("{0}/{1}", mileage, max));
    }
    const bool full = mileage >= max;
    if (parts.desc) {
        parts.desc->set_text(Locale::Get("ui." + window + ".mileageDesc", max));
        parts.desc->gameObject()->SetActive(!full);
    }
    if (!parts.reward) return;
    parts.reward->gameObject()->SetActive(full);
    OnClick(parts.reward, [collect] {
        collect();
        TouchBlock::PreventTouchUntil(10);
    });
}

}  // namespace

// ---- the preview base ---------------------------------------------------------------------------

void ShopProductPreviewPopup::OnCreated() {
    Popup::OnCreated();
    BuildStage();
}

void ShopProductPreviewPopup::BuildStage() {
    GameObject* stage = GameObject::Create("ShopPreviewStage");
    stage->transform()->set_position(StagePosition);
    stage_ = Ref<GameObject>(stage);
    GameObject* holder = GameObject::Create("CatParent");
    holder->transform()->SetParent(stage->transform(), false);
    holder->transform()->set_localPosition({0, 0, 0});
    catParent = Ref<GameObject>(holder);
    GameObject* eye = GameObject::Create("StageCamera");
    eye->transform()->SetParent(stage->transform(), false);
    eye->transform()->set_localPosition({0, 1.1f, -5.5f});
    eye->transform()->set_localEulerAngles({6, 0, 0});
    Camera* camera = eye->AddComponent<Camera>();
    // The cat's part of the screen, between the window's head and its buttons, on a sky of its own.
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.80f, 0.90f, 0.97f, 1.0f};
    camera->cullingMask = 1 << LayerMask::NameToLayer("UI");
    camera->fieldOfView = 30;
    camera->depth = 5;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 50;
    stageCamera = Ref<Camera>(camera);
    Ref<GameObject> stageRef = stage_;
    Ref<Camera> cameraRef = stageCamera;
    onClose.Add([stageRef, cameraRef] {
        if (cameraRef) cameraRef->targetTexture.reset();
        if (stageRef) Destroy(stageRef.get());
    });
}

void ShopProductPreviewPopup::LateUpdate() {
    // The stage is drawn into a picture of the window's clear part, as large as it is on screen; so
    // the island's signs and the windows under this one stay behind it.
    if (!stageCamera || !stageArea || !stageImage) return;
    const engine::Rect r = RectTransformUtility::ScreenRect(stageArea.get());
    const int w = std::clamp(static_cast<int>(r.width), 0, 2048), h = std::clamp(static_cast<int>(r.height), 0, 2048);
    if (w < 8 || h < 8) return;
    if (stageTexture_ && std::abs(stageTexture_->width - w) <= 2 && std::abs(stageTexture_->height - h) <= 2) return;
    stageTexture_ = RenderTexture::Create(w, h, 16, "ShopPreviewStage");
    stageCamera->targetTexture = stageTexture_;
    stageImage->texture = stageTexture_;
}

void ShopProductPreviewPopup::ShowOverTheShop(Text* title, const std::string& titleKey) {
    HudPort::Get().ShowUI(false, 0, true, false);
    // The cat's stage shows through the window: the shop steps aside until the window closes.
    if (ShopPopup* shop = ShopPopup::Current()) shop->ShowUI(false);
    HudPort::Get().ShowCanvasOverlay(false);
    if (title) title->set_text(Locale::Get(titleKey));
    Ref<ShopProductPreviewPopup> self(this);
    OnClick(skipAnimationButton.get(), [self] {
        if (self) self->skipAnimation = true;
    });
    InitCatParentDefaultPosition();
    if (ShopManager* shop = Shop()) {
        shop->onGachaStarted = [self] {
            if (self) self->HideCatParent();
        };
        shop->onGachaFinished = [self] {
            if (self) self->ShowCatParent();
        };
    }
    onClose.Add([self] {
        if (self) self->OnClose();
    });
}

void ShopProductPreviewPopup::InitCatParentDefaultPosition() {
    if (catParent) defaultCatParentPosition = catParent->transform()->position();
}

void ShopProductPreviewPopup::ShowCatParent() {
    if (catParent) catParent->transform()->set_position(defaultCatParentPosition);
}

void ShopProductPreviewPopup::HideCatParent() {
    if (catParent) catParent->transform()->set_position({0, HiddenDepth, 0});
}

bool ShopProductPreviewPopup::IsCatShown() const {
    return catParent && previewCat && catParent->transform()->position().y > HiddenDepth / 2;
}

std::pair<CatAnimState, int> ShopProductPreviewPopup::DrawAnimation(const AnimIntMap& map) {
    std::vector<std::pair<int, std::pair<CatAnimState, int>>> drawn;
    for (const auto& [state, loops] : map) drawn.push_back({Random::Range(0, 100), {state, loops}});
    std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (drawn.empty()) return {CatAnimState::sit_idle_wait, 1};
    return drawn.front().second;
}

std::pair<CatAnimState, int> ShopProductPreviewPopup::GetCatAnimation() {
    return {CatAnimState::sit_idle_wait, 0};
}

std::shared_ptr<CatData> ShopProductPreviewPopup::InitPreviewCatData() {
    const auto& cats = GameData::Instance()->catBaseDatas;
    if (cats.empty()) {
        Log::Error("ShopProductPreviewPopup: the cat table is empty; no preview cat");
        return nullptr;
    }
    const std::string& key = cats[static_cast<size_t>(Random::Range(0, static_cast<int>(cats.size())))].key;
    if (ShopManager* shop = Shop()) shop->deliveryCatKey = key;
    return std::make_shared<CatData>(key);
}

Cat* ShopProductPreviewPopup::GenerateCat(std::shared_ptr<CatData> catData) {
    CatManager* roster = CatManager::HasInstance() ? CatManager::Instance() : nullptr;
    if (!roster || !catData || !catParent) return nullptr;
    Cat* cat = roster->SpawnRenderOnlyCat(std::move(catData), catParent->transform(), true);
    if (!cat) return nullptr;
    // A display cat takes no hits: the island's taps go through it.
    for (Collider* c : cat->gameObject()->GetComponentsInChildren<Collider>(true)) c->set_isTrigger(true);
    previewCat = Ref<Cat>(cat);
    return cat;
}

void ShopProductPreviewPopup::SetPreviewCatCostume(Cat*) {}

void ShopProductPreviewPopup::SetPreviewCatAndCostume() {
    Cat* cat = GenerateCat(InitPreviewCatData());
    if (cat) SetPreviewCatCostume(cat);
}

void ShopProductPreviewPopup::StartCatAnim(Cat* cat) {
    if (animRoutine_.IsRunning()) StopRoutine(animRoutine_);
    if (cat) animRoutine_ = StartRoutine(ShowCatAnim(Ref<Cat>(cat)));
}

Routine ShopProductPreviewPopup::ShowCatAnim(Ref<Cat> cat) {
    auto [state, loops] = GetCatAnimation();
    int count = 0;
    while (cat) {
        if (count < loops) {
            ++count;
            if (cat->animator) cat->animator->StartAni(state, false, false, -1, 1);
            if (skipAnimation) {
                skipAnimation = false;
                co_await WaitForSeconds{SkipPause};
            }
            co_await NextFrame{};
            auto finished = [this, cat] {
                return !cat || !cat->animator || cat->animator->aniFinished || skipAnimation;
            };
            co_await WaitUntil(finished);
            if (!skipAnimation) continue;
            count = 0;
            co_await NextFrame{};
        } else {
            count = 0;
            co_await NextFrame{};
        }
        std::tie(state, loops) = GetCatAnimation();
        if (loops <= 0) loops = 1;
    }
}

void ShopProductPreviewPopup::OnClose() {
    if (ShopManager* shop = Shop()) {
        shop->onGachaFinished = nullptr;
        shop->onGachaStarted = nullptr;
        shop->deliveryCatKey.clear();
    }
    if (animRoutine_.IsRunning()) StopRoutine(animRoutine_);
    HudPort::Get().ShowCanvasOverlay(true);
    if (ShopPopup* shop = ShopPopup::Current()) {
        // Back to the shop: its top bar with it.
        shop->ShowUI(true);
        HudPort::Get().ShowTopUI(true, 0);
    } else {
        // Opened from elsewhere (a guide, a package offer): the whole HUD comes back.
        HudPort::Get().ShowUI(true, 0, true, false);
    }
}

// ---- the lucky box window -----------------------------------------------------------------------

ShopLuckyBoxPopup* ShopLuckyBoxPopup::Current() {
    ShopLuckyBoxPopup* window = windows->luckyBox.get();
    return window && !window->IsClosing() ? window : nullptr;
}

ShopLuckyBoxPopup* ShopLuckyBoxPopup::Open() {
    PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    if (!popups) return nullptr;
    if (ShopLuckyBoxPopup* open = Current()) return open;
    // A window without its box has nothing to sell.
    if (!GameData::FindShopProduct(rules::RareLuckyBox)) {
        Log::Error("ShopLuckyBoxPopup: no product row " + std::string(rules::RareLuckyBox));
        return nullptr;
    }
    RegisterShopBoxTemplates();
    auto* window = popups->CreatePopupAs<ShopLuckyBoxPopup>(TemplatePath);
    if (window) window->Show();
    return window;
}

void ShopLuckyBoxPopup::OnCreated() {
    ShopProductPreviewPopup::OnCreated();
    windows->luckyBox = Ref<ShopLuckyBoxPopup>(this);
    productData = GameData::FindShopProduct(rules::RareLuckyBox);
}

std::string ShopLuckyBoxPopup::DailyPriceText(int price) {
    return FormatNumber(static_cast<double>(price) * 0.5);
}

void ShopLuckyBoxPopup::OnShow() {
    ShowOverTheShop(titleText.get(), "shopItem." + std::string(rules::RareLuckyBox));
    RefreshDailyButton();
    RefreshGachaButtons();
    RefreshMileage();
    SetPreviewCatAndCostume();
}

void ShopLuckyBoxPopup::RefreshDailyButton() {
    if (!productData) return;
    const SaveData* save = PlayData::Data();
    Ref<ShopLuckyBoxPopup> self(this);
    RefreshDailyDraw(dailyGachaButton.get(), productData->price, !save || save->isDailyGachaAvailable, [self] {
        if (!self || !self->productData) return;
        if (ShopManager* shop = Shop()) shop->PaidGacha(*self->productData, 1, false, true, false);
        if (!self) return;
        self->RefreshDailyButton();
        self->RefreshMileage();
    });
}

void ShopLuckyBoxPopup::RefreshGachaButtons() {
    if (!productData) return;
    const SaveData* save = PlayData::Data();
    const bool free = save && save->mainQuest && save->mainQuest->questId == "freeLuckyBox" &&
                      save->mainQuest->questPhase == QuestPhase::Started;
    if (gachaButton)
        gachaButton->SetPriceText(free ? Locale::Get("ui.btn.free") : Format("{0}", productData->price));
    if (gacha11Button) gacha11Button->SetPriceText(Format("{0}", productData->price * 10));
    Ref<ShopLuckyBoxPopup> self(this);
    BindDraws(gachaButton.get(), gacha11Button.get(), [self](int count, bool discount) {
        if (!self || !self->productData) return;
        if (ShopManager* shop = Shop()) shop->PaidGacha(*self->productData, count, discount, false, false);
        if (!self) return;
        self->RefreshGachaButtons();
        self->RefreshMileage();
    });
}

void ShopLuckyBoxPopup::RefreshMileage() {
    const SaveData* save = PlayData::Data();
    if (!save) return;
    const int max = GameData::Instance()->CurrentMaxMileage(save->mileageLevel);
    Ref<ShopLuckyBoxPopup> self(this);
    RefreshMileageParts({mileageTitleText.get(), mileageGauge.get(), mileageDescText.get(), mileageRewardButton.get()},
                        save->mileage, max, "ShopLuckyBoxPopup", [self] {
                            if (self) self->HideCatParent();
                            if (ShopManager* shop = Shop()) shop->GetMileageReward();
                            if (self) self->RefreshMileage();
                        });
}

std::pair<CatAnimState, int> ShopLuckyBoxPopup::GetCatAnimation() {
    return DrawAnimation(GameData::Instance()->shopLuckyBoxAnims);
}

void ShopLuckyBoxPopup::SetPreviewCatCostume(Cat* cat) {
    if (!cat) return;
    if (auto* costume = cat->gameObject()->GetComponent<CatCostume>()) costume->ApplyCostume(CostumeCategory::Hat, CapKey);
    const std::string key = Shop() ? Shop()->deliveryCatKey : std::string();
    if (deliveryCatNameText) deliveryCatNameText->set_text(Locale::Get("catName." + key));
    LayerUtil::SetLayerRecursively(cat->gameObject(), LayerMask::NameToLayer("UI"));
    StartCatAnim(cat);
}

// ---- the costume box window ---------------------------------------------------------------------

ShopCostumeBoxPopup* ShopCostumeBoxPopup::Current() {
    ShopCostumeBoxPopup* window = windows->costumeBox.get();
    return window && !window->IsClosing() ? window : nullptr;
}

ShopCostumeBoxPopup* ShopCostumeBoxPopup::Open() {
    PopupManager* popups = PopupManager::HasInstance() ? PopupManager::Instance() : nullptr;
    if (!popups) return nullptr;
    if (ShopCostumeBoxPopup* open = Current()) return open;
    if (!GameData::FindShopProduct("costume_box_01")) {
        Log::Error("ShopCostumeBoxPopup: no product row costume_box_01");
        return nullptr;
    }
    RegisterShopBoxTemplates();
    auto* window = popups->CreatePopupAs<ShopCostumeBoxPopup>(TemplatePath);
    if (window) window->Show();
    return window;
}

void ShopCostumeBoxPopup::OnCreated() {
    ShopProductPreviewPopup::OnCreated();
    windows->costumeBox = Ref<ShopCostumeBoxPopup>(this);
    productData = GameData::FindShopProduct("costume_box_01");
}

void ShopCostumeBoxPopup::OnShow() {
    ShowOverTheShop(titleText.get(), "shopItem.costume_box_01");
    OnClick(costumeBookButton.get(), [] { CostumeBookPort::Get().Open(); });
    if (productData) {
        if (gachaButton) gachaButton->SetPriceText(Format("{0}", productData->price));
        if (gacha11Button) gacha11Button->SetPriceText(Format("{0}", productData->price * 10));
        Ref<ShopCostumeBoxPopup> self(this);
        BindDraws(gachaButton.get(), gacha11Button.get(), [self](int count, bool discount) {
            if (!self || !self->productData) return;
            if (ShopManager* shop = Shop()) shop->PaidGacha(*self->productData, count, discount, false, false);
            if (self) self->RefreshMileage();
        });
    }
    RefreshDailyButton();
    RefreshMileage();
    SetPreviewCatAndCostume();
}

void ShopCostumeBoxPopup::RefreshDailyButton() {
    if (!productData) return;
    const SaveData* save = PlayData::Data();
    Ref<ShopCostumeBoxPopup> self(this);
    RefreshDailyDraw(dailyGachaButton.get(), productData->price, !save || save->isDailyCostumeGachaAvailable,
                     [self] {
                         if (!self || !self->productData) return;
                         if (ShopManager* shop = Shop()) shop->PaidGacha(*self->productData, 1, false, false, true);
                         if (!self) return;
                         self->RefreshDailyButton();
                         self->RefreshMileage();
                     });
}

void ShopCostumeBoxPopup::RefreshMileage() {
    const SaveData* save = PlayData::Data();
    if (!save) return;
    const int max = GameData::Instance()->CurrentMaxCostumeMileage(save->costumeMileageLevel);
    Ref<ShopCostumeBoxPopup> self(this);
    RefreshMileageParts({costumeMileageTitleText.get(), costumeMileageGauge.get(), costumeMileageDescText.get(),
                         costumeMileageRewardButton.get()},
                        save->costumeMileage, max, "ShopCostumeBoxPopup", [self] {
                            if (self) self->HideCatParent();
                            if (ShopManager* shop = Shop()) shop->GetCostumeMileageReward();
                            if (self) self->RefreshMileage();
                        });
}

std::pair<CatAnimState, int> ShopCostumeBoxPopup::GetCatAnimation() {
    return DrawAnimation(GameData::Instance()->shopCostumeAnims);
}

void ShopCostumeBoxPopup::SetPreviewCatCostume(Cat* cat) {
    if (!cat) return;
    const CostumeSetData* sets = CostumeSetData::Instance();
    const CostumeData* parts = CostumeData::Instance();
    std::vector<std::pair<int, const CostumeSetItemData*>> drawn;
    if (sets)
        for (const auto& set : sets->costumeSets) drawn.push_back({Random::Range(0, 100), &set});
    std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!drawn.empty()) {
        const CostumeSetItemData& set = *drawn.front().second;
        if (auto* costume = cat->gameObject()->GetComponent<CatCostume>())
            for (const auto& part : set.parts) {
                const CostumePartData* row = parts ? parts->Find(part.costumeKey) : nullptr;
                if (row) costume->ApplyCostume(row->category, row->name);
            }
        currentCostumeSetName = set.setName;
        if (setNameText) setNameText->set_text(Locale::Get("costume.set." + set.setName));
    }
    LayerUtil::SetLayerRecursively(cat->gameObject(), LayerMask::NameToLayer("UI"));
    StartCatAnim(cat);
}
