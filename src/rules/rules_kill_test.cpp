// A kill in the middle of each paying action: whatever step of the save's write the process dies
// before, the stored save holds the price and the grant together or neither, and the next run
// finishes the action once, never twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/facility_base_data.h"
#include "foundation/game_data.h"
#include "platform/core/core.h"
#include "platform/core/resources.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/prefs_store.h"
#include "player/play_data.h"
#include "player/save_commit.h"
#include "player/save_data.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "rules/add_seat.h"
#include "rules/build_facility.h"
#include "rules/buy_with_gems.h"
#include "rules/grade_reward.h"
#include "rules/item_trade.h"
#include "rules/pose_unlock.h"
#include "rules/kill_test_support.h"
#include "rules/rule_test_support.h"
#include "rules/upgrade_facility.h"
#include "testing/test_support.h"

namespace {

constexpr const char* kCaseVar = "VELMORA_RULE_KILL_CASE";
constexpr double kSpare = 100;  // gold or gems held beyond a price

std::shared_ptr<FacilityData> SavedFacility(const std::string& key) {
    for (const auto& f : PlayData::Data()->facilityDatas)
        if (f && f->key == key) return f;
    return nullptr;
}

// A built facility in the save at `level`, made when the save has none.
std::shared_ptr<FacilityData> Built(const std::string& key, int level) {
    auto record = SavedFacility(key);
    if (!record) {
        record = std::make_shared<FacilityData>(key);
        record->level = level;
        PlayData::Data()->facilityDatas.push_back(record);
    }
    return record;
}

int StoredLevel(const SaveData& save, const std::string& key, int FacilityData::*counter) {
    for (const auto& f : save.facilityDatas)
        if (f && f->key == key) return (*f).*counter;
    return 0;
}

std::shared_ptr<CatData> Resident() {
    auto& residents = PlayData::Data()->residentCatDatas;
    if (residents.empty()) {
        auto cat = std::make_shared<CatData>("ashort");
        cat->SetType(CatType::resident);
        cat->grade = 2;
        cat->gradeRewardStatus[2] = GradeRewardStatus::Available;
        residents.push_back(cat);
    }
    return residents.front();
}

// One paying action: the save it starts from (made on a fresh save, then written), the rule, and
// what the stored save says of it: what pays (gold or gems) and what is granted.
struct KillCase {
    const char* name;
    std::function<void()> prepare;
    std::function<bool()> act;
    std::function<std::pair<double, double>(const SaveData&)> read;
};

const KillCase kCases[] = {
    {"build the scratcher",
     [] { Wallet::SetGold(::FacilityBaseData::Get("scratcher")->unlockCost + kSpare); },
     [] { return static_cast<bool>(rules::BuildFacility(std::make_shared<FacilityData>("scratcher"))); },
     [](const SaveData& s) {
         return std::pair{s.golds, double(StoredLevel(s, "scratcher", &FacilityData::level))};
     }},
    {"upgrade the fishing spot",
     [] { Wallet::SetGold(Built("fishingSpot", 3)->UpgradeCost() + kSpare); },
     [] { return static_cast<bool>(rules::UpgradeFacility(Built("fishingSpot", 3), 100)); },
     [](const SaveData& s) {
         return std::pair{s.golds, double(StoredLevel(s, "fishingSpot", &FacilityData::level))};
     }},
    {"add a seat at the fishing spot",
     [] { Wallet::SetGold(Built("fishingSpot", 3)->AddSeatCost() + kSpare); },
     [] { return static_cast<bool>(rules::AddSeat(Built("fishingSpot", 3), -1)); },
     [](const SaveData& s) {
         return std::pair{s.golds, double(StoredLevel(s, "fishingSpot", &FacilityData::seatLevel))};
     }},
    {"add a room to the cat house",
     [] { Wallet::SetGold(Built("catHouse", 5)->SpecialUpgradeCost() + kSpare); },
     [] { return static_cast<bool>(rules::RaiseSpecialLevel(Built("catHouse", 5), 2)); },
     [](const SaveData& s) {
         return std::pair{s.golds, double(StoredLevel(s, "catHouse", &FacilityData::specialLevel))};
     }},
    {"claim a grade reward",
     [] {
         Resident();
         Wallet::SetGem(kSpare);
     },
     [] { return static_cast<bool>(rules::ClaimGradeReward(Resident(), 2)); },
     [](const SaveData& s) {
         const bool received = !s.residentCatDatas.empty() &&
                               s.residentCatDatas.front()->gradeRewardStatus[2] == GradeRewardStatus::Received;
         return std::pair{double(s.gems), received ? 1.0 : 0.0};
     }},
    {"buy wood with gems",
     [] { Wallet::SetGem(30 + kSpare); },
     [] { return static_cast<bool>(rules::BuyWithGems("shop_wood_1000", 30)); },
     [](const SaveData& s) { return std::pair{double(s.gems), double(rule_test::StoredHeld(s, GameData::wood))}; }},
    {"buy a pose slot with gems",
     [] {
         Resident();
         Wallet::SetGem(50 + kSpare);
     },
     [] { return static_cast<bool>(rules::UnlockPose(*Resident(), PoseSlotInfo{"gemPose", "gem", 50})); },
     [](const SaveData& s) {
         const double poses = s.residentCatDatas.empty() ? 0.0 : double(s.residentCatDatas.front()->poseDatas.size());
         return std::pair{double(s.gems), poses};
     }},
    {"sell two wool balls",
     [] {
         rule_test::SetHeld("woolBall_00", 2);
         Wallet::AddCatnip(static_cast<int>(kSpare) - rule_test::Held(GameData::catnip), "default");
     },
     [] {
         rules::TradeCart cart;
         cart.Set("woolBall_00", 2);
         return static_cast<bool>(rules::Trade(TradeMode::Sell, cart));
     },
     [](const SaveData& s) {
         return std::pair{double(rule_test::StoredHeld(s, GameData::catnip)), double(2 - rule_test::StoredHeld(s, "woolBall_00"))};
     }},
};

const KillCase& Case(const std::string& name) {
    for (const KillCase& c : kCases)
        if (name == c.name) return c;
    ADD_FAILURE() << "no kill case " << name;
    return kCases[0];
}

std::optional<SaveData> ReadStored(const std::string& dir) {
    auto store = engine::PrefsStore::Open(dir + "/prefs.db");
    if (!store) return std::nullopt;
    const auto text = store->GetString(PlayData::SaveFileName);
    if (!text) return std::nullopt;
    return SaveData::LoadFromString(*text);
}

// The actor: only run by the kill test, in a process of its own. A fresh save is prepared and
// written; then the case's action runs, and the process dies before the named step of its write.
// A save that already holds the action's grant is left as it is.
TEST(RuleKillChild, DISABLED_Actor) {
    const char* dir = kill_test::Dir();
    const char* name = std::getenv(kCaseVar);
    ASSERT_TRUE(dir && name);
    const KillCase& c = Case(name);
    engine::Engine engine;
    engine::Resources::SetContentRoot(engine::testing::ShippedContentDir());
    GameData::Instance()->Initialize();
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir));
    ASSERT_TRUE(PlayData::Load());
    const std::string prepared = dir + std::string("/kill-case-prepared");
    if (!std::filesystem::exists(prepared)) {
        c.prepare();
        ASSERT_TRUE(SaveService::Commit(SaveReason::localSave));
        std::ofstream(prepared) << c.name;
    }
    const auto stored = rule_test::Stored();
    ASSERT_TRUE(stored.has_value());
    const std::string done = dir + std::string("/kill-case-after");
    if (std::filesystem::exists(done)) {
        // The parent wrote what the finished action reads; a save that reads so is left alone.
        std::ifstream in(done);
        double pay = 0, grant = 0;
        in >> pay >> grant;
        if (c.read(*stored) == std::pair{pay, grant}) return;
    }
    kill_test::DieBeforeSaveStep(kill_test::Step());
    ASSERT_TRUE(c.act());
    // An upgrade's or a seat's write comes a moment later: that moment passes.
    SaveCommit::Tick(SaveCommit::DelaySeconds);
}

