#include "records/cat_data.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string_view>

#include "foundation/enums.h"
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "foundation/quest_events.h"
#include "foundation/reward_box_data.h"
#include "foundation/shared_record.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/static_state.h"
#include "platform/core/text_format.h"

bool engine::json::Codec<PoseSlotInfo>::Read(const engine::json::Value& in, PoseSlotInfo& v, std::string& error) {
    if (!in.is_object()) {
        error = "an object";
        return false;
    }
    // Reading goes into a copy, so `v` changes only as a whole, and a member absent from the input
    // keeps the value it had.
    PoseSlotInfo slot = v;
    slot.key = engine::json::ValueOr<std::string>(in, "key", slot.key, "poseSlotInfo");
    slot.condition = engine::json::ValueOr<std::string>(in, "condition", slot.condition, "poseSlotInfo");
    slot.value = engine::json::ValueOr<int32_t>(in, "value", slot.value, "poseSlotInfo");
    v = std::move(slot);
    return true;
}

namespace {

const char* TypeName(CatType t) {
    switch (t) {
        case CatType::ready: return "ready";
        case CatType::resident: return "resident";
        case CatType::guest: return "guest";
        case CatType::tutorial: return "tutorial";
    }
    // Reached only by a number outside the four types.
    return "?";
}

// Records already reported for a grade with no grade-up bonus: each is logged once per engine (the
// bonus is asked for on every income figure).
struct ReportedGrades {
    std::set<std::pair<std::string, int>> said;
};
engine::EngineStatic<ReportedGrades> reportedGrades;

}  // namespace

std::string CatData::Name() const {
    const std::string kindOrCustom = name.empty() ? Locale::Get("catName." + key) : name;
    if (type == CatType::guest || type == CatType::tutorial) return Locale::Get("visitCatNamePrefix", kindOrCustom);
    return kindOrCustom;
}

const ::CatCommonData* CatData::CatCommonData() const {
    GameData* data = GameData::Instance();
    // The pointer leads into the GameData instance and must not be kept beyond it.
    return data ? &data->catCommonData : nullptr;
}

const CatGradeStatData* CatData::catGradeStatData() const {
    const ::CatBaseData* kind = CatBaseData();
    if (!kind) {
        engine::Log::Error("CatData: no CatBaseData of " + key);
        return nullptr;
    }
    GameData* data = GameData::Instance();
    // The rarity's enum value is used directly as the row index, so the rows must stand in enum
    // order.
    const int index = static_cast<int>(kind->grade);
    if (!data || index < 0 || index >= static_cast<int>(data->catGradeStatDatas.size())) {
        engine::Log::Error("CatData: no catGradeStatData of grade " + std::to_string(index) + " for " + key);
        return nullptr;
    }
    return &data->catGradeStatDatas[index];
}

std::string CatData::FavoriteCatItem() const {
    const ::CatBaseData* kind = CatBaseData();
    return kind ? kind->favoriteCatItem : std::string();
}

int CatData::InviteItemCost() const {
    const CatGradeStatData* stat = catGradeStatData();
    return stat ? stat->inviteItemCost : 0;
}

int CatData::NextXP() const {
    const ::CatCommonData* common = CatCommonData();
    // Without the rules no amount reaches the next level.
    return common ? common->GetNextXP(level) : std::numeric_limits<int>::max();
}

bool CatData::CanLevelUp() const {
    const ::CatCommonData* common = CatCommonData();
    return common && common->CanLevelUp(level, grade);
}

bool CatData::IsMaxGrade() const {
    const ::CatCommonData* common = CatCommonData();
    // Without the common rules the class constant decides, so grade 5 and above counts as the
    // highest.
    return common ? common->IsMaxGrade(grade) : grade >= MaxGrade;
}

float CatData::GradeUpBonus() const {
    const CatGradeStatData* stat = catGradeStatData();
    if (!stat) return 0.0f;
    // Grades count from 1 and the list from 0: with five entries, grade 1 reads entry 0 and grade
    // 5 reads entry 4. A new record has grade 0 and so gets no bonus.
    if (grade < 1 || grade > static_cast<int>(stat->gradeUpBonuses.size())) {
        if (reportedGrades->said.emplace(key, grade).second)
            engine::Log::Error("CatData: no gradeUpBonus of grade " + std::to_string(grade) + " for " + key);
        return 0.0f;
    }
    return stat->gradeUpBonuses[grade - 1];
}

