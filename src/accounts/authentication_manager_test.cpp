// Loading with the cloud copy: the choice between the local and the cloud save, and the write gate
// that keeps a fresh install from sending its new save over the player's real progress.
#include "accounts/authentication_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>

#include "accounts/account_windows_port.h"
#include "accounts/game_service_manager.h"
#include "accounts/saves_kept_by_account.h"
#include "platform/app/application.h"
#include "platform/core/date_text.h"
#include "platform/services/game_services.h"
#include "testing/test_support.h"

#include "foundation/prefs_access.h"
#include "game/player_installation.h"
#include "platform/core/log.h"
#include "platform/services/cloud_account.h"
#include "player/auto_save_manager.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"
#include "player/progress.h"
#include "player/wallet.h"

namespace {

// Fixture for a device whose cloud user is known before the game's own account starts. The
// constructor learns the user's id and signs out. A test then fills the cloud and local saves,
// starts the account, loads through PlayData and commits through SaveService. The tests rely on
// the next anonymous sign-in giving the same user, because CloudSave reads the document under uid.
class CloudSaveTest : public PlayerTest {
protected:
    CloudSaveTest() {
        // The answer arrives during a later Step, so uid is still empty until the Step below has
        // run.
        engine::CloudAccount::Instance().SignInAnonymouslyAsync(
            [this](const engine::CloudSignInResult& r) { uid = r.user.UserId; });
        Step();
        // Signed out again so that the sign-in under test is the one made by
        // AuthenticationManager::Init.
        engine::CloudAccount::Instance().SignOut();
        // The cloud choice is recorded; the account is the game's (the authentication manager).
        windows = InstallPlayerWindows();
        InstallPlayerPorts();
    }
    // The cloud texts the choice was opened with (never forced at a load).
    std::vector<std::string> Popups() const {
        std::vector<std::string> texts;
        // The force flag is checked here, so a test that looks at the texts also checks that the
        // choice was not forced.
        for (const auto& [text, force] : windows->cloudChoices) {
            EXPECT_FALSE(force);
            texts.push_back(text);
        }
        return texts;
    }

