#pragma once
// A small island for the window tests: the popup layers and the HUD over a loaded save with the
// tutorial done, a facility manager and plain facility buildings (a body, a label point and a tap
// child) for the keys asked, bound by the manager as at island set-up.
#include <algorithm>
#include <string>
#include <vector>

#include "facilities/facility.h"
#include "foundation/touch_block_test_support.h"
#include "facilities/facility_manager.h"
#include "facilities/facility_popups.h"
#include "facilities/upgrade_button.h"
#include "foundation/popup_test_support.h"
#include "game/install_game.h"
#include "hud/main_ui.h"
#include "models/models.h"
#include "models/showcase_scene.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "player/progress.h"

class FacilityWindowTest : public PopupSceneTest {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(1080, 1920);
        PopupSceneTest::SetUp();
        InstallGame();
        UseTestRows();
        ASSERT_TRUE(PlayData::Load());
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        hud = MainUI::Build();
        hud->Init();
        TouchBlockPort::Install(std::make_shared<TouchBlocksInto>(blocks));
        hud->ShowUI(true, 0, true);
        Step(2);
    }

    // The facilities of the keys, in this order, bound to the save by a new manager.
    void BuildIsland(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            engine::BuildScope scope;
            engine::GameObject* go = engine::GameObject::Create(key);
            engine::GameObject* body = engine::GameObject::Create("Body", go->transform());
            engine::GameObject* label = engine::GameObject::Create("UI", go->transform());
            label->transform()->set_localPosition({0, 3, 0});
            engine::GameObject::Create("TouchCollider", go->transform());
            auto* facility = go->AddComponent<Facility>();
            for (int seat = 0; seat < 4; ++seat)
                facility->availableSeats.emplace_back(
                    engine::GameObject::Create("Seat" + std::to_string(seat), go->transform())->transform());
            facility->data->key = key;
            facility->facilityObject_main = body;
            facility->uiTransform = label->transform();
        }
        facilities = engine::GameObject::Create("FacilityManager")->AddComponent<FacilityManager>();
        facilities->Init();
        Step();
    }
    Facility* Find(const std::string& key) const { return facilities->FindFacility(key); }
    // The stage of a facility window's picture: the model island with two cats, a fishing spot of
    // level 12 on its building in the middle, and the camera looking at it from the front (none
    // without a camera).
    Facility* StageFishingSpot() {
        models::ShowcaseOptions options;
        options.buildings = 0;
        options.cats = 2;
        engine::Camera* camera = models::BuildShowcaseScene(options);
        EXPECT_TRUE(camera);
        if (!camera) return nullptr;
        BuildIsland({"fishingSpot"});
        Facility* f = Find("fishingSpot");
        engine::GameObject* building = models::BuildFacilityBuilding("fishingSpot", 3);
        EXPECT_TRUE(building);
        if (!f || !building) return nullptr;
        building->transform()->SetParent(f->transform(), false);
        f->transform()->set_position({0, 1, 0});
        camera->transform()->set_position({0, 10, -15});
        camera->transform()->LookAt({0, -1.0f, 0});
        return Built("fishingSpot", 12);
    }
    // Builds a facility straight away (paid by no one).
    Facility* Built(const std::string& key, int level = 1) {
        EXPECT_TRUE(facilities->UnlockFacility(key, false, true)) << key;
        Facility* f = Find(key);
        if (f) f->data->level = level;
        return f;
    }
    // The gold of `levels` upgrades of the facility from the level `from`.
    static double CostOfLevelsFrom(const Facility* f, int from, int levels) {
        FacilityData probe(f->data->key);
        double sum = 0;
        for (probe.level = from; probe.level < from + levels; ++probe.level) sum += probe.UpgradeCost();
        return sum;
    }
    // Presses and holds the object for the seconds, then releases.
    void Hold(const std::string& path, float seconds) {
        engine::GameObject* go = ui->Find(path);
        ASSERT_NE(go, nullptr) << path;
        ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(go), seconds);
    }
    // Ordinary facilities of the test rows, in table order.
    static std::vector<std::string> OrdinaryKeys(size_t count) {
        std::vector<std::string> keys = {"fishingSpot", "scratcher", "sunbed"};
        keys.resize(std::min(count, keys.size()));
        return keys;
    }

    // Rows of our own for the first island, so the figures the tests walk through do not move with
    // the shipped balance: prices rising level by level, three seats to buy, two major levels.
    static FacilityBaseData TestRow(const std::string& key, double unlockCost, double costBase) {
        FacilityBaseData row;
        row.key = key;
        row.islandKey = "velmora01";
        row.unlockCost = unlockCost;
        row.goldEarningInterval = 5;
        row.costBase = costBase;
        row.costLevelCoefficient = 10;
        row.costExpCoefficient = 1;
        row.costExpFactor = 1.1f;
        row.goldBase = 2;
        row.goldLevelCoefficient = 0.5f;
        row.goldExpCoefficient = 0;
        row.goldExpFactor = 1;
        row.scorePoint = 2;
        row.scoreType = ScoreType::relax;
        row.addSeatCosts = {2, 4, 6};
        row.levelBonuses = {{"first", 10, 1.5f}, {"second", 25, 2.0f}};
        return row;
    }
    static void UseTestRows() {
        std::vector<FacilityBaseData>& rows = GameData::Instance()->facilityBaseDatas;
        rows = {TestRow("catHouse", 0, 100),   TestRow("marina", 0, 100),    TestRow("fishingSpot", 500, 50),
                TestRow("scratcher", 900, 80), TestRow("sunbed", 1500, 120), TestRow("tubelent", 2000, 150),
                TestRow("atelier", 2500, 200), TestRow("ship01", 3000, 300)};
        FacilityBaseData::InitTable(rows);
    }

    MainUI* hud = nullptr;
    FacilityManager* facilities = nullptr;
};
