#pragma once
// The rows of the static game-data tables, as far as the game reads them. Each row lists its fields
// for the content reader (VisitFields); keyed rows derive from DataTable<T>.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/data_table.h"
#include "foundation/facility_base_data.h"
#include "foundation/game_enums.h"
#include "foundation/keyed_maps.h"
#include "foundation/reward_box_data.h"  // the reward-box and random-box rows

namespace engine {
struct Sprite;
}

struct IslandBaseData {
    std::string key;
    int maxLv = 0;
    int moveNextIslandLv = 0;
    double startingGold = 0;

    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("maxLv", maxLv);
        v("moveNextIslandLv", moveNextIslandLv);
        v("startingGold", startingGold);
    }
};

// The level rules shared by every cat.
struct CatCommonData {
    float goldEarningCoefficient = 0;
    int visitTime = 0;
    float baseCost = 0;
    float levelCoefficient = 0;
    float expCoefficient = 0;
    float expFactor = 0;
    // Entry g-1: the highest level a cat of intimacy grade g (1 to 4) may gain experience at.
    std::vector<int> levelUpLimits;

    // Experience from `level` to the next: baseCost + levelCoefficient x (level - 1) + expCoefficient x
    // expFactor^(level - 1) in single precision, truncated; a curve past the int range stops at its top.
    int GetNextXP(int level) const {
        float xp = baseCost + levelCoefficient * static_cast<float>(level - 1);
        xp += expCoefficient * std::pow(expFactor, static_cast<float>(level - 1));
        if (!(xp < 2147483520.0f)) return std::isnan(xp) ? 0 : std::numeric_limits<int>::max();
        if (xp <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(xp);
    }
    // Grade 0 and grades above 4 have no limit; a grade whose limit the table lacks has none either.
    bool CanLevelUp(int level, int grade) const {
        if (grade <= 0 || grade > 4) return true;
        if (static_cast<size_t>(grade - 1) >= levelUpLimits.size()) return true;
        return levelUpLimits[grade - 1] >= level;
    }
    bool IsMaxGrade(int grade) const { return grade >= static_cast<int>(levelUpLimits.size()); }

    template <class V>
    void VisitFields(V& v) {
        v("goldEarningCoefficient", goldEarningCoefficient);
        v("visitTime", visitTime);
        v("baseCost", baseCost);
        v("levelCoefficient", levelCoefficient);
        v("expCoefficient", expCoefficient);
        v("expFactor", expFactor);
        v("levelUpLimits", levelUpLimits);
    }
};

// One invite condition of a cat kind: the score type's or facility type's name and the points or
// level it needs. Only these fields count when the condition is evaluated.
struct InviteCondition {
    InviteConditionType mainType = InviteConditionType::none;
    std::string requiredType;
    int requiredScore = 0;

    InviteCondition() = default;
    InviteCondition(InviteConditionType type, std::string subType, int score)
        : mainType(type), requiredType(std::move(subType)), requiredScore(score) {}
};

class CatBaseData : public DataTable<CatBaseData> {
public:
    std::string key;
    // The kind's rarity: the index of its CatGradeStatData row.
    Grade grade = Grade::Normal;
    std::string favoriteCatItem;
    // The kind's speech set and voice set.
    CatCharacter catCharacter = CatCharacter::shy;
    CatSoundType catSoundType = CatSoundType::cute;
    // Comma-separated score type names and the points each needs; the same for facility types and
    // their levels.
    std::string inviteScoreTypes;
    std::string inviteScoreValues;
    std::string inviteFacilityTypes;
    std::string inviteFacilityValues;
    // Released kinds: release builds draw visitors only from open kinds.
    bool isOpen = true;
    // The favourite item sells in the trade only once the kind is a resident.
    bool isQuest = false;
    // The favourite item is bought in the trade only while a resident of the kind is on the island.
    bool isNotTrade = false;
    // Built from the four texts when the table loads: the score conditions, then the facility ones.
    std::vector<InviteCondition> conditions;
    std::string GetID() const override { return key; }

    // Builds `conditions` from the texts. A list whose values do not match its types one for one
    // (fewer values, or a value that is no whole number) is logged and left out, so a broken row
    // never reads past its end.
    void InitInviteCondition();

    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("grade", grade);
        v("favoriteCatItem", favoriteCatItem);
        v("catCharacter", catCharacter);
        v("catSoundType", catSoundType);
        v("inviteScoreTypes", inviteScoreTypes);
        v("inviteScoreValues", inviteScoreValues);
        v("inviteFacilityTypes", inviteFacilityTypes);
        v("inviteFacilityValues", inviteFacilityValues);
        v("isOpen", isOpen);
        v("isQuest", isQuest);
        v("isNotTrade", isNotTrade);
    }
};

