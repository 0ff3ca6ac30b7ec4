#pragma once
// Shared set-up of the marina tests: a fresh engine and game, a few cat kinds of every rarity, a
// loaded new save with the marina built, the harbour (marina manager, boats and berths) on an island,
// and a test clock the marina reads as the server time.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "facilities/boat.h"
#include "facilities/facility_data.h"
#include "facilities/marina_manager.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "platform/core/core.h"
#include "player/play_data.h"
#include "testing/test_support.h"

// Gives the facility rows of the game data plain prices (1000 + 500 per level; expansions 5000 and
// 20000), whatever the shipped table says, so purchases can be refused and paid.
inline void GiveFacilityPrices() {
    auto& rows = GameData::Instance()->facilityBaseDatas;
    for (FacilityBaseData& row : rows) {
        row.costBase = 1000;
        row.costLevelCoefficient = 500;
        row.costExpCoefficient = 0;
        row.specialUpgradeCosts = {5000, 20000};
    }
    FacilityBaseData::InitTable(rows);
}

class MarinaTest : public engine::testing::EngineTest {
protected:
    MarinaTest() {
        GameData* data = GameData::Instance();
        data->catBaseDatas.clear();
        for (auto [key, grade] : std::vector<std::pair<std::string, Grade>>{
                 {"butter", Grade::Normal}, {"coco", Grade::Rare}, {"nabi", Grade::Special}}) {
            CatBaseData kind;
            kind.key = key;
            kind.grade = grade;
            data->catBaseDatas.push_back(kind);
        }
        CatBaseData::InitTable(data->catBaseDatas);
        data->catGradeStatDatas = {CatGradeStatData{3}, CatGradeStatData{5}, CatGradeStatData{8}};
        FacilityBaseData marinaRow;
        marinaRow.key = GameData::Marina;
        data->facilityBaseDatas = {marinaRow};
        FacilityBaseData::InitTable(data->facilityBaseDatas);
        AnalyticsManager::Instance()->Init();
        EXPECT_TRUE(PlayData::Load());
        PlayData::currentTimeSource() = [this] { return now; };
        auto marina = std::make_shared<FacilityData>(GameData::Marina);
        marina->level = 1;
        PlayData::Data()->facilityDatas.push_back(marina);
        island = engine::GameObject::Create("velmora01");
        harbour = BoatManager::BuildHarbour(island->transform(), "velmora01", 3.46f);
        Step();
        manager = MarinaManager::Instance();
        boats = BoatManager::Instance();
    }

    std::shared_ptr<MarinaSlotData> Slot(int i = 0) {
        return PlayData::Data()->catVisits[static_cast<size_t>(i)];
    }
    // Steps game frames of 1/30 s for `seconds`.
    void Run(float seconds) { Step(static_cast<int>(seconds * 30.0f) + 1, 1.0f / 30.0f); }

    engine::DateTime now = engine::DateTime::FromParts(2026, 5, 4, 10, 0, 0, 0, engine::DateTimeKind::Utc);
    engine::GameObject* island = nullptr;
    engine::GameObject* harbour = nullptr;
    MarinaManager* manager = nullptr;
    BoatManager* boats = nullptr;
};
