// The platform's game services: the sign-in, the saved-game backup and its rules.
#include "accounts/game_service_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "accounts/account_windows_port.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/services/cloud_account.h"
#include "platform/services/game_services.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/player_test_support.h"
#include "player/wallet.h"

namespace {

// Stands in for the account windows and records what the game asked them to show. Alert keys and
// ready-made texts go into the same list, so `alerts.back()` is the latest message of either kind.
// `backups` holds one flag per opening of the backup window, true when it opened to save.
struct RecordedWindows final : AccountWindows {
    std::vector<std::string> alerts;
    std::vector<bool> backups;
    void RefreshAccountWindows() override {}
    void Toast(const std::string&, float) override {}
    void AlertError(const std::string&, const std::string&) override {}
    // The window counts as closed at once: `onClose` runs before this returns, so work left for
    // the closing happens inside the caller's own call and needs no Step.
    void Alert(const std::string&, const std::string& messageKey, std::function<void()> onClose) override {
        alerts.push_back(messageKey);
        if (onClose) onClose();
    }
    void AlertText(const std::string&, const std::string& text) override { alerts.push_back(text); }
    void OpenSaveBackup(bool toSave) override { backups.push_back(toSave); }
    void ReloadMain() override {}
};

class GameServicesTest : public PlayerTest {
protected:
    // The port is filled before any test body runs, so a platform object made later finds these
    // windows. The fixture keeps its own pointer to read the records back.
    GameServicesTest() {
        windows = std::make_shared<RecordedWindows>();
        AccountWindowsPort::Install(windows);
    }
    // Writes the account file whose presence makes a desktop Init choose GooglePlayPlatform.
    // `pick` is the saved game the picker answers with, and an empty one stands for a new save
    // without a name. The text goes into the JSON unescaped, so it must hold no quotes. Calling it
    // again replaces the file, which changes the next pick.
    static void PutAccount(const std::string& pick = "Autosaved", bool signedIn = true) {
        std::ofstream out(engine::Application::persistentDataPath() + "/" + engine::GameServices::kAccountFile);
        out << R"({"signedIn": )" << (signedIn ? "true" : "false")
            << R"(, "playerId": "player-1", "playerName": "Mira", "pick": ")" << pick << R"("})";
    }
    // The account file has to exist before Init, which makes the platform object once and would
    // otherwise settle on the file backup. The sign-in is answered in a later step, hence the Step
    // before returning. Null means that another platform was made, and callers assert on it.
    GooglePlayPlatform* SignedInPlay() {
        PutAccount();
        GameServiceManager* games = GameServiceManager::Instance();
        games->Init();
        auto* play = dynamic_cast<GooglePlayPlatform*>(games->Platform());
        if (!play) return nullptr;
        play->Authenticate(nullptr);
        Step();
        return play;
    }
    static std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
    std::shared_ptr<RecordedWindows> windows;
};

TEST_F(GameServicesTest, TheDesktopWithoutGameServicesKeepsItsBackupInAFileAndItsSignInNeverAnswers) {
    LoadNew();
    GameServiceManager* games = GameServiceManager::Instance();
    games->Init();
    games->Init();
    PlatformBase* platform = games->Platform();
    ASSERT_NE(platform, nullptr);
    EXPECT_STREQ(platform->Name(), "PlatformBase");
    bool answered = false;
    games->Authenticate([&](bool, const std::string&) { answered = true; });
    Step(3);
    EXPECT_FALSE(answered);

    // No backup yet: the backup window opens in save mode with nothing on its backup side.
    engine::LogCapture log;
    platform->CheckSave();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No cloud savefile"), 1);
    EXPECT_EQ(windows->backups, std::vector<bool>{true});
    Wallet::SetGem(41);
    games->SaveToCloud();
    EXPECT_EQ(windows->alerts.back(), "platform.popup.msg.saved");
    std::optional<std::vector<uint8_t>> read;
    platform->LoadCloudData([&](const std::optional<std::vector<uint8_t>>& data) { read = data; });
    ASSERT_TRUE(read);
    EXPECT_EQ(SaveData::LoadFromString(Text(*read))->gems, 41);
}

TEST_F(GameServicesTest, ApplyingTheBackupKeepsTheSaveItReplaces) {
    LoadNew();
    GameServiceManager* games = GameServiceManager::Instance();
    games->Init();
    Wallet::SetGem(41);
    games->SaveToCloud();
    Wallet::SetGem(3);
    games->Platform()->LoadCloudData(nullptr);
    games->LoadFromCloud();
    EXPECT_EQ(Wallet::Gems().Value(), 41);
    EXPECT_EQ(windows->alerts.back(), "platform.popup.msg.loaded");
    EXPECT_EQ(SaveData::LoadFromString(engine::PlayerPrefs::GetString("savedata_before_cloud"))->gems, 3);
}

TEST_F(GameServicesTest, ASecondSignInWhileOneIsUnderWayIsAnsweredFalse) {
    PutAccount();
    GameServiceManager* games = GameServiceManager::Instance();
    games->Init();
    ASSERT_STREQ(games->Platform()->Name(), "GooglePlayPlatform");
    std::vector<std::pair<int, bool>> answers;
    // Each answer carries its caller's number, so the list shows the order too. The second caller
    // gets (2, false) inside its own call, and the first gets (1, true) after the Step.
    games->AuthenticateByFirebase([&](bool ok, const std::string&) { answers.emplace_back(1, ok); });
    games->AuthenticateByFirebase([&](bool ok, const std::string&) { answers.emplace_back(2, ok); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(2, false));
    Step();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::make_pair(1, true));
    EXPECT_TRUE(GameServiceManager::IsAuthenticated());
}

TEST_F(GameServicesTest, ASaveWhileALoadsPickerIsOpenIsRefusedAndTheLoadGetsTheGameItChose) {
    LoadNew();
    GooglePlayPlatform* play = SignedInPlay();
    ASSERT_NE(play, nullptr);
    Wallet::SetGem(10);
    play->Save();
    Step(4);
    ASSERT_EQ(engine::GameServices::Instance().OperatorVersions("Autosaved").size(), 1u);
    const std::vector<uint8_t> chosen = engine::GameServices::Instance().OperatorVersions("Autosaved")[0].first;

    Wallet::SetGem(99);
    std::vector<std::optional<std::vector<uint8_t>>> loads;
    play->LoadCloudData([&](const std::optional<std::vector<uint8_t>>& d) { loads.push_back(d); });
    play->Save();  // pressed while the load's picker is open
    EXPECT_EQ(windows->alerts.back(), "platform.popup.msg.save_failed");
    Step(4);
    ASSERT_EQ(loads.size(), 1u);
    ASSERT_TRUE(loads[0]);
    EXPECT_EQ(*loads[0], chosen);
    const auto versions = engine::GameServices::Instance().OperatorVersions("Autosaved");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].first, chosen);  // not written over
    // A load while a save is under way is refused the same way.
    play->Save();
    play->LoadCloudData([&](const std::optional<std::vector<uint8_t>>& d) { loads.push_back(d); });
    Step(4);
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(windows->alerts.back(), "platform.popup.msg.saved");
}

