#pragma once
// The record of one cat: kind, presence, level and experience, intimacy grade with its grade
// rewards, owned and worn costumes, poses and, while it visits, the reward it brings. Resident cats'
// records are saved with the save; visitors' records live only in memory.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/costume_catalogue_port.h"
#include "foundation/data_rows.h"
#include "foundation/image_data.h"
#include "foundation/port.h"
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

class CatData;

// The type-change event of a record: every list row showing the record listens. A listener may add
// or remove listeners (its own included) while the event runs: a listener removed during a run is
// not called later in that run, one added during a run waits for the next. Listeners belong to the
// record object: a copy of a record starts without any.
class CatTypeChangeEvent {
public:
    using Handler = std::function<void(CatData&)>;

    CatTypeChangeEvent() = default;
    CatTypeChangeEvent(const CatTypeChangeEvent&) {}
    CatTypeChangeEvent& operator=(const CatTypeChangeEvent&) { return *this; }

    // Answers the listener's id (0 for an empty handler, which is not added).
    int Add(Handler handler);
    // Removing an id that is not listening does nothing.
    void Remove(int id);
    int Count() const { return static_cast<int>(entries_.size()); }
    void Invoke(CatData& data);

private:
    struct Entry {
        int id = 0;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

class CatData {
public:
    // The highest intimacy grade of a kind whose rarity row has no grade-up bonus list.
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
    CatTypeChangeEvent onChangeType;             // not saved
    std::optional<RewardBoxData> reward;         // not saved
    bool isDuplicate = false;
    // Index = intimacy grade; grades 0 and 1 carry no reward.
    std::vector<GradeRewardStatus> gradeRewardStatus{
        GradeRewardStatus::None,        GradeRewardStatus::None,        GradeRewardStatus::GradeNotMet,
        GradeRewardStatus::GradeNotMet, GradeRewardStatus::GradeNotMet, GradeRewardStatus::GradeNotMet};

    // The rarity and the required intimacy grade of a costume part, from the costume catalogue
    // (foundation/costume_catalogue_port.h).
    using CostumePartInfo = CostumePart;

    CatData() = default;
    explicit CatData(std::string catKey) : key(std::move(catKey)) {}

    // The custom name, else the kind's name; a visitor's (guest or tutorial) name is wrapped as a
    // visitor's name.
    std::string Name() const;
    // The kind's row (silent lookup).
    const ::CatBaseData* CatBaseData() const { return ::CatBaseData::Find(key); }
    // The level rules of every cat; nothing without game data.
    const ::CatCommonData* CatCommonData() const;
    // The figures of the kind's rarity; nothing (logged) for an unknown kind or a rarity without a row.
    const CatGradeStatData* catGradeStatData() const;
    std::string FavoriteCatItem() const;
    int InviteItemCost() const;
    // Experience from the current level to the next.
    int NextXP() const;
    // The cat may still gain experience at its level and intimacy grade.
    bool CanLevelUp() const;
    bool IsMaxGrade() const;
    // The bonus fraction of the intimacy grade (grades 1 to 5; 0, logged, otherwise).
    float GradeUpBonus() const;
    // GradeUpBonus + baseGoldBonus + goldEarningCoefficient x (level - 1), in single precision.
    float CatLevelBonus() const;
    // The fraction this cat adds to the island's gold earning: CatLevelBonus + CostumeBonus.
    float CatGoldBonus() const;
    Sprite GetIcon() const;

    // Adds experience and levels up at most once; the surplus stays in xp. Marks the save dirty.
    void AddXp(int amount);
    void LevelUp();

    // Raises the intimacy grade by one below the highest grade; from grade 2 on its reward becomes
    // available.
    void GradeUp();
    bool IsGradeRewardAvailable() const;
    // The gems of the grade reward of an intimacy grade (0, logged, for a grade without one).
    int GradeUpGemReward(int gradeOf) const;
    static std::string GradeToString(int gradeOf);
    // Lowers a grade above the highest to the highest (save repair).
    void FixCatGrade();

    // One boat visit: a guest given a reward key brings a fresh copy of that reward box.
    void Visit(const std::string* rewardStr);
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

    // Gives the cat a random pose it does not have yet in the slot, replacing the slot's pose (the
    // replaced pose is no candidate), and shows it in the reward window. With no pose left the
    // record stays as it is.
    void AddPose(const PoseSlotInfo& poseSlotInfo);
    // Every pose a cat can have, in order: the roster's (CatRecordServicesPort below); without a
    // roster the pose states.
    static std::vector<CatAnimState> AllPoses();

    std::string ToString() const;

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
    // The length of the grade-up bonus list of the kind's rarity (MaxGrade without one).
    int HighestGrade() const;
    void RaiseChange() {
        if (onChange) onChange(*this);
    }
};

// What a cat's record asks of the roster and the reward window (the costume parts come from the
// costume catalogue's port). The game installs the owners' answers; the null object knows no roster
// (the pose states are the poses) and shows no window.
struct CatRecordServices {
    virtual ~CatRecordServices() = default;
    // Every pose a cat can have, in order; none without a roster.
    virtual std::optional<std::vector<CatAnimState>> AllPoses() = 0;
    // The reward window showing a new pose.
    virtual void ShowPoseReward(const PoseData& pose) = 0;
};

struct NullCatRecordServices final : CatRecordServices {
    std::optional<std::vector<CatAnimState>> AllPoses() override { return std::nullopt; }
    void ShowPoseReward(const PoseData&) override {}
};

using CatRecordServicesPort = Port<CatRecordServices, NullCatRecordServices>;

// The island's cat gold bonus: the CatGoldBonus of the resident records among `cats`. A saved record
// of any other type (a grade-0 `ready` one left in the list) adds nothing.
float ResidentCatGoldBonus(const std::vector<std::shared_ptr<CatData>>& cats);
