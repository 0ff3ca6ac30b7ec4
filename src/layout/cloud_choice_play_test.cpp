// The cloud copy as a player meets it: a device whose save has little playing time (5 gems) and a
// cloud copy of the same account with far more (777 gems). The game starts as it does for a player
// (the loading scene, the sign-in, the first read); the choice window shows both saves; taking the
// cloud copy keeps the device's save aside and leaves the gift box of the cloud document alone; the
// account window brings the earlier save back. Pictures of the choice and the account window in
// German are written (into VELMORA_SCREENSHOT_DIR when it is set). Each case plays twice: with the
// cloud in the data folder's store (the default) and with the game pointed at the cloud server (a
// PostgreSQL of the test's own behind it), and the player meets the same windows and the same end.
#include <gtest/gtest.h>

#include "accounts/account_names.h"
#include "accounts/account_popups.h"
#include "accounts/authentication_manager.h"
#include "accounts/saves_kept_by_account.h"
#include "foundation/game_data_manager.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "foundation/popup_window_names.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/core/core.h"
#include "platform/core/scene.h"
#include "platform/render/screen.h"
#include "platform/services/cloud_account.h"
#include "platform/ui/ui.h"
#include "platform/storage/player_prefs.h"
#include "player/play_data.h"
#include "player/save_service.h"
#include "player/wallet.h"
#include "server/testing/test_server.h"
#include "testing/layout_check.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"

