#include "game/install_game.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cats/cat.h"
#include "cats/cat_manager.h"
#include "cats/favorite_cat_list.h"
#include "cats/hair_ball.h"
#include "decorations/atelier_work.h"
#include "decorations/deco_manager.h"
#include "devtools/admin.h"
#include "facilities/boat.h"
#include "facilities/cat_house_world_ui.h"
#include "facilities/facility.h"
#include "facilities/facility_bonus_port.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_popups.h"
#include "facilities/facility_window.h"
#include "facilities/island_info_popup.h"
#include "foundation/enums.h"
#include "foundation/facility_base_data.h"
#include "foundation/hud_port.h"
#include "foundation/popup_manager.h"
#include "foundation/sound_manager.h"
#include "game/account_installation.h"
#include "game/ads_installation.h"
#include "game/cat_care_installation.h"
#include "game/cat_use_installation.h"
#include "game/cat_window_installation.h"
#include "game/costume_installation.h"
#include "game/deco_edit_installation.h"
#include "game/devtools_installation.h"
#include "game/hud_sources_installation.h"
#include "game/game_ports.h"
#include "game/main_scene_links.h"
#include "game/marina_installation.h"
#include "game/player_installation.h"
#include "game/resource_search_installation.h"
#include "game/season_event_installation.h"
#include "game/shop_installation.h"
#include "game/shop_window_installation.h"
#include "game/quest_installation.h"
#include "game/tutorial_installation.h"
#include "game/world_content.h"
#include "hud/main_ui.h"
#include "platform/core/static_state.h"
#include "platform/core/transform.h"
#include "player/wallet.h"
#include "game/gift_installation.h"
#include "player/reward_popup.h"
#include "player/sound_switches.h"
#include "records/facility_data.h"
#include "shop/gold_buff_manager.h"
#include "shop/shop_manager.h"
#include "world/world_ports.h"

using engine::Transform;

namespace {

FacilityManager* Manager() {
    return FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
}

// ---- the facilities ------------------------------------------------------------------------------

// The facilities' income bonuses: the set bonus of whichever decoration manager the scene holds, and
// the gold buff's multiplier (1 while no buff runs or the scene has no buff manager).
struct GameFacilityBonus final : FacilityBonus {
    float DecorationSetsGoldBonus() override {
        return DecoManager::HasInstance() ? DecoManager::Instance()->GoldBonus() : 0.0f;
    }
    float GoldBuffFactor() override { return GoldBuffManager::CurrentBonus(); }
};

// The facility formulas' sources: the cats' and the decoration sets' bonus, the gold buff, the
// player's items.
struct GameFacilityFormula final : FacilityFormulaSources {
    float TotalCatGoldBonus() override { return FacilityManager::GetTotalCatGoldBonus(); }
    float GoldBuffFactor() override { return FacilityBonusPort::Get().GoldBuffFactor(); }
    int InvenItemCount(const std::string& itemKey) override {
        const auto item = Wallet::FindInvenItem(itemKey);
        return item ? item->value : 0;
    }
};

void InstallFacilityFormula() {
    if (!FacilityBonusPort::IsInstalled()) FacilityBonusPort::Install(std::make_shared<GameFacilityBonus>());
    if (!FacilityFormulaPort::IsInstalled()) FacilityFormulaPort::Install(std::make_shared<GameFacilityFormula>());
}

void InstallFacilityManagerLinks() {
    InstallFacilityFormula();
}

}  // namespace

// ---- the cat roster ----------------------------------------------------------------------------------

void GameCatRoster::Init() {
    if (CatManager::HasInstance()) CatManager::Instance()->Init();
}
void GameCatRoster::DestroyHairBalls() {
    if (HairBallManager::HasInstance()) HairBallManager::Instance()->DestroyAll();
}
void GameCatRoster::SpawnTutorialCat() {
    if (CatManager::HasInstance()) CatManager::Instance()->SpawnTutorialCat();
}
int GameCatRoster::CatCount() {
    if (!CatManager::HasInstance()) return 0;
    const auto& cats = CatManager::Instance()->cats;
    return static_cast<int>(
        std::count_if(cats.begin(), cats.end(), [](const engine::Ref<Cat>& c) { return !!c; }));
}
// The live cats in the roster's order (the camera's glides and visit events look for them).
Transform* GameCatRoster::CatAt(int index) {
    if (!CatManager::HasInstance()) return nullptr;
    int n = 0;
    for (const auto& c : CatManager::Instance()->cats)
        if (c && n++ == index) return c->transform();
    return nullptr;
}