    // Builds the text of a save in the same form as the local and the cloud copy. The playing time
    // is in milliseconds: 5001 is logged as 00:00:05.0010000 in the conflict test. With this
    // tutorial progress a commit reaches the cloud, whereas the test that sets the progress to 1
    // is refused.
    static std::string SaveText(double playingTime, int gems) {
        SaveData s;
        s.playingTime = playingTime;
        s.gems = gems;
        s.tutorialProgress = 1535;
        return s.ToJsonText();
    }
    // Writes the document directly, past the manager, so neither the write gate nor the account's
    // state plays a part. The gift box is put beside the save to let a test see whether a later
    // save keeps the other field. A failed ASSERT in here leaves this helper but not the calling
    // test.
    void PutCloudSave(double playingTime, int gems) {
        ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(
            engine::CloudAccount::kUsers, uid,
            {{"save_data", SaveText(playingTime, gems)}, {"gift_data", "[\"gift\"]"}}));
    }
    // Goes straight into the preferences, so it has to come before PlayData::Load, which picks the
    // text up from there.
    static void PutLocalSave(double playingTime, int gems) {
        engine::PlayerPrefs::SetString(PlayData::SaveFileName, SaveText(playingTime, gems));
    }
    // Reads what the store really holds, not what the manager believes it sent. The result is
    // empty when there is no document or the document has no save yet, so tests assert it before
    // using the arrow.
    std::optional<SaveData> CloudSave() {
        auto doc = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid);
        if (!doc || !doc->contains("save_data")) return std::nullopt;
        return SaveData::LoadFromString((*doc)["save_data"].get<std::string>());
    }
    // Signs in and lets the first read finish.
    AuthenticationManager* StartAccount() {
        // One step is for the sign-in and one for the read that follows it. A test that wants the
        // read to fail or hang calls Init itself and arranges that before stepping.
        AuthenticationManager* auth = AuthenticationManager::Instance();
        auth->Init();
        Step(2);
        return auth;
    }

    // The platform's game account of this device (the game services' account file).
    static void PutPlatformAccount(const std::string& playerId, const std::string& googleAccount = "") {
        // The values are pasted into the JSON without escaping, so an id or address given here
        // must not contain quotes or backslashes.
        std::ofstream out(engine::Application::persistentDataPath() + "/" + engine::GameServices::kAccountFile);
        out << R"({"signedIn": true, "playerId": ")" << playerId << R"(", "playerName": "Mira", "googleAccount": ")"
            << googleAccount << R"("})";
    }
    // A cloud user signed in with the platform account `playerId` (made when it is new), then this
    // device signed back to its anonymous user; the new user's id.
    std::string MakePlatformUser(const std::string& playerId) {
        // The order matters: the account file must exist before the platform signs in, and the
        // auth code is asked for after that sign-in has been answered. The id comes back empty if
        // the cloud sign-in gave no user, which a caller can assert.
        PutPlatformAccount(playerId);
        auto& services = engine::GameServices::Instance();
        services.AuthenticateAsync(nullptr);
        Step();
        std::string made;
        // The callback writes to a local variable by reference, so its answer has to arrive in the
        // Step below, before this function returns.
        engine::CloudAccount::Instance().SignInWithCredentialAsync(
            {engine::kPlayGamesProviderId, services.GetServerAuthCode()},
            [&](const engine::CloudSignInResult& r) { made = r.user.UserId; });
        Step();
        // Both sign-ins are undone, otherwise StartAccount would begin with the platform user in
        // place of the anonymous one.
        services.SignOut();
        engine::CloudAccount::Instance().SignOut();
        return made;
    }
    // The whole document as text, so that one comparison covers the save, the gift box and any
    // other field. Empty when the user has no document.
    std::string DocumentText(const std::string& id) {
        auto doc = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, id);
        return doc ? doc->dump() : std::string();
    }

    std::string uid;
    // Replaced together with the engine in the tests that restart it, so that popups of an earlier
    // round are not counted.
    std::shared_ptr<FakePlayerWindows> windows;
};

// What the account asked the windows to show.
struct FakeAccountWindows final : AccountWindows {
    int refreshes = 0;
    std::vector<std::string> toasts, alerts, errors;
    std::vector<bool> backups;
    void RefreshAccountWindows() override { ++refreshes; }
    void Toast(const std::string& key, float) override { toasts.push_back(key); }
    void AlertError(const std::string& code, const std::string&) override { errors.push_back(code); }
    // The function for the alert's button is dropped, so whatever the account would do after the
    // player confirms does not run in these tests.
    void Alert(const std::string&, const std::string& messageKey, std::function<void()>) override {
        alerts.push_back(messageKey);
    }
    void AlertText(const std::string&, const std::string& text) override { alerts.push_back(text); }
    void OpenSaveBackup(bool toSave) override { backups.push_back(toSave); }
    void ReloadMain() override {}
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
    EXPECT_EQ(Wallet::Gems().Value(), 22);

    SaveService::Commit(SaveReason::questComplete);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "saveToServer:questComplete"), 1);
    Step();
    ASSERT_TRUE(CloudSave());
    EXPECT_EQ(CloudSave()->gems, 22);
    EXPECT_TRUE(PlayData::Data()->saveExistOnServer);
    // The rest of the document (the gift box) is kept.
    EXPECT_EQ(
        engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid)->at("gift_data"),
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
    EXPECT_EQ(Wallet::Gems().Value(), 22);
    Wallet::SetGem(1);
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

// The cloud copy has to be strictly ahead to open the choice. The gems differ here, 99 against 22,
// and still do not count, since the playing time alone decides.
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
    // An answer that there is no document is still an answer: nothing can be overwritten, so the
    // gate opens. This differs from a failed read, which leaves it shut.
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
    Progress::SetTutorialComplete(TutorialProgress::Complete);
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
    Progress::SetTutorialComplete(TutorialProgress::Complete);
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

