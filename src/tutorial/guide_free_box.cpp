// The free box's ad guide: the shop opened (after its clock check), scrolled to its lucky boxes and
// the free box pointed at, until the shop closes or the free box can no longer be taken.
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "player/play_data.h"
#include "shop/shop_popup.h"
#include "tutorial/guide_manager.h"

using namespace engine;

namespace {

bool ShopOpen() {
    return ShopPopup::Current() != nullptr;
}

}  // namespace

Routine GuideManager::GuideWatchAdFreeChuru() {
    ShopPopup::Open();
    // A shop that cannot open yet (its reads have not answered) keeps the guide waiting for it.
    co_await WaitUntil([] { return ShopOpen(); });
    ShopPopup* shop = ShopPopup::Current();
    shop->SnapToLuckyBox();
    co_await NextFrame{};
    if (ShopPopup* open = ShopPopup::Current())
        if (ShopLuckyBoxItem* row = open->LuckyBoxRow("free_lucky_box")) PointAt(row->gameObject());
    co_await WaitUntil([] { return !ShopOpen() || !PlayData::CanGetFreeReward(); });
    EndPointing();
    co_await NextFrame{};
}
