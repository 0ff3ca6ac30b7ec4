#include "facilities/facility.h"

#include <cmath>

#include "facilities/facility_cats_port.h"
#include "facilities/facility_collider.h"
#include "facilities/facility_links.h"
#include "facilities/facility_manager.h"
#include "facilities/world_facility_ui.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "foundation/hud_port.h"
#include "foundation/popup.h"
#include "foundation/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "player/wallet.h"
#include "player/progress.h"
#include "player/save_commit.h"
#include "rules/add_seat.h"
#include "rules/build_facility.h"
#include "rules/upgrade_facility.h"
#include "world/camera_controller.h"
#include "world/camera_event.h"
#include "world/effect_manager.h"
#include "world/world_ports.h"

using namespace engine;

namespace {

// An unset reference is skipped, so a building may lack optional parts such as the sign or the
// additional body.
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

void SetGroupActive(const FacilityAddOnObject& group, bool active) {
    for (const auto& go : group.addOns) SetActive(go, active);
}

// Every transform under root, the root itself and inactive objects included, in hierarchy order.
void Gather(Transform* root, std::vector<Transform*>& out) {
    if (!root) return;
    out.push_back(root);
    for (Transform* child : root->children()) Gather(child, out);
}

void LogUpgradeEvent(const std::string& name, const FacilityData& data) {
    AnalyticsManager::LogEvent(
        name, {EventParam("id", data.key), EventParam("lv", static_cast<int32_t>(data.level))});
}

// The cat house differs in two ways here: building it starts the cats' meals, and its add-ons
// follow the expansion level instead of the bonus level.
bool IsCatHouse(const FacilityData& data) {
    return data.key == "catHouse";
}

}  // namespace

// ---- set-up ----------------------------------------------------------------------------------

void Facility::Awake() {
    // The scale found here is the rest size that the level-up bounces return to, so it is taken
    // before any of them can run.
    if (facilityObject_main)
        originalFacilityScale = facilityObject_main->transform()->localScale();
    else
        Log::Error(data->key + "  facilityObject_main is null");
    // A collider assigned beforehand is kept; otherwise the search includes inactive children.
    if (!facilityCollider)
        facilityCollider = Ref<FacilityCollider>(GetComponentInChildren<FacilityCollider>(true));
}

// A null record leaves the building as it was. On a second call the old subscription is removed
// first, or the former record would go on refreshing this building.
void Facility::Initialize(std::shared_ptr<FacilityData> record) {
    if (!record) return;
    if (data && statusSubscription_) data->onUpgrade.Unsubscribe(statusSubscription_);
    data = std::move(record);
    statusSubscription_ = data->onUpgrade.Subscribe([this] { UpdateStatus(); });
    // An active seat point means bought and free. With seatLevel 2 and four points, points 0 and 1
    // become available and 2 and 3 stay off. This also frees points that were taken, so it belongs
    // to binding a record and not to the ordinary refresh.
    for (size_t i = 0; i < availableSeats.size(); ++i)
        if (availableSeats[i])
            availableSeats[i]->gameObject()->SetActive(static_cast<int>(i) < data->seatLevel);
    // FindAddOns_show appends to the lists, so binding again without clearing them would double
    // the groups.
    facilityLevelUpAddOns_show.clear();
    facilitySpecialAddOns_show.clear();
    // The search starts at the main object's parent, so add-ons placed beside the main object are
    // found as well as those inside it.
    Transform* base = facilityObject_main ? facilityObject_main->transform()->parent() : nullptr;
    FindAddOns_show(base, additionalLevelUpAddOnsRoots.get(), facilityLevelUpAddOns_show,
                    facilitySpecialAddOns_show);
    UpdateAddOn();
    UpdateStatus();
    UpdateCollider();
}

// Runs on binding and whenever onUpgrade is raised. Level 0 means not built: the sign shows and
// the body is hidden. The availableSeats points are left alone on purpose, because their active
// flag records which seats are taken.
void Facility::UpdateStatus() {
    const bool built = data->level > 0;
    SetActive(facilityObject_main, built);
    SetActive(additional_facilityObject_main, built);
    SetActive(unlockSign, !built);
    for (size_t i = 0; i < facilityObject_seat.size(); ++i)
        SetActive(facilityObject_seat[i], static_cast<int>(i) < data->seatLevel);
}

void Facility::UpdateCollider() {
    if (facilityCollider) facilityCollider->UpdateCollider();
}

