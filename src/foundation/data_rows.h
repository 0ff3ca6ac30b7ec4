#pragma once
// The rows of the static game-data tables, as far as the game reads them. Each row lists its fields
// for the content reader (VisitFields); keyed rows derive from DataTable<T>.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "foundation/data_table.h"
#include "foundation/game_enums.h"
#include "foundation/keyed_maps.h"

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

struct CatCommonData {
    template <class V>
    void VisitFields(V&) {}
};

class CatBaseData : public DataTable<CatBaseData> {
public:
    std::string key;
    std::string favoriteCatItem;
    std::string GetID() const override { return key; }

    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("favoriteCatItem", favoriteCatItem);
    }
};

struct CatGradeStatData {
    int inviteItemCost = 0;

    template <class V>
    void VisitFields(V& v) { v("inviteItemCost", inviteItemCost); }
};

class FacilityBaseData : public DataTable<FacilityBaseData> {
public:
    std::string key;
    double unlockCost = 0;
    float goldEarningInterval = 0;
    double costBase = 0;
    float costLevelCoefficient = 0;
    float costExpCoefficient = 0;
    float costExpFactor = 0;
    float goldBase = 0;
    float goldLevelCoefficient = 0;
    float goldExpCoefficient = 0;
    float goldExpFactor = 0;
    float scorePoint = 0;
    std::string favoriteCatUpgradeCost;
    std::string seatNumberUpgradeCost;
    int usingTime = 0;
    std::string islandKey;
    std::string GetID() const override { return key; }

    template <class V>
    void VisitFields(V& v) {
        v("key", key);
        v("unlockCost", unlockCost);
        v("goldEarningInterval", goldEarningInterval);
        v("costBase", costBase);
        v("costLevelCoefficient", costLevelCoefficient);
        v("costExpCoefficient", costExpCoefficient);
        v("costExpFactor", costExpFactor);
        v("goldBase", goldBase);
        v("goldLevelCoefficient", goldLevelCoefficient);
        v("goldExpCoefficient", goldExpCoefficient);
        v("goldExpFactor", goldExpFactor);
        v("scorePoint", scorePoint);
        v("favoriteCatUpgradeCost", favoriteCatUpgradeCost);
        v("seatNumberUpgradeCost", seatNumberUpgradeCost);
        v("usingTime", usingTime);
        v("islandKey", islandKey);
    }
};

class AttachedMeshData : public DataTable<AttachedMeshData> {
public:
    std::string key;
    std::string GetID() const override { return key; }

    template <class V>
    void VisitFields(V& v) { v("key", key); }
};

class CatIdleAnimationData : public DataTable<CatIdleAnimationData> {
public:
    std::string key;
    std::string GetID() const override { return key; }

    template <class V>
    void VisitFields(V& v) { v("key", key); }
};

struct QuestData {
    std::string id;

    template <class V>
    void VisitFields(V& v) { v("id", id); }
};

class InvenItemInfo : public DataTable<InvenItemInfo> {
public:
    std::string name;
    Grade grade = Grade::None;
    InvenItemCategory category = InvenItemCategory::None;
    bool isOpen = false;
    bool isRandomBox = false;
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

class DecoItem : public DataTable<DecoItem> {
public:
    std::string name;
    std::string setName;
    bool isOpen = false;
    DecoItemType type = DecoItemType::noneCollision;
    int materialIndex = 0;
    std::string PrefabPath;
    std::string MaterialPath;
    std::string GetID() const override { return name; }

    template <class V>
    void VisitFields(V& v) {
        v("name", name);
        v("setName", setName);
        v("isOpen", isOpen);
        v("type", type);
        v("materialIndex", materialIndex);
        v("PrefabPath", PrefabPath);
        v("MaterialPath", MaterialPath);
    }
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

// The reward rows are the player state's reward record.
#include "player/reward_box_data.h"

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

struct ShopProductData {
    std::string ID;
    CurrencyType currency = CurrencyType::None;
    int limit = 0;

    template <class V>
    void VisitFields(V& v) {
        v("ID", ID);
        v("currency", currency);
        v("limit", limit);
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
