#include "hud/settings_popup.h"

#include <gtest/gtest.h>

#include "foundation/edition_settings.h"
#include "foundation/game_data.h"
#include "foundation/numbers.h"
#include "foundation/popup_test_support.h"
#include "foundation/popup_window_names.h"
#include "foundation/touch_block_test_support.h"
#include "hud/hud_window_names.h"
#include "hud/main_ui.h"
#include "platform/app/application.h"
#include "platform/render/screen.h"
#include "player/play_data.h"
#include "player/progress.h"

namespace {

// Records what the window asks of the game.
struct RecordedSettingsServices final : SettingsServices {
    // Linked by default; the account test clears this before it opens the window.
    bool linked = true;
    int linkAttempts = 0;
    // One entry per call in call order, so an empty list proves the window asked for nothing and
    // the contents prove how often it asked.
    std::vector<bool> music, sound;
    std::vector<GraphicSetting> applied;

    bool IsLinked() override { return linked; }
    void LinkPlatformAccount() override { ++linkAttempts; }
    void OpenAuthSelectPopup() override {}
    void ShowNotices() override {}
    void OpenCouponPopup() override {}
    void SendBugReport() override {}
    bool IsIOSReview() override { return false; }
    void SetMusic(bool on) override { music.push_back(on); }
    void SetSound(bool on) override { sound.push_back(on); }
    void ChangeGraphicSetting(GraphicSetting level) override { applied.push_back(level); }
    bool HasGameService() override { return false; }
    void GameServiceAuthenticate(std::function<void(bool, const std::string&)>) override {}
    void CheckSave() override {}
    bool LoadCloudData() override { return false; }
    void OpenLoadBackupPopup() override {}
};

// The settings window opened from the HUD's settings button over a loaded save.
class SettingsPopupTest : public PopupSceneTest {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(1080, 1920);
        PopupSceneTest::SetUp();
        ASSERT_TRUE(PlayData::Load());
        Progress::SetTutorialComplete(TutorialProgress::Complete);
        SettingsServicesPort::Install(services);
        hud = MainUI::Build();
        hud->Init();
        TouchBlockPort::Install(std::make_shared<TouchBlocksInto>(blocks));
        hud->ShowUI(true, 0, true);
        Step(2);
    }
    void Open() {
        ASSERT_TRUE(ui->Tap("SettingsButton"));
        Seconds(0.4f);
        ASSERT_NE(Window(), nullptr);
    }
    SettingsPopup* Window() const { return engine::FindObjectOfType<SettingsPopup>(); }
    std::string SavedJson() const { return PlayData::GetRawJsonString(); }
    void TapToggle(const std::string& path) {
        ASSERT_TRUE(ui->Tap(path)) << path;
        ui->Step(12);  // past the touch block a handler may have started
    }

    MainUI* hud = nullptr;
    // Must stay declared above the references below, which bind to its fields during construction,
    // and must not be pointed at another recorder, or they would no longer show what the installed
    // one receives.
    std::shared_ptr<RecordedSettingsServices> services = std::make_shared<RecordedSettingsServices>();
    bool& linked = services->linked;
    int& linkAttempts = services->linkAttempts;
    std::vector<bool>& music = services->music;
    std::vector<bool>& sound = services->sound;
    std::vector<GraphicSetting>& applied = services->applied;
};