float CatData::CatLevelBonus() const {
    const CatGradeStatData* stat = catGradeStatData();
    const ::CatCommonData* common = CatCommonData();
    const float base = stat ? stat->baseGoldBonus : 0.0f;
    const float perLevel = common ? common->goldEarningCoefficient : 0.0f;
    // Level 1 adds nothing per level. With a grade bonus of 0.05, a base of 0.1 and 0.02 per
    // level, level 3 gives 0.05 + (0.1 + 0.04) = 0.19. The brackets fix the order of the float
    // additions, which can affect the last digits.
    return GradeUpBonus() + (base + perLevel * static_cast<float>(level - 1));
}

float CatData::CatGoldBonus() const { return CatLevelBonus() + CostumeBonus(); }

Sprite CatData::GetIcon() const { return ImageData::Get("Cat." + key); }

void CatData::AddXp(int amount) {
    engine::Log::Info(engine::Format("AddXp xp: {0}, amount: {1}", xp, amount));
    xp += amount;
    // A single test, not a loop: with 90 xp, 130 added and 100 needed, one level is gained and 120
    // stays, even if that already covers the next level. The next AddXp tests it again.
    if (xp >= NextXP()) LevelUp();
    RaiseChange();
    SavedRecordLinks::MarkDirty();
}

void CatData::LevelUp() {
    // NextXP depends on `level`, so the cost must be taken off before the level rises. Nothing
    // here checks that xp covers it; AddXp does that before calling.
    xp -= NextXP();
    level += 1;
    // Raised after both fields are settled, so quest listeners and onLevelUp see the new level and
    // the remaining xp.
    QuestEvents::Raise(&QuestEvents::onCatLevelUp);
    if (onLevelUp) onLevelUp();
}

int CatData::GradeUpGemReward(int gradeOf) const {
    const CatGradeStatData* stat = catGradeStatData();
    if (!stat) return 0;
    // The same shift by one as in GradeUpBonus, but here a bad grade is logged on every call.
    if (gradeOf < 1 || gradeOf > static_cast<int>(stat->gradeUpGemRewards.size())) {
        engine::Log::Error("CatData: no gradeUpGemReward of grade " + std::to_string(gradeOf) + " for " + key);
        return 0;
    }
    return stat->gradeUpGemRewards[gradeOf - 1];
}

std::string CatData::GradeToString(int gradeOf) { return Locale::Get(engine::Format("cat.grade.{0}", gradeOf)); }

int CatData::HighestGrade() const {
    const ::CatBaseData* kind = CatBaseData();
    GameData* data = GameData::Instance();
    // Looks the row up itself instead of through catGradeStatData, so a missing row is not logged.
    // A list of three bonuses makes 3 the highest grade; an empty list counts as missing.
    if (kind && data) {
        const int index = static_cast<int>(kind->grade);
        if (index >= 0 && index < static_cast<int>(data->catGradeStatDatas.size()) &&
            !data->catGradeStatDatas[index].gradeUpBonuses.empty())
            return static_cast<int>(data->catGradeStatDatas[index].gradeUpBonuses.size());
    }
    return MaxGrade;
}

void CatData::GradeUp() {
    if (grade >= HighestGrade()) return;
    grade += 1;
    // Going from grade 1 to 2 opens entry 2, while going from 0 to 1 opens nothing. The size test
    // covers a loaded list that is shorter than the grade.
    if (grade >= 2 && grade < static_cast<int>(gradeRewardStatus.size()))
        gradeRewardStatus[grade] = GradeRewardStatus::Available;
}

bool CatData::IsGradeRewardAvailable() const {
    return std::find(gradeRewardStatus.begin(), gradeRewardStatus.end(), GradeRewardStatus::Available) !=
           gradeRewardStatus.end();
}

void CatData::FixCatGrade() {
    const int highest = HighestGrade();
    if (grade > highest) grade = highest;
}

void CatData::Visit(const std::string* rewardStr) {
    visitCount += 1;
    RaiseChange();
    // A null key, or a record that is not a guest, leaves the earlier reward in place.
    if (rewardStr && type == CatType::guest) reward = RewardBoxData::Find(*rewardStr);
}

std::optional<RewardBoxData> CatData::GetVisitReward() const {
    // A reward can still be stored after a guest changes type, so the type is checked here too and
    // not only when setting it.
    if (type != CatType::guest) return std::nullopt;
    return reward;
}

void CatData::SetType(CatType newType) {
    type = newType;
    // The new type is stored first, so listeners read it from the record. They are called even
    // when the type is the same as before.
    onChangeType.Invoke(*this);
}

int CatTypeChangeEvent::Add(Handler handler) {
    if (!handler) return 0;
    // Ids start at 1 and are not reused, so 0 can stand for "not added" and an old id cannot
    // remove a later listener.
    const int id = nextId_++;
    entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
}

