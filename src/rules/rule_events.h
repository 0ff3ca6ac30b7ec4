#pragma once
// The events a rule raises once its change is made and committed: the scene follows them (a cat
// walks to its ceremony, a facility shows its new level). A rule raises one event per action and
// needs nothing of its followers; the followers are the scene's managers, which subscribe while they
// exist. The events live in an engine-static holder, so a fresh engine starts with no followers.
#include <memory>
#include <string>
#include <vector>

#include "foundation/quest_events.h"

#include <string>

class CatData;
class DecoResourceSearchSlotData;
class FacilityData;
class QuestStatus;
class RewardBoxData;

struct RuleEvents {
    // A guest became a resident (its record is in the save's residents).
    GoalEvent<const std::shared_ptr<CatData>&> catInvited;
    // A cat's name changed (the record holds the new name, or none for the kind's name).
    GoalEvent<const std::shared_ptr<CatData>&> catRenamed;
    // A facility rose one level (its record holds the new level).
    GoalEvent<const std::shared_ptr<FacilityData>&> facilityUpgraded;
    // A facility's special level rose one (the cat house's extension).
    GoalEvent<const std::shared_ptr<FacilityData>&> specialLevelRaised;
    // A facility was built (level 1, its record in the save's facilities).
    GoalEvent<const std::shared_ptr<FacilityData>&> facilityBuilt;
    // A facility took one more seat (its record holds the new seat count).
    GoalEvent<const std::shared_ptr<FacilityData>&> seatAdded;
    // A facility's favourite cats changed: a slot bought with its cat, or a cat put in another's slot.
    GoalEvent<const std::shared_ptr<FacilityData>&> favoriteCatsChanged;
    // A quest's reward was claimed (the record is completed; a main claim started the next link).
    GoalEvent<const std::shared_ptr<QuestStatus>&> questClaimed;
    // The day's all-clear reward was claimed, with the reward granted.
    GoalEvent<const RewardBoxData&> dailyAllClearClaimed;
    // A cat's grade reward was claimed: the cat and the grade.
    GoalEvent<const std::shared_ptr<CatData>&, int> gradeRewardClaimed;
    // A reward box was bought with gems: the box granted.
    GoalEvent<const RewardBoxData&> boughtWithGems;
    // A decoration recipe was bought (its first copy made with it): the decoration's name.
    GoalEvent<const std::string&> recipeBought;
    // Copies of a decoration were made: the name and how many.
    GoalEvent<const std::string&, int> decoCrafted;
    // The resource search: two cats set off, a search shortened, a cat's find collected (its key),
    // the second slot bought.
    GoalEvent<const std::shared_ptr<DecoResourceSearchSlotData>&> searchStarted;
    GoalEvent<const std::shared_ptr<DecoResourceSearchSlotData>&> searchSkipped;
    GoalEvent<const std::string&> searchRewardCollected;
    GoalEvent<const std::shared_ptr<DecoResourceSearchSlotData>&> searchSlotUnlocked;

    // A shop product was granted (bought in the game's currencies, or a paid store transaction):
    // its ID and the reward granted.
    GoalEvent<const std::string&, const RewardBoxData&> productBought;
    // A box was drawn: the product's ID and the rewards of the call, one per draw.
    GoalEvent<const std::string&, const std::vector<RewardBoxData>&> boxDrawn;
    // A mileage reward was taken: the reward granted.
    GoalEvent<const RewardBoxData&> mileageRewardTaken;

    static RuleEvents& Get();
};