Transform* GameCatRoster::SpineBone(Transform* cat) {
    return CatSpineBone(cat);
}

// ---- the island's facilities ------------------------------------------------------------------------

void GameIslandFacilities::Init() {
    if (FacilityManager* m = Manager()) m->Init();
}
void GameIslandFacilities::ShowNextUnlockable() {
    if (FacilityManager* m = Manager()) m->ShowNextUnlockableFacility();
}
void GameIslandFacilities::HideNextUnlockable() {
    if (FacilityManager* m = Manager()) m->HideNextUnlockableFacility();
}
void GameIslandFacilities::FadeUnlockSign(float alpha, float seconds) {
    if (FacilityManager* m = Manager()) m->FadeUnlockFacilityUI(alpha, seconds);
}
bool GameIslandFacilities::Unlock(const std::string& key, bool showEffect, bool admin) {
    FacilityManager* m = Manager();
    return m && m->UnlockFacility(key, showEffect, admin);
}
double GameIslandFacilities::GoldEarning(int seconds) {
    FacilityManager* m = Manager();
    return m ? m->GetElapseTimeGoldEarning(seconds) : 0.0;
}
void GameIslandFacilities::InitCatHouseWorldUI() {
    CatHouseWorldUI::InitInScene();
}
Transform* GameIslandFacilities::Marina() {
    FacilityManager* m = Manager();
    Facility* f = m ? m->Marina() : nullptr;
    return f ? f->transform() : nullptr;
}
Transform* GameIslandFacilities::Atelier() {
    FacilityManager* m = Manager();
    Facility* f = m ? m->Atelier() : nullptr;
    return f ? f->transform() : nullptr;
}
void GameIslandFacilities::StopAtelierWork() {
    // The workshop's figures go back to rest and its sparkles stop.
    ::StopAtelierWork();
}
Transform* GameIslandFacilities::LastBoat() {
    if (!BoatManager::HasInstance()) return nullptr;
    const auto& boats = BoatManager::Instance()->allBoats;
    for (auto it = boats.rbegin(); it != boats.rend(); ++it)
        if (*it) return (*it)->transform();
    return nullptr;
}

namespace {

// ---- the cat roster's answers ---------------------------------------------------------------------

CatManager* Roster() {
    return CatManager::HasInstance() ? CatManager::Instance() : nullptr;
}

// What the cats' records ask: the roster's poses (no roster: the record's own pose states), and
// the reward window's reveal of a pose just drawn.
struct GameCatRecords final : CatRecordServices {
    std::optional<std::vector<CatAnimState>> AllPoses() override {
        if (CatManager* roster = Roster()) return roster->AllPoses;
        return std::nullopt;
    }
    void ShowPoseReward(const PoseData& pose) override {
        if (PopupManager::HasInstance()) RewardPopup::OpenPose("Pose." + Enums::Name(pose.anim));
    }
};

// The reward window's sound (the game's sound service) and delivery cat (the roster's); the shop
// names no delivery cat yet, so a random kind comes.
struct GameRewardWindow final : RewardWindowServices {
    std::optional<float> MusicVolume() override {
        SoundManager* sound = SoundManager::Instance();
        if (!sound) return std::nullopt;
        return sound->MusicVolume;
    }
    void SetMusicVolume(float volume) override {
        SoundManager* sound = SoundManager::Instance();
        if (!sound) return;
        sound->MusicVolume = volume;
        if (auto* bgm = sound->bgmSource.get()) bgm->set_volume(volume);
    }
    void SetBGMVolume(RewardMusicLevel level) override {
        if (SoundManager* sound = SoundManager::Instance()) sound->SetBGMVolume(static_cast<SoundVolume>(level));
    }
    void PlaySfx(RewardSfx clip) override { SoundManager::PlaySfx(static_cast<SfxClip>(clip)); }
    void StopSfx() override {
        if (SoundManager* sound = SoundManager::Instance()) sound->StopSfx();
    }
    void PlayLoopingSfx(RewardSfx clip, float volume) override {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlayLoopingSFx(static_cast<SfxClip>(clip), volume, SoundStartMode::Immediately);
    }
    void StopLoopingSfx() override {
        if (SoundManager* sound = SoundManager::Instance()) sound->StopLoopingSFx();
    }
    engine::GameObject* RenderDeliveryCat(const std::string& catKey, Transform* parent) override {
        CatManager* roster = Roster();
        Cat* cat = roster ? roster->SpawnRenderOnlyCat(std::make_shared<CatData>(catKey), parent, true) : nullptr;
        return cat ? cat->gameObject() : nullptr;
    }
    // The cat of the box window the draw came from (none outside the box windows).
    std::string DeliveryCatKey() override {
        return ShopManager::HasInstance() ? ShopManager::Instance()->deliveryCatKey : std::string();
    }
};

// (The marina's slots are the roster's once the main scene has one: CatManager::InstallLinks.)
void InstallCatRosterLinks() {
    if (!RewardWindowServicesPort::IsInstalled())
        RewardWindowServicesPort::Install(std::make_shared<GameRewardWindow>());
    if (!CatRecordServicesPort::IsInstalled()) CatRecordServicesPort::Install(std::make_shared<GameCatRecords>());
}

}  // namespace

