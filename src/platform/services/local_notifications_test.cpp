/*
 * Exercises the schedule through its real file in the test data folder. One test makes a round
 * trip through Schedule, Scheduled and CancelAll; the other two write the file by hand to see how
 * broken JSON and bad numbers are read.
 */
#include "platform/services/local_notifications.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "testing/test_support.h"

namespace engine {
namespace {

using LocalNotificationsTest = testing::EngineTest;

TEST_F(LocalNotificationsTest, TheScheduleIsKeptInTheDataFolderUntilCancelled) {
    // No file has been written yet, so this covers the missing-file path.
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    LocalNotification a;
    a.id = 7;
    a.delaySeconds = 90.5;
    a.fireUtcTicks = 638400000000000000LL;
    a.title = "Lunch";
    a.message = "고양이가 기다려요";
    a.largeIcon = "app_icon";
    ASSERT_TRUE(LocalNotifications::Schedule(a));
    // Only id and title are set, so the second entry also shows that default values survive being
    // written and read.
    LocalNotification b;
    b.id = 8;
    b.title = "Evening";
    ASSERT_TRUE(LocalNotifications::Schedule(b));
    EXPECT_EQ(LocalNotifications::schedulePath(), testing::TestDataDir() + "/notifications.json");

    auto kept = LocalNotifications::Scheduled();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, 7);
    EXPECT_DOUBLE_EQ(kept[0].delaySeconds, 90.5);
    EXPECT_EQ(kept[0].fireUtcTicks, 638400000000000000LL);
    // The Korean text must come back unchanged, which covers the UTF-8 writing.
    EXPECT_EQ(kept[0].message, "고양이가 기다려요");
    EXPECT_EQ(kept[0].largeIcon, "app_icon");
    EXPECT_EQ(kept[1].title, "Evening");

    ASSERT_TRUE(LocalNotifications::CancelAll());
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
}

TEST_F(LocalNotificationsTest, AnUnreadableScheduleReadsAsEmptyWithAnError) {
    std::ofstream(LocalNotifications::schedulePath()) << "{ not json";
    LogCapture log;
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "unreadable"), 1);
    // Scheduling starts a readable schedule again.
    ASSERT_TRUE(LocalNotifications::Schedule(LocalNotification{}));
    // Only the new default entry is there, as nothing could be recovered from the broken text.
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
}

// Each bad entry breaks one rule: ticks too large, ticks below the minimum, 3e10 above the largest
// int (2147483647), a string for a number, and a tint channel above 1.
TEST_F(LocalNotificationsTest, NumbersOutOfRangeLeaveTheirEntryOutWithAnError) {
    // One readable entry beside entries whose numbers no field can hold.
    std::ofstream(LocalNotifications::schedulePath()) << R"({"notifications":[
        {"id":1,"fireUtcTicks":1e300,"title":"far"},
        {"id":2,"fireUtcTicks":-5,"title":"before the first day"},
        {"id":3e10,"fireUtcTicks":100,"title":"id too large"},
        {"id":4,"delaySeconds":"soon","title":"delay no number"},
        {"id":5,"fireUtcTicks":100,"tint":[1,1,1e300,1],"title":"tint too large"},
        {"id":6,"fireUtcTicks":638000000000000000,"delaySeconds":60,"title":"kept"}]})";
    LogCapture log;
    const std::vector<LocalNotification> read = LocalNotifications::Scheduled();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].id, 6);
    EXPECT_EQ(read[0].fireUtcTicks, 638000000000000000LL);
    EXPECT_EQ(read[0].delaySeconds, 60.0);
    // Five bad entries with one bad number each give exactly five errors, and the good entry adds
    // none.
    EXPECT_EQ(log.Count(LogLevel::Error, "left out"), 5);
}

}  // namespace
}  // namespace engine