// The invite, grade-up and bonus figures of one rarity; the table is indexed by the rarity's number.
struct CatGradeStatData {
    Grade grade = Grade::None;
    int inviteItemCost = 0;
    float baseGoldBonus = 0;
    // Entry g-1: favourite items to raise intimacy grade g to g+1 (g = 1 to 4).
    std::vector<int> gradeUpCosts;
    // Entry g-1: the bonus fraction of intimacy grade g; its length is the highest grade.
    std::vector<float> gradeUpBonuses;
    // Entry g-1: the gems of the grade reward of intimacy grade g (2 to 5).
    std::vector<int> gradeUpGemRewards;

    CatGradeStatData() = default;
    // A row known only by its invite price.
    CatGradeStatData(int inviteCost) : inviteItemCost(inviteCost) {}

    template <class V>
    void VisitFields(V& v) {
        v("grade", grade);
        v("inviteItemCost", inviteItemCost);
        v("baseGoldBonus", baseGoldBonus);
        v("gradeUpCosts", gradeUpCosts);
        v("gradeUpBonuses", gradeUpBonuses);
        v("gradeUpGemRewards", gradeUpGemRewards);
    }
};

// A prop an animation hangs on a cat: the template to make, the bone it hangs on (the reference cat
// model's name means the model's root) and its pose under that bone. isFacility, facilityName and
// category only sort the rows for the people who write them.
class AttachedMeshData : public DataTable<AttachedMeshData> {
public:
    std::string key;
    bool isFacility = false;
    std::string facilityName;
    std::string category;
    std::string targetTemplate;
    std::string targetTransformName;
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1, 0, 0, 0};
    glm::vec3 targetScale{1.0f};
    std::string GetID() const override { return key; }

    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("isFacility", isFacility);
        v("facilityName", facilityName);
        v("category", category);
        v("targetTemplate", targetTemplate);
        v("targetTransformName", targetTransformName);
        v("targetPosition", targetPosition);
        v("targetRotation", targetRotation);
        v("targetScale", targetScale);
    }
};

// An idle animation: `key` names a cat animation state; its weight in the idle choice and, when it
// plays without a forced single play or time, a loop count drawn from loopMin to loopMax inclusive.
class CatIdleAnimationData : public DataTable<CatIdleAnimationData> {
public:
    std::string key;
    int probability = 0;
    int loopMin = 1;
    int loopMax = 1;
    std::string GetID() const override { return key; }

    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("probability", probability);
        v("loopMin", loopMin);
        v("loopMax", loopMax);
    }
};

// One row of the quest tables: the goal, its target, the reward and the action run at the start.
struct QuestData {
    int level = 0;  // the grade of a season quest (1 to 3)
    std::string id;
    GoalType goalType = GoalType::none;
    std::string goalParams;
    int goalCount = 0;
    std::string rewardKey;
    std::string openAction;
    std::string finishAction;
    QuestType questType = QuestType::daily;

    template <class V>
    void VisitFields(V& v) {
        v("level", level);
        v("id", id);
        v("goalType", goalType);
        v("goalParams", goalParams);
        v("goalCount", goalCount);
        v("rewardKey", rewardKey);
        v("openAction", openAction);
        v("finishAction", finishAction);
        v("questType", questType);
    }
};

class InvenItemInfo : public DataTable<InvenItemInfo> {
public:
    std::string name;
    // A row that names no grade is a Normal item: a row without one would have no trade price and
    // could be had for nothing.
    Grade grade = Grade::Normal;
    InvenItemCategory category = InvenItemCategory::None;
    // Released, and drawn as a random-box prize, unless the row says otherwise.
    bool isOpen = true;
    bool isRandomBox = true;
    bool isHidden = false;
    std::string GetID() const override { return name; }

    // The sprite key of the item: its category's name, '.', its name ("CatItem.woolBall_00").
    std::string ThumbnailKey() const { return Enums::Name(category) + "." + name; }

    template <class V>
    void VisitFields(V& v) {
        v("name", name);
        v("grade", grade);
        v("category", category);
        v("isOpen", isOpen);
        v("isRandomBox", isRandomBox);
        v("isHidden", isHidden);
    }
};

// A price: (key, amount) pairs, "gem" or a resource key.
using DecoPrice = std::vector<std::pair<std::string, int>>;

// One decoration of the catalogue. Its texts are "deco." + name, its picture "Deco." + name and its
// object template PrefabPath(); names carry their set's name ("[cherryBlossom]cushion").
class DecoItem : public DataTable<DecoItem> {
public:
    inline static const std::string PrefabFolder = "Deco/prefab/";

    std::string name;
    std::string setName;
    DecoItemType type = DecoItemType::noneCollision;
    bool isOpen = true;
    // The land slot a material fills; rows that are no land material keep -1, a slot no land uses.
    int materialIndex = -1;
    // Budget points while placed.
    int cost = 0;
    // The extra height the placement editor allows.
    float minY = 0;
    float maxY = 0;
    // Most copies a player may hold, placed plus stored.
    int maxCount = 1;
    std::string grade = "Normal";
    // The farthest distance from the camera at which the editor first puts a new copy.
    float zoomDist = 10;
    int recipe_gem = 0;
    int recipe_wood = 0;
    int recipe_cloth = 0;
    int recipe_seed = 0;
    int recipe_shootingStar = 0;
    int wood = 0;
    int cloth = 0;
    int seed = 0;
    int shootingStar = 0;
    // The template path of the table, when the row names one; empty rows use the folder rule.
    std::string prefabPath;
    std::string GetID() const override { return name; }