// The counterpart of the held saves above: with 5000 ms locally against 1000 ms in the cloud the
// late comparison finds no conflict, and the save that waited goes out by itself. There is no
// second commit between the 5 gems and the 22.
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
    // The gate was opened by a read for the anonymous user. Under another id no read has been
    // answered, so it must count as closed without any further call.
    auth->SetSignedInUser("another-user");
    EXPECT_FALSE(auth->IsWriteGateOpen());

    auth->SignOut();
    engine::LogCapture log;
    // Called directly, past SaveService, to reach the manager's own check for a signed-in user.
    auth->SaveData("{}");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Save error : User need to be logged in"), 1);
}

TEST_F(CloudSaveTest, TheSaveSentWhenTheApplicationQuitsReachesTheCloud) {
    PutLocalSave(5000, 22);
    StartAccount();
    ASSERT_TRUE(PlayData::Load());
    engine::GameObject::Create("AutoSave")->AddComponent<AutoSaveManager>();
    Step();
    Wallet::SetGem(23);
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
    // Even a forced save must not produce a write while a test user is set. The counter is
    // compared because a look at the document would miss a write of equal content.
    SaveService::Commit(SaveReason::forceSave);
    Step(2);
    EXPECT_EQ(engine::CloudAccount::Instance().writes(), writes);
}

// A record made by a newer game may hold fields this one does not know. It has to leave with its
// own version and the unknown field, both in the cloud and in the local text, or the newer game
// would later treat it as an old save.
TEST_F(CloudSaveTest, ANewerRecordIsNeverSentBackStampedLower) {
    std::string newer = SaveText(5000, 22);
    // The 12 characters are the length of the searched text, from the quote before version to the
    // 7. The test is tied to 17 being the version that SaveText writes: when that is raised, this
    // text has to follow, because replace throws if nothing was found.
    newer.replace(newer.find("\"version\":17"), 12, "\"version\":19");
    // Goes in front of the closing brace, so the text must end with that brace and no line break.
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


// ---- another user, the kept saves, the player's cloud save, unreadable clouds ---------------------

TEST_F(CloudSaveTest, SigningInAsAnotherUserComparesTheirCopyBeforeAnythingIsWritten) {
    const std::string other = MakePlatformUser("player-b");
    ASSERT_FALSE(other.empty());
    ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(
        engine::CloudAccount::kUsers, other,
        {{"save_data", SaveText(9.4e7, 777)}, {"gift_data", "[\"their gift\"]"}}));
    const std::string theirs = DocumentText(other);
    PutLocalSave(1000, 5);
    AuthenticationManager* auth = StartAccount();  // this device's anonymous user
    ASSERT_TRUE(PlayData::Load());
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    SaveService::Commit(SaveReason::autoSave);  // the anonymous user's document now exists
    Step(2);
    ASSERT_TRUE(PlayData::Data()->saveExistOnServer);

    PutPlatformAccount("player-b");
    GameServiceManager::Instance()->Init();
    auth->AuthenticateFirebaseAndLinkToGooglePlay();
    Step();  // the platform's sign-in answers; the cloud sign-in is asked
    Step();  // signed in as the other user: the gate is closed for them, their document is read
    EXPECT_EQ(auth->UserId(), other);
    EXPECT_FALSE(auth->IsWriteGateOpen());
    SaveService::Commit(SaveReason::autoSave);  // a save asked for meanwhile is held
    Step(3);
    EXPECT_TRUE(PlayData::isSaveRestricted());
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(SaveData::LoadFromString(Popups()[0])->gems, 777);
    // Their document is as it was until the player has picked.
    SaveService::Commit(SaveReason::questComplete);
    Step(3);
    EXPECT_EQ(DocumentText(other), theirs);
}