void CatTypeChangeEvent::Remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void CatTypeChangeEvent::Invoke(CatData& data) {
    // The ids listening when the run starts; each is looked up again before its call, so one removed
    // meanwhile is skipped, and the handler running stays alive even when it removes itself.
    std::vector<int> ids;
    ids.reserve(entries_.size());
    for (const Entry& e : entries_) ids.push_back(e.id);
    for (int id : ids) {
        // Searched afresh because a handler may add or erase entries, which invalidates iterators.
        // With ids 1, 2 and 3, if the first handler removes 2 and adds 4, this run calls 1 and 3
        // only.
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;
        const std::shared_ptr<Handler> handler = it->handler;
        (*handler)(data);
    }
}

void CatData::AddCostume(const std::string& costumeKey) {
    // Keeps the list free of duplicates: a part listed twice would count twice in the bonus, and
    // RemoveCostume erases just one entry.
    if (HaveCostume(costumeKey)) {
        engine::Log::Error("AddCostume: already have " + costumeKey + "!");
        return;
    }
    costumes.push_back(costumeKey);
    QuestEvents::Raise(&QuestEvents::onAddCostume);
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
    CostumeCatalogue& catalogue = CostumeCataloguePort::Get();
    for (const auto& costumeKey : costumes) {
        std::optional<CostumePartInfo> part = catalogue.PartOf(costumeKey);
        // A part the catalogue does not know stays owned but enters no count.
        if (!part) continue;
        // Such a part leaves its rarity count: a Rare part needing grade 3 on a cat of grade 2
        // adds 0.02 instead of 0.08.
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
    // Two normal parts, one rare, one special and one above the cat's grade give 0.08 + 0.08 +
    // 0.15 + 0.02 = 0.33.
    return 0.04f * costumeNormalCount + 0.08f * costumeRareCount + 0.15f * costumeSpecialCount +
           0.02f * costumeUnderGradeCount;
}

std::vector<CatAnimState> CatData::AllPoses() {
    // An empty list from the roster is still an answer and is returned; only the lack of a roster
    // leads to the search by state name below.
    if (std::optional<std::vector<CatAnimState>> roster = CatRecordServicesPort::Get().AllPoses()) return *roster;
    std::vector<CatAnimState> poses;
    for (const auto& [value, valueName] : EnumInfo<CatAnimState>::values)
        if (std::string_view(valueName).find("pose") != std::string_view::npos) poses.push_back(value);
    return poses;
}

void CatData::AddPose(const PoseSlotInfo& poseSlotInfo) {
    std::vector<CatAnimState> candidates;
    for (CatAnimState pose : AllPoses()) {
        // The pose now in the slot is owned as well, so it is left out and a replacement always
        // differs from it.
        const bool owned = std::any_of(poseDatas.begin(), poseDatas.end(), [pose](const PoseData& p) { return p.anim == pose; });
        if (!owned) candidates.push_back(pose);
    }
    if (candidates.empty()) {
        // Checked before the slot's pose goes, so a cat that has every pose keeps the one it has.
        engine::Log::Warning("AddPose: no pose left for " + key + " at " + poseSlotInfo.key);
        return;
    }
    auto existing = std::find_if(poseDatas.begin(), poseDatas.end(),
                                 [&](const PoseData& p) { return p.poseSlotInfo.key == poseSlotInfo.key; });
    // Erasing before adding keeps one pose for each slot key.
    if (existing != poseDatas.end()) {
        engine::Log::Warning(engine::Format("already have pose at {0}", poseSlotInfo.key));
        poseDatas.erase(existing);
    }
    // The upper end is exclusive: three candidates give index 0, 1 or 2.
    const CatAnimState chosen = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
    poseDatas.emplace_back(poseSlotInfo, chosen);
    // The reference points into poseDatas, so it holds only until that vector next changes.
    CatRecordServicesPort::Get().ShowPoseReward(poseDatas.back());
}

std::string CatData::ToString() const {
    return "key: " + key + ", type: " + TypeName(type) + ", grade: " + std::to_string(grade) +
           ", inviteItemCost: " + std::to_string(InviteItemCost()) + ", visitCount: " + std::to_string(visitCount) +
           ", facilityUseCount: " + std::to_string(facilityUseCount);
}

// The fractions are added, not multiplied: residents at 0.19 and 0.33 give 0.52. Null entries are
// skipped, and an empty list gives 0.
float ResidentCatGoldBonus(const std::vector<std::shared_ptr<CatData>>& cats) {
    float total = 0;
    for (const auto& cat : cats)
        if (cat && cat->type == CatType::resident) total += cat->CatGoldBonus();
    return total;
}
