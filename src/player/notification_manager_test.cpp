#include "player/notification_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/locale.h"
#include "foundation/numbers.h"
#include "platform/core/clock.h"
#include "platform/core/date_text.h"
#include "platform/services/local_notifications.h"
#include "player/play_data.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"
#include "player/progress.h"

namespace {

// A meal whose cool-down has a fixed time left.
struct FixedMeal final : MealClock {
    explicit FixedMeal(double seconds) : seconds(seconds) {}
    double seconds;
    bool HasMeal() override { return true; }
    double RemainingSeconds() override { return seconds; }
};

class NotificationTest : public PlayerTest {
protected:
    NotificationTest() {
        // With an offset of 0 the device's local times equal UTC, so reminder times such as 19:30
        // local can be compared directly with values built by Utc().
        engine::DeviceClock::SetUtcOffsetMinutes(0);
        // 13:00 local: today's lunch reminder has passed.
        engine::DeviceClock::SetUtcNow(Utc(2026, 12, 27, 13, 0, 0));
        // Day 1 is today and day 2 tomorrow: two days with lunch and evening give four reminders,
        // and the one at 12:30 today is already past, which leaves three.
        GameData::Instance()->RemindDays = {1, 2};
        LoadNew();
    }
    static engine::DateTime Utc(int y, int mo, int d, int h, int mi, int s) {
        return engine::DateTime::FromParts(y, mo, d, h, mi, s, 0, engine::DateTimeKind::Utc);
    }
    static std::vector<engine::DateTime> FireTimes() {
        std::vector<engine::DateTime> out;
        for (const auto& n : engine::LocalNotifications::Scheduled())
            out.push_back({n.fireUtcTicks, engine::DateTimeKind::Utc});
        return out;
    }
    static std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (const auto& n : engine::LocalNotifications::Scheduled()) out.push_back(n.title);
        return out;
    }
    // The manager has to exist before Pause(), since it is the object whose pause callback does
    // the scheduling.
    NotificationManager* StartManager() {
        NotificationManager* m = NotificationManager::Instance();
        Step();
        return m;
    }
    void Pause() {
        engine().NotifyPause(true);
        Step(1, 0.0f);
    }
};

// The tutorial is still unfinished in the new save, so the exact list of three also shows that no
// offline-income, harbour or meal notice was added.
TEST_F(NotificationTest, RemindersOnTheChosenDaysDropThosePassedAndBeforeTheTutorialOnlyReminders) {
    StartManager();
    Pause();
    EXPECT_EQ(FireTimes(),
              (std::vector<engine::DateTime>{Utc(2026, 12, 27, 19, 30, 0), Utc(2026, 12, 28, 12, 30, 0),
                                             Utc(2026, 12, 28, 19, 30, 0)}));
    for (const auto& n : engine::LocalNotifications::Scheduled()) {
        EXPECT_EQ(n.title, Locale::Get("notification.remind.title"));
        bool known = false;
        // The message is drawn at random, so it is accepted when it equals one of the eight texts.
        for (int i = 1; i <= 8; ++i) {
            char key[40];
            std::snprintf(key, sizeof key, "notification.remind.msg%02d", i);
            known = known || n.message == Locale::Get(key);
        }
        EXPECT_TRUE(known) << n.message;
        EXPECT_EQ(n.largeIcon, "app_icon");
        EXPECT_FLOAT_EQ(n.tint[0], 0.7f);
    }
}

// The second pause has to replace the first set: without the removal six notifications would be
// waiting instead of three.
TEST_F(NotificationTest, ResumingCancelsAllAndPausingTwiceLeavesOneSet) {
    StartManager();
    Pause();
    Pause();
    EXPECT_EQ(engine::LocalNotifications::Scheduled().size(), 3u);
    engine().NotifyPause(false);
    Step();
    EXPECT_TRUE(engine::LocalNotifications::Scheduled().empty());
}

TEST_F(NotificationTest, FlagsSwitchTheirKindsAndHarbourVisitsUseTheServerClock) {
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    SaveData* save = PlayData::Data();
    save->useNotification = false;
    // The server clock runs two hours ahead of the device's.
    const engine::DateTime server = Utc(2026, 12, 27, 15, 0, 0);
    InstallServerClock([server] { return server; });
    save->catVisits.clear();
    auto running = std::make_shared<MarinaSlotData>();
    running->finishDate = engine::FormatDateTime(server.AddMinutes(30));
    auto finished = std::make_shared<MarinaSlotData>();
    finished->finishDate = engine::FormatDateTime(server.AddMinutes(-1));  // done while in front
    auto idle = std::make_shared<MarinaSlotData>();                        // no visit running
    save->catVisits = {running, finished, idle};
    MealClockPort::Install(std::make_shared<FixedMeal>(600.0));
    StartManager();
    Pause();
    EXPECT_EQ(Titles(), (std::vector<std::string>{Locale::Get("notification.meal.title"),
                                                  Locale::Get("notification.marina.title")}));
    // 30 minutes of server time from now, whatever the device clock says.
    EXPECT_EQ(FireTimes()[1], Utc(2026, 12, 27, 13, 30, 0));
    EXPECT_EQ(FireTimes()[0], Utc(2026, 12, 27, 13, 10, 0));

    save->useNotification = true;
    save->marinaNotification = false;
    save->mealNotification = false;
    InstallPlayerFeatures(2.0);
    Pause();
    const auto titles = Titles();
    EXPECT_EQ(titles.size(), 4u);  // three reminders and the offline income
    EXPECT_EQ(std::count(titles.begin(), titles.end(), Locale::Get("notification.offlinerewardfull.title")),
              1);
    for (const auto& n : engine::LocalNotifications::Scheduled())
        if (n.title == Locale::Get("notification.offlinerewardfull.title")) {
            EXPECT_EQ(engine::DateTime{n.fireUtcTicks}, Utc(2026, 12, 27, 15, 0, 0));
            EXPECT_EQ(n.message,
                      Locale::Get("notification.offlinerewardfull.message", Numbers::NumberFormat(10800)));
        }
}

TEST_F(NotificationTest, AMealAlreadyDueSchedulesNothing) {
    Progress::SetTutorialComplete(TutorialProgress::Complete);
    PlayData::Data()->useNotification = false;
    PlayData::Data()->marinaNotification = false;
    MealClockPort::Install(std::make_shared<FixedMeal>(-5.0));
    StartManager();
    Pause();
    EXPECT_TRUE(engine::LocalNotifications::Scheduled().empty());
}

}  // namespace