TEST_F(CloudSaveTest, TheFirstSaveOfAnotherUserWithoutADocumentMakesItAndKeepsTheirGiftBox) {
    const std::string other = MakePlatformUser("player-c");
    PutLocalSave(1000, 5);
    AuthenticationManager* auth = StartAccount();
    ASSERT_TRUE(PlayData::Load());
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    SaveService::Commit(SaveReason::autoSave);
    Step(2);
    ASSERT_TRUE(PlayData::Data()->saveExistOnServer);  // of the anonymous user's document

    PutPlatformAccount("player-c");
    GameServiceManager::Instance()->Init();
    auth->AuthenticateFirebaseAndLinkToGooglePlay();
    Step(3);
    ASSERT_EQ(auth->UserId(), other);
    EXPECT_TRUE(auth->IsWriteGateOpen());  // no document: nothing to compare
    // The operator sends a gift before the first save; the save must not be an update that fails
    // (the flag came from the other user's document) nor a set that drops the gift.
    ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(engine::CloudAccount::kUsers, other,
                                                               {{"gift_data", "[\"welcome\"]"}}));
    SaveService::Commit(SaveReason::autoSave);
    Step(2);
    auto doc = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, other);
    ASSERT_TRUE(doc && doc->contains("save_data"));
    EXPECT_EQ(SaveData::LoadFromString((*doc)["save_data"].get<std::string>())->gems, 5);
    EXPECT_EQ((*doc)["gift_data"], "[\"welcome\"]");
}

TEST_F(CloudSaveTest, TakingACopyKeepsTheReplacedSaveWithItsDateAndBringsItBack) {
    PutLocalSave(1000, 5);
    StartAccount();
    ASSERT_TRUE(PlayData::Load());
    SavesKeptByAccount::KeepBeforeCloud();
    ASSERT_TRUE(PlayData::Load(SaveData::LoadFromString(SaveText(9.4e7, 777))));
    ASSERT_EQ(Wallet::Gems().Value(), 777);
    std::optional<SavesKeptByAccount::Kept> kept = SavesKeptByAccount::BeforeCloud();
    ASSERT_TRUE(kept);
    EXPECT_EQ(SaveData::LoadFromString(kept->text)->gems, 5);
    EXPECT_TRUE(engine::ParseDateTime(kept->time).has_value());

    ASSERT_TRUE(SavesKeptByAccount::RestoreBeforeCloud());
    EXPECT_EQ(Wallet::Gems().Value(), 5);
    EXPECT_EQ(SaveData::LoadFromString(PlayData::GetRawJsonString())->gems, 5);
    // The copy it replaced is kept in its turn: nothing is lost either way.
    EXPECT_EQ(SaveData::LoadFromString(SavesKeptByAccount::BeforeCloud()->text)->gems, 777);
}

TEST_F(CloudSaveTest, AnUnreadableKeptSaveIsNotRestoredAndStaysKept) {
    PutLocalSave(1000, 5);
    StartAccount();
    ASSERT_TRUE(PlayData::Load());
    engine::PlayerPrefs::SetString(SavesKeptByAccount::BeforeCloudKey, "{broken");
    engine::LogCapture log;
    EXPECT_FALSE(SavesKeptByAccount::RestoreBeforeCloud());
    EXPECT_EQ(Wallet::Gems().Value(), 5);
    EXPECT_EQ(SavesKeptByAccount::BeforeCloud()->text, "{broken");
}