using Reading = std::pair<double, double>;

std::optional<Reading> RunActor(const KillCase& c, const std::string& dir, int killStep, int* signal) {
    setenv(kCaseVar, c.name, 1);
    *signal = kill_test::RunChild("RuleKillChild.DISABLED_Actor", dir, killStep);
    unsetenv(kCaseVar);
    const auto stored = ReadStored(dir);
    if (!stored) return std::nullopt;
    return c.read(*stored);
}

class RulesKillTest : public engine::testing::ShippedContentTest {};

TEST_F(RulesKillTest, AKillInAnyPayingActionKeepsPriceAndGrantTogetherAndTheNextRunGrantsOnce) {
    for (const KillCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string base = engine::testing::TestDataDir() + "/" + std::to_string(&c - kCases);
        // The reading before the action (killed before anything of its write) and after it (not
        // killed at all).
        int signal = 0;
        std::filesystem::create_directories(base + "/before");
        const auto before = RunActor(c, base + "/before", 0, &signal);
        ASSERT_EQ(signal, SIGKILL);
        std::filesystem::create_directories(base + "/after");
        const auto after = RunActor(c, base + "/after", -1, &signal);
        ASSERT_EQ(signal, 0);
        ASSERT_TRUE(before && after);
        ASSERT_NE(before->first, after->first) << "the action is paid for";
        ASSERT_NE(before->second, after->second) << "the action grants something";
        for (int step = 0; step <= static_cast<int>(PlayData::SaveStep::Done); ++step) {
            SCOPED_TRACE("killed before save step " + std::to_string(step));
            const std::string dir = base + "/step" + std::to_string(step);
            std::filesystem::create_directories(dir);
            std::ofstream(dir + "/kill-case-after") << after->first << ' ' << after->second;
            const auto killed = RunActor(c, dir, step, &signal);
            EXPECT_EQ(signal, SIGKILL);
            ASSERT_TRUE(killed.has_value()) << "the save is gone or unreadable";
            EXPECT_TRUE(*killed == *before || *killed == *after)
                << "paid " << killed->first << ", granted " << killed->second;
            if (step <= static_cast<int>(PlayData::SaveStep::Store)) {
                EXPECT_EQ(*killed, *before) << "nothing was stored yet";
            }
            // The next run finishes what the kill cut short, once.
            const auto next = RunActor(c, dir, -1, &signal);
            EXPECT_EQ(signal, 0);
            ASSERT_TRUE(next.has_value());
            EXPECT_EQ(*next, *after);
        }
    }
}

}  // namespace
