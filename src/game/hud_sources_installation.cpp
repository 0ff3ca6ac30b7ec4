#include "game/hud_sources_installation.h"

#include <memory>
#include <optional>

#include "cats/cat_manager.h"
#include "decorations/resource_search_manager.h"
#include "facilities/facility.h"
#include "shop/shop_popup.h"
#include "facilities/facility_manager.h"
#include "facilities/marina_manager.h"
#include "facilities/marina_popup.h"
#include "game/scene_lookup.h"
#include "hud/hud_sources_port.h"
#include "hud/main_ui.h"
#include "player/offline_reward_manager.h"
#include "quests/season_event_manager.h"
#include "records/facility_data.h"
#include "shop/gold_buff_manager.h"
#include "world/world_ports.h"

namespace {

// The island transfer's badge and the shop's badge are not in this game yet and answer nothing.
struct GameHudSources final : HudSources {
    double GoldEarning(int seconds) override { return IslandFacilitiesPort::Get().GoldEarning(seconds); }
    double TotalCatGoldBonus() override { return static_cast<double>(CatManager::GetTotalCatGoldBonus()); }
    bool CanMakeResidentCat() override { return CatManager::CanMakeResidentCat(); }
    bool IsInviteItemCollected() override { return CatManager::IsInviteItemCollected(); }
    bool CanTransferIsland() override { return false; }
    bool SeasonEventShowNoti() override {
        SeasonEventManager* season = SceneManagerOf<SeasonEventManager>();
        return season && season->ShowSeasonButton() && season->ShowNoti();
    }
    bool IsSeasonEventOpen() override {
        SeasonEventManager* season = SceneManagerOf<SeasonEventManager>();
        return season && season->ShowSeasonButton();
    }
    bool ResourceSearchIdleOrFinished() override { return ResourceSearchManager::IsIdleOrFinished(); }
    std::optional<bool> GoldBuff() override {
        GoldBuffManager* buff = SceneManagerOf<GoldBuffManager>();
        if (!buff) return std::nullopt;
        return buff->IsGoldBuff();
    }
    bool IsMarinaIdle() override { return MarinaManager::IsMarinaIdle(); }
    bool IsMarinaVisitReady() override { return MarinaManager::IsMarinaVisitReady(); }
    bool IsMarinaAdAvailable() override { return MarinaManager::IsMarinaAdAvailable(); }
    void UpdateShopButton() override {
        if (!MainUI::HasInstance()) return;
        if (auto* badges = ShopButton::AttachTo(MainUI::Instance()->shopButton.get())) badges->UpdateUI();
    }
    void UpdateMarinaButton() override {
        if (!MainUI::HasInstance()) return;
        if (auto* badge = MarinaShortcutButton::AttachTo(MainUI::Instance()->marinaButton.get()))
            badge->UpdateUI();
    }
    // The HUD's edit and search buttons show once the workshop is built.
    std::optional<int> AtelierLevel() override {
        FacilityManager* facilities = SceneManagerOf<FacilityManager>();
        Facility* atelier = facilities ? facilities->Atelier() : nullptr;
        if (!atelier || !atelier->data) return std::nullopt;
        return atelier->data->level;
    }
    void TryGetAdditionalOfflineGold() override {
        if (OfflineRewardManager* offline = SceneManagerOf<OfflineRewardManager>())
            offline->TryGetAdditionalOfflineGold();
    }
};

}  // namespace

void InstallHudSources() {
    if (!HudSourcesPort::IsInstalled()) HudSourcesPort::Install(std::make_shared<GameHudSources>());
}