TEST_F(CloudSaveTest, APlayersCloudSaveIsAnsweredOnceAndARefusalClearsIt) {
    PutLocalSave(1000, 5);
    AuthenticationManager* auth = StartAccount();
    ASSERT_TRUE(PlayData::Load());
    PlayData::Data()->tutorialProgress = 1;
    ASSERT_FALSE(Progress::IsTutorialCompleteAll());
    std::vector<bool> answers;
    // The tutorial is not finished: the save never goes to the cloud, and the player hears so.
    auth->SaveForPlayer([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    // A later autosave that succeeds is not reported to the closed request.
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    SaveService::Commit(SaveReason::autoSave);
    Step(2);
    ASSERT_TRUE(CloudSave());
    EXPECT_EQ(answers, std::vector<bool>{false});

    // Refused by the cloud: false once the answer comes.
    engine::CloudAccount::Instance().InjectFailure(engine::CloudErrorCode::Unavailable, 1);
    auth->SaveForPlayer([&](bool ok) { answers.push_back(ok); });
    Step(2);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    // Written: true.
    auth->SaveForPlayer([&](bool ok) { answers.push_back(ok); });
    Step(2);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
    // Blocked by an open choice: refused at once.
    PlayData::set_isSaveRestricted(true);
    auth->SaveForPlayer([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers.back(), false);
    EXPECT_EQ(answers.size(), 4u);
}

TEST_F(CloudSaveTest, AnUnreadableCloudTextIsNoConflictAndIsKeptOnTheDevice) {
    // Read before the load and after it.
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "read before the load" : "read after the load");
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        windows = InstallPlayerWindows();
        InstallPlayerPorts();
        ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(engine::CloudAccount::kUsers, uid,
                                                                   {{"save_data", "{\"gems\": tru"}}));
        PutLocalSave(1000, 5);
        engine::LogCapture log;
        AuthenticationManager* auth = AuthenticationManager::Instance();
        if (readFirst) {
            auth->Init();
            Step(2);
            ASSERT_TRUE(PlayData::Load());
        } else {
            ASSERT_TRUE(PlayData::Load());
            auth->Init();
            Step(3);
        }
        EXPECT_GE(log.Count(engine::LogLevel::Error, "ServerSaveLoadError:"), 1);
        EXPECT_FALSE(PlayData::isSaveRestricted());
        EXPECT_TRUE(Popups().empty());
        EXPECT_EQ(engine::PlayerPrefs::GetString(SavesKeptByAccount::UnreadableCloudKey), "{\"gems\": tru");
        EXPECT_TRUE(auth->IsWriteGateOpen());
        Wallet::SetGem(6);
        EXPECT_TRUE(SaveService::Commit(SaveReason::localSave));
        EXPECT_EQ(SaveData::LoadFromString(PlayData::GetRawJsonString())->gems, 6);
        engine::PlayerPrefs::DeleteKey(SavesKeptByAccount::UnreadableCloudKey);
    }
}

TEST_F(CloudSaveTest, ACloudStoreOfRandomBytesIsLeftAsItWasAndTheLocalSaveIsStillWritten) {
    const std::string store = engine::CloudAccount::Instance().storePath();
    engine_.reset();
    std::filesystem::remove(store);
    std::filesystem::remove(store + "-wal");
    std::filesystem::remove(store + "-shm");
    std::string noise(64 * 1024, '\0');
    std::mt19937 random(42);
    for (char& c : noise) c = static_cast<char>(random());
    { std::ofstream(store, std::ios::binary) << noise; }
    engine_ = std::make_unique<engine::Engine>();
    windows = InstallPlayerWindows();
    InstallPlayerPorts();
    PutLocalSave(1000, 5);
    AuthenticationManager::Instance()->Init();
    Step(2);
    ASSERT_TRUE(PlayData::Load());
    Wallet::SetGem(8);
    EXPECT_TRUE(SaveService::Commit(SaveReason::localSave));
    EXPECT_EQ(SaveData::LoadFromString(PlayData::GetRawJsonString())->gems, 8);
    const auto aside = engine::testing::MovedAsideCopies(store);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::testing::FileBytes(aside[0]), noise);
}

