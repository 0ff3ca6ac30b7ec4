#pragma once
// A cat's pose slot opened: for free once the cat's level reaches a "level" slot's value, for the
// price in gems of a "gem" slot, at once for any other condition. The query looks at everything
// before anything is paid (a pose left to draw among the poses the cat has not learned, the level,
// the gems); the execute asks it again (so a confirmation accepted after the gems were spent
// elsewhere takes nothing), then takes the gems and draws the pose inside one write (reason
// `recordChange`, as a costume given): a kill leaves both or neither. The reward window shows the
// pose drawn (the record's draw); the detail window rebuilds its poses.
#include "rules/rule_result.h"

class CatData;
struct PoseSlotInfo;

namespace rules {

// Whether the slot is bought with gems, and for how many.
bool IsGemPoseSlot(const PoseSlotInfo& slot);
// Whether a "level" slot is still closed for the cat (a level below the slot's value).
bool IsLevelLockedPoseSlot(const CatData& cat, const PoseSlotInfo& slot);

// Refusals: noRecord; nothingNamed (a slot without a key); alreadyOwned (the slot holds a pose);
// atLimit (the cat has every pose: nothing is left to draw); notReady (a level slot above the
// cat's level); notEnoughGems (a gem slot the gems do not cover).
RuleResult CanUnlockPose(const CatData& cat, const PoseSlotInfo& slot);
RuleResult UnlockPose(CatData& cat, const PoseSlotInfo& slot);

}  // namespace rules
