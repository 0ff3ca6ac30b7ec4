#pragma once
// Shared set-up of the player tests: a fresh engine whose saved records reach the player state, a
// game data asset with the few rows the tests name, and a loaded new save.
#include <gtest/gtest.h>

#include "accounts/authentication_manager.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "game/player_installation.h"
#include "platform/services/analytics.h"
#include "platform/services/realtime_database.h"
#include "player/db_manager.h"
#include "player/play_data.h"
#include "player/player_ports.h"
#include "testing/saved_records_test_support.h"
#include "testing/test_support.h"

class PlayerTest : public engine::testing::PlayerStateTest {
protected:
    PlayerTest() {
        GameData* data = GameData::Instance();
        data->initialGolds = 500;
        DecoItem a;
        a.name = "[defaultDeco]bench";
        a.setName = "defaultDeco";
        DecoItem b;
        b.name = "[defaultDeco]lamp";
        b.setName = "defaultDeco";
        DecoItem c;
        c.name = "[cherryBlossom]cushion";
        c.setName = "cherryBlossom";
        data->decoItems = {a, b, c};
        InvenItemInfo wool;
        wool.name = "woolBall_00";
        wool.category = InvenItemCategory::CatItem;
        wool.isOpen = true;
        wool.isRandomBox = true;
        InvenItemInfo addOn;
        addOn.name = "lantern_addon";
        addOn.category = InvenItemCategory::FacilityAddOn;
        data->invenItems = {wool, addOn};
        ShopProductData product;
        product.ID = "starter_pack";
        data->shopProducts = {product};
        data->catGradeStatDatas = {CatGradeStatData{3}, CatGradeStatData{5}, CatGradeStatData{8}};
        AnalyticsManager::Instance()->Init();
        // The account manager's side of the cloud save as the game joins it (the signed-in user
        // of the event log, the cloud text of a load).
        CloudSaveAccountPort::Install(MakeGameCloudSaveAccount());
    }

    // Loads a new save (first start).
    void LoadNew() { ASSERT_TRUE(PlayData::Load()); }

    static std::vector<nlohmann::ordered_json> AppEvents(const std::string& name) {
        std::vector<nlohmann::ordered_json> out;
        for (auto& e : engine::AnalyticsService::ReadEvents())
            if (e["service"] == "app" && e["event"] == name) out.push_back(e);
        return out;
    }
    static std::vector<engine::RealtimeDatabase::StoredWrite> EventLog() {
        return engine::RealtimeDatabase::GetInstance(GameData::LogDatabaseURL()).StoredWrites();
    }
    // Every economy event is logged from now on, under a signed-in user.
    static void LogEveryEvent() {
        AuthenticationManager::Instance()->SetSignedInUser("player");
        DBManager::SetLogLevel(DBLogLevel::All);
    }
    // Some entry of the event log names `text` (a reason, a key) in its key or its parameters.
    static bool EventLogHas(const std::string& text) {
        for (const auto& e : EventLog())
            if (e.path.find(text) != std::string::npos || e.value.dump().find(text) != std::string::npos) return true;
        return false;
    }
};
