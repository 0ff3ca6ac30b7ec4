/*
 * Changes one cat's record and keeps the values derived from it: grade reward states, the visit
 * reward and the costume counters. AddCostume and RemoveCostume finish with a recount through the
 * installed part lookup, and CostumeBonus reads only the counters. The recount uses the grade of
 * that moment, so after a grade change the counters stay as they were until UpdateCostumeBonus
 * runs again.
 */
#include "cats/cat_data.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/static_state.h"
#include "player/reward_box_data.h"

bool engine::json::Codec<PoseSlotInfo>::Read(const engine::json::Value& in, PoseSlotInfo& v, std::string& error) {
    if (!in.is_object()) {
        error = "an object";
        return false;
    }
    // Works on a copy that starts from v, so an absent field keeps its current value and v is
    // replaced only once all fields are read.
    PoseSlotInfo slot = v;
    slot.key = engine::json::ValueOr<std::string>(in, "key", slot.key, "poseSlotInfo");
    slot.condition = engine::json::ValueOr<std::string>(in, "condition", slot.condition, "poseSlotInfo");
    slot.value = engine::json::ValueOr<int32_t>(in, "value", slot.value, "poseSlotInfo");
    v = std::move(slot);
    return true;
}

std::function<std::optional<CatData::CostumePartInfo>(const std::string&)>& CatData::costumePartLookup() {
    static engine::EngineStatic<std::function<std::optional<CostumePartInfo>(const std::string&)>> lookup;
    return *lookup;
}

void CatData::GradeUp() {
    if (grade >= MaxGrade) return;
    grade += 1;
    // Going from 0 to 1 unlocks nothing; going from 1 to 2 marks entry 2. The size check covers a
    // list shorter than the grades.
    if (grade >= 2 && grade < static_cast<int>(gradeRewardStatus.size()))
        gradeRewardStatus[grade] = GradeRewardStatus::Available;
}

bool CatData::IsGradeRewardAvailable() const {
    return std::find(gradeRewardStatus.begin(), gradeRewardStatus.end(), GradeRewardStatus::Available) !=
           gradeRewardStatus.end();
}

void CatData::FixCatGrade() {
    if (grade > MaxGrade) grade = MaxGrade;
}

void CatData::Visit(const std::string* rewardStr) {
    visitCount += 1;
    // Listeners run after the count goes up but before the new reward is set.
    RaiseChange();
    if (rewardStr && type == CatType::guest) reward = RewardBoxData::Find(*rewardStr);
}

void CatData::SetVisitReward(std::optional<RewardBoxData> visitReward) {
    if (type == CatType::guest) reward = std::move(visitReward);
}

std::optional<RewardBoxData> CatData::GetVisitReward() const {
    // A reward left over from a guest stays stored after the type changes but is no longer
    // reported.
    if (type != CatType::guest) return std::nullopt;
    return reward;
}

void CatData::SetType(CatType newType) {
    type = newType;
    if (onChangeType) onChangeType(*this);
}

void CatData::AddCostume(const std::string& costumeKey) {
    if (HaveCostume(costumeKey)) {
        engine::Log::Error("AddCostume: already have " + costumeKey + "!");
        return;
    }
    costumes.push_back(costumeKey);
    UpdateCostumeBonus();
}

bool CatData::HaveCostume(const std::string& costumeKey) const {
    return std::find(costumes.begin(), costumes.end(), costumeKey) != costumes.end();
}

void CatData::RemoveCostume(const std::string& costumeKey) {
    auto it = std::find(costumes.begin(), costumes.end(), costumeKey);
    if (it == costumes.end()) {
        engine::Log::Error("RemoveCostume: no key: " + costumeKey + "!");
        return;
    }
    costumes.erase(it);
    UpdateCostumeBonus();
}

void CatData::UpdateCostumeBonus() {
    int normal = 0, rare = 0, special = 0, underGrade = 0;
    const auto& lookup = costumePartLookup();
    for (const auto& costumeKey : costumes) {
        // Calling an empty std::function throws, so a lookup not yet installed is treated as
        // finding no part.
        std::optional<CostumePartInfo> part = lookup ? lookup(costumeKey) : std::nullopt;
        if (!part) continue;
        // A part above the cat's grade counts only here, not under its rarity as well.
        if (part->intimacyGrade > grade) {
            ++underGrade;
            continue;
        }
        switch (part->costumeGrade) {
            case Grade::Normal: ++normal; break;
            case Grade::Rare: ++rare; break;
            case Grade::Special: ++special; break;
            default: break;
        }
    }
    costumeNormalCount = normal;
    costumeRareCount = rare;
    costumeSpecialCount = special;
    costumeUnderGradeCount = underGrade;
}

float CatData::CostumeBonus() const {
    // Two normal parts, one rare and one under grade give 0.08 + 0.08 + 0.02 = 0.18.
    return 0.04f * costumeNormalCount + 0.08f * costumeRareCount + 0.15f * costumeSpecialCount +
           0.02f * costumeUnderGradeCount;
}
