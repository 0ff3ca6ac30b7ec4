// The launch screen's hold on the main scene, the logo overlay and the logo by language; the
// content the world names.
#include "world/loading_scene_manager.h"

#include "foundation/game_data.h"
#include "foundation/game_data_manager.h"
#include "foundation/locale.h"
#include "platform/core/layers.h"
#include "platform/core/resources.h"
#include "platform/ui/text.h"
#include "world/logo_locale.h"
#include "world/logo_manager.h"
#include "world/world_test_support.h"

using engine::GameObject;

// Adds a frame counter to the world fixture, so the launch tests can state grace times as numbers
// of steps at 60 a second.
class LoadingTest : public WorldTest {
protected:
    // Runs the launch screen until the main scene is active; answers the frames it took.
    int FramesToMain(int limit = 1200) {
        engine::SceneManager::LoadScene("loading");
        // The limit of 1200 steps is 20 s, well past the longest grace of 6 s. Running out gives
        // -1, which the callers' lower bounds turn into a failure.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (engine::SceneManager::ActiveSceneName() == "main") return i;
        }
        return -1;
    }
};

// The values 0.899 and 0.9 sit on either side of the jump: the first is rounded to 90%, the second
// is shown as 100%.
TEST_F(LoadingTest, TheLabelShowsWholePercentsBelowNinetyAndHundredFromThere) {
    EXPECT_EQ(LoadingSceneManager::ProgressLabel(0), "0%");
    EXPECT_EQ(LoadingSceneManager::ProgressLabel(0.456f), "46%");
    EXPECT_EQ(LoadingSceneManager::ProgressLabel(0.899f), "90%");
    EXPECT_EQ(LoadingSceneManager::ProgressLabel(0.9f), "100%");
    EXPECT_EQ(LoadingSceneManager::ProgressLabel(1), "100%");
}

// Cuts the network before the scene loads, so that LoadRoutine picks the offline grace.
TEST_F(LoadingTest, OfflineTheMainSceneComesAfterAGraceOfThreeSeconds) {
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    const int frames = FramesToMain();
    ASSERT_GT(frames, 0);
    EXPECT_GT(frames, 3 * 60);
    // The time has to exceed 3 s, hence more than 180 frames. The 20 spare frames cover the load
    // itself and the routine's own waits.
    EXPECT_LT(frames, 3 * 60 + 20);
}

// The cloud read is not reported as finished, and the early way in needs it together with
// analytics, so only the grace time can open the scene.
TEST_F(LoadingTest, OnlineWithoutTheCloudReadTheGraceIsSixSeconds) {
    const int frames = FramesToMain();
    ASSERT_GT(frames, 6 * 60);
    EXPECT_LT(frames, 6 * 60 + 20);
}

// With both conditions met, the hold is lifted as soon as progress reaches 0.9.
TEST_F(LoadingTest, WithAnalyticsAndTheCloudReadReadyTheSceneComesAsSoonAsItIsLoaded) {
    cloudLoadFinished = true;
    const int frames = FramesToMain();
    ASSERT_GT(frames, 0);
    // Twenty frames are far below the 180 of the shorter grace, so the scene cannot have come in
    // by waiting.
    EXPECT_LT(frames, 20);
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::SleepTimeoutNeverSleep);
    // Started by the launch screen, before the island's own start asks again.
    EXPECT_EQ(Count("GameServiceManager.Init"), 1);
    // Fixes the order in LoadRoutine, where the game service is started before the ads mediation.
    EXPECT_LT(IndexOf("GameServiceManager.Init"), IndexOf("AdManager.CreateMediationManager"));
}

TEST_F(LoadingTest, TheVersionLabelNamesTheEdition) {
    engine::SceneManager::LoadScene("loading");
    // Lets the loaded scene run its Start, which writes the label, before the text is read.
    Step(2);
    auto* version = GameObject::Find("LoadingCanvas/Version")->GetComponent<engine::Text>();
    EXPECT_EQ(version->text(),
              "Version " + engine::Application::version() + " (" + GameData::Publisher() + ")");
}

// Looks at the logo twice, once while it plays and once after it has ended, and checks that the
// tutorial waits for the end.
TEST_F(LoadingTest, ANormalStartPlaysTheLogoOverTheBackdropThenHidesIt) {
    // The save has to be stored before the main scene starts; the first run test below stores a
    // default save and gets no logo animation.
    StoreSave(Veteran());
    GameManager* gm = StartMainScene();
    ASSERT_NE(gm, nullptr);
    LogoManager* logo = LogoManager::Instance();
    ASSERT_NE(logo, nullptr);
    // Half a second in, the animation is under way: the blur lies strictly between 0 and 5 and the
    // tutorial has not been started.
    Step(30);
    EXPECT_TRUE(logo->logoAnimationPlayed);
    EXPECT_TRUE(logo->back->gameObject()->activeSelf());
    EXPECT_GT(logo->BlurBackgroundSize, 0.0f);
    EXPECT_LT(logo->BlurBackgroundSize, 5.0f);
    EXPECT_EQ(Count("TutorialManager.Init"), 0);
    // Three more seconds take the logo past its end. The count of exactly one then shows that the
    // tutorial start is neither lost nor repeated.
    Step(60 * 3);
    EXPECT_FALSE(logo->back->gameObject()->activeSelf());
    EXPECT_EQ(Count("TutorialManager.Init"), 1);
    // Compared with a tolerance, since a faded alpha may stop a rounding error away from zero.
    EXPECT_NEAR(logo->whiteScreen->color().a, 0.0f, 1e-3);
}

