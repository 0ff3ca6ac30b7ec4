#pragma once
// The events a rule raises once its change is made and committed: the scene follows them (a cat
// walks to its ceremony, a facility shows its new level). A rule raises one event per action and
// needs nothing of its followers; the followers are the scene's managers, which subscribe while they
// exist. The events live in an engine-static holder, so a fresh engine starts with no followers.
#include <memory>
#include <string>

#include "foundation/quest_events.h"

class CatData;
class DecoResourceSearchSlotData;
class FacilityData;

struct RuleEvents {
    // A guest became a resident (its record is in the save's residents).
    GoalEvent<const std::shared_ptr<CatData>&> catInvited;
    // A cat's name changed (the record holds the new name, or none for the kind's name).
    GoalEvent<const std::shared_ptr<CatData>&> catRenamed;
    // A facility rose one level (its record holds the new level).
    GoalEvent<const std::shared_ptr<FacilityData>&> facilityUpgraded;
    // The resource search: two cats set off, a search shortened, a cat's find collected (its key),
    // the second slot bought.
    GoalEvent<const std::shared_ptr<DecoResourceSearchSlotData>&> searchStarted;
    GoalEvent<const std::shared_ptr<DecoResourceSearchSlotData>&> searchSkipped;
    GoalEvent<const std::string&> searchRewardCollected;
    GoalEvent<const std::shared_ptr<DecoResourceSearchSlotData>&> searchSlotUnlocked;

    static RuleEvents& Get();
};