// ---- gold ------------------------------------------------------------------------------------

void Facility::Update() {
    if (data->level <= 0) return;
    data->remainGoldEarningTime -= Time::deltaTime();
    if (data->remainGoldEarningTime < 0) {
        data->ResetRemainGoldEarningTime();
        Wallet::AddGold(data->GoldEarningPerInterval());
        if (onGoldEarning.HasSubscribers()) onGoldEarning.Invoke(data->GoldEarningPerInterval());
    }
}

// ---- what the player buys --------------------------------------------------------------------

// The build rule checks the gold and that the facility stands nowhere yet, spends, builds and keeps
// the record in the save; the facility follows. The marina, which the game builds itself, pays
// nothing; the developer tools' unlock pays when the gold is there and builds for free otherwise.
bool Facility::Unlock(bool showEffect, bool admin) {
    // The admin choice is tested first, so an admin unlock of the marina also takes gold when it
    // is held.
    const rules::BuildPrice price =
        admin ? rules::BuildPrice::goldWhenHeld
              : (data->key == GameData::Marina ? rules::BuildPrice::waived : rules::BuildPrice::gold);
    if (!rules::BuildFacility(data, price)) return false;
    // Raising the event makes UpdateStatus show the body. The unlock effect then works on the
    // body's direct children, which would stay invisible under an inactive parent.
    data->onUpgrade.Invoke();
    std::vector<Ref<Transform>> parts;
    if (facilityObject_main)
        for (Transform* child : facilityObject_main->transform()->children()) parts.emplace_back(child);
    if (showEffect) StartRoutine(Unlock_effect(parts));
    if (IsCatHouse(*data)) CatRosterPort::Get().InitCatMeals();  // the meals start with the cat house
    UpdateCollider();
    UpdateAddOn();
    return true;
}

// The upgrade rule checks the island's level cap (so no caller, a held button or the quick upgrade,
// takes a facility past it) and the gold, spends and raises the level; the facility follows.
bool Facility::Upgrade() {
    // With no current island the rule is given a cap of 0.
    const IslandBaseData* island = FacilityManager::CurrentIslandData();
    if (!rules::UpgradeFacility(data, island ? island->maxLv : 0)) return false;
    SoundManager::PlayLevelupSound();
    data->onUpgrade.Invoke();
    QuestEvents::Raise(&QuestEvents::onFacilityUpgrade);
    if (data->level > 1) StartRoutine(LevelUp_effect());
    // The level has already risen at this point, so the test is on the level just reached.
    if (data->level == data->NextMajorUpgradeLevel().first) {
        LogUpgradeEvent("m_facility_major_upgrade", *data);
        // The add-ons are refreshed before the major effect starts, since it points the camera at
        // the newly reached group and highlights it.
        UpdateAddOn();
        StartRoutine(MajorLevelUp_effect());
    }
    // Levels 5, 10, 15 and so on are logged; one that is also a major level sends both events.
    if (data->level % 5 == 0) LogUpgradeEvent("m_facility_upgrade", *data);
    return true;
}

// The seat point of the next seat must exist: a row offering more seats than the building has
// points is logged and buys nothing.
bool Facility::HasNextSeatPoint() const {
    // The number of seats owned is also the zero-based index of the next one: with two seats,
    // point 2 is needed.
    const size_t index = static_cast<size_t>(data->seatLevel);
    if (index < availableSeats.size() && availableSeats[index]) return true;
    Log::Error("Facility.AddSeat: " + data->key + " has no seat point " + std::to_string(index) + " (" +
               std::to_string(availableSeats.size()) + " points)");
    return false;
}

// Adds a seat without payment; BuySeat is the paid way.
bool Facility::AddSeat() {
    if (!HasNextSeatPoint()) return false;
    // The index is taken before seatLevel rises, otherwise ShowSeat would be given the seat after
    // the new one.
    const size_t index = static_cast<size_t>(data->seatLevel);
    data->seatLevel += 1;
    ShowSeat(index);
    return true;
}

// The seat rule checks the row's next seat and the gold, spends and adds the seat; the building
// shows it.
bool Facility::BuySeat() {
    // The point is checked before the rule runs, so no gold is spent on a seat the building cannot
    // show.
    if (!HasNextSeatPoint()) return false;
    const size_t index = static_cast<size_t>(data->seatLevel);
    if (!rules::AddSeat(data, static_cast<int>(availableSeats.size()))) return false;
    ShowSeat(index);
    return true;
}

