// The focus event's handlers, the refresh after an absence and the bug-report mail.
#include "foundation/game_data.h"
#include "foundation/locale.h"
#include "platform/core/date_text.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/storage/player_prefs.h"
#include "foundation/prefs_keys.h"
#include "world/world_test_support.h"
#include "player/wallet.h"

namespace {

// Fills both the reward box and the scene object, because CollectDrops skips a drop that lacks
// either one.
LiveDrop Drop(const std::string& name, int gems) {
    LiveDrop drop;
    drop.rewardBox.emplace();
    drop.rewardBox->gem = gems;
    drop.object = engine::Ref<engine::GameObject>(engine::GameObject::Create(name));
    return drop;
}

}  // namespace

TEST_F(WorldTest, PausingWithLiveDropsGrantsThemAndTheReturnReportsThemOnce) {
    StoreSave(Veteran());
    StartMainScene();
    const int gems = Wallet::Gems().Value();
    drops = {Drop("drop1", 3), Drop("drop2", 4)};
    const engine::Ref<engine::GameObject> first = drops[0].object;
    engine().NotifyPause(true);
    Step();
    EXPECT_EQ(Wallet::Gems().Value(), gems + 7);
    EXPECT_TRUE(drops.empty());
    EXPECT_FALSE(first);
    auto stored = SaveData::LoadFromString(engine::PlayerPrefs::GetString(PlayData::SaveFileName));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->skippedCatVisitRewards.size(), 2u);

    engine().NotifyPause(false);
    Step();
    ASSERT_EQ(collectedDropReports.size(), 1u);
    EXPECT_EQ(collectedDropReports[0].size(), 2u);
    EXPECT_TRUE(PlayData::Data()->skippedCatVisitRewards.empty());
    engine().NotifyPause(true);
    engine().NotifyPause(false);
    Step();
    EXPECT_EQ(collectedDropReports.size(), 1u);
}

TEST_F(WorldTest, PausingDuringTheTutorialSavesButGrantsNoDropsNorDatesTheDeparture) {
    SaveData save = Veteran();
    save.tutorialProgress = 2;
    save.lastOnlineDate = "2026-05-01T08:00:00Z";
    StoreSave(save);
    StartMainScene();
    clockSynced = true;
    const int gems = Wallet::Gems().Value();
    drops = {Drop("drop", 5)};
    engine().NotifyPause(true);
    Step();
    EXPECT_EQ(Wallet::Gems().Value(), gems);
    EXPECT_EQ(PlayData::Data()->lastOnlineDate, "2026-05-01T08:00:00Z");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(PrefsKeys::LAST_ONLINE_DATE_DB));
}

TEST_F(WorldTest, TheReturnLogsTheGoldOfTenSeconds) {
    StoreSave(Veteran());
    StartMainScene();
    engine().NotifyPause(true);
    engine().NotifyPause(false);
    Step();
    int found = 0;
    for (auto& e : engine::AnalyticsService::ReadEvents())
        if (e["service"] == "app" && e["event"] == "gold_earning_10s") {
            ++found;
            EXPECT_EQ(e.dump().find("125") != std::string::npos, true) << e.dump();
        }
    // One event for a pause and a return, since LogEventGoldEarning ignores the loss of focus.
    EXPECT_EQ(found, 1);
}

TEST_F(WorldTest, AReturnWithoutAClockOffersTheOfflineRewardAtTheNextSynchronisationOnce) {
    StoreSave(Veteran());
    StartMainScene();
    engine().NotifyPause(true);
    engine().NotifyPause(false);
    Step();
    EXPECT_EQ(Count("OfflineRewardManager.ShowOfflineReward"), 0);
    ASSERT_TRUE(static_cast<bool>(onSyncedOfflineReward));
    // Called through a copy because the callback first sets its own slot to null; run from the
    // slot, it would be destroyed while still executing.
    auto fire = onSyncedOfflineReward;
    fire();
    EXPECT_EQ(Count("OfflineRewardManager.ShowOfflineReward"), 1);
    EXPECT_FALSE(static_cast<bool>(onSyncedOfflineReward));

    clockSynced = true;
    engine().NotifyPause(true);
    engine().NotifyPause(false);
    Step();
    EXPECT_EQ(Count("OfflineRewardManager.ShowOfflineReward"), 2);
}

