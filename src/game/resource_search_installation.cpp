#include "game/resource_search_installation.h"

#include <memory>

#include "costumes/cat_costume_popup.h"
#include "costumes/costume_trade_popup.h"
#include "decorations/deco_ports.h"
#include "decorations/resource_search_manager.h"
#include "decorations/resource_search_popup.h"
#include "game/game_ports.h"
#include "shop/shop_popup.h"
#include "tutorial/tutorial_ports.h"

namespace {

struct GameResourceSearchWindows final : DecoResourceSearchWindows {
    void OpenDecoResourceSearchPopup() override { DecoResourceSearchPopup::Open(); }
};

// The costume, shop and search windows for the tutorial.
struct GameTutorialFeatureWindows final : TutorialFeatureWindows {
    Popup* CurrentCatCostumePopup() override { return CatCostumePopup::Current(); }
    Popup* CurrentCatCostumeTradePopup() override { return CatCostumeTradePopup::Current(); }
    Popup* CurrentGiveCostumePopup() override { return GiveCostumePopup::Current(); }
    Popup* CurrentShopPopup() override { return ShopPopup::Current(); }
    Popup* CurrentDecoResourceSearchPopup() override { return DecoResourceSearchPopup::Current(); }
    Popup* CurrentResourceSearchCatSelectPopup() override { return ResourceSearchCatSelectPopup::Current(); }
};

}  // namespace

// The start-up's last feature: the slots mended and the collected ones reset.
void GameWorldServices::ResourceSearchInit() {
    if (ResourceSearchManager::HasInstance()) ResourceSearchManager::Instance()->Init();
}

void InstallResourceSearchLinks() {
    if (!DecoResourceSearchPort::IsInstalled())
        DecoResourceSearchPort::Install(std::make_shared<GameResourceSearchWindows>());
    if (!TutorialFeatureWindowsPort::IsInstalled())
        TutorialFeatureWindowsPort::Install(std::make_shared<GameTutorialFeatureWindows>());
}
