// The friends records: social ids from the shared counter, nicknames, the friend-action inbox and
// the day's recommendations, on the data folder's store and on the cloud server.
#include <gtest/gtest.h>

#include <filesystem>

#include "accounts/authentication_manager.h"
#include "foundation/game_data.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/services/cloud_account.h"
#include "server/testing/test_server.h"
#include "testing/test_support.h"

namespace {

using engine::CloudAccount;
using engine::CloudJson;

class FriendsRecordsTest : public engine::testing::EngineTest {
protected:
    CloudAccount& cloud() { return CloudAccount::Instance(); }
    // Signs the device in (on the cloud and in the account service) and waits for the answer.
    AuthenticationManager* SignedIn() {
        std::string uid;
        cloud().SignInAnonymouslyAsync([&](const engine::CloudSignInResult& r) { uid = r.user.UserId; });
        StepUntil([&] { return !uid.empty(); });
        AuthenticationManager* auth = AuthenticationManager::Instance();
        auth->SetSignedInUser(uid);
        return auth;
    }
    template <class F>
    void StepUntil(F done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) Step();
    }
    // Lets every call made so far be answered, and the calls those answers make.
    void Settle() {
        for (int i = 0; i < 6; ++i) {
            cloud().WaitIdle();
            Step();
        }
    }
};