TEST_F(CloudSaveTest, TheGiftBoxIsTheFieldGiftData) {
    PutLocalSave(1000, 5);
    AuthenticationManager* auth = StartAccount();
    ASSERT_TRUE(PlayData::Load());
    // An optional keeps apart a callback that never came and one that answered false.
    std::optional<bool> wrote;
    // Takes the new text and writes it to the gift box of the signed-in user; the callback only
    // says whether that worked.
    auth->GetGiftData("[\"a\"]", [&](bool ok) { wrote = ok; });
    Step(2);
    EXPECT_EQ(wrote, false);  // no document yet: an update of the gift box alone fails
    ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(engine::CloudAccount::kUsers, uid,
                                                               {{"gift_data", "[\"b\"]"}}));
    auth->GetGiftData("[\"c\"]", [&](bool ok) { wrote = ok; });
    Step(2);
    EXPECT_EQ(wrote, true);
    std::optional<std::pair<bool, std::string>> read;
    auth->LoadGiftBox([&](bool ok, const std::string& text) { read = {ok, text}; });
    Step(2);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->first);
    EXPECT_EQ(read->second, "[\"c\"]");
    EXPECT_EQ(engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid)->count("gift_box"), 0u);
}

// Every gift call answers, also for a test user id and without a signed-in user, so the waiting
// window of a claim always closes; the versioned write refuses a stale version and writes nothing.
TEST_F(CloudSaveTest, TheGiftBoxCallsAlwaysAnswerAndAStaleVersionWritesNothing) {
    PutLocalSave(1000, 5);
    AuthenticationManager* auth = StartAccount();
    ASSERT_TRUE(PlayData::Load());
    auto& cloud = engine::CloudAccount::Instance();
    ASSERT_TRUE(cloud.OperatorWrite(engine::CloudAccount::kUsers, uid, {{"gift_data", "first"}}));
    std::optional<std::tuple<bool, std::string, int64_t>> read;
    auth->LoadGiftBoxVersioned([&](bool ok, const std::string& text, int64_t v) { read = {ok, text, v}; });
    Step(2);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::get<1>(*read), "first");
    const int64_t version = std::get<2>(*read);
    ASSERT_TRUE(cloud.OperatorWrite(engine::CloudAccount::kUsers, uid, {{"gift_data", "operators"}}));
    std::optional<int> written;
    auth->WriteGiftBoxAt("stale", version, [&](int r) { written = r; });
    Step(2);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(cloud.OperatorRead(engine::CloudAccount::kUsers, uid)->at("gift_data"), "operators");

    GameData::Instance()->testUserId = "tester";
    std::optional<bool> wrote;
    written.reset();
    auth->GetGiftData("{}", [&](bool ok) { wrote = ok; });
    auth->WriteGiftBoxAt("{}", version + 1, [&](int r) { written = r; });
    Step(2);
    EXPECT_EQ(wrote, false);
    EXPECT_EQ(written, 2);
    GameData::Instance()->testUserId = "";

    auth->SignOut();
    wrote.reset();
    read.reset();
    std::optional<bool> loaded;
    auth->GetGiftData("{}", [&](bool ok) { wrote = ok; });
    auth->LoadGiftBox([&](bool ok, const std::string&) { loaded = ok; });
    Step(2);
    EXPECT_EQ(wrote, false);
    EXPECT_EQ(loaded, false);
    EXPECT_EQ(cloud.OperatorRead(engine::CloudAccount::kUsers, uid)->at("gift_data"), "operators");
}

// ---- linking -------------------------------------------------------------------------------------

class AccountLinkTest : public CloudSaveTest {
protected:
    // Runs after the base constructor, so the player's windows are in place and the account's own
    // windows are added to them.
    AccountLinkTest() {
        accountWindows = std::make_shared<FakeAccountWindows>();
        AccountWindowsPort::Install(accountWindows);
    }
    std::shared_ptr<FakeAccountWindows> accountWindows;
};

