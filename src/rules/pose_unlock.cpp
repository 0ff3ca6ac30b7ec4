#include "rules/pose_unlock.h"

#include <algorithm>

#include "foundation/data_rows.h"
#include "player/play_data.h"
#include "player/save_hold.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/cat_data.h"

namespace rules {

bool IsGemPoseSlot(const PoseSlotInfo& slot) { return slot.condition == "gem"; }

bool IsLevelLockedPoseSlot(const CatData& cat, const PoseSlotInfo& slot) {
    return slot.condition == "level" && cat.level < slot.value;
}

namespace {

bool HasPoseLeft(const CatData& cat) {
    for (CatAnimState pose : CatData::AllPoses())
        if (std::none_of(cat.poseDatas.begin(), cat.poseDatas.end(), [pose](const PoseData& p) { return p.anim == pose; }))
            return true;
    return false;
}

}  // namespace

RuleResult CanUnlockPose(const CatData& cat, const PoseSlotInfo& slot) {
    if (!PlayData::Data()) return {Refusal::noRecord};
    if (slot.key.empty()) return {Refusal::nothingNamed};
    for (const PoseData& pose : cat.poseDatas)
        if (pose.poseSlotInfo.key == slot.key && pose.anim != PoseData::NoAnim) return {Refusal::alreadyOwned};
    if (!HasPoseLeft(cat)) return {Refusal::atLimit};
    if (IsLevelLockedPoseSlot(cat, slot)) return {Refusal::notReady};
    if (IsGemPoseSlot(slot) && (slot.value < 0 || !Wallet::HaveGem(slot.value))) return {Refusal::notEnoughGems};
    return {};
}

RuleResult UnlockPose(CatData& cat, const PoseSlotInfo& slot) {
    const RuleResult check = CanUnlockPose(cat, slot);
    if (!check) {
        LogRefusal("UnlockPose", cat.key + " at " + slot.key, check.refusal);
        return check;
    }
    {
        SaveHold hold;
        if (IsGemPoseSlot(slot) && slot.value > 0) Wallet::AddGem(-slot.value, "pose");
        cat.AddPose(slot);
    }
    SaveService::Commit(SaveReason::recordChange);
    return {};
}

}  // namespace rules