// A default save skips the animation, so one step after the start is enough to find both covers
// switched off.
TEST_F(LoadingTest, AFirstRunHidesTheBackdropAndTheCoverAtOnce) {
    SaveData save;
    StoreSave(save);
    StartMainScene();
    Step();
    LogoManager* logo = LogoManager::Instance();
    EXPECT_FALSE(logo->back->gameObject()->activeSelf());
    // The cover's object itself is inactive here, while the normal start above is checked only for
    // a transparent colour.
    EXPECT_FALSE(logo->whiteScreen->gameObject()->activeSelf());
    EXPECT_FALSE(logo->logoAnimationPlayed);
}

// Asks for the logo twice in the same language, first with its entry present and then with the
// entry removed.
TEST_F(LoadingTest, TheLogoFollowsTheGamesLanguageAndFallsBackToEnglish) {
    StoreSave(Veteran());
    StartMainScene();
    LogoManager* logo = LogoManager::Instance();
    Locale::SetLocale(SystemLanguage::Japanese);
    logo->ChangeLogo();
    EXPECT_EQ(logo->logoImage->text(), Locale::Get(SystemLanguage::Japanese, "title"));
    // Removes the Japanese entry while the game's language stays Japanese, so the next ChangeLogo
    // finds no match and has to fall back.
    logo->langLogos.erase(
        std::remove_if(logo->langLogos.begin(), logo->langLogos.end(),
                       [](const LangLogoPair& p) { return p.language == SystemLanguage::Japanese; }),
        logo->langLogos.end());
    logo->ChangeLogo();
    EXPECT_EQ(logo->logoImage->text(), Locale::Get(SystemLanguage::English, "title"));
    // Shows that exactly one entry was removed, and so that the list began with one entry for each
    // available language.
    EXPECT_EQ(logo->langLogos.size(), Locale::availableLanguage().size() - 1);
}

// Runs the launch scene once in Korean and once in German, which stands for the languages that get
// the other logo.
TEST_F(LoadingTest, KoreanPlayersSeeTheKoreanLogo) {
    for (const auto& [language, korean] :
         {std::pair{SystemLanguage::Korean, true}, std::pair{SystemLanguage::German, false}}) {
        // Each pass starts from a fresh engine, so the scene and the language of the first cannot
        // decide the second.
        RestartEngine();
        StoreSave(Veteran());
        GameDataManager::Init();
        // Set before the scene is loaded, so the language is already in place when the logo
        // chooser starts.
        Locale::SetLocale(language);
        engine::SceneManager::LoadScene("loading");
        Step(2);
        auto* chooser = engine::FindObjectOfType<Logo_Locale>(true);
        ASSERT_NE(chooser, nullptr);
        // Both objects are checked, so a pass with two logos shown, or with none, fails as well.
        EXPECT_EQ(chooser->logo_kr->activeSelf(), korean);
        EXPECT_EQ(chooser->logo_en->activeSelf(), !korean);
    }
}

using WorldContentTest = engine::testing::ShippedContentTest;

// Checks the shipped content against names written in code, where a misspelt or missing one would
// otherwise show up only when the game asks for it.
TEST_F(WorldContentTest, EveryTextAndIslandPieceTheWorldNamesExists) {
    RegisterWorldContent();
    GameDataManager::Init();
    // The keys are listed by hand, so a text key newly used by the world code is covered only once
    // it is added here.
    for (const char* key : {"title",
                            "ui.popup.exit.title",
                            "ui.popup.exit.msg",
                            "ui.popup.contest.title.error",
                            "saveLoadError",
                            "ui.btn.ok",
                            "ui.btn.no",
                            "ui.btn.yes",
                            "ui.popup.update.title",
                            "ui.popup.update.msg",
                            "ui.popup.forceupdate.msg",
                            "enterIsland02_00",
                            "enterIsland02_01",
                            "enterIsland03_00",
                            "enterIsland03_01",
                            "islandName.velmora02",
                            "islandName.velmora03",
                            "bugreport.subject",
                            "bugreport.body",
                            "optimize.title.auto",
                            "optimize.AutoLow",
                            "optimize.AutoHigh",
                            "ui.settings.cloud.loadconfirm.title",
                            "ui.settings.cloud.loadconfirm.msg",
                            "ui.settings.cloud.loadconfirm.msg.force",
                            "ui.btn.useserver",
                            "ui.btn.uselocal",
                            "ui.btn.useserver.force",
                            "ui.btn.uselocal.force",
                            "ui.popup.warning",
                            "ui.btn.uselocal.confirm.msg",
                            "ui.btn.cloud.confirm.yes",
                            "ui.btn.cloud.confirm.no"}) {
        // Stops at the first missing key and names it, before its translations are read.
        ASSERT_TRUE(Locale::IsExist(key)) << key;
        // A key can exist and still lack a text in one language, so each available language is
        // read on its own.
        for (SystemLanguage l : Locale::availableLanguage()) EXPECT_FALSE(Locale::Get(l, key).empty()) << key;
    }
    const auto& islands = GameData::Instance()->islands;
    ASSERT_EQ(static_cast<int>(islands.size()), WorldIslandCount);
    // The resource name is the island's key with a suffix: a key X needs Island/X_NavMesh,
    // Island/X_CameraPanLimit and Island/X_underWater besides the island piece itself.
    for (const auto& island : islands)
        for (const char* suffix : {"", "_NavMesh", "_CameraPanLimit", "_underWater"})
            EXPECT_TRUE(engine::Resources::Exists("Island/" + island.key + suffix)) << island.key << suffix;
    // Focus, Interactable and DecoFocus are the names InputManager::BuildMasks looks up, so
    // renaming one of these layers would take its objects out of the world's taps.
    for (const char* layer : {"Ground", "Map", "Focus", "Interactable", "DecoFocus"})
        EXPECT_GE(engine::LayerMask::NameToLayer(layer), FirstIslandLayer) << layer;
}
