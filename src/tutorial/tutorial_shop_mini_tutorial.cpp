// The shop's mini tutorial (the lucky box quest's): the HUD's shop button, the lucky box row in the
// shop held in its tutorial mode, the box window's single draw until the quest waits for its reward,
// then the box window's close and the shop's OK.
//
// The box window is held open only while the player can pay the draw: with too few gems (and the
// free box on its cooldown) nothing could be drawn and the player could never leave. Closed before
// a draw, the tutorial lets the shop go again and ends unfinished; the quest counts the next draw
// whenever it comes, and the tutorial runs again the next time the quest opens it.
#include <string>

#include "foundation/game_data.h"
#include "player/play_data.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/wallet.h"
#include "records/quest_status.h"
#include "rules/box_draw.h"
#include "rules/shop_purchase.h"
#include "shop/shop_box_popups.h"
#include "shop/shop_popup.h"
#include "player/reward_popup.h"
#include "tutorial/highlighter.h"
#include "tutorial/mini_tutorial_support.h"
#include "tutorial/tutorial_manager.h"

using namespace engine;

namespace {

bool MainQuestWaitsForReward() {
    const SaveData* save = PlayData::Data();
    return save && save->mainQuest && save->mainQuest->questPhase == QuestPhase::WaitForReward;
}

// The first active element of the name under the window.
Transform* Element(Popup* window, const std::string& name) {
    if (!window) return nullptr;
    for (Transform* t : window->gameObject()->GetComponentsInChildren<Transform>(false))
        if (t->gameObject()->name() == name && t->gameObject()->activeInHierarchy()) return t;
    return nullptr;
}

// Whether the box window's single draw can be paid now (free during the free box quest).
bool CanPaySingleDraw() {
    const ShopProductData* box = GameData::FindShopProduct(rules::RareLuckyBox);
    const SaveData* save = PlayData::Data();
    if (!box || !save) return false;
    if (save->mainQuest && save->mainQuest->questId == "freeLuckyBox" &&
        save->mainQuest->questPhase == QuestPhase::Started)
        return true;
    return Wallet::HaveGem(box->price);
}

}  // namespace

Routine TutorialManager::MiniTutorialShop() {
    MarkMiniTutorialRunning(MiniTutorial::Shop);
    co_await WaitUntil([this] { return !IsQuestPopupOpen(); });
    if (Highlighter* h = Pointers())
        if (Transform* button = mini_tutorial::HudButton("shop")) h->CircleScreenPointTransform(button, -1);
    co_await WaitUntil([] { return ShopPopup::Current() != nullptr; });
    if (Highlighter* h = Pointers()) h->StopCircle();
    Ref<ShopPopup> shop(ShopPopup::Current());
    shop->preventClose = true;
    shop->SetTutorialMode(true);
    shop->SnapToLuckyBox();
    // The row is there once the snap has laid the list out.
    co_await NextFrame{};
    if (shop) PointAtUIObject(Element(shop.get(), "luckyBoxItem (1)"), true);
    auto boxOpen = [shop] { return !shop || ShopLuckyBoxPopup::Current() != nullptr; };
    co_await WaitUntil(boxOpen);
    StopPointers();
    Ref<ShopLuckyBoxPopup> box(ShopLuckyBoxPopup::Current());
    if (!box) {
        EndMiniTutorial(MiniTutorial::Shop);
        co_return;
    }
    box->preventClose = CanPaySingleDraw();
    co_await NextFrame{};
    if (box && box->GachaButton()) PointAtUIObject(box->GachaButton()->transform(), true);
    auto drawnOrGone = [box] { return !box || box->IsClosing() || MainQuestWaitsForReward(); };
    co_await WaitUntil(drawnOrGone);
    StopPointers();
    if (!MainQuestWaitsForReward()) {
        // The box window went before a draw: the shop is the player's again.
        if (shop) {
            shop->SetTutorialMode(false);
            shop->preventClose = false;
        }
        EndMiniTutorial(MiniTutorial::Shop);
        co_return;
    }
    if (box) box->preventClose = false;
    FinishMiniTutorial(MiniTutorial::Shop);
    // The draw's rewards first; then the box window's close.
    auto rewardsShown = [box] {
        PopupManager* popups = mini_tutorial::Popups();
        return !box || !popups || !popups->IsRewardPopupOpen();
    };
    co_await WaitUntil(rewardsShown);
    if (box)
        if (Highlighter* h = Pointers())
            if (Transform* close = Element(box.get(), "CloseButton")) h->CircleScreenPointTransform(close, -1);
    auto boxGone = [box] { return !box || box->IsClosing(); };
    co_await WaitUntil(boxGone);
    StopPointers();
    if (shop) {
        shop->SetTutorialMode(false);
        shop->preventClose = false;
        PointAtUIObject(Element(shop.get(), "OkButton"), true);
    }
    auto shopGone = [shop] { return !shop || shop->IsClosing(); };
    co_await WaitUntil(shopGone);
    StopPointers();
}
