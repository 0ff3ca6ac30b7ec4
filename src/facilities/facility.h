#pragma once
// Facility: the scene component of one facility building. It holds the building's model, its sign
// while it is not built, its seats and waiting seats for cats, the points cats walk to and the
// facility's saved record. Once per frame it counts the earning interval down and pays the
// facility's gold into the player's purse; it carries out building (Unlock), raising the level
// (Upgrade), adding a seat and the cat house's room expansion, and it plays the level-up
// presentations: the bounce, the major level-up and the build drop-in.
//
// The add-on groups are found by name when the facility is initialised: the objects under the
// building whose name contains "Lv1".."Lv9" are shown from that major level on, those containing
// "S1" or "S2" while the player owns that special add-on item.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/game_enums.h"
#include "foundation/quest_events.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "records/facility_data.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

class Cat;
class FacilityCollider;

// An add-on group: scene objects shown and hidden together.
struct FacilityAddOnObject {
    std::vector<engine::Ref<engine::GameObject>> addOns;
};

class Facility : public engine::Component {
public:
    // ---- scene references (set by the island's template) ----
    engine::Ref<engine::GameObject> unlockSign;
    engine::Ref<engine::GameObject> facilityObject_main;
    engine::Ref<engine::GameObject> additional_facilityObject_main;
    engine::Ref<engine::Transform> additionalLevelUpAddOnsRoots;
    engine::Ref<engine::Animator> facilityAnimator;
    engine::Ref<engine::GameObject> facilityParticle;
    std::vector<engine::Ref<engine::GameObject>> facilityObject_seat;
    engine::Ref<engine::Transform> enterTransform;
    engine::Ref<engine::Transform> uiTransform;
    engine::Ref<engine::Transform> fxTransform;
    std::vector<engine::Ref<engine::Transform>> availableSeats;
    std::vector<engine::Ref<engine::Transform>> waitingSeats;
    engine::Ref<engine::Transform> exitTransform;
    std::vector<engine::Ref<engine::Transform>> eventPoints;
    std::vector<engine::Ref<engine::Transform>> openCongratulationSeats;
    std::vector<CatAnimState> ActivityAnims;

    // The record: in the template one that only names the key; the saved or a fresh record once
    // initialised (shared with the save).
    std::shared_ptr<FacilityData> data = std::make_shared<FacilityData>();

    std::vector<FacilityAddOnObject> facilityLevelUpAddOns_show;
    std::vector<FacilityAddOnObject> facilityLevelUpAddOns_hide;
    std::vector<FacilityAddOnObject> facilitySpecialAddOns_show;
    std::vector<FacilityAddOnObject> facilitySpecialAddOns_hide;

    // Raised at each payout with the amount paid (the world label listens).
    GoalEvent<double> onGoldEarning;
    bool onUpgradeEvent = false;
    glm::vec3 originalFacilityScale{1.0f};
    engine::Ref<FacilityCollider> facilityCollider;

    const std::string& key() const { return data->key; }

    // ---- set-up ----
    void Awake() override;
    void Initialize(std::shared_ptr<FacilityData> record);
    void UpdateStatus();
    void UpdateCollider();

    // ---- what the player buys ----
    // Builds the facility (level 0 to 1) and pays its price; false when the gold is short (unless
    // admin) or the save already holds a record with this key.
    bool Unlock(bool showEffect, bool admin);
    // One level up, paid with UpgradeCost; false (nothing changes) when the gold is short or the
    // facility is at or above the current island's level cap.
    bool Upgrade();
    // One more seat, unpaid; false (logged) when no seat point is left. BuySeat asks the seat rule,
    // which pays AddSeatCost, and then shows the seat the same way (the facility window's button).
    bool AddSeat();
    bool BuySeat();
    // One more room of the cat house, unpaid (the window asks the special level rule, which pays
    // and raises the level, and then only shows the room).
    void UpgradeSpecialLevel_catHouseExpand();
    void ShowCatHouseExpansion();
    // The special add-on objects follow the player's items again.
    void UpdateSpecialAddons();

    // ---- cats ----
    bool CanUse() const { return CanTakeSeat() || CanTakeWaitingSeat(); }
    bool CanTakeSeat() const;
    bool CanTakeWaitingSeat() const;
    engine::Transform* TakeSeat(Cat* cat = nullptr);
    engine::Transform* TakeWaitingSeat();
    static std::vector<engine::Transform*> GetAvailableSeats(
        const std::vector<engine::Ref<engine::Transform>>& seats);
    static engine::Transform* GetAvailableSeat(const std::vector<engine::Ref<engine::Transform>>& seats);
    void ReturnSeat(engine::Transform* seat);
    CatAnimState ActivityAnim() const;

    bool IsMajorLevelUpEffectPlaying() const { return isMajorLevelUpEffectPlaying_; }
    bool IsOnUpgradeEvent() const { return onUpgradeEvent; }

    // ---- add-ons and presentations ----
    // Fills the two show lists from the objects under baseTrans (and addonRoot when set) by name.
    static void FindAddOns_show(engine::Transform* baseTrans, engine::Transform* addonRoot,
                                std::vector<FacilityAddOnObject>& levelUpAddOns_show,
                                std::vector<FacilityAddOnObject>& specialAddOns_show);
    // Applies the four lists; answers the transforms of every level add-on object now shown.
    std::vector<engine::Transform*> UpdateAddOn(std::vector<FacilityAddOnObject>& levelShow,
                                                std::vector<FacilityAddOnObject>& levelHide,
                                                std::vector<FacilityAddOnObject>& specialShow,
                                                std::vector<FacilityAddOnObject>& specialHide);
    std::vector<engine::Transform*> UpdateAddOn();
    engine::Routine LevelUp_effect();
    engine::Routine MajorLevelUp_effect();
    engine::Routine Unlock_effect(std::vector<engine::Ref<engine::Transform>> unlockObjs);
    engine::Routine HighLightMaterials(std::vector<engine::Ref<engine::GameObject>> objects, float time);

    void Update() override;
    void OnDestroy() override;

    // The highlight's colour after `elapsed` seconds: black to yellow by sin(elapsed x 5) / 2 + 1/2.
    static glm::vec4 HighlightColor(float elapsed);

private:
    bool HasNextSeatPoint() const;
    void ShowSeat(size_t index);
    bool isMajorLevelUpEffectPlaying_ = false;
    uint64_t statusSubscription_ = 0;
};

// The sign of a facility that is not built: it knows its facility; a tap on it does nothing.
class FacilitySign : public engine::Component {
public:
    engine::Ref<Facility> facility;
    void Awake() override;
};