namespace {

// A gift box the operators left in the document (the game's own format: an unreadable one would
// bring its alert up over the choice).
const std::string kGiftBox = R"({"gifts":[{"title":"welcome","gem":"5","reward":"","i":"","c":"","t":""}]})";

using namespace account_names;

enum class Cloud { DataFolderStore, CloudServer };

class CloudChoicePlayTest : public engine::testing::ShippedContentTest,
                            public ::testing::WithParamInterface<Cloud> {
protected:
    CloudChoicePlayTest() {
        engine::Screen::SetResolution(540, 960);
        RegisterWorldContent();
        InstallGame();
        GameDataManager::Init();
        Locale::SetLocale(SystemLanguage::German);
    }
    void SetUp() override {
        if (GetParam() != Cloud::CloudServer) return;
        auto& server = velmora_server::testing::SharedServer();
        VELMORA_NEED_SERVER(server);
        // As the host's --cloud-server option points a player's game at it.
        engine::CloudAccount::Instance().UseServer(server.url, server.operatorKey);
    }
    // The pictures of the server's run carry its name, so that neither run's overwrites the other's.
    static std::string PictureName(const std::string& name) {
        if (GetParam() != Cloud::CloudServer) return name;
        return name.substr(0, name.size() - 4) + "_server.png";
    }

    static std::string SaveText(double playingTime, int gems) {
        SaveData s;
        s.playingTime = playingTime;
        s.gems = gems;
        s.tutorialProgress = 2047;
        s.golds = 1234;
        return s.ToJsonText();
    }
    // The anonymous user of this data folder, made as the device's first sign-in makes it.
    std::string DeviceUser() {
        std::string uid;
        engine::CloudAccount::Instance().SignInAnonymouslyAsync(
            [&](const engine::CloudSignInResult& r) { uid = r.user.UserId; });
        Step();
        engine::CloudAccount::Instance().SignOut();
        return uid;
    }
    std::string Document(const std::string& uid) {
        auto doc = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid);
        return doc ? doc->dump() : std::string();
    }
    // The game as a player starts it: the account's sign-in, the loading scene, the island.
    bool Launch() {
        AuthenticationManager::Instance()->Init();
        engine::SceneManager::LoadScene("loading");
        for (int frame = 0; frame < 900 && engine::SceneManager::ActiveSceneName() != "main"; ++frame) Step();
        Seconds(3);
        return engine::SceneManager::ActiveSceneName() == "main";
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    template <class T>
    static T* Open() {
        for (T* p : engine::FindObjectsOfType<T>())
            if (!p->IsClosing()) return p;
        return nullptr;
    }
    void Picture(const std::string& name) {
        engine::Canvas::ForceUpdateCanvases();
        if (!capture_.Attach(engine())) return;  // no headless display: no picture
        engine::testing::PictureCapture::Save(capture_.Render(), PictureName(name));
        capture_.Detach();
    }
    engine::testing::PictureCapture capture_;
};

TEST_P(CloudChoicePlayTest, ANewerCloudCopyIsOfferedTakenAndTheDevicesSaveComesBack) {
    const std::string uid = DeviceUser();
    ASSERT_FALSE(uid.empty());
    ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(
        engine::CloudAccount::kUsers, uid, {{"save_data", SaveText(9.4e7, 777)}, {"gift_data", kGiftBox}}));
    const std::string cloudBefore = Document(uid);
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, SaveText(1000, 5));
    ASSERT_TRUE(Launch());

    // The choice, with both saves.
    CloudPopup* choice = Open<CloudPopup>();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(PlayData::isSaveRestricted());
    ASSERT_TRUE(choice->localSaveInfoUI && choice->cloudSaveInfoUI);
    EXPECT_TRUE(choice->localSaveInfoUI->dataObject->activeInHierarchy());
    EXPECT_TRUE(choice->cloudSaveInfoUI->dataObject->activeInHierarchy());
    EXPECT_EQ(choice->localSaveInfoUI->saveGemText->text(), "5");
    EXPECT_EQ(choice->cloudSaveInfoUI->saveGemText->text(), "777");
    EXPECT_NE(choice->cloudSaveInfoUI->playingTimeText->text().find("26"), std::string::npos)
        << choice->cloudSaveInfoUI->playingTimeText->text();  // 9.4e7 ms: 26 hours 6 minutes 40 seconds
    for (const std::string& p : engine::testing::CheckLayout(choice->transform())) ADD_FAILURE() << "choice: " << p;
    Picture("account_cloud_choice_German_540x960.png");
    EXPECT_EQ(Document(uid), cloudBefore);  // nothing written while the player chooses

    // Take the cloud copy.
    engine::testing::UIDriver ui(engine());
    ASSERT_TRUE(ui.Tap("ConfirmButton"));
    Seconds(3);
    ASSERT_TRUE(PlayData::Data());
    EXPECT_EQ(Wallet::Gems().Value(), 777);
    EXPECT_FALSE(PlayData::isSaveRestricted());
    std::optional<SavesKeptByAccount::Kept> kept = SavesKeptByAccount::BeforeCloud();
    ASSERT_TRUE(kept);
    EXPECT_EQ(SaveData::LoadFromString(kept->text)->gems, 5);
    auto doc = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["gift_data"], kGiftBox);

    // The account window offers the earlier save back.
    AuthSelectPopup* account = AuthSelectPopup::Open();
    ASSERT_NE(account, nullptr);
    Seconds(0.8f);
    EXPECT_EQ(account->userIdText->text(), uid);
    ASSERT_TRUE(account->restoreButton && account->restoreButton->gameObject()->activeInHierarchy());
    // Exactly the two link buttons, not yet linked.
    EXPECT_TRUE(account->linkToGooglePlayButton->gameObject()->activeInHierarchy());
    EXPECT_TRUE(account->linkToGoogleAccountButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(account->linkToGameCenterButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(account->linkToAppleButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(account->linkToFacebookButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(account->isLinkedToGooglePlay->activeSelf());
    for (const std::string& p : engine::testing::CheckLayout(account->transform())) ADD_FAILURE() << "account: " << p;
    Picture("account_window_German_540x960.png");
    ASSERT_TRUE(ui.Tap(kRestore));
    Seconds(0.8f);
    SaveBackupPopup* restore = Open<SaveBackupPopup>();
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->cloudSaveInfoUI->saveGemText->text(), "5");
    EXPECT_EQ(restore->localSaveInfoUI->saveGemText->text(), "777");
    Picture("account_restore_German_540x960.png");
    ASSERT_TRUE(ui.Tap("ConfirmButton"));
    Seconds(1);
    EXPECT_EQ(Wallet::Gems().Value(), 5);
    EXPECT_EQ(SaveData::LoadFromString(PlayData::GetRawJsonString())->gems, 5);

    // The alert's close loads the island again, on the save brought back.
    for (DialogPopup* alert : engine::FindObjectsOfType<DialogPopup>())
        if (!alert->IsClosing() && alert->messageText &&
            alert->messageText->text() == Locale::Get("platform.popup.msg.loaded"))
            alert->Close();
    Seconds(3);
    EXPECT_EQ(Wallet::Gems().Value(), 5);
    EXPECT_EQ(Open<CloudPopup>(), nullptr);

    // Saving to the cloud from the account window: a release build asks for a linked account first;
    // a development build asks the question, then says "saved" once the cloud has it.
    ASSERT_NE(AuthSelectPopup::Open(), nullptr);
    Seconds(0.8f);
    ASSERT_TRUE(ui.Tap(kSaveToCloud));
    Seconds(0.6f);
    bool refused = false;
    for (DialogPopup* alert : engine::FindObjectsOfType<DialogPopup>())
        if (!alert->IsClosing() && alert->messageText &&
            alert->messageText->text() == Locale::Get("ui.popup.error.notauthenticated")) {
            refused = true;
            alert->Close();
        }
    EXPECT_TRUE(refused);
    Seconds(0.6f);
    // Only a development build saves from the account window; a build for players has refused above.
    if (!engine::kDevelopmentBuild) return;
    engine::Application::Facts().isDevelopmentBuild = true;
    ASSERT_TRUE(ui.Tap(kSaveToCloud));
    Seconds(0.6f);
    ASSERT_TRUE(ui.Tap(popup_window_names::kConfirmYes));
    Seconds(0.5f);
    bool saved = false;
    for (MessagePopup* toast : engine::FindObjectsOfType<MessagePopup>())
        if (toast->messageText && toast->messageText->text() == Locale::Get("ui.cloud.save.success")) saved = true;
    EXPECT_TRUE(saved);
    auto sent = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid);
    ASSERT_TRUE(sent);
    EXPECT_EQ(SaveData::LoadFromString((*sent)["save_data"].get<std::string>())->gems, 5);
    EXPECT_EQ((*sent)["gift_data"], kGiftBox);
}

TEST_P(CloudChoicePlayTest, ANewerLocalSaveIsWhatTheCloudHoldsAfterQuitting) {
    const std::string uid = DeviceUser();
    ASSERT_TRUE(engine::CloudAccount::Instance().OperatorWrite(engine::CloudAccount::kUsers, uid,
                                                               {{"save_data", SaveText(1000, 5)}}));
    engine::PlayerPrefs::SetString(PlayData::SaveFileName, SaveText(9.4e7, 777));
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Open<CloudPopup>(), nullptr);
    EXPECT_FALSE(PlayData::isSaveRestricted());
    engine().NotifyQuit();
    Step(3);
    auto doc = engine::CloudAccount::Instance().OperatorRead(engine::CloudAccount::kUsers, uid);
    ASSERT_TRUE(doc && doc->contains("save_data"));
    EXPECT_EQ((*doc)["save_data"].get<std::string>(), PlayData::GetRawJsonString());
    EXPECT_EQ(SaveData::LoadFromString((*doc)["save_data"].get<std::string>())->gems, 777);
}

INSTANTIATE_TEST_SUITE_P(Clouds, CloudChoicePlayTest, ::testing::Values(Cloud::DataFolderStore, Cloud::CloudServer),
                         [](const ::testing::TestParamInfo<Cloud>& info) {
                             return info.param == Cloud::DataFolderStore ? std::string("DataFolderStore")
                                                                         : std::string("CloudServer");
                         });

}  // namespace
