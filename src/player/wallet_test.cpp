#include "player/wallet.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/save_bounds.h"
#include "player/player_test_support.h"

namespace {

using WalletTest = PlayerTest;

SaveData& Record() { return *PlayData::Data(); }

std::optional<SaveData> Stored() {
    return SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
}

// Each verb changes the record itself, before any save: what the windows see is what the record
// holds, with nothing to copy at the next write.
TEST_F(WalletTest, EveryCurrencyVerbChangesTheRecordAndTheObservableAlike) {
    struct Case {
        const char* name;
        std::function<void()> change;
        double golds;
        int gems;
    };
    const std::vector<Case> cases = {
        {"gold earned", [] { Wallet::AddGold(250); }, 750, 0},
        {"gold spent", [] { Wallet::AddGold(-120); }, 380, 0},
        {"gold set", [] { Wallet::SetGold(42); }, 42, 0},
        {"gems granted", [] { Wallet::AddGem(7, "test"); }, 500, 7},
        {"gems spent", [] { Wallet::AddGem(-3, "test"); }, 500, -3},
        {"gems set", [] { Wallet::SetGem(90); }, 500, 90},
        {"a reward box", [] {
             RewardBoxData box;
             box.ID = "box";
             box.gold = 100;
             box.gem = 5;
             Wallet::AddReward(&box, "test");
         }, 600, 5},
    };
    for (const Case& c : cases) {
        SaveData fresh;
        fresh.golds = 500;
        fresh.gems = 0;
        ASSERT_TRUE(PlayData::Load(fresh)) << c.name;
        std::vector<double> heard;
        auto listening = Wallet::Golds().SubscribeToChanges([&](double g) { heard.push_back(g); });
        c.change();
        listening.Dispose();
        EXPECT_DOUBLE_EQ(Record().golds, c.golds) << c.name;
        EXPECT_EQ(Record().gems, c.gems) << c.name;
        EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), Record().golds) << c.name;
        EXPECT_EQ(Wallet::Gems().Value(), Record().gems) << c.name;
        if (c.golds != 500) {
            ASSERT_EQ(heard.size(), 1u) << c.name;
            EXPECT_DOUBLE_EQ(heard[0], c.golds) << c.name;
        } else {
            EXPECT_TRUE(heard.empty()) << c.name;
        }
    }
}

TEST_F(WalletTest, ARefusedChangeLeavesTheRecordAsItWas) {
    LoadNew();
    engine::LogCapture log;
    EXPECT_FALSE(Wallet::AddGold(-501)) << "more than there is";
    EXPECT_FALSE(Wallet::AddGold(std::numeric_limits<double>::infinity())) << "no amount";
    Wallet::SetGold(SaveBounds::MaxGold);
    EXPECT_FALSE(Wallet::AddGold(SaveBounds::MaxGold)) << "more than gold can hold";
    EXPECT_DOUBLE_EQ(Record().golds, SaveBounds::MaxGold);
    Wallet::SetGold(500);
    Wallet::SetGold(-1);
    Wallet::SetGold(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(Record().golds, 500);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 500);
    EXPECT_GE(log.Count(engine::LogLevel::Error, "SetGold()"), 2);
}

// A tool or a test that writes the record directly is what the next save writes; the observable
// follows the record when it is read, and its subscribers hear the change then.
TEST_F(WalletTest, TheObservablesFollowTheRecordWhenItIsChangedDirectly) {
    LoadNew();
    std::vector<int> heard;
    auto listening = Wallet::Gems().SubscribeToChanges([&](int g) { heard.push_back(g); });
    Record().golds = 1234;
    Record().gems = 56;
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 1234);
    EXPECT_EQ(Wallet::Gems().Value(), 56);
    EXPECT_EQ(heard, std::vector<int>{56});
    EXPECT_TRUE(Wallet::HaveGold(1234));
    EXPECT_FALSE(Wallet::HaveGem(57));
    listening.Dispose();
}

TEST_F(WalletTest, TheStoredSaveHoldsWhatTheWalletShows) {
    LoadNew();
    Wallet::AddGold(-100);
    Wallet::AddGem(12, "test");  // commits at once
    const auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->golds, Wallet::Golds().Value());
    EXPECT_DOUBLE_EQ(stored->golds, 400);
    EXPECT_EQ(stored->gems, Wallet::Gems().Value());
    EXPECT_EQ(stored->gems, 12);
}

TEST_F(WalletTest, ALoadAnnouncesTheRecordsValues) {
    SaveData save;
    save.golds = 777;
    save.gems = 31;
    ASSERT_TRUE(PlayData::Load(save));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 777);
    EXPECT_EQ(Wallet::Gems().Value(), 31);
    // The item holders hold the record's own entries.
    ASSERT_TRUE(Wallet::Churu().Value());
    EXPECT_EQ(Wallet::Churu().Value(), Wallet::FindInvenItem(GameData::churu));
    Wallet::AddChuru(4, "test");
    EXPECT_EQ(Wallet::FindInvenItem(GameData::churu)->value, 4);
}

// With no record loaded nothing is saved and nothing is paid: the observables hold the gold alone,
// and a purchase of decoration resources is refused (it used to reach into the missing record).
TEST_F(WalletTest, WithoutARecordNothingIsPaidOrSaved) {
    ASSERT_EQ(PlayData::Data(), nullptr);
    Wallet::SetGold(300);
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 300);
    EXPECT_TRUE(Wallet::AddGold(-100));
    EXPECT_DOUBLE_EQ(Wallet::Golds().Value(), 200);
    engine::LogCapture log;
    EXPECT_FALSE(Wallet::PurchaseDecoResource({{GameData::wood, 5}}, 1));
    EXPECT_GE(log.Count(engine::LogLevel::Error, "no save record loaded"), 1);
    EXPECT_EQ(Wallet::FindInvenItem(GameData::wood), nullptr);
    EXPECT_TRUE(engine::PlayerPrefs::GetString(PlayData::SaveFileName).empty());
}

}  // namespace