// The index must name an existing seat point; both callers make sure of it through
// HasNextSeatPoint. The event shows the seat's furniture through UpdateStatus, and activating the
// point then lets a cat take it.
void Facility::ShowSeat(size_t index) {
    data->onUpgrade.Invoke();
    Transform* seat = availableSeats[index].get();
    seat->gameObject()->SetActive(true);
    if (EffectManager* fx = EffectManager::HasInstance() ? EffectManager::Instance() : nullptr)
        fx->PlayLevelUpFx(seat);
}

// Raises the expansion level without payment. Where a rule has already raised it, call
// ShowCatHouseExpansion alone, or the level would go up twice.
void Facility::UpgradeSpecialLevel_catHouseExpand() {
    data->specialLevel += 1;
    ShowCatHouseExpansion();
}

// The special level has risen (the rule paid for it); the house shows its new room.
void Facility::ShowCatHouseExpansion() {
    data->onUpgrade.Invoke();
    QuestEvents::Raise(&QuestEvents::onCatHouseSpecialUpgrade);
    std::vector<Ref<Transform>> shown;
    // UpdateAddOn returns the add-ons of all level groups now shown, so at expansion level 2 those
    // of the first and second groups both take part in the drop.
    for (Transform* t : UpdateAddOn()) shown.emplace_back(t);
    StartRoutine(Unlock_effect(shown));
}

void Facility::UpdateSpecialAddons() {
    UpdateAddOn();
}

void Facility::OnDestroy() {
    // The record outlives the scene; its listeners (windows, rows) belong to this scene.
    data->onUpgrade.Clear();
}

// ---- seats -----------------------------------------------------------------------------------

std::vector<Transform*> Facility::GetAvailableSeats(const std::vector<Ref<Transform>>& seats) {
    std::vector<Transform*> free;
    for (const auto& s : seats)
        if (s && s->gameObject()->activeSelf()) free.push_back(s.get());
    return free;
}

// Picks at random among the free points, or returns null when there are none. The draw must stay
// below the list's size: with three free points, index 0, 1 or 2.
Transform* Facility::GetAvailableSeat(const std::vector<Ref<Transform>>& seats) {
    const auto free = GetAvailableSeats(seats);
    if (free.empty()) return nullptr;
    return free[static_cast<size_t>(Random::Range(0, static_cast<int>(free.size())))];
}

bool Facility::CanTakeSeat() const {
    return !GetAvailableSeats(availableSeats).empty();
}
bool Facility::CanTakeWaitingSeat() const {
    return !GetAvailableSeats(waitingSeats).empty();
}

// Switching the point off is what marks it as taken, so the next search passes over it. Whoever
// takes a seat must give it back through ReturnSeat, or it stays taken until a record is bound
// again.
Transform* Facility::TakeSeat(Cat* /*cat*/) {
    Transform* seat = GetAvailableSeat(availableSeats);
    if (seat) seat->gameObject()->SetActive(false);
    return seat;
}

Transform* Facility::TakeWaitingSeat() {
    Transform* seat = GetAvailableSeat(waitingSeats);
    if (seat) seat->gameObject()->SetActive(false);
    return seat;
}

// Serves ordinary and waiting seats alike, since both use the active flag; null is ignored.
void Facility::ReturnSeat(Transform* seat) {
    if (seat) seat->gameObject()->SetActive(true);
}

// A building with no activity animations gives a default state.
CatAnimState Facility::ActivityAnim() const {
    if (ActivityAnims.empty()) return CatAnimState{};
    return ActivityAnims[static_cast<size_t>(Random::Range(0, static_cast<int>(ActivityAnims.size())))];
}

// ---- add-ons ---------------------------------------------------------------------------------

void Facility::FindAddOns_show(Transform* baseTrans, Transform* addonRoot,
                               std::vector<FacilityAddOnObject>& levelUpAddOns_show,
                               std::vector<FacilityAddOnObject>& specialAddOns_show) {
    std::vector<Transform*> all;
    Gather(baseTrans, all);
    Gather(addonRoot, all);
    // An object joins a group when its name contains the mark anywhere. One name can therefore
    // match several groups: "Lv12" also contains "Lv1", and a name with both "Lv2" and "S1" lands
    // in a level group and a special group.
    auto collect = [&all](const std::string& mark) {
        FacilityAddOnObject group;
        for (Transform* t : all)
            if (t->gameObject()->name().find(mark) != std::string::npos)
                group.addOns.emplace_back(t->gameObject());
        return group;
    };
    // Nine level groups and two special ones are added even if some are empty, so group n is found
    // at index n - 1.
    for (int n = 1; n <= 9; ++n) levelUpAddOns_show.push_back(collect("Lv" + std::to_string(n)));
    for (int n = 1; n <= 2; ++n) specialAddOns_show.push_back(collect("S" + std::to_string(n)));
}