TEST_F(AccountLinkTest, LinkingAGoogleAccountKeepsTheUserAndItsErrorsAreTold) {
    PutLocalSave(1000, 5);
    AuthenticationManager* auth = StartAccount();
    ASSERT_TRUE(PlayData::Load());
    const std::string me = auth->UserId();
    // An empty player id with a Google address: this test goes through the Google sign-in, not the
    // game account.
    PutPlatformAccount("", "mira@example.com");
    EXPECT_FALSE(auth->IsLinkedToGoogleAccount());
    auth->LinkToGoogle();
    Step(3);
    EXPECT_EQ(auth->UserId(), me);  // a link, never a switch
    EXPECT_TRUE(auth->IsLinkedToGoogleAccount());
    EXPECT_TRUE(auth->IsLinked());
    // The odd capitals check that the provider's name is compared without regard to case.
    EXPECT_TRUE(auth->CheckLinkProvider("GOOGLE.com"));
    EXPECT_TRUE(accountWindows->toasts.empty());

    // The cases run in this order on one account. The first relies on the Google account linked
    // above still being the one in the file, and the later two change what the device offers.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool toast;
    };
    const Case cases[] = {
        {"this user has the provider already (15): the windows refresh", [] {}, false},
        {"the account belongs to another user (10): the toast",
         [&] { PutPlatformAccount("", "someone.else@example.com"); }, true},
        {"an account with other credentials (6): the toast",
         [&] { engine::CloudAccount::Instance().set_accountExistsWithDifferentCredential(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The extra setup is chosen by the text of the case, so the number in brackets must stay
        // in that description.
        if (std::string(c.what).find("(10)") != std::string::npos) {
            // Give the Google account to another user first (signing in with it makes one).
            PutPlatformAccount("", "someone.else@example.com");
            std::string token;
            engine::GameServices::Instance().GoogleSignInAsync(
                [&](bool, bool, const std::string& t) { token = t; });
            Step();
            const std::string keep = auth->UserId();
            engine::CloudAccount::Instance().SignInWithCredentialAsync({engine::kGoogleProviderId, token}, nullptr);
            Step();
            // Back to this device's own user, whose id must be the same as before. Otherwise the
            // link below would be tried by the wrong user, which the ASSERT rules out.
            engine::CloudAccount::Instance().SignInAnonymouslyAsync(nullptr);
            Step();
            ASSERT_EQ(engine::CloudAccount::Instance().CurrentUser()->UserId, keep);
        }
        c.arrange();
        accountWindows->toasts.clear();
        // The count goes on rising over all cases, so only the difference made by this call tells
        // anything.
        const int refreshes = accountWindows->refreshes;
        auth->LinkToGoogle();
        Step(4);
        EXPECT_EQ(auth->UserId(), me);
        EXPECT_EQ(accountWindows->toasts.size(), c.toast ? 1u : 0u);
        if (c.toast) {
            EXPECT_EQ(accountWindows->toasts[0], "ui.popup.auth.idalreadyused");
        } else {
            EXPECT_GT(accountWindows->refreshes, refreshes);
        }
    }
    // The setting belongs to the cloud account, not to the case, so it is put back by hand.
    engine::CloudAccount::Instance().set_accountExistsWithDifferentCredential(false);
}

TEST(AccountErrorCodes, OnlyTheSignInServicesOwnCodesCount) {
    using C = engine::CloudAuthCause;
    struct Case {
        std::vector<C> causes;
        int code;
    };
    // A cause counts only if it comes from the service and its code is one the manager handles. In
    // the third case 15 is passed over as foreign and 6 is found; in the fourth 17 is the
    // service's own but not handled, so the search goes on to 15. With nothing left the result is
    // 0.
    const Case cases[] = {
        {{}, 0},
        {{C{false, 0, "aggregate"}, C{true, 10, "in use"}}, 10},
        {{C{false, 15, "not the service's"}, C{true, 6, "other credentials"}}, 6},
        {{C{true, 17, "another code"}, C{true, 15, "linked"}}, 15},
        {{C{false, 10, "not the service's"}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AuthenticationManager::GetExceptionType(c.causes), c.code);
}

}  // namespace