TEST_F(SettingsPopupTest, TheLinkQuestionComesWhenLinkAccountIsPressedAndTheBackKeyClosesItFirst) {
    linked = false;
    // The platform selects the wording of the question; the Android text is expected below.
    engine::Application::Facts().platform = engine::RuntimePlatform::Android;
    // Two rounds show that a dismissed question neither stays behind nor comes up by itself at the
    // next opening.
    for (int opening = 0; opening < 2; ++opening) {
        Open();
        EXPECT_FALSE(ui->IsVisible("ConfirmPopup(Clone)")) << "opening asks nothing, opening " << opening;
        ASSERT_TRUE(ui->Tap("AuthButton"));
        Seconds(0.4f);
        ASSERT_TRUE(ui->IsVisible("ConfirmPopup(Clone)")) << opening;
        EXPECT_EQ(ui->TextOf(popup_window_names::kConfirmMessage),
                  Locale::Get("ui.popup.auth.android.autoAuth"));
        // The back key closes the question on top, not the settings under it.
        ui->Back();
        Seconds(0.5f);
        EXPECT_FALSE(ui->IsVisible("ConfirmPopup(Clone)"));
        EXPECT_TRUE(ui->IsVisible("SettingsPopup(Clone)"));
        // Backing out linked nothing, so the linked mark stays hidden.
        EXPECT_FALSE(Window()->isAuthenticated->activeSelf());
        ui->Back();
        Seconds(0.5f);
        EXPECT_FALSE(ui->IsVisible("SettingsPopup(Clone)"));
        ui->Step(12);
    }
    EXPECT_EQ(linkAttempts, 0);
    // Confirming links the account; offline it explains instead.
    Open();
    ASSERT_TRUE(ui->Tap("AuthButton"));
    Seconds(0.4f);
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmYes));
    // The recorder counts the call but leaves linked false, so the next press of the same button
    // asks again.
    EXPECT_EQ(linkAttempts, 1);
    Seconds(0.5f);
    ui->Step(12);
    // Goes offline only after the first link went through: the second Yes must bring the alert and
    // leave the count at 1.
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    ASSERT_TRUE(ui->Tap("AuthButton"));
    Seconds(0.4f);
    ASSERT_TRUE(ui->Tap(popup_window_names::kConfirmYes));
    Seconds(0.5f);
    EXPECT_EQ(linkAttempts, 1);
    EXPECT_EQ(ui->TextOf(popup_window_names::kAlertMessage),
              Locale::Get("ui.popup.auth.networkShouldReachable"));
}

TEST_F(SettingsPopupTest, TheMusicAndSoundTogglesWriteTheSaveAndSwitchTheSound) {
    Open();
    EXPECT_TRUE(Window()->bgmToggle->isOn());
    EXPECT_TRUE(Window()->sfxSoundToggle->isOn());
    // Setting the state the save already holds does nothing.
    Window()->bgmToggle->set_isOn(true);
    // The toggle was already on, so setting it on again is no change and no call reaches the
    // services.
    EXPECT_TRUE(music.empty());
    TapToggle("BgmToggle");
    EXPECT_FALSE(PlayData::Data()->bgmOn);
    EXPECT_NE(SavedJson().find("\"bgmOn\":false"), std::string::npos);
    EXPECT_EQ(music, std::vector<bool>{false});
    TapToggle("BgmToggle");
    // Two taps give exactly two calls, off and then on; a handler that fired twice per tap would
    // make the list longer.
    EXPECT_EQ(music, (std::vector<bool>{false, true}));
    TapToggle("SfxSoundToggle");
    EXPECT_FALSE(PlayData::Data()->sfxOn);
    EXPECT_NE(SavedJson().find("\"sfxOn\":false"), std::string::npos);
    EXPECT_EQ(sound, std::vector<bool>{false});
}

TEST_F(SettingsPopupTest, TheAutomaticQualityChangesNothingAtOnceAndAFixedLevelSwitchesItOff) {
    // Set before opening, because the window lights the option from the save. The options run low,
    // medium, high, very high, automatic, so high is Toggle2 and automatic is Toggle4.
    PlayData::Data()->graphicSetting = GraphicSetting::high;
    Open();
    EXPECT_TRUE(Window()
                    ->graphicsToggleGroup->transform()
                    ->Find("GraphicsToggleGroupToggle2")
                    ->gameObject()
                    ->GetComponent<engine::Toggle>()
                    ->isOn());
    EXPECT_EQ(Window()->autoQualityText->text(), Locale::Get("ui.graphicSetting.auto"));
    TapToggle("GraphicsToggleGroupToggle4");
    EXPECT_EQ(PlayData::Data()->autoQualtiySetting, SaveData::AutoQualtiySetting::AutoOn);
    EXPECT_TRUE(applied.empty());
    // While automatic is on, its label also names the level in the save, here high in brackets.
    EXPECT_EQ(Window()->autoQualityText->text(),
              Locale::Get("ui.graphicSetting.auto") + "(" + Locale::Get("ui.graphicSetting.high") + ")");
    // The same level as before: automatic goes off, the level is applied, the save is not written.
    const std::string before = SavedJson();
    TapToggle("GraphicsToggleGroupToggle2");
    EXPECT_EQ(PlayData::Data()->autoQualtiySetting, SaveData::AutoQualtiySetting::AutoOff);
    EXPECT_EQ(applied, std::vector<GraphicSetting>{GraphicSetting::high});
    // The automatic field has just changed in memory, yet the raw text is the same, so that change
    // alone does not write the save.
    EXPECT_EQ(SavedJson(), before);
    EXPECT_EQ(Window()->autoQualityText->text(), Locale::Get("ui.graphicSetting.auto"));
    // Another level is written at once.
    TapToggle("GraphicsToggleGroupToggle0");
    EXPECT_EQ(PlayData::Data()->graphicSetting, GraphicSetting::low);
    // The list now holds high and then low, so only its last entry is compared.
    EXPECT_EQ(applied.back(), GraphicSetting::low);
    EXPECT_NE(SavedJson(), before);
}