TEST_F(GameServicesTest, SavedGameRulesLongestPlayWinsAConflictThePickerShowsFourANamelessSaveIsNamed) {
    LoadNew();
    GooglePlayPlatform* play = SignedInPlay();
    ASSERT_NE(play, nullptr);
    auto& services = engine::GameServices::Instance();
    // The longest play is added between the two shorter ones, so choosing the first or the last
    // version would fail. Of 1000, 900000 and 5000 the middle entry wins.
    ASSERT_TRUE(services.OperatorAddVersion("Autosaved", {'s', 'h', 'o', 'r', 't'}, 1000));
    ASSERT_TRUE(services.OperatorAddVersion("Autosaved", {'l', 'o', 'n', 'g'}, 900000));
    ASSERT_TRUE(services.OperatorAddVersion("Autosaved", {'m', 'i', 'd'}, 5000));
    std::optional<std::vector<uint8_t>> got;
    play->LoadCloudData([&](const std::optional<std::vector<uint8_t>>& d) { got = d; });
    Step(4);
    ASSERT_TRUE(services.lastPicker());
    EXPECT_EQ(services.lastPicker()->title, "Select saved game to load");
    EXPECT_EQ(services.lastPicker()->maxDisplayed, 4);
    EXPECT_FALSE(services.lastPicker()->allowCreate);
    ASSERT_TRUE(got);
    EXPECT_EQ(Text(*got), "long");
    // Settling the conflict also leaves a single version behind, so the next load finds nothing to
    // settle.
    EXPECT_EQ(services.OperatorVersions("Autosaved").size(), 1u);

    // The picker chooses a new save without a name: it is written as "save" and the date's number.
    PutAccount("");
    ASSERT_TRUE(play->SaveToCloud(""));
    Step(4);
    EXPECT_EQ(services.lastPicker()->title, "Save game progress");
    EXPECT_TRUE(services.lastPicker()->allowCreate);
    EXPECT_EQ(windows->alerts.back(), "platform.popup.msg.saved");
    // The naming is checked on its own with a fixed number, because the name of the save just
    // written depends on the date of the run.
    const std::string name = GooglePlayPlatform::NamelessSaveName(42);
    EXPECT_EQ(name, "save42");
}

TEST_F(GameServicesTest, LeaderboardsAchievementsAndTheReviewAreLoggedOneALine) {
    GooglePlayPlatform* play = SignedInPlay();
    ASSERT_NE(play, nullptr);
    GameServiceManager::Instance()->ShowLeaderboard();
    GameServiceManager::Instance()->ShowAchievements();
    // The review is asked of the platform itself, since the manager's RequestUserReview has an
    // empty body and would log nothing.
    play->RequestUserReview();
    std::ifstream in(engine::Application::persistentDataPath() + "/" + engine::GameServices::kCallsLog);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The whole list is compared, so the order counts and an extra line, such as one for the
    // sign-in, would fail.
    EXPECT_EQ(lines, (std::vector<std::string>{"leaderboard", "achievements", "review"}));
}

TEST_F(GameServicesTest, AnAuthCodeIsGoodOnce) {
    SignedInPlay();
    auto& services = engine::GameServices::Instance();
    const std::string code = services.GetServerAuthCode();
    ASSERT_FALSE(code.empty());
    // A try with the wrong provider must not use the code up: the next line still gets "player-1"
    // for it, and only that success makes the third try fail.
    EXPECT_EQ(services.Redeem(engine::kGoogleProviderId, code), std::nullopt);  // another provider's
    EXPECT_EQ(services.Redeem(engine::kPlayGamesProviderId, code), "player-1");
    EXPECT_EQ(services.Redeem(engine::kPlayGamesProviderId, code), std::nullopt);
}

}  // namespace
