// The cloud save's end state is the same whether the game keeps its cloud in the data folder's
// store or on the cloud server: the choice with the newer cloud copy, "use cloud" with the replaced
// save kept, the gift box untouched, the kept save brought back, and a newer local save sent.
#include <gtest/gtest.h>

#include "accounts/authentication_manager.h"
#include "accounts/saves_kept_by_account.h"
#include "foundation/prefs_access.h"
#include "platform/services/cloud_account.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "server/testing/test_server.h"

namespace {

enum class Backend { Store, Server };

class CloudBackendsPlayTest : public PlayerTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Server) {
            auto& server = velmora_server::testing::SharedServer();
            VELMORA_NEED_SERVER(server);
            engine::CloudAccount::Instance().UseServer(server.url, server.operatorKey);
        }
        engine::CloudAccount::Instance().SignInAnonymouslyAsync(
            [this](const engine::CloudSignInResult& r) { uid = r.user.UserId; });
        StepUntil([&] { return !uid.empty(); });
        ASSERT_FALSE(uid.empty());
        engine::CloudAccount::Instance().SignOut();
        windows = InstallPlayerWindows();
        InstallPlayerPorts();
    }
    template <class F>
    void StepUntil(F done) {
        for (int i = 0; i < 600 && !done(); ++i) Step();
    }
    static std::string SaveText(double playingTime, int gems) {
        SaveData s;
        s.playingTime = playingTime;
        s.gems = gems;
        s.tutorialProgress = 1535;
        return s.ToJsonText();
    }
    AuthenticationManager* StartAccount() {
        AuthenticationManager* auth = AuthenticationManager::Instance();
        auth->Init();
        StepUntil([&] { return auth->loadDataInitialized; });
        return auth;
    }
    std::optional<engine::CloudJson> Document() {
        return engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid);
    }
    std::string uid;
    std::shared_ptr<FakePlayerWindows> windows;
};

TEST_P(CloudBackendsPlayTest, UseCloudKeepsTheReplacedSaveAndTheGiftBox) {
    const std::string cloudText = SaveText(9.4e7, 777);
    ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(engine::CloudAccount::kUsers, uid,
                                                               {{"save_data", cloudText}, {"gift_data", "[\"gift\"]"}}));
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, SaveText(1000, 5));
    StartAccount();
    ASSERT_TRUE(PlayData::Load());
    // The choice opens with the cloud copy exactly as stored, and nothing is saved meanwhile.
    ASSERT_EQ(windows->cloudChoices.size(), 1u);
    EXPECT_EQ(windows->cloudChoices[0].first, cloudText);
    EXPECT_TRUE(PlayData::isSaveRestricted());

    // "Use cloud", as the choice window does it.
    SavesKeptByAccount::KeepBeforeCloud();
    ASSERT_TRUE(PlayData::Load(*SaveData::LoadFromString(windows->cloudChoices[0].first)));
    EXPECT_EQ(Wallet::Gems().Value(), 777);
    EXPECT_EQ(SaveData::LoadFromString(SavesKeptByAccount::BeforeCloud()->text)->gems, 5);
    EXPECT_EQ(Document()->at("gift_data"), "[\"gift\"]");
    EXPECT_EQ(Document()->at("save_data"), cloudText);

    // The backup window brings the five-gem save back.
    ASSERT_TRUE(SavesKeptByAccount::RestoreBeforeCloud());
    EXPECT_EQ(Wallet::Gems().Value(), 5);
}

TEST_P(CloudBackendsPlayTest, ANewerLocalSaveReachesTheCloud) {
    ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(engine::CloudAccount::kUsers, uid,
                                                               {{"save_data", SaveText(4000, 11)}, {"gift_data", "[]"}}));
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, SaveText(5000, 22));
    StartAccount();
    ASSERT_TRUE(PlayData::Load());
    EXPECT_TRUE(windows->cloudChoices.empty());
    SaveService::Commit(SaveReason::questComplete);
    StepUntil([&] { return SaveData::LoadFromString(Document()->at("save_data").get<std::string>())->gems == 22; });
    EXPECT_EQ(SaveData::LoadFromString(Document()->at("save_data").get<std::string>())->gems, 22);
    EXPECT_EQ(Document()->at("gift_data"), "[]");
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudBackendsPlayTest, ::testing::Values(Backend::Store, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::Store ? std::string("DataFolderStore")
                                                                 : std::string("CloudServer");
                         });

}  // namespace