TEST_F(SettingsPopupTest, EveryLanguageHasAToggleInItsOwnLanguageAndAChangeReTextsTheOpenWindows) {
    Open();
    const auto& languages = Locale::availableLanguage();
    std::vector<engine::Toggle*> toggles;
    for (engine::Transform* t : Window()->languageToggleGroup->transform()->children())
        toggles.push_back(t->gameObject()->GetComponent<engine::Toggle>());
    // Toggles and languages are paired by index from here on, so unequal counts must stop the
    // test.
    ASSERT_EQ(toggles.size(), languages.size());
    for (size_t i = 0; i < languages.size(); ++i) {
        // Get with a language reads that language's own text, whatever the current one is.
        EXPECT_EQ(toggles[i]->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->text(),
                  Locale::Get(languages[i], "ui.settings.language.btn"));
        EXPECT_EQ(toggles[i]->isOn(), languages[i] == SystemLanguage::English);
        EXPECT_TRUE(toggles[i]->gameObject()->activeSelf());
    }
    const size_t japanese =
        std::find(languages.begin(), languages.end(), SystemLanguage::Japanese) - languages.begin();
    // A failed find gives the list's size as the index, which this check stops before it is used.
    ASSERT_LT(japanese, languages.size());
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(toggles[japanese]->gameObject()));
    ui->Step(2);
    EXPECT_EQ(Locale::currentLanguage(), SystemLanguage::Japanese);
    EXPECT_TRUE(toggles[japanese]->isOn());
    // The window and the HUD below it now read Japanese; the language toggles keep their own names.
    EXPECT_EQ(ui->TextOf(hud_window_names::kSettingsTitle),
              Locale::Get(SystemLanguage::Japanese, "ui.settings.title"));
    EXPECT_EQ(ui->TextOf("QuestButton"), Locale::Get(SystemLanguage::Japanese, "ui.hud.quest"));
    // Expects Korean to be the first available language; reordering that list breaks this check.
    EXPECT_EQ(toggles[0]->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->text(),
              Locale::Get(SystemLanguage::Korean, "ui.settings.language.btn"));
}

TEST_F(SettingsPopupTest, TheNumberFormatTogglesOfferAutoAndAlphabet) {
    Open();
    std::vector<engine::Toggle*> toggles;
    for (engine::Transform* t : Window()->numberFormatToggleGroup->transform()->children())
        toggles.push_back(t->gameObject()->GetComponent<engine::Toggle>());
    // One clone per mode, automatic first and alphabet second; the indexes below depend on that
    // order.
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(toggles[0]->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->text(),
              Locale::Get("ui.settings.btn.numberFormat.Auto"));
    EXPECT_EQ(toggles[1]->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->text(),
              Locale::Get("ui.settings.btn.numberFormat.Alphabet"));
    EXPECT_TRUE(toggles[0]->isOn());
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(toggles[1]->gameObject()));
    ui->Step(2);
    EXPECT_EQ(PlayData::Data()->numberFormatMode, NumberFormatMode::Alphabet);
    // The choice must reach both the save and the number formatter, which keeps a mode of its own.
    EXPECT_EQ(Numbers::numberFormatMode(), NumberFormatMode::Alphabet);
    // Back to automatic.
    ui->TapAt(engine::testing::UIDriver::ScreenCenterOf(toggles[0]->gameObject()));
    ui->Step(2);
    EXPECT_EQ(PlayData::Data()->numberFormatMode, NumberFormatMode::Auto);
}

