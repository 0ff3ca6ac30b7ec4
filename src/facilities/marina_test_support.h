#pragma once
// Shared set-up of the marina tests: a fresh engine and game, a few cat kinds of every rarity, a
// loaded new save with the marina built, the harbour (marina manager, boats and berths) on an island,
// and a test clock the marina reads as the server time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "facilities/boat.h"
#include "facilities/marina_manager.h"
#include "facilities/marina_ports.h"
#include "foundation/analytics_manager.h"
#include "foundation/game_data.h"
#include "platform/core/core.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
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

// The roster as a marina test sets it: the harbour's own roster unless the case sets one, and the
// visitors it was asked to send (kind and reward) on record.
struct TestMarinaRoster final : HarbourMarinaRoster {
    std::function<Grade()> grade;
    std::function<std::string(Grade)> kind;
    std::optional<int> guests;
    std::vector<std::pair<std::string, std::string>> sent;

    Grade ConfirmVisitCatGrade() override {
        return grade ? grade() : HarbourMarinaRoster::ConfirmVisitCatGrade();
    }
    std::string GetRandomCatKey(Grade g) override {
        return kind ? kind(g) : HarbourMarinaRoster::GetRandomCatKey(g);
    }
    int GuestCatCount() override { return guests ? *guests : HarbourMarinaRoster::GuestCatCount(); }
    bool SpawnBoatCat(std::shared_ptr<CatData> cat, const std::string& rewardItemKey) override {
        sent.emplace_back(cat ? cat->key : std::string(), rewardItemKey);
        return HarbourMarinaRoster::SpawnBoatCat(std::move(cat), rewardItemKey);
    }
};

// The services as a marina test sets them: the clock refresh and the rewarded ad answered as the
// case says (at once, and every ad failing, unless set).
struct TestMarinaServices final : ClockMarinaServices {
    std::function<void(std::function<void()>)> sync;
    std::function<void(std::function<void()>, std::function<void(const std::string&)>)> ad;

    void SyncAction(std::function<void()> onSuccess) override {
        if (sync)
            sync(std::move(onSuccess));
        else
            ClockMarinaServices::SyncAction(std::move(onSuccess));
    }
    void ShowRewardedAd(std::function<void()> ok, std::function<void(const std::string&)> fail) override {
        if (ad)
            ad(std::move(ok), std::move(fail));
        else
            ClockMarinaServices::ShowRewardedAd(std::move(ok), std::move(fail));
    }
    // Installs a roster and services of the test; answers the roster.
    static std::pair<std::shared_ptr<TestMarinaRoster>, std::shared_ptr<TestMarinaServices>> Install() {
        auto roster = std::make_shared<TestMarinaRoster>();
        auto services = std::make_shared<TestMarinaServices>();
        MarinaRosterPort::Install(roster);
        MarinaServicesPort::Install(services);
        return {roster, services};
    }
};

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
        InstallServerClock([this] { return now; });
        auto marina = std::make_shared<FacilityData>(GameData::Marina);
        marina->level = 1;
        PlayData::Data()->facilityDatas.push_back(marina);
        island = engine::GameObject::Create("velmora01");
        harbour = BoatManager::BuildHarbour(island->transform(), "velmora01", 3.46f);
        Step();
        manager = MarinaManager::Instance();
        boats = BoatManager::Instance();
        std::tie(roster, services) = TestMarinaServices::Install();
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
    std::shared_ptr<TestMarinaRoster> roster;
    std::shared_ptr<TestMarinaServices> services;
};