void InstallGame() {
    struct Installed {
        bool done = false;
    };
    static engine::EngineStatic<Installed> installed;
    if (installed->done) return;
    installed->done = true;

    if (!HudPort::IsInstalled()) HudPort::Install(std::make_shared<MainUIHud>());
    // The server clock, the cloud account, the player state's windows and the features that answer
    // for the save (the developer tools' full reset among them).
    InstallPlayerPorts();
    // What the HUD shows of the other features (income, dots, status buttons).
    InstallHudSources();
    if (!IslandFacilitiesPort::IsInstalled())
        IslandFacilitiesPort::Install(std::make_shared<GameIslandFacilities>());
    if (!CatRosterPort::IsInstalled()) CatRosterPort::Install(std::make_shared<GameCatRoster>());
    if (!FavoriteCatSlotsPort::IsInstalled())
        FavoriteCatSlotsPort::Install(std::make_shared<FavoriteCatListSlots>());
    // The meals, the hair balls and the petting requests.
    InstallCatCareLinks();
    // The first-run tutorial, its pointers and the first gift box's marks.
    InstallTutorial();
    InstallQuestLinks();
    InstallMainSceneLinks();
    InstallWorldServices();
    InstallFacilityManagerLinks();
    if (!FacilityWindowsPort::IsInstalled()) FacilityWindowsPort::Install(std::make_shared<FacilityPopupWindows>());
    InstallMarinaWindowLinks();
    // The marina's roster, server clock and guides.
    InstallMarinaLinks();
    // The resource search's windows and tutorial windows.
    InstallResourceSearchLinks();
    // The season record's hand-over, the season windows and the quest rows' season window.
    InstallSeasonEventLinks();
    // The shop: the workshop's package, the server's offers, the store's catalogue.
    InstallShopLinks();
    InstallShopWindowLinks();
    // The decoration edit mode (after the HUD's window opener, which it wraps).
    InstallDecoEditLinks();
    // The developer console of development builds.
    InstallDeveloperTools();
    // The cats' templates and their animation-event relay, and the roster's answers.
    InstallCatLinks();
    InstallCatRosterLinks();
    // The cat detail window and petting.
    InstallCatWindowLinks();
    // The costume catalogue, the dress-up windows and the server's costume offers.
    InstallCostumeLinks();
    // The cats' gatherings at new buildings and their flight from a decoration picked up.
    InstallCatUseLinks();
    // The music and sound switches read the loaded save.
    if (!SoundSwitchesPort::IsInstalled()) InstallSoundSwitches();
    // The account windows and the platform's saved games.
    InstallAccountLinks();
    // The rewarded ads, the ticket-or-ad window and the gold buff's screen.
    InstallAdsLinks();
    // The gift box's account, the coupons and the notices.
    InstallGiftLinks();
}