TEST_F(WorldTest, RemoteContentIsReadAgainOnlyAfterMoreThanFiveMinutesAway) {
    StoreSave(Veteran());
    StartMainScene();
    // The comparison is strict: 300 s is exactly 5 minutes and does not refresh, 301 s is about
    // 5.02 and does. Each pass pauses anew and stores a fresh date, so the two absences do not add
    // up.
    for (const auto& [seconds, refreshed] : {std::pair{300, false}, std::pair{301, true}}) {
        SCOPED_TRACE(seconds);
        engine().NotifyPause(true);
        Step();
        engine::DeviceClock::Advance(engine::TimeSpan::FromSeconds(seconds));
        engine::LogCapture log;
        engine().NotifyPause(false);
        Step();
        EXPECT_EQ(log.Contains("---UpdateDBInfo"), refreshed);
    }
    // Offline the stored date stays for the next return.
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    engine().NotifyPause(true);
    Step();
    // Read after the pause, which has just overwritten the date. Thirty minutes is far over the
    // limit, so reachability alone holds the refresh back.
    const std::string stored = engine::PlayerPrefs::GetString(PrefsKeys::LAST_ONLINE_DATE_DB);
    engine::DeviceClock::Advance(engine::TimeSpan::FromMinutes(30));
    engine::LogCapture log;
    engine().NotifyPause(false);
    Step();
    EXPECT_FALSE(log.Contains("---UpdateDBInfo"));
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefsKeys::LAST_ONLINE_DATE_DB), stored);
}

TEST_F(WorldTest, EscapeURLWritesBlanksAsPercentTwentyAndNeverPlus) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Escaping goes byte by byte: the line feed, 0x0A, is padded to two digits as %0A, and the
    // Korean syllable is three UTF-8 bytes, hence three escapes.
    for (const Case& c : {Case{"a b", "a%20b"}, Case{"1+1", "1%2B1"}, Case{"x&y=z?", "x%26y%3Dz%3F"},
                          Case{"line\nnext", "line%0Anext"}, Case{"Tag-_.~", "Tag-_.~"}, Case{"", ""},
                          Case{"벨", "%EB%B2%A8"}})
        EXPECT_EQ(GameManager::EscapeURL(c.in), c.out) << c.in;
}

TEST_F(WorldTest, TheBugReportIsAMailDraftWithTheDeviceBlock) {
    StoreSave(Veteran());
    GameManager* gm = StartMainScene();
    engine::Application::Facts().deviceModel = "Pixel 7 Pro";
    userId = "user one";  // the signed-in account
    gm->SendBugReport();
    ASSERT_FALSE(engine::Application::openedUrls().empty());
    const std::string url = engine::Application::openedUrls().back();
    EXPECT_EQ(url.rfind("mailto:" + GameData::BugMailTo() + "?subject=", 0), 0u) << url;
    EXPECT_NE(url.find("&body="), std::string::npos);
    EXPECT_EQ(url.find('+'), std::string::npos) << url;
    EXPECT_EQ(url.find(' '), std::string::npos) << url;
    EXPECT_NE(url.find("UID%3A%20user%20one"), std::string::npos) << url;
    EXPECT_NE(url.find("Device%3A%20Pixel%207%20Pro"), std::string::npos) << url;
    // Bytes are escaped independently of their neighbours, so an escaped fragment appears
    // unchanged inside the escaped body.
    EXPECT_NE(url.find(GameManager::EscapeURL("App version: " + engine::Application::version())),
              std::string::npos);
    EXPECT_NE(url.find(GameManager::EscapeURL(Locale::Get("bugreport.subject", Locale::Get("title")))),
              std::string::npos);
}