    // The placed copy's object template (and, for a land material, its material): the row's own
    // path, else "Deco/prefab/" + name.
    std::string PrefabPath() const { return prefabPath.empty() ? PrefabFolder + name : prefabPath; }
    std::string MaterialPath() const { return PrefabPath(); }
    // "gem", "wood", "cloth", "seed", "shootingStar" in that order, amounts above 0 only.
    const DecoPrice& GetUnlockPrice() const;
    // "wood", "cloth", "seed", "shootingStar" in that order, amounts above 0 only.
    const DecoPrice& GetCraftPrice() const;
    // The sprite "Deco." + name ("Etc.dummy" when the catalogue lacks it).
    engine::Sprite GetSprite() const;
    bool IsAction() const { return type == DecoItemType::action; }

    template <class V>
    void VisitFields(V& v) {
        v("name", name);
        v("setName", setName);
        v("type", type);
        v("isOpen", isOpen);
        v("materialIndex", materialIndex);
        v("cost", cost);
        v("minY", minY);
        v("maxY", maxY);
        v("maxCount", maxCount);
        v("grade", grade);
        v("zoomDist", zoomDist);
        v("recipe_gem", recipe_gem);
        v("recipe_wood", recipe_wood);
        v("recipe_cloth", recipe_cloth);
        v("recipe_seed", recipe_seed);
        v("recipe_shootingStar", recipe_shootingStar);
        v("wood", wood);
        v("cloth", cloth);
        v("seed", seed);
        v("shootingStar", shootingStar);
        v("PrefabPath", prefabPath);
    }

private:
    // Filled together on the first request of either price.
    void FillPriceMaps() const;
    mutable bool pricesFilled_ = false;
    // Every key with its amount, zeros included; the two lists keep the amounts above 0.
    mutable DecoPrice unlockPriceMap_;
    mutable DecoPrice craftPriceMap_;
    mutable DecoPrice unlockPrice_;
    mutable DecoPrice craftPrice_;
};

struct SearchSuccessData {
    int intimacyGrade = 0;
    float fail = 0;
    float success_normal = 0;
    float success_great = 0;

    template <class V>
    void VisitFields(V& v) {
        v("intimacyGrade", intimacyGrade);
        v("fail", fail);
        v("success_normal", success_normal);
        v("success_great", success_great);
    }
};

struct PoseSlotInfo {
    std::string key;
    std::string condition;
    int32_t value = 0;

    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("condition", condition);
        v("value", value);
    }
};

// One product of the shop. The ID also names the reward box a purchase grants, the hidden
// purchase-count item, the texts "shopItem." + ID and the sprite "Shop." + ID, and for a real-money
// product the store's purchase id.
struct ShopProductData {
    std::string ID;
    ShopProductCategory category = ShopProductCategory::none;
    CurrencyType currency = CurrencyType::None;
    int32_t price = 0;  // gems or gold; for a box the gem price of one draw
    int32_t limit = 0;  // purchases allowed; 0 or less: no limit
    float cooldownHours = 0;
    std::string resetTimeAt;
    bool visible = false;
    int32_t valueDisplay = 0;  // the value multiple an offer window shows ("3x")

    template <class V>
    void VisitFields(V& v) {
        v("ID", ID);
        v("category", category);
        v("currency", currency);
        v("price", price);
        v("limit", limit);
        v("cooldownHours", cooldownHours);
        v("resetTimeAt", resetTimeAt);
        v("visible", visible);
        v("valueDisplay", valueDisplay);
    }
};

// The trade price of items of one rarity.
struct CatItemTradeData {
    Grade grade = Grade::None;
    int buy = 0;
    int sell = 0;

    template <class V>
    void VisitFields(V& v) {
        v("grade", grade);
        v("buy", buy);
        v("sell", sell);
    }
};

struct SeasonEventLevelData {
    int level = 0;
    std::string freeReward;
    std::string passReward;

    template <class V>
    void VisitFields(V& v) {
        v("level", level);
        v("freeReward", freeReward);
        v("passReward", passReward);
    }
};

// A pair of animation states that two cats play together.
struct CatPairAnimation {
    CatAnimState anim1{};
    CatAnimState anim2{};
    CatPairAnimation() = default;
    CatPairAnimation(CatAnimState a1, CatAnimState a2) : anim1(a1), anim2(a2) {}

    template <class V>
    void VisitFields(V& v) {
        v("anim1", anim1);
        v("anim2", anim2);
    }
};

// A camera pose.
struct CamTransformInfo {
    glm::vec3 pos{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};

    template <class V>
    void VisitFields(V& v) {
        v("pos", pos);
        v("rot", rot);
    }
};