std::vector<Transform*> Facility::UpdateAddOn(std::vector<FacilityAddOnObject>& levelShow,
                                              std::vector<FacilityAddOnObject>& levelHide,
                                              std::vector<FacilityAddOnObject>& specialShow,
                                              std::vector<FacilityAddOnObject>& specialHide) {
    const int k = IsCatHouse(*data) ? data->specialLevel : data->CurrentBonusLevel();
    std::vector<Transform*> shown;
    for (size_t i = 0; i < levelShow.size(); ++i) {
        const bool on = static_cast<int>(i) < k;
        for (const auto& go : levelShow[i].addOns) {
            if (!go) continue;
            go->SetActive(on);
            if (on) shown.push_back(go->transform());
        }
    }
    for (size_t i = 0; i < levelHide.size() && static_cast<int>(i) < k; ++i)
        SetGroupActive(levelHide[i], false);
    for (size_t j = 0; j < 2; ++j) {
        const bool owned = data->level >= 1 &&
                           Wallet::HaveInvenItem(
                               FacilityBaseData::SpecialAddOnItemKey(data->key, static_cast<int>(j) + 1), 1);
        if (j < specialShow.size()) SetGroupActive(specialShow[j], owned);
        if (owned && j < specialHide.size()) SetGroupActive(specialHide[j], false);
    }
    return shown;
}

std::vector<Transform*> Facility::UpdateAddOn() {
    return UpdateAddOn(facilityLevelUpAddOns_show, facilityLevelUpAddOns_hide, facilitySpecialAddOns_show,
                       facilitySpecialAddOns_hide);
}

// ---- presentations ---------------------------------------------------------------------------

namespace {

// The building dips to 95 % and springs back.
void Bounce(Transform* building, glm::vec3 scale) {
    // The rest scale is passed in and not read from the building, so a bounce begun during another
    // still ends at the right size.
    DOScale(building, scale * 0.95f, 0.1f)
        .SetEase(Ease::InOutSine)
        .OnComplete([building = Ref<Transform>(building), scale] {
            if (building) DOScale(building.get(), scale, 0.08f).SetEase(Ease::InOutSine);
        });
}

EffectManager* Effects() {
    return EffectManager::HasInstance() ? EffectManager::Instance() : nullptr;
}

// The HUD hidden over the facility window (the same call before and after the presentation).
void HideHud() {
    HudPort::Get().ShowUI(false, 0.5f, false, false);
}

}  // namespace

Routine Facility::LevelUp_effect() {
    if (facilityObject_main) Bounce(facilityObject_main->transform(), originalFacilityScale);
    if (EffectManager* fx = Effects(); fx && fxTransform) fx->PlayLevelUpFx(fxTransform.get());
    co_await WaitForSeconds{0.01f};
}

