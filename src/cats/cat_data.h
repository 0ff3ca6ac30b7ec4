#pragma once
// The record of one cat: kind, presence, level and experience, intimacy grade with its grade
// rewards, owned and worn costumes, poses and, while it visits, the reward it brings. Resident cats'
// records are saved with the save; visitors' records live only in memory.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/data_rows.h"
#include "platform/json/record.h"

enum class CatType : int { ready = 0, resident = 1, guest = 2, tutorial = 3 };

enum class GradeRewardStatus : int { None = -1, Available = 0, Received = 1, GradeNotMet = 2 };

// The slot rows are plain static rows; a pose saves a full copy of its slot row.
template <>
struct engine::json::Codec<PoseSlotInfo> {
    static void Write(const PoseSlotInfo& v, engine::json::Value& out) {
        out = engine::json::Value::object();
        out["key"] = v.key;
        out["condition"] = v.condition;
        out["value"] = v.value;
    }
    static bool Read(const engine::json::Value& in, PoseSlotInfo& v, std::string& error);
};

// One pose of one cat: the slot it fills and the pose animation (None, -1, only for a placeholder).
struct PoseData {
    static constexpr CatAnimState NoAnim = static_cast<CatAnimState>(-1);

    PoseSlotInfo poseSlotInfo;
    CatAnimState anim = NoAnim;

    PoseData() = default;
    PoseData(PoseSlotInfo slot, CatAnimState state) : poseSlotInfo(std::move(slot)), anim(state) {}

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("poseSlotInfo", &PoseData::poseSlotInfo), Field("anim", &PoseData::anim)};
    }
};

class CatData {
public:
    // The highest intimacy grade (the length of the grade-up bonus list).
    static constexpr int MaxGrade = 5;

    std::string key;
    CatType type = CatType::ready;
    int level = 1;
    int grade = 0;
    int xp = 0;
    int visitCount = 0;
    int facilityUseCount = 0;  // not saved
    int remainTime = 0;        // not saved
    std::string name;
    bool isInHouse = false;
    std::function<void()> onLevelUp;  // not saved
    int costumeNormalCount = 0;
    int costumeRareCount = 0;
    int costumeSpecialCount = 0;
    int costumeUnderGradeCount = 0;
    std::vector<std::string> costumes;
    std::vector<std::string> equippedCostumes;
    std::vector<PoseData> poseDatas;
    std::function<void(CatData&)> onChange;      // not saved
    std::function<void(CatData&)> onChangeType;  // not saved
    std::optional<RewardBoxData> reward;          // not saved
    bool isDuplicate = false;
    // Index = intimacy grade; grades 0 and 1 carry no reward.
    std::vector<GradeRewardStatus> gradeRewardStatus{
        GradeRewardStatus::None,        GradeRewardStatus::None,        GradeRewardStatus::GradeNotMet,
        GradeRewardStatus::GradeNotMet, GradeRewardStatus::GradeNotMet, GradeRewardStatus::GradeNotMet};

    // The rarity and the required intimacy grade of a costume part, from the costume catalogue;
    // nothing for a key without a part. Installed by the costume catalogue; until then no part is
    // known and owned parts count nowhere.
    struct CostumePartInfo {
        Grade costumeGrade = Grade::Normal;
        int intimacyGrade = 0;
    };
    static std::function<std::optional<CostumePartInfo>(const std::string&)>& costumePartLookup();

    CatData() = default;
    explicit CatData(std::string catKey) : key(std::move(catKey)) {}

    // The kind's row (silent lookup).
    const CatBaseData* catBaseData() const { return CatBaseData::Find(key); }

    // Raises the intimacy grade by one below the highest grade; from grade 2 on its reward becomes
    // available.
    void GradeUp();
    bool IsGradeRewardAvailable() const;
    bool IsMaxGrade() const { return grade >= MaxGrade; }
    // Lowers a grade above the highest to the highest (save repair).
    void FixCatGrade();

    // One boat visit: a guest given a reward key brings a fresh copy of that reward box.
    void Visit(const std::string* rewardStr);
    void SetVisitReward(std::optional<RewardBoxData> visitReward);
    std::optional<RewardBoxData> GetVisitReward() const;
    void SetType(CatType newType);

    void AddCostume(const std::string& costumeKey);
    bool HaveCostume(const std::string& costumeKey) const;
    void RemoveCostume(const std::string& costumeKey);
    // Empties the owned parts without recounting.
    void RemoveCostueAll() { costumes.clear(); }
    // Recounts the owned parts by rarity, and those whose required intimacy grade is above the cat's.
    void UpdateCostumeBonus();
    // The fraction the owned costumes add to the island's earning.
    float CostumeBonus() const;

    static constexpr auto Fields() {
        using engine::json::Field;
        return std::tuple{Field("key", &CatData::key),
                          Field("type", &CatData::type),
                          Field("level", &CatData::level),
                          Field("grade", &CatData::grade),
                          Field("xp", &CatData::xp),
                          Field("visitCount", &CatData::visitCount),
                          Field("name", &CatData::name),
                          Field("isInHouse", &CatData::isInHouse),
                          Field("costumeNormalCount", &CatData::costumeNormalCount),
                          Field("costumeRareCount", &CatData::costumeRareCount),
                          Field("costumeSpecialCount", &CatData::costumeSpecialCount),
                          Field("costumeUnderGradeCount", &CatData::costumeUnderGradeCount),
                          Field("costumes", &CatData::costumes),
                          Field("equippedCostumes", &CatData::equippedCostumes),
                          Field("poseDatas", &CatData::poseDatas),
                          Field("isDuplicate", &CatData::isDuplicate),
                          Field("gradeRewardStatus", &CatData::gradeRewardStatus)};
    }

private:
    void RaiseChange() {
        if (onChange) onChange(*this);
    }
};
