// Loading with the cloud copy: the choice between the local and the cloud save, and the write gate
// that keeps a fresh install from sending its new save over the player's real progress.
#include "accounts/authentication_manager.h"

#include <gtest/gtest.h>

#include "foundation/prefs_access.h"
#include "game/player_installation.h"
#include "platform/core/log.h"
#include "platform/services/cloud_account.h"
#include "player/auto_save_manager.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"

namespace {

class CloudSaveTest : public PlayerTest {
protected:
    CloudSaveTest() {
        engine::CloudAccount::Instance().SignInAnonymouslyAsync(
            [this](const engine::CloudSignInResult& r) { uid = r.user.UserId; });
        Step();
        engine::CloudAccount::Instance().SignOut();
        // The cloud choice is recorded; the account is the game's (the authentication manager).
        windows = InstallPlayerWindows();
        InstallPlayerPorts();
    }
    // The cloud texts the choice was opened with (never forced at a load).
    std::vector<std::string> Popups() const {
        std::vector<std::string> texts;
        for (const auto& [text, force] : windows->cloudChoices) {
            EXPECT_FALSE(force);
            texts.push_back(text);
        }
        return texts;
    }

    static std::string SaveText(double playingTime, int gems) {
        SaveData s;
        s.playingTime = playingTime;
        s.gems = gems;
        s.tutorialProgress = 1535;
        return s.ToJsonText();
    }
    void PutCloudSave(double playingTime, int gems) {
        ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(
            engine::CloudAccount::kUsers, uid,
            {{"save_data", SaveText(playingTime, gems)}, {"gift_box", "[\"gift\"]"}}));
    }
    static void PutLocalSave(double playingTime, int gems) {
        engine::PlayerPrefs::SetString(PlayData::SaveFileName, SaveText(playingTime, gems));
    }
    std::optional<SaveData> CloudSave() {
        auto doc = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid);
        if (!doc || !doc->contains("save_data")) return std::nullopt;
        return SaveData::LoadFromString((*doc)["save_data"].get<std::string>());
    }
    // Signs in and lets the first read finish.
    AuthenticationManager* StartAccount() {
        AuthenticationManager* auth = AuthenticationManager::Instance();
        auth->Init();
        Step(2);
        return auth;
    }

    std::string uid;
    std::shared_ptr<FakePlayerWindows> windows;
};

TEST_F(CloudSaveTest, LocalNewerKeepsTheLocalSaveAndSendsIt) {
    PutCloudSave(4000, 11);
    PutLocalSave(5000, 22);
    AuthenticationManager* auth = StartAccount();
    ASSERT_TRUE(auth->loadDataInitialized);
    engine::LogCapture log;
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Save is normal"), 1);
    EXPECT_TRUE(auth->loadedData.empty());  // used by the load
    EXPECT_FALSE(PlayData::isSaveRestricted());
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(PlayData::Gems().Value(), 22);

    SaveService::Commit(SaveReason::questComplete);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "saveToServer:questComplete"), 1);
    Step();
    ASSERT_TRUE(CloudSave());
    EXPECT_EQ(CloudSave()->gems, 22);
    EXPECT_TRUE(PlayData::Data()->saveExistOnServer);
    // The rest of the document (the gift box) is kept.
    EXPECT_EQ(
        engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid)->at("gift_box"),
        "[\"gift\"]");
}

TEST_F(CloudSaveTest, CloudNewerOpensTheConflictAndBlocksEverySave) {
    PutCloudSave(5001, 99);
    PutLocalSave(5000, 22);
    StartAccount();
    engine::LogCapture log;
    ASSERT_TRUE(PlayData::Load());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Save conflict detected"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "Server.playingTime: 00:00:05.0010000, Local.playingTime: 00:00:05"),
              1);
    EXPECT_TRUE(PlayData::isSaveRestricted());
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(SaveData::LoadFromString(Popups()[0])->gems, 99);
    // The local state is shown while every save is blocked.
    EXPECT_EQ(PlayData::Gems().Value(), 22);
    PlayData::SetGem(1);
    SaveService::Commit(SaveReason::localSave);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Save Canceled: Resolve save conflict first!"), 1);
    SaveService::Commit(SaveReason::autoSave);
    Step();
    EXPECT_EQ(CloudSave()->gems, 99);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"gems\":22"), std::string::npos);
    // No commit writes before the player has chosen, whatever its reason.
    SaveService::Commit(SaveReason::settings);
    EXPECT_EQ(PlayData::GetRawJsonString().find("\"gems\":1"), std::string::npos);
}

TEST_F(CloudSaveTest, EqualPlayingTimesAreNoConflict) {
    PutCloudSave(5000, 99);
    PutLocalSave(5000, 22);
    StartAccount();
    ASSERT_TRUE(PlayData::Load());
    EXPECT_FALSE(PlayData::isSaveRestricted());
}

TEST_F(CloudSaveTest, NoCloudSaveYetUsesTheLocalOneAndCreatesTheDocument) {
    PutLocalSave(5000, 22);
    AuthenticationManager* auth = StartAccount();
    EXPECT_TRUE(auth->IsWriteGateOpen());
    ASSERT_TRUE(PlayData::Load());
    EXPECT_FALSE(PlayData::isSaveRestricted());
    SaveService::Commit(SaveReason::facilityUnlock);
    Step();
    ASSERT_TRUE(CloudSave());
    EXPECT_EQ(CloudSave()->gems, 22);
}