TEST_F(FriendsRecordsTest, TheSocialIdTextHasFourGroupsOfAtLeastFourDigits) {
    struct Case {
        int64_t n, r;
        const char* text;
    };
    const Case cases[] = {
        {5, 4821, "0000-0000-4821-0005"},
        {1, 1, "0000-0000-0001-0001"},
        {10000, 9998, "0000-0001-9998-0000"},
        {123456789012, 77, "1234-5678-0077-9012"},
        {999999999999, 9998, "9999-9999-9998-9999"},
        {1000000000000, 12, "10000-0000-0012-0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(AuthenticationManager::FormatSnsId(c.n, c.r), c.text) << c.n;
}

TEST_F(FriendsRecordsTest, TheRandomPartOfARequestLiesBetweenOneAnd9998) {
    AuthenticationManager::GenerateNewSNSIDReq req;
    for (int i = 0; i < 500; ++i) {
        req.StartReq();
        EXPECT_TRUE(req.waitForNewSNSid);
        EXPECT_EQ(req.newSnsID, -1);
        ASSERT_GE(req.r, 1);
        ASSERT_LE(req.r, 9998);
    }
    req.OnFailed();
    EXPECT_FALSE(req.waitForNewSNSid);
    EXPECT_TRUE(req.newSnsIdString.empty());
}

TEST_F(FriendsRecordsTest, AnIdIsRefusedWithoutAUserOrATestUserOrWhileOneIsComing) {
    AuthenticationManager* auth = AuthenticationManager::Instance();
    EXPECT_FALSE(auth->GenerateNewSNSID()) << "nobody signed in";
    SignedIn();
    GameData::Instance()->testUserId = "tester";
    EXPECT_FALSE(auth->GenerateNewSNSID());
    GameData::Instance()->testUserId = " ";
    EXPECT_TRUE(auth->GenerateNewSNSID()) << "a blank test user is no test user";
    EXPECT_FALSE(auth->GenerateNewSNSID()) << "one request at a time";
    Settle();
    EXPECT_FALSE(auth->generateNewSNSIDReq.waitForNewSNSid);
}

TEST_F(FriendsRecordsTest, APlayerWithoutAnIdGetsOneWithBothMappings) {
    AuthenticationManager* auth = SignedIn();
    const int64_t seed = cloud().OperatorRead("id", "sns_id")->at("idseed");
    auth->GetSNSId();
    Settle();
    ASSERT_FALSE(auth->snsId.empty());
    EXPECT_EQ(auth->snsId, AuthenticationManager::FormatSnsId(seed + 1, auth->generateNewSNSIDReq.r));
    EXPECT_EQ(cloud().OperatorRead("uid_to_sns_id", auth->UserId())->dump(),
              CloudJson({{"sns_id", auth->snsId}}).dump());
    EXPECT_EQ(cloud().OperatorRead("sns_id_to_uid", auth->snsId)->dump(),
              CloudJson({{"uid", auth->UserId()}}).dump());
    // A second run reads the id it has and issues none.
    auth->snsId.clear();
    auth->GetSNSId();
    Settle();
    EXPECT_EQ(cloud().OperatorRead("id", "sns_id")->at("idseed"), seed + 1);
    EXPECT_FALSE(auth->snsId.empty());
}

TEST_F(FriendsRecordsTest, NicknamesUpToTwelveCharacters) {
    AuthenticationManager* auth = SignedIn();
    EXPECT_FALSE(auth->ChangeNickname("Mochi")) << "no social id yet";
    auth->GetSNSId();
    Settle();
    ASSERT_FALSE(auth->snsId.empty());
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"abcdefghijkl", true},
        {"abcdefghijklm", false},
        {"고양이고양이고양이고양이", true},  // twelve characters, 36 bytes
        {"고양이고양이고양이고양이섬", false},
        {"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(auth->ChangeNickname(c.name), c.accepted) << c.name;
        Settle();
        if (c.accepted) {
            EXPECT_EQ(cloud().OperatorRead("uid_to_sns_id", auth->UserId())->at("nickname"), c.name);
        }
    }
    EXPECT_TRUE(auth->snsNickname.empty()) << "the nickname is only written";
}

TEST_F(FriendsRecordsTest, AFriendActionKeepsTheOtherActionsOfTheInbox) {
    AuthenticationManager* auth = SignedIn();
    auth->GetSNSId();
    Settle();
    ASSERT_TRUE(cloud().OperatorWrite("friendAction", "friend-uid",
                                      {{"friend-uid", ""}, {"1111-2222-3333-4444", "{}"}}));
    EXPECT_TRUE(auth->WriteSNSFriendAction("friend-uid", "visit", "a", "b", "c"));
    Settle();
    const CloudJson inbox = *cloud().OperatorRead("friendAction", "friend-uid");
    EXPECT_EQ(inbox.at("1111-2222-3333-4444"), "{}");
    const CloudJson mine = CloudJson::parse(inbox.at(auth->snsId).get<std::string>());
    EXPECT_EQ(mine["uid"], auth->UserId());
    EXPECT_EQ(mine["actionType"], "visit");
    EXPECT_EQ(mine["value3"], "c");
    // Without a social id nothing is written.
    auth->snsId.clear();
    EXPECT_FALSE(auth->WriteSNSFriendAction("friend-uid", "visit", "", "", ""));
}

TEST_F(FriendsRecordsTest, ReadingRecommendationsLeavesTheInboxAsItIs) {
    AuthenticationManager* auth = SignedIn();
    ASSERT_TRUE(
        cloud().OperatorWrite("friendAction", auth->UserId(),
                              {{auth->UserId(), ""}, {"1111-2222-3333-4444", "{\"value1\":\"gift\"}"}}));
    auth->GetRecommandFriend(0);  // no document for today: the inbox is made only when missing
    Settle();
    EXPECT_EQ(cloud().OperatorRead("friendAction", auth->UserId())->at("1111-2222-3333-4444"),
              "{\"value1\":\"gift\"}");

    // A player without an inbox gets an empty one.
    auth->GetFriendActionData();
    Settle();
    ASSERT_TRUE(cloud().OperatorWrite("friendAction", auth->UserId(), CloudJson::object()));
    bool called = false;
    auth->AddSNS_FriendAction([&] { called = true; });
    Settle();
    EXPECT_TRUE(called);
    EXPECT_EQ(cloud().OperatorRead("friendAction", auth->UserId())->size(), 0u)
        << "an existing document is kept";
}

TEST_F(FriendsRecordsTest, AFullDayMovesItsFirstEntriesToCurrentInOneStep) {
    engine::DeviceClock::SetUtcNow(engine::DateTime::FromTicks(639000000000000000));  // a fixed day
    AuthenticationManager* auth = SignedIn();
    auth->GetSNSId();
    Settle();
    const std::string day = [] {
        const engine::DateTime d = engine::DeviceClock::UtcNow();
        char t[16];
        std::snprintf(t, sizeof t, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
        return std::string(t);
    }();
    struct Case {
        int before;
        int dayAfter;
        int currentAfter;  // -1: "current" untouched
    };
    const Case cases[] = {{0, 1, -1}, {98, 99, -1}, {99, 0, 100}, {105, 6, 100}};
    for (const Case& c : cases) {
        CloudJson full = CloudJson::object();
        for (int i = 0; i < c.before; ++i) full["9999-0000-0000-" + std::to_string(1000 + i)] = "{}";
        ASSERT_TRUE(cloud().OperatorWrite("recommandFriend", day, full));
        cloud().OperatorWrite("recommandFriend", "current", {{"old", "{}"}});
        auth->UpdateRecommandFriend();
        Settle();
        const CloudJson after = *cloud().OperatorRead("recommandFriend", day);
        EXPECT_EQ(static_cast<int>(after.size()), c.dayAfter) << c.before;
        const CloudJson current = *cloud().OperatorRead("recommandFriend", "current");
        if (c.currentAfter < 0) {
            EXPECT_TRUE(current.contains("old")) << c.before;
            EXPECT_TRUE(after.contains(auth->snsId)) << c.before;
            const CloudJson entry = CloudJson::parse(after.at(auth->snsId).get<std::string>());
            EXPECT_EQ(entry["uid"], auth->UserId());
            EXPECT_EQ(entry["timeStamp"], 639000000000000000);
        } else {
            EXPECT_EQ(static_cast<int>(current.size()), c.currentAfter) << c.before;
            EXPECT_TRUE(current.contains(auth->snsId)) << c.before;
            EXPECT_FALSE(current.contains("old")) << c.before;
        }
    }
}

// Two devices (data folders) on the cloud server each issue an id: the counter rises by two and
// each player's mappings point at each other.
TEST_F(FriendsRecordsTest, TwoDevicesOnTheServerGetTwoIdsWithConsistentMappings) {
    auto& server = velmora_server::testing::SharedServer();
    VELMORA_NEED_SERVER(server);
    const std::string root = engine::Application::persistentDataPath();
    std::vector<std::pair<std::string, std::string>> issued;  // uid, social id
    int64_t seed = -1;
    for (const char* device : {"phone", "tablet"}) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        std::filesystem::create_directories(root + "/" + device);
        engine::Application::Facts().persistentDataPath = root + "/" + device;
        cloud().UseServer(server.url, server.operatorKey);
        if (seed < 0) seed = cloud().OperatorRead("id", "sns_id")->at("idseed");
        AuthenticationManager* auth = SignedIn();
        auth->GetSNSId();
        StepUntil([&] { return !auth->snsId.empty(); });
        Settle();
        issued.emplace_back(auth->UserId(), auth->snsId);
    }
    ASSERT_NE(issued[0].first, issued[1].first);
    EXPECT_NE(issued[0].second, issued[1].second);
    EXPECT_EQ(cloud().OperatorRead("id", "sns_id")->at("idseed"), seed + 2);
    for (const auto& [uid, sns] : issued) {
        EXPECT_EQ(cloud().OperatorRead("uid_to_sns_id", uid)->at("sns_id"), sns);
        EXPECT_EQ(cloud().OperatorRead("sns_id_to_uid", sns)->at("uid"), uid);
    }
}

}  // namespace