TEST_F(SettingsPopupTest, TheNotificationSwitchesWriteTheSaveToDisk) {
    Open();
    struct Case {
        const char* toggle;
        // A pointer to member lets one loop read a different flag of the save for each switch.
        bool SaveData::*flag;
        const char* field;
    };
    for (const Case c :
         {Case{"UseNotificationToggle", &SaveData::useNotification, "useNotification"},
          Case{"MarinaNotificationToggle", &SaveData::marinaNotification, "marinaNotification"},
          Case{"MealNotificationToggle", &SaveData::mealNotification, "mealNotification"}}) {
        // Also shows that the switches do not drag each other along: the marina flag is still on
        // after the first case turned general notifications off.
        EXPECT_TRUE(PlayData::Data()->*c.flag) << c.toggle;
        TapToggle(c.toggle);
        EXPECT_FALSE(PlayData::Data()->*c.flag) << c.toggle;
        EXPECT_NE(SavedJson().find(std::string("\"") + c.field + "\":false"), std::string::npos) << c.toggle;
    }
}

TEST_F(SettingsPopupTest, ThePageButtonsOpenTheirAddressesAndAllButTheReviewBlockTouches) {
    Open();
    struct Case {
        const char* button;
        std::string url;
        bool blocks;
    };
    for (const Case& c : {Case{"ReviewButton", GameData::ReviewURL(), false},
                          Case{"TermsOfServiceButton", GameData::TermsOfserviceURL(), true},
                          Case{"PrivacyButton", GameData::PrivacyURL(), true},
                          Case{"TwitterButton", GameData::TwitterPageURL(), true},
                          Case{"FacebookButton", GameData::FacebookPageURL(), true}}) {
        // Drops the blocks noted for the opening and the previous button, so the check below sees
        // only this press.
        blocks.clear();
        ASSERT_TRUE(ui->Tap(c.button)) << c.button;
        // Calling back() on an empty list is undefined, so this check has to end the test.
        ASSERT_FALSE(engine::Application::openedUrls().empty());
        EXPECT_EQ(engine::Application::openedUrls().back(), c.url) << c.button;
        // For the review button c.blocks is false, so the list must be empty; for the others it
        // must hold something.
        EXPECT_EQ(blocks.empty(), !c.blocks) << c.button;
        ui->Step(12);
    }
    EXPECT_EQ(ui->TextOf("VersionText"),
              "Version " + engine::Application::version() + " (" + GameData::Publisher() + ")");
    EXPECT_FALSE(ui->IsVisible("ShowHideAdmin"));
    // The backup row is visible exactly when the application reports a development build.
    EXPECT_EQ(ui->IsVisible("CloudGroup"), engine::Application::isDevelopmentBuild());
}

TEST_F(SettingsPopupTest, TheKakaoButtonShowsOnlyInTheStudioEditionOpenedInKorean) {
    Open();
    // The window was opened in English, where this button is hidden in either edition.
    EXPECT_FALSE(ui->IsVisible("KakaoButton"));
    ASSERT_TRUE(ui->Tap(hud_window_names::kSettingsClose));
    Seconds(0.5f);
    ui->Step(12);
    // Changed while the window is closed, so the next opening has to read the new language by
    // itself.
    Locale::SetLocale(SystemLanguage::Korean);
    Open();
    EXPECT_EQ(ui->IsVisible("KakaoButton"), !EditionSettings::IsPublisherEdition());
    // In Korean the Facebook page is not offered.
    Locale::SetLocale(SystemLanguage::Korean);
    // Here the window is already open, so the change is announced and the buttons must follow
    // without reopening.
    Locale::SendLanguageChangeEvent();
    EXPECT_FALSE(ui->IsVisible("FacebookButton"));
    Locale::SetLocale(SystemLanguage::English);
    Locale::SendLanguageChangeEvent();
    EXPECT_TRUE(ui->IsVisible("FacebookButton"));
}

}  // namespace
