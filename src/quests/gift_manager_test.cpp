// The gift client's ordering of reads and claims, over an account whose answers the test hands out
// one at a time.
#include "quests/gift_manager.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "foundation/game_data_manager.h"
#include "game/install_game.h"
#include "player/play_data.h"
#include "player/save_data.h"
#include "player/wallet.h"
#include "testing/test_support.h"

namespace {

// The cloud document as the account sees it, with the answers held until the test releases them.
struct HeldAccount final : GiftAccount {
    GiftBoxData document;
    int64_t version = 1;
    int conflicts = 0;  // writes refused as if another device wrote first
    std::deque<std::function<void()>> held;

    bool IsUserIdLinked() override { return true; }
    std::string UserId() override { return "player"; }
    bool CheckUserIdLinked(bool) override { return true; }
    bool ReadGiftBox(std::function<void(const GiftBoxRead&)> done) override {
        // The read sees the document as it is now; its answer comes when released.
        GiftBoxRead read{true, document.ToJson(), version};
        held.push_back([done, read] { done(read); });
        return true;
    }
    bool WriteGiftBox(const std::string& json, int64_t at, std::function<void(GiftBoxWrite)> done) override {
        GiftBoxWrite result = GiftBoxWrite::Written;
        if (conflicts > 0) {
            --conflicts;
            ++version;  // someone else wrote
            result = GiftBoxWrite::Conflict;
        } else if (at != version) {
            result = GiftBoxWrite::Conflict;
        } else {
            document = *GiftBoxData::FromJson(json);
            ++version;
        }
        held.push_back([done, result] { done(result); });
        return true;
    }
    void ReleaseOne() {
        auto answer = std::move(held.front());
        held.pop_front();
        answer();
    }
};

const GiftData kGem{"gems", "10", "", "", "", ""};
const GiftData kOther{"more gems", "5", "", "", "", ""};

class GiftClientTest : public engine::testing::ShippedContentTest {
protected:
    GiftClientTest() {
        account = std::make_shared<HeldAccount>();
        GiftAccountPort::Install(account);
        InstallGame();
        GameDataManager::Init();
        SaveData save;
        save.tutorialProgress = 2047;
        PlayData::Load(save);
        account->document.gifts = {kGem, kOther};
    }
    void ReleaseAll() {
        for (int i = 0; i < 20 && !account->held.empty(); ++i) {
            account->ReleaseOne();
            Step();
        }
        Step();
    }
    std::shared_ptr<HeldAccount> account;
    std::shared_ptr<GiftClient> client = std::make_shared<GiftClient>();
};

TEST_F(GiftClientTest, ARefreshAnsweringWhileAClaimWaitsCannotBringTheClaimedGiftBack) {
    client->RefreshGift({});
    ReleaseAll();
    ASSERT_EQ(client->Count(), 2);
    const int gems = Wallet::Gems().Value();
    // A refresh asked before the claim (the game resumed), answered after the claim's write.
    client->RefreshGift({});
    std::optional<bool> claimed;
    client->GetGift(kGem, [&](bool ok) { claimed = ok; });
    auto staleRefresh = std::move(account->held.front());
    account->held.pop_front();
    ReleaseAll();  // the claim's read and write
    ASSERT_EQ(claimed, true);
    staleRefresh();
    Step(2);
    EXPECT_EQ(client->giftBox.gifts, std::vector<GiftData>{kOther});
    EXPECT_EQ(Wallet::Gems().Value(), gems + 10);
    // Claiming again what the stale read listed grants nothing.
    client->GetGift(kGem, [&](bool ok) { claimed = ok; });
    ReleaseAll();
    EXPECT_EQ(claimed, false);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 10);
}

TEST_F(GiftClientTest, AReadOfAnOlderDocumentThanTheClientKnowsIsDropped) {
    client->RefreshGift({});
    ReleaseAll();
    std::optional<bool> claimed;
    client->GetGift(kGem, [&](bool ok) { claimed = ok; });
    ReleaseAll();
    ASSERT_EQ(claimed, true);
    const int64_t known = client->knownVersion();
    // A read served from a copy of the document older than the one the claim wrote (a replica
    // that lags behind) still holds the claimed gift.
    account->document.gifts = {kGem, kOther};
    account->version = known - 1;
    bool ended = false;
    client->RefreshGift([&](bool) { ended = true; });
    ReleaseAll();
    EXPECT_TRUE(ended);
    EXPECT_EQ(client->giftBox.gifts, std::vector<GiftData>{kOther});
    EXPECT_EQ(client->knownVersion(), known);
}

TEST_F(GiftClientTest, AWriteRefusedBecauseOthersWroteReadsAgainAndClaimsWhatIsStillThere) {
    client->RefreshGift({});
    ReleaseAll();
    account->conflicts = 2;
    const int gems = Wallet::Gems().Value();
    std::optional<bool> claimed;
    client->GetGift(kGem, [&](bool ok) { claimed = ok; });
    ReleaseAll();
    EXPECT_EQ(claimed, true);
    EXPECT_EQ(Wallet::Gems().Value(), gems + 10);
    EXPECT_EQ(account->document.gifts, std::vector<GiftData>{kOther});
}

TEST_F(GiftClientTest, AWriteRefusedEveryTimeGivesUpAndPutsTheGiftBack) {
    client->RefreshGift({});
    ReleaseAll();
    account->conflicts = GiftClient::MaxClaimAttempts;
    const int gems = Wallet::Gems().Value();
    std::optional<bool> claimed;
    client->GetGift(kGem, [&](bool ok) { claimed = ok; });
    ReleaseAll();
    EXPECT_EQ(claimed, false);
    EXPECT_EQ(Wallet::Gems().Value(), gems);
    EXPECT_EQ(client->giftBox.gifts, (std::vector<GiftData>{kGem, kOther}));
}

// With no account to ask (nobody signed in), every call still answers, so no waiting window stays.
TEST(GiftClientWithoutAccount, EveryCallAnswersFalse) {
    engine::Engine engine;
    auto client = std::make_shared<GiftClient>();
    std::optional<bool> refreshed, claimed;
    client->RefreshGift([&](bool ok) { refreshed = ok; });
    client->GetGift(kGem, [&](bool ok) { claimed = ok; });
    engine.StepFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(refreshed, false);
    EXPECT_EQ(claimed, false);
}

}  // namespace
