#pragma once
// CatManager: the roster of the island's live cats, kept in step with the save. It spawns the saved
// residents at island set-up, places the tutorial cat, turns a visitor (or the tutorial cat) into a
// resident's cat follow an invite (rules/invite_cat.h) with its ceremony, makes display copies for windows, and answers which kinds may visit, the
// rarity of the next visitor and the idle cats nearest to a point. Visitors' records live in
// `GuestCatDatas` only, never in the save.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "facilities/invite_condition.h"
#include "foundation/singleton.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "records/cat_data.h"

namespace engine {
class Transform;
}

class Boat;
class Cat;

class CatManager : public Singleton<CatManager> {
public:
    // Random points are drawn this far around the island's centre.
    static constexpr float SpawnRange = 24;

    std::vector<std::shared_ptr<CatData>> GuestCatDatas;
    std::vector<CatAnimState> AllPoses;
    std::vector<engine::Ref<Cat>> cats;

    // Spawns the saved residents; a saved record of another type comes back as a resident when its
    // grade is above 0 (with the warning "*Fix cattype: " + key), else stays unspawned as `ready`.
    void Init();
    // Sends a visitor by boat (a kind of any rarity when no record is given). False, with nothing
    // recorded, when no kind can visit or no boat can leave (every berth taken).
    bool SpawnBoatCat(std::shared_ptr<CatData> catData, const std::string& rewardStr);
    // The visitor (or the tutorial cat's first visit) on a boat to a free berth: a child of the boat,
    // not thinking, waiting on `sit_idle_wait`; it lands with `Cat::EnterIsland`. The record joins
    // `GuestCatDatas` only once a boat leaves. Answers the cat, or nothing.
    Cat* SpawnBoatVisitCat(std::shared_ptr<CatData> catData, CatType type, const std::string* rewardStr);
    // The tutorial cat: by boat on its first visit, later at the boat entry point.
    Cat* SpawnTutorialCat();
    // A cat of the record, thinking, at a random point of the island (or the boat entry point).
    Cat* SpawnResidantCat(std::shared_ptr<CatData> catData, bool useRandomPosition);
    // A display copy under `trans` (the "UI" layer and turned round when asked); not in `cats`.
    Cat* SpawnRenderOnlyCat(std::shared_ptr<CatData> catData, engine::Transform* trans, bool setLayerUI);
    // The developer tools' invite, without its price: the invite rule makes the record a resident
    // (grade 1 at least) and commits; the roster follows (below). A record already resident is
    // refused (logged) and nothing changes. Answers the cat of the ceremony.
    Cat* InviteCat(std::shared_ptr<CatData> catData);
    // The scene's part of an invite the rule made: the record leaves the visitors and the ceremony
    // starts on its live cat (spawned first when it has none). Answers that cat.
    Cat* FollowInvite(const std::shared_ptr<CatData>& catData);
    void DespawnCat(Cat* cat);

    std::vector<Cat*> ResidentCats() const;
    // The live cat `increment` places from `current` in the island's order, round the ends (from a
    // cat not among them, the count starts before the first); none while no cat lives.
    Cat* StepThroughCats(const Cat* current, int increment) const;
    // The kinds that may visit (table order): without duplicates, none already resident or visiting;
    // of one rarity (grade -1: any), and in release builds only released kinds of that rarity.
    std::vector<const CatBaseData*> GetSpawnableCats(Grade grade, bool enableDuplicate) const;
    std::shared_ptr<CatData> GetSpawnableCat(Grade grade) const;
    std::shared_ptr<CatData> GetSpawnableCat(const std::vector<const CatBaseData*>& candidates) const;
    std::string GetRandomCatKey(Grade grade) const;
    // The invite conditions of a kind (favourite items, a free room, the kind's own conditions).
    static std::vector<InviteConditionData> GetInviteConditions(const std::string& catKey);
    static bool IsInviteConditionMet(const std::vector<InviteConditionData>& conditions);
    // No resident of the kind yet and its conditions met.
    static bool IsInvitable(const std::string& catKey);
    // Some kind is invitable.
    static bool CanMakeResidentCat();
    // The kind's favourite items collected, no resident of it, and not yet shown to the player.
    static bool IsInviteItemCollected(const std::string& catKey);
    static bool IsInviteItemCollected();
    // The island's cat gold bonus, the one the HUD shows and the facilities earn by.
    static float GetTotalCatGoldBonus();
    // Normal 0.6, Rare 0.3, Special the rest.
    static Grade ConfirmVisitCatGrade();
    // The free cats nearest to a point first (equal distances keep the roster's order). Cats still
    // on their boat or not yet landed are not free.
    std::vector<Cat*> GetNearestIdleCats(glm::vec3 position, const Cat* except = nullptr) const;
    void ShowCatEmoticon(bool show);

    // The current island's centre (the island model named by its key, or a copy of its template so
    // named; the origin without one).
    static glm::vec3 IslandCentre();
    // A point drawn inside `range` around `centre`, snapped onto the walkable navigation mesh (drawn
    // again, a few times, while it falls beside the island rather than on it).
    static glm::vec3 GetRandomPosition(glm::vec3 centre, float range);
    // One candidate: each gets a key from 0 to 99, the lowest key wins, equal keys keep their order.
    static const CatBaseData* DrawKind(const std::vector<const CatBaseData*>& candidates);

    ~CatManager() override;

protected:
    void OnCreated() override;

private:
    // The subscription to the invite rule's event, and the cat its last follow answered.
    uint64_t inviteFollow_ = 0;
    Cat* lastInvited_ = nullptr;
    Cat* MakeCat(glm::vec3 position, float yaw);
    engine::Routine SailToBerth(engine::Ref<Boat> boat, glm::vec3 berth);
    bool IsIdle(const Cat* cat) const;
};
