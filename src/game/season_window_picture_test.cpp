// Pictures of the season window as a player sees it in the middle of a season: the level road with
// the first levels reached (one free reward claimed, the next waiting), the pointer at the player's
// points, the locked pass rewards, the repeat row, and the five season quests (one met and waiting
// for its claim), in English and in Korean. With VELMORA_SCREENSHOT_DIR set the PNGs are also
// written there for a look.
#include <gtest/gtest.h>

#include "foundation/locale.h"
#include "foundation/ui_style.h"
#include "game/main_scene_test_support.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "player/wallet.h"
#include "quests/season_event_manager.h"
#include "quests/season_event_popup.h"
#include "records/event_level.h"
#include "records/quest_status.h"
#include "testing/picture_capture.h"

using engine::DateTime;

namespace {

class SeasonWindowPictureTest : public MainScenePictureTest {};

TEST_F(SeasonWindowPictureTest, TheRoadAndTheQuestsInEnglishAndKorean) {
    engine::Screen::SetResolution(1080, 1920);
    engine::DeviceClock::SetUtcOffsetMinutes(0);
    engine::DeviceClock::SetUtcNow(DateTime::FromParts(2026, 3, 10, 19, 20, 0).WithKind(engine::DateTimeKind::Utc));
    SaveData save = VeteranSave({"marina", "catHouse", "fishingSpot"}, {"ashort", "butter"}, 125000);
    StoreSaveOnDisk(save);
    engine::SceneManager::LoadScene("main");
    for (int i = 0; i < 600 && !SeasonEventManager::HasInstance(); ++i) Step();
    ASSERT_TRUE(SeasonEventManager::HasInstance());
    NetworkTimeSynchronizer::set_Synced(true);
    SeasonEventManager* season = SeasonEventManager::Instance();
    ASSERT_TRUE(season->ReceiveSeasonData({"2026spring", "2026-03-01 00:00:00", "2026-06-01 00:00:00"}));
    season->drawSeed = 3;
    season->StartSeason();
    ASSERT_TRUE(season->IsStarted());
    Step(600);  // the opening session's windows come and go
    SaveData& s = *PlayData::Data();
    // 45 points: levels 1 and 2 reached, the first free reward claimed; one quest met.
    Wallet::SeasonEventPointData()->value = 45;
    SeasonEventManager::RefreshRewardPhase();
    s.eventLevels[0]->freeRewardPhase = EventRewardPhase::Completed;
    s.currentSeasonEventQuests[0]->questProgress = s.currentSeasonEventQuests[0]->questData->goalCount;
    s.currentSeasonEventQuests[0]->questPhase = QuestPhase::WaitForReward;
    s.currentSeasonEventQuests[1]->questProgress = 1;

    const std::pair<SystemLanguage, const char*> languages[] = {{SystemLanguage::English, "season_window_en.png"},
                                                                {SystemLanguage::Korean, "season_window_ko.png"}};
    for (const auto& [language, file] : languages) {
        Locale::SetLocale(language);
        SeasonEventPopup* window = SeasonEventPopup::Open();
        ASSERT_NE(window, nullptr);
        Step(60);
        EXPECT_EQ(window->QuestRowCount(), 5);
        EXPECT_EQ(window->LevelRowCount(), SeasonEventManager::maxEventLevel());
        EXPECT_EQ(window->titleText->text(), Locale::Get("ui.seasonEventName"));
        const engine::PixelImage shot = capture.Render();
        capture.Save(shot, file);
        // The window's paper fills the middle of the picture.
        const glm::vec3 paper = engine::testing::PictureCapture::Pixel(shot, 60, 960);
        EXPECT_NEAR(paper.r, UIStyle::Palette("panel").r, 0.08f) << file;
        window->Close();
        Step(60);
    }
    // The information window (the shop's store sells the pass and the packs, so they are offered)
    // and the refresh window.
    Locale::SetLocale(SystemLanguage::English);
    SeasonEventInfoPopup* info = SeasonEventInfoPopup::Open();
    ASSERT_NE(info, nullptr);
    Step(60);
    EXPECT_EQ(info->seasonPassGO->activeSelf(), SeasonShopPort::Get().CanSell(SeasonEventManager::seasonEventPass));
    EXPECT_TRUE(SeasonShopPort::IsInstalled()) << "the season buys through the shop";
    capture.Save(capture.Render(), "season_info_en.png");
    info->Close();
    Step(60);
    RefreshSeasonQuestPopup* refresh = RefreshSeasonQuestPopup::Open([] {});
    ASSERT_NE(refresh, nullptr);
    Step(60);
    EXPECT_FALSE(refresh->confirmButton->interactable()) << "no sand glass held";
    capture.Save(capture.Render(), "season_refresh_en.png");
}

}  // namespace
