// The Christmas bell on the real main scene: on 24 December a returning player with six residents
// taps the bell, and the free cats gather at the island's Christmas seats, sit there happily for
// 30 s and go back to their own doings; the bell is back a minute after the ring.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cats/cat.h"
#include "cats/cat_ai.h"
#include "cats/cat_animator.h"
#include "cats/cat_manager.h"
#include "game/main_scene_test_support.h"
#include "game/install_game.h"
#include "game/world_content.h"
#include "platform/core/clock.h"
#include "platform/core/core.h"
#include "platform/core/date_text.h"
#include "platform/core/random.h"
#include "platform/ui/ui.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/play_data.h"
#include "quests/xmas_event_manager.h"
#include "records/cat_data.h"
#include "records/facility_data.h"
#include "testing/picture_capture.h"
#include "testing/test_support.h"
#include "testing/ui_driver.h"
#include "world/game_manager.h"

namespace {

class XmasBellPlayTest : public engine::testing::ShippedContentTest {
protected:
    void SetUp() override {
        RegisterWorldContent();
        InstallGame();
        drawing = capture.Attach(engine());
    }
    void TearDown() override {
        capture.Detach();
        engine::DeviceClock::UseSystemClock();
    }
    void Picture(const std::string& name) {
        if (drawing) capture.Save(capture.Render(), name);
    }

    // A player past the tutorial with the first island built and six residents, back after a minute.
    static void StoreVeteran() {
        SaveData save = VeteranSave({"marina", "catHouse", "fishingSpot", "scratcher"},
                                    {"coco", "miso", "butter", "ashort", "dotori", "nabi"}, 1e6);
        save.lastOnlineDate =
            engine::FormatDateTime(engine::DeviceClock::UtcNow() - engine::TimeSpan::FromMinutes(1));
        StoreSaveOnDisk(save);
    }
    bool Start() {
        return LoadMainSceneUntilTheOpeningSessionEnds([this] { Step(); });
    }
    static bool AtTheChristmasSeats(const Cat& cat) {
        return cat.ai && cat.ai->currentAction == CatAI::CatAction::eventMove && cat.ai->facilitySeat &&
               cat.ai->facilitySeat->gameObject()->name().rfind("xMasEventSeat", 0) == 0;
    }
    static std::vector<Cat*> Residents() {
        std::vector<Cat*> out;
        for (const auto& cat : CatManager::Instance()->cats)
            if (cat) out.push_back(cat.get());
        return out;
    }

    engine::testing::PictureCapture capture;
    bool drawing = false;
};

TEST_F(XmasBellPlayTest, OnChristmasEveTheBellGathersTheFreeCatsAtTheChristmasSeatsForHalfAMinute) {
    engine::Random::Seed(1224);
    engine::DeviceClock::SetUtcOffsetMinutes(0);
    engine::DeviceClock::SetUtcNow(engine::DateTime::FromParts(2026, 12, 24, 10));
    StoreVeteran();
    ASSERT_TRUE(Start());
    Step(60);
    ASSERT_TRUE(XmasEventManager::HasInstance());
    XmasEventManager* bell = XmasEventManager::Instance();
    ASSERT_TRUE(bell->bellBtn && bell->bellBtn->gameObject()->activeInHierarchy()) << "shown on the 24th";

    Picture("christmas_bell.png");
    engine::testing::UIDriver ui(*engine_);
    ASSERT_TRUE(ui.Tap("bellBtn"));
    Step();
    // The free cats, one to a seat (a cat busy on a facility the moment of the ring stays there).
    std::vector<const engine::Transform*> seats;
    for (Cat* cat : Residents())
        if (AtTheChristmasSeats(*cat)) seats.push_back(cat->ai->facilitySeat.get());
    EXPECT_GE(seats.size(), 1u);
    EXPECT_LE(seats.size(), 6u);
    std::sort(seats.begin(), seats.end());
    EXPECT_EQ(std::unique(seats.begin(), seats.end()), seats.end()) << "no seat taken twice";
    EXPECT_FALSE(bell->bellBtn->gameObject()->activeInHierarchy());

    // There, each sits happily for its 30 s, then goes back to its own doings.
    bool happy = false;
    for (int i = 0; i < 60 * 40 && !happy; ++i) {
        Step();
        for (Cat* cat : Residents())
            happy =
                happy || (AtTheChristmasSeats(*cat) && cat->animator->currentState.name == "sit_event_happy");
    }
    EXPECT_TRUE(happy) << "a cat reached its seat";
    Step(60 * 8);
    Picture("christmas_gathering.png");
    // (The last may walk up to 40 s before it sits.)
    Step(60 * 75);
    for (Cat* cat : Residents()) EXPECT_FALSE(AtTheChristmasSeats(*cat)) << cat->gameObject()->name();
    EXPECT_TRUE(bell->bellBtn->gameObject()->activeInHierarchy()) << "the bell is back after its minute";
}

}  // namespace