Routine Facility::MajorLevelUp_effect() {
    constexpr float eventTime = 3.0f;
    isMajorLevelUpEffectPlaying_ = true;
    Ref<Popup> popup(FacilityWindowsPort::Get().CurrentFacilityPopup());
    const bool tutorialDone = Progress::IsTutorialCompleteAll();
    if (popup) {
        onUpgradeEvent = true;
        HideHud();
        popup->preventClose = true;
        if (tutorialDone) FacilityWindowsPort::Get().EnableChangeFacilityButton(popup.get(), false);
    }
    if (facilityObject_main) Bounce(facilityObject_main->transform(), originalFacilityScale);
    if (EffectManager* fx = Effects(); fx && fxTransform) fx->PlayMajorLevelUpFx(fxTransform.get());
    SoundManager::PlaySfx(SfxClip::majorFacilityUpgrade);

    const int bonusLevel = data->CurrentBonusLevel();
    Ref<GameObject> first;
    std::vector<Ref<GameObject>> group;
    if (bonusLevel >= 1 && static_cast<int>(facilityLevelUpAddOns_show.size()) >= bonusLevel) {
        group = facilityLevelUpAddOns_show[static_cast<size_t>(bonusLevel - 1)].addOns;
        if (!group.empty()) first = group.front();
    }
    if (first) {
        if (popup && CameraController::HasInstance()) {
            CameraController* cam = CameraController::Instance();
            if (CameraEvent* events = CameraController::CamEvent())
                cam->EnterEvent(events->FacilityMajorUpgrade(first, eventTime), CameraBlendStyle::HardOut);
        }
        if (EffectManager* fx = Effects()) fx->PlayMajorLevelUpItemFx(first->transform());
        StartRoutine(HighLightMaterials(group, eventTime));
        co_await WaitForSeconds{1.0f};
        const FacilityBaseData* row = data->FacilityBaseData();
        if (WorldFacilityUI* label = WorldFacilityUI::Current(); label && first)
            label->DisplayGoldBonusUI(row ? row->GetCurrentGoldBonus(data->level) : 1.0f,
                                      first->transform()->position());
        co_await WaitForSeconds{eventTime - 1.0f};
    } else {
        co_await WaitForSeconds{eventTime - 1.0f};
    }
    if (popup) {
        HideHud();
        onUpgradeEvent = false;
        popup->preventClose = false;
        if (tutorialDone) FacilityWindowsPort::Get().EnableChangeFacilityButton(popup.get(), true);
    }
    isMajorLevelUpEffectPlaying_ = false;
}

glm::vec4 Facility::HighlightColor(float elapsed) {
    // The sine is moved into the range 0 to 1, so the colour swings between black and yellow about
    // every 1.26 s (2π / 5). At elapsed 0 the mix is 0.5, halfway between the two.
    const float t = std::sin(elapsed * 5.0f) * 0.5f + 0.5f;
    return glm::mix(glm::vec4(0, 0, 0, 1), glm::vec4(1, 0.92f, 0.016f, 1), t);
}

Routine Facility::HighLightMaterials(std::vector<Ref<GameObject>> objects, float time) {
    std::vector<Material*> materials;
    for (const auto& go : objects)
        if (go)
            for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>(true))
                if (Material* m = r->material()) materials.push_back(m);
    float elapsed = 0;
    while (elapsed < time) {
        for (Material* m : materials) m->SetColor("_EmissionColor", HighlightColor(elapsed));
        elapsed += Time::deltaTime();
        co_await NextFrame{};
    }
    // The emission ends at black, whatever it was before the highlight.
    for (Material* m : materials) m->SetColor("_EmissionColor", glm::vec4(0, 0, 0, 1));
}

// Drops the given objects into place one after another, for a new building as well as for the cat
// house's expansion.
Routine Facility::Unlock_effect(std::vector<Ref<Transform>> unlockObjs) {
    FacilityCatsPort::Get().CallOpenCongratulationEvent(*this);
    // Everything is hidden first, so that objects waiting for their turn are not seen standing in
    // place.
    for (const auto& t : unlockObjs)
        if (t) t->gameObject()->SetActive(false);
    for (const auto& t : unlockObjs) {
        if (!t) continue;
        // The resting position and scale are read before the object is lifted by 6, as the tweens
        // need them to bring it back.
        const glm::vec3 pos = t->position();
        const glm::vec3 scale = t->localScale();
        t->set_position(pos + glm::vec3(0, 6, 0));
        t->gameObject()->SetActive(true);
        DOMoveY(t.get(), pos.y, 0.5f).SetEase(Ease::InCubic).OnComplete([t, scale] {
            if (!t) return;
            DOScale(t.get(), scale * 1.2f, 0.15f).SetEase(Ease::InOutSine).OnComplete([t, scale] {
                if (t) DOScale(t.get(), scale, 0.1f).SetEase(Ease::InOutSine);
            });
        });
        // The next object starts while this one is still in its 0.5 s fall. Three objects start at
        // 0, 0.2 and 0.4 s, and the unlock effect follows at about 0.8 s.
        co_await WaitForSeconds{0.2f};
    }
    co_await WaitForSeconds{0.2f};
    if (EffectManager* fx = Effects(); fx && uiTransform) fx->PlayUnlockEffect(uiTransform.get());
    co_await WaitForSeconds{1.0f};
    co_await NextFrame{};
}

void FacilitySign::Awake() {
    // The sign finds its building by searching up the hierarchy, so it has to be placed under the
    // facility.
    facility = Ref<Facility>(GetComponentInParent<Facility>());
}
