#include "quests/xmas_event_manager.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/touch_block_test_support.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/ui/selectable.h"
#include "testing/test_support.h"

namespace {

struct CountingGathering final : XmasGathering {
    int calls = 0;
    void CallCatXmasEvent() override { ++calls; }
};

class XmasEventManagerTest : public engine::testing::ShippedContentTest {
protected:
    XmasEventManagerTest() {
        gathering = std::make_shared<CountingGathering>();
        XmasGatheringPort::Install(gathering);
        TouchBlockPort::Install(std::make_shared<TouchBlocksInto>(blocks));
    }
    ~XmasEventManagerTest() override {
        TouchBlockPort::Reset();
        engine::DeviceClock::UseSystemClock();
    }
    // The device's local time: `day` December 2026 at `hour`, in a time zone `offsetMinutes` from UTC.
    static void LocalDate(int month, int day, int hour = 12, int offsetMinutes = 0) {
        engine::DeviceClock::SetUtcOffsetMinutes(offsetMinutes);
        engine::DeviceClock::SetUtcNow(engine::DateTime::FromParts(2026, month, day, hour) -
                                       engine::TimeSpan::FromMinutes(offsetMinutes));
    }
    XmasEventManager* Started() {
        XmasEventManager* manager = XmasEventManager::Build(60);
        Step();
        return manager;
    }
    bool BellShown(XmasEventManager* manager) {
        return manager->gameObject()->activeInHierarchy() && manager->bellBtn &&
               manager->bellBtn->gameObject()->activeInHierarchy();
    }

    std::shared_ptr<CountingGathering> gathering;
    std::vector<int> blocks;
};

TEST_F(XmasEventManagerTest, TheBellShowsOnTheTwentyFourthAndTwentyFifthOfDecemberByTheLocalDate) {
    struct Case {
        int month, day, hour, offsetMinutes;
        bool shown;
    };
    // The first four cases sit on both sides of each boundary; the next two have a matching day in
    // the wrong month.
    const Case cases[] = {
        {12, 23, 23, 0, false},
        {12, 24, 0, 0, true},
        {12, 25, 23, 0, true},
        {12, 26, 0, 0, false},
        {11, 24, 12, 0, false},
        {1, 25, 12, 0, false},
        // Local midnight of the 24th in a zone five hours east, still the 23rd by UTC.
        {12, 24, 1, 300, true},
        // The 26th in a zone ten hours east, still the 25th by UTC.
        {12, 26, 2, 600, false},
    };
    for (const Case& c : cases) {
        LocalDate(c.month, c.day, c.hour, c.offsetMinutes);
        XmasEventManager* manager = Started();
        EXPECT_EQ(BellShown(manager), c.shown) << c.month << "/" << c.day << " " << c.hour << ":00";
        // Each case needs a new manager, since one hidden by an earlier date would not look at the
        // next.
        engine::Destroy(manager->gameObject());
        Step();
    }
}

TEST_F(XmasEventManagerTest, ARingGathersTheCatsHidesTheBellAndBringsItBackAfterTheWait) {
    LocalDate(12, 24);
    XmasEventManager* manager = Started();
    ASSERT_TRUE(BellShown(manager));
    manager->bellBtn->Press();
    EXPECT_EQ(gathering->calls, 1);
    EXPECT_FALSE(BellShown(manager));
    EXPECT_EQ(blocks, std::vector<int>{10});
    // A second ring is not possible while the bell is away.
    manager->bellBtn->Press();
    // At 60 frames a second this is 59 s, just short of the wait; the next 120 frames bring it to
    // 61 s.
    Step(60 * 59);
    EXPECT_EQ(gathering->calls, 1);
    EXPECT_FALSE(BellShown(manager));
    Step(60 * 2);
    ASSERT_TRUE(BellShown(manager)) << "back after its 60 s";
    manager->bellBtn->Press();
    EXPECT_EQ(gathering->calls, 2);
}

TEST_F(XmasEventManagerTest, ABellHiddenAtStartStaysHiddenAndTheDayAfterHidesAShownOne) {
    // Started on the 23rd: the date is checked again only while the bell's object is shown.
    LocalDate(12, 23, 23);
    XmasEventManager* early = Started();
    LocalDate(12, 24, 9);
    engine().NotifyFocus(false);
    engine().NotifyFocus(true);
    Step();
    EXPECT_FALSE(BellShown(early));
    engine::Destroy(early->gameObject());
    Step();

    LocalDate(12, 25, 23);
    XmasEventManager* manager = Started();
    ASSERT_TRUE(BellShown(manager));
    LocalDate(12, 26, 8);
    // The clock alone changes nothing: the pause is what makes the shown object read the new date.
    engine().NotifyPause(true);
    Step();
    EXPECT_FALSE(BellShown(manager));
    EXPECT_EQ(gathering->calls, 0);
}

TEST_F(XmasEventManagerTest, WithoutTheCatsARingStillHidesTheBell) {
    // The ring now goes to the port's null object, so the fixture's count stays at 0.
    XmasGatheringPort::Reset();
    LocalDate(12, 25);
    XmasEventManager* manager = Started();
    manager->bellBtn->Press();
    EXPECT_FALSE(BellShown(manager));
    EXPECT_EQ(gathering->calls, 0);
}

}  // namespace