TEST_F(CloudSaveTest, AnUnreachableCloudOnANewInstallNeverOverwritesTheRealProgress) {
    PutCloudSave(9000000, 4321);  // the player's real progress; this phone has no local save
    AuthenticationManager* auth = AuthenticationManager::Instance();
    auth->Init();
    engine::CloudAccount::Instance().InjectFailure(engine::CloudErrorCode::Unavailable, 1);  // the first read
    Step(2);
    ASSERT_TRUE(auth->loadDataInitialized);
    EXPECT_FALSE(auth->firstReadAnswered());
    ASSERT_TRUE(PlayData::Load());
    PlayData::SetTutorialComplete(TutorialProgress::Complete);
    const int writesBefore = engine::CloudAccount::Instance().writes();

    engine::LogCapture log;
    SaveService::Commit(SaveReason::autoSave);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Cloud save held"), 1);
    Step(2);  // the read is tried again, answered and compared: the cloud copy is newer
    EXPECT_EQ(engine::CloudAccount::Instance().writes(), writesBefore);
    EXPECT_EQ(CloudSave()->gems, 4321);
    EXPECT_TRUE(PlayData::isSaveRestricted());
    EXPECT_EQ(Popups().size(), 1u);
}

TEST_F(CloudSaveTest, APendingFirstReadHoldsTheSaveUntilItWasCompared) {
    PutCloudSave(9000000, 4321);
    AuthenticationManager* auth = AuthenticationManager::Instance();
    auth->Init();
    engine::CloudAccount::Instance().HoldAnswers(true);  // the sign-in is answered, the read hangs
    Step(3);
    ASSERT_FALSE(auth->loadDataInitialized);
    ASSERT_TRUE(PlayData::Load());  // no cloud text yet: the fresh local record
    PlayData::SetTutorialComplete(TutorialProgress::Complete);
    SaveService::Commit(SaveReason::autoSave);
    Step(3);
    EXPECT_EQ(CloudSave()->gems, 4321);

    engine::CloudAccount::Instance().HoldAnswers(false);
    Step(3);
    EXPECT_TRUE(auth->loadDataInitialized);
    EXPECT_TRUE(PlayData::isSaveRestricted());  // compared after the load: the cloud copy is newer
    EXPECT_EQ(Popups().size(), 1u);
    EXPECT_EQ(CloudSave()->gems, 4321);
}

TEST_F(CloudSaveTest, AHeldSaveIsSentOnceALateReadShowsTheLocalSaveIsNewer) {
    PutCloudSave(1000, 5);
    PutLocalSave(5000, 22);
    AuthenticationManager* auth = AuthenticationManager::Instance();
    auth->Init();
    engine::CloudAccount::Instance().HoldAnswers(true);
    Step(2);
    ASSERT_TRUE(PlayData::Load());
    SaveService::Commit(SaveReason::autoSave);
    Step(2);
    EXPECT_EQ(CloudSave()->gems, 5);
    engine::CloudAccount::Instance().HoldAnswers(false);
    Step(3);
    EXPECT_FALSE(PlayData::isSaveRestricted());
    EXPECT_EQ(CloudSave()->gems, 22);
}

TEST_F(CloudSaveTest, TheGateIsPerUserAndASaveNeedsASignedInUser) {
    PutLocalSave(5000, 22);
    AuthenticationManager* auth = StartAccount();
    ASSERT_TRUE(PlayData::Load());
    EXPECT_TRUE(auth->IsWriteGateOpen());
    auth->SetSignedInUser("another-user");
    EXPECT_FALSE(auth->IsWriteGateOpen());

    auth->SignOut();
    engine::LogCapture log;
    auth->SaveData("{}");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Save error : User need to be logged in"), 1);
}

TEST_F(CloudSaveTest, TheSaveSentWhenTheApplicationQuitsReachesTheCloud) {
    PutLocalSave(5000, 22);
    StartAccount();
    ASSERT_TRUE(PlayData::Load());
    engine::GameObject::Create("AutoSave")->AddComponent<AutoSaveManager>();
    Step();
    PlayData::SetGem(23);
    engine().NotifyQuit();
    Step();
    ASSERT_TRUE(CloudSave());
    EXPECT_EQ(CloudSave()->gems, 23);
}

TEST_F(CloudSaveTest, ATestUserIdSendsNothing) {
    PutLocalSave(5000, 22);
    StartAccount();
    ASSERT_TRUE(PlayData::Load());
    GameData::Instance()->testUserId = "tester";
    const int writes = engine::CloudAccount::Instance().writes();
    SaveService::Commit(SaveReason::forceSave);
    Step(2);
    EXPECT_EQ(engine::CloudAccount::Instance().writes(), writes);
}

TEST_F(CloudSaveTest, ANewerRecordIsNeverSentBackStampedLower) {
    std::string newer = SaveText(5000, 22);
    newer.replace(newer.find("\"version\":17"), 12, "\"version\":19");
    newer.insert(newer.size() - 1, ",\"islandWeather\":\"rain\"");
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, newer);
    StartAccount();
    ASSERT_TRUE(PlayData::Load());
    SaveService::Commit(SaveReason::autoSave);
    Step();
    auto doc = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid);
    ASSERT_TRUE(doc);
    const std::string sent = (*doc)["save_data"].get<std::string>();
    EXPECT_NE(sent.find("\"version\":19"), std::string::npos);
    EXPECT_NE(sent.find("\"islandWeather\":\"rain\""), std::string::npos);
    EXPECT_NE(PlayData::GetRawJsonString().find("\"version\":19"), std::string::npos);
}

}  // namespace
