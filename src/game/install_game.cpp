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
#include "facilities/marina_manager.h"
#include "facilities/marina_popup.h"
#include "foundation/enums.h"
#include "foundation/facility_base_data.h"
#include "foundation/hud_port.h"
#include "foundation/popup_manager.h"
#include "game/cat_care_installation.h"
#include "game/cat_use_installation.h"
#include "game/cat_window_installation.h"
#include "game/deco_edit_installation.h"
#include "game/game_ports.h"
#include "game/main_scene_links.h"
#include "game/marina_installation.h"
#include "game/resource_search_installation.h"
#include "game/quest_installation.h"
#include "game/tutorial_installation.h"
#include "game/world_content.h"
#include "hud/main_ui.h"
#include "platform/core/static_state.h"
#include "platform/core/transform.h"
#include "player/play_data.h"
#include "player/reward_popup.h"
#include "player/sound_switches.h"
#include "records/facility_data.h"
#include "records/quest_links.h"
#include "world/world_ports.h"

using engine::Transform;

namespace {

FacilityManager* Manager() {
    return FacilityManager::HasInstance() ? FacilityManager::Instance() : nullptr;
}

// ---- the facilities ------------------------------------------------------------------------------

// The facilities' income bonuses: the set bonus of whichever decoration manager the scene holds; no
// gold buff is in the game yet (a factor of 1).
struct GameFacilityBonus final : FacilityBonus {
    float DecorationSetsGoldBonus() override {
        return DecoManager::HasInstance() ? DecoManager::Instance()->GoldBonus() : 0.0f;
    }
    float GoldBuffFactor() override { return 1; }
};

void InstallFacilityFormulaLinks() {
    if (!FacilityBonusPort::IsInstalled()) FacilityBonusPort::Install(std::make_shared<GameFacilityBonus>());
    FacilityFormulaLinks& links = FacilityFormulaLinks::Get();
    if (!links.totalCatGoldBonus)
        links.totalCatGoldBonus = [] { return FacilityManager::GetTotalCatGoldBonus(); };
    if (!links.goldBuffBonus)
        links.goldBuffBonus = [] { return FacilityBonusPort::Get().GoldBuffFactor(); };
    if (!links.invenItemCount)
        links.invenItemCount = [](const std::string& key) {
            const auto item = PlayData::FindInvenItem(key);
            return item ? item->value : 0;
        };
}

void InstallFacilityManagerLinks() {
    InstallFacilityFormulaLinks();
    if (!PlayData::goldEarningWithoutBonus())
        PlayData::goldEarningWithoutBonus() = [](int seconds) {
            FacilityManager* m = Manager();
            return m ? m->GetElapseTimeGoldEarningWithoutBonus(seconds) : 0.0;
        };
    if (!PlayData::onFacilityAddOnAdded())
        PlayData::onFacilityAddOnAdded() = [] {
            if (FacilityManager* m = Manager())
                for (Facility* f : m->UnlockedFacilities()) f->UpdateSpecialAddons();
        };
    QuestLinks& quests = QuestLinks::Get();
    if (!quests.islandFacilities)
        quests.islandFacilities = [] {
            FacilityManager* m = Manager();
            return m ? m->CurrentIslandFacilities() : std::vector<std::shared_ptr<FacilityData>>{};
        };
    if (!quests.islandScore)
        quests.islandScore = [](const std::string& name) -> std::optional<int> {
            const auto type = Enums::Parse<ScoreType>(name);
            FacilityManager* m = Manager();
            if (!type || !m) return std::nullopt;
            return m->ScorePoints(*type);
        };
    if (!quests.isEveryFacilityFullLevel)
        quests.isEveryFacilityFullLevel = [] {
            FacilityManager* m = Manager();
            return m && m->IsFacilityFullLevel();
        };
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

// ---- the HUD's marina entries ----------------------------------------------------------------------

void InstallMarinaHudSources() {
    MainUI::Sources& s = MainUI::sources();
    if (!s.isMarinaIdle) s.isMarinaIdle = [] { return MarinaManager::IsMarinaIdle(); };
    if (!s.isMarinaVisitReady) s.isMarinaVisitReady = [] { return MarinaManager::IsMarinaVisitReady(); };
    if (!s.isMarinaAdAvailable) s.isMarinaAdAvailable = [] { return MarinaManager::IsMarinaAdAvailable(); };
    if (!s.updateMarinaButton)
        s.updateMarinaButton = [] {
            if (!MainUI::HasInstance()) return;
            if (auto* badge = MarinaShortcutButton::AttachTo(MainUI::Instance()->marinaButton.get()))
                badge->UpdateUI();
        };
}

// ---- the cat roster's answers ---------------------------------------------------------------------

CatManager* Roster() {
    return CatManager::HasInstance() ? CatManager::Instance() : nullptr;
}

// (The marina's slots are the roster's once the main scene has one: CatManager::InstallLinks.)
void InstallCatRosterLinks() {
    MainUI::Sources& hud = MainUI::sources();
    if (!hud.totalCatGoldBonus)
        hud.totalCatGoldBonus = [] { return static_cast<double>(CatManager::GetTotalCatGoldBonus()); };
    if (!hud.canMakeResidentCat) hud.canMakeResidentCat = [] { return CatManager::CanMakeResidentCat(); };
    if (!hud.isInviteItemCollected)
        hud.isInviteItemCollected = [] { return CatManager::IsInviteItemCollected(); };
    QuestLinks& quests = QuestLinks::Get();
    if (!quests.catsInScene)
        quests.catsInScene = [] {
            std::vector<std::shared_ptr<CatData>> records;
            if (CatManager* roster = Roster())
                for (const auto& c : roster->cats)
                    if (c && c->data) records.push_back(c->data);
            return records;
        };
    auto& reward = RewardPopup::links();
    if (!reward.renderDeliveryCat)
        reward.renderDeliveryCat = [](const std::string& catKey, Transform* parent) -> engine::GameObject* {
            CatManager* roster = Roster();
            Cat* cat = roster ? roster->SpawnRenderOnlyCat(std::make_shared<CatData>(catKey), parent, true)
                              : nullptr;
            return cat ? cat->gameObject() : nullptr;
        };
    if (!CatData::allPosesSource())
        CatData::allPosesSource() = []() -> std::vector<CatAnimState> {
            if (CatManager* roster = Roster()) return roster->AllPoses;
            std::vector<CatAnimState> poses;  // no roster: the states named like a pose
            for (const auto& [value, name] : EnumInfo<CatAnimState>::values)
                if (std::string_view(name).find("pose") != std::string_view::npos) poses.push_back(value);
            return poses;
        };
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
    InstallFacilityPopupLinks();
    InstallMarinaWindowLinks();
    // The marina's roster, server clock and guides.
    InstallMarinaLinks();
    InstallMarinaHudSources();
    // The resource search's windows, badge and tutorial windows.
    InstallResourceSearchLinks();
    // The decoration edit mode (after the HUD's window opener, which it wraps).
    InstallDecoEditLinks();
    // The cats' templates and their animation-event relay, and the roster's answers.
    InstallCatLinks();
    InstallCatRosterLinks();
    // The cat detail window and petting.
    InstallCatWindowLinks();
    // The cats' gatherings at new buildings and their flight from a decoration picked up.
    InstallCatUseLinks();
    // The music and sound switches read the loaded save.
    InstallSoundSwitches();
    // The full reset of the developer tools.
    Admin::Install();
}
