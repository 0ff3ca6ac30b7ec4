#pragma once
// Shared set-up of the facility tests: a game data asset with a few facility rows and the three
// islands, a loaded new save, and facility buildings made from the model kit.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "facilities/facility.h"
#include "facilities/facility_links.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_template.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "game/install_game.h"
#include "models/models.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "player/play_data.h"
#include "testing/test_support.h"

class FacilityTest : public engine::testing::EngineTest {
protected:
    FacilityTest() {
        GameData* data = GameData::Instance();
        data->initialGolds = 1000;
        data->goldEarningCoefficient = 1;
        data->facilityBaseDatas = {Row("marina", 0, "velmora01"),    Row("cafe", 100, "velmora01"),
                                   Row("catHouse", 50, "velmora01"), Row("ship01", 500, "velmora01"),
                                   Row("sunbed", 300, "velmora02"),  Row("atelier", 400, "velmora02")};
        data->islands = {
            {"velmora01", 30, 20, 300}, {"velmora02", 40, 30, 5000}, {"velmora03", 50, 40, 50000}};
        data->invenItems.clear();
        for (const auto& row : data->facilityBaseDatas)
            for (int n = 1; n <= 2; ++n) {
                InvenItemInfo item;
                item.name = FacilityBaseData::SpecialAddOnItemKey(row.key, n);
                item.category = InvenItemCategory::FacilityAddOn;
                data->invenItems.push_back(item);
            }
        data->Initialize();
        AnalyticsManager::Instance()->Init();
        InstallGame();
        EXPECT_TRUE(PlayData::Load());
    }

    // A row whose level-1 income is 1 gold per second, paid every 10 s; major levels at 10 and 25.
    static FacilityBaseData Row(const std::string& key, double unlockCost, const std::string& island) {
        FacilityBaseData r;
        r.key = key;
        r.unlockCost = unlockCost;
        r.goldEarningInterval = 10;
        r.costBase = 10;
        r.costLevelCoefficient = 2;
        r.costExpCoefficient = 0;
        r.costExpFactor = 1;
        r.goldBase = 10;
        r.goldLevelCoefficient = 1;
        r.goldExpCoefficient = 0;
        r.goldExpFactor = 1;
        r.scorePoint = 1;
        r.scoreType = ScoreType::food;
        r.islandKey = island;
        r.addSeatCosts = {5, 15};
        r.specialUpgradeCosts = {100, 200};
        r.favoriteCatUpgradeCosts = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        r.levelBonuses = {{"first", 10, 1.5f}, {"second", 25, 2.0f}};
        return r;
    }

    // A building of the model kit made a facility, bound to a record at `level` (not saved).
    Facility* Build(const std::string& key, int level = 0) {
        engine::GameObject* go = models::BuildFacilityBuilding(key, 0);
        Facility* f = AttachFacility(go);
        auto record = std::make_shared<FacilityData>(key);
        record->level = level;
        f->Initialize(record);
        return f;
    }

    // A built facility whose record is in the save.
    Facility* BuildSaved(const std::string& key, int level) {
        Facility* f = Build(key, level);
        PlayData::Data()->facilityDatas.push_back(f->data);
        return f;
    }

    static int AppEventCount(const std::string& name) {
        int n = 0;
        for (auto& e : engine::AnalyticsService::ReadEvents())
            if (e["service"] == "app" && e["event"] == name) ++n;
        return n;
    }
    static std::vector<nlohmann::ordered_json> AppEvents(const std::string& name) {
        std::vector<nlohmann::ordered_json> out;
        for (auto& e : engine::AnalyticsService::ReadEvents())
            if (e["service"] == "app" && e["event"] == name) out.push_back(e);
        return out;
    }
};
