#include "facilities/marina_manager.h"

#include "facilities/marina_test_support.h"
#include "foundation/locale.h"
#include "foundation/popup_manager.h"
#include "platform/app/application.h"
#include "platform/core/date_text.h"
#include "platform/services/analytics.h"
#include "platform/ui/text.h"
#include "records/cat_data.h"
#include "player/wallet.h"

using engine::DateTime;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// An ad service of the test: answers at once, as it is told.
struct AdStandIn {
    // May be changed after Install, because the installed callback reads it through `this` at each
    // request.
    bool succeed = true;
    int shown = 0;
    // The callback keeps a pointer to this object, so the object must outlive every ad request
    // made through the services. The answer comes before the request returns, which lets tests
    // check the outcome on the next line.
    void Install(TestMarinaServices& services) {
        services.ad = [this](std::function<void()> ok, std::function<void(const std::string&)> fail) {
            ++shown;
            if (succeed)
                ok();
            else
                fail("ad_not_ready");
        };
    }
};

}  // namespace

// Follows one slot through the whole cycle, with the grade fixed to Rare so that the wait is known
// to be 4 hours.
TEST_F(MarinaTest, SlotGoesFromIdleThroughAVisitToReadyAndSendsOneBoat) {
    Slot()->phase = CatVisitPhase::Idle;
    roster->grade = [] { return Grade::Rare; };
    EXPECT_TRUE(MarinaManager::IsMarinaIdle());

    bool started = false;
    manager->StartSearchVisitCat(0, [&] { started = true; });
    // An ASSERT, since the checks below mean nothing if the visit never started.
    ASSERT_TRUE(started);
    EXPECT_EQ(Slot()->phase, CatVisitPhase::OnGoing);
    EXPECT_EQ(Slot()->catKey, "coco");
    EXPECT_EQ(Slot()->startDate, engine::FormatDateTime(now));
    EXPECT_EQ(Slot()->finishDate, engine::FormatDateTime(now.AddHours(4)));
    EXPECT_FALSE(MarinaManager::IsMarinaIdle());

    // The readiness test is strict: at the finish itself the visit still runs.
    now = now.AddHours(4);
    Step();
    EXPECT_EQ(Slot()->phase, CatVisitPhase::OnGoing);
    now = now.AddSeconds(1);
    Step();
    EXPECT_EQ(Slot()->phase, CatVisitPhase::VisitReady);
    EXPECT_TRUE(MarinaManager::IsMarinaVisitReady());

    manager->RequestInviteCat(0);
    EXPECT_EQ(Slot()->phase, CatVisitPhase::Idle);
    // The finished visit's record is kept.
    EXPECT_EQ(Slot()->catKey, "coco");
    EXPECT_EQ(Slot()->rewardItemKey, "visitCatRewardRare");
    // The roster was asked for the slot's visitor with its reward, and its boat came.
    ASSERT_EQ(roster->sent.size(), 1u);
    EXPECT_EQ(roster->sent[0], std::make_pair(std::string("coco"), std::string("visitCatRewardRare")));
    ASSERT_EQ(boats->allBoats.size(), 1u);
    // Gives the boat time to reach its berth; the position is then compared with half a unit of
    // tolerance, as it need not stop exactly on the point.
    Run(5);
    EXPECT_EQ(boats->allBoats[0]->boatState, Boat::BoatState::parking);
    EXPECT_NEAR(glm::distance(boats->allBoats[0]->transform()->position(),
                              boats->GetParkPosition(boats->allBoats[0].get())),
                0.0f, 0.5f);
}

// Covers Normal, Special and the invalid None; the Rare wait is checked in the full-cycle test.
TEST_F(MarinaTest, WaitsFollowTheRarityAndAStartWithNoKindChangesNothing) {
    struct Case {
        Grade grade;
        int hours;
        bool starts;
    };
    for (const Case& c :
         {Case{Grade::Normal, 2, true}, Case{Grade::Special, 8, true}, Case{Grade::None, 0, false}}) {
        // Each round needs a free slot. After a successful start the slot is OnGoing, and the next
        // start would be refused for that reason alone.
        Slot()->phase = CatVisitPhase::Idle;
        roster->grade = [c] { return c.grade; };
        manager->StartSearchVisitCat(0);
        EXPECT_EQ(Slot()->phase, c.starts ? CatVisitPhase::OnGoing : CatVisitPhase::Idle)
            << Enums::Name(c.grade);
        if (c.starts) {
            EXPECT_EQ(Slot()->finishDate, engine::FormatDateTime(now.AddHours(c.hours)));
        }
    }
    // Every kind of the rarity already lives on the island: nothing can come.
    Slot()->phase = CatVisitPhase::Idle;
    // With this cat a resident no Special kind is left to draw, so the key comes back blank and
    // the start is dropped although the grade itself is valid.
    PlayData::Data()->residentCatDatas.push_back(std::make_shared<CatData>("nabi"));
    roster->grade = [] { return Grade::Special; };
    manager->StartSearchVisitCat(0);
    EXPECT_EQ(Slot()->phase, CatVisitPhase::Idle);
}

// The null ports answer nothing: without the game's roster no visitor is drawn and no boat goes, and
// the slot loses nothing.
TEST_F(MarinaTest, WithTheNullPortsNoVisitStartsAndNoBoatGoes) {
    // Takes out the ports the fixture had installed, so the calls below meet the null ones.
    MarinaRosterPort::Reset();
    MarinaServicesPort::Reset();
    Slot()->phase = CatVisitPhase::Idle;
    manager->StartSearchVisitCat(0);
    EXPECT_EQ(Slot()->phase, CatVisitPhase::Idle);
    EXPECT_TRUE(Slot()->catKey.empty());
    Slot()->phase = CatVisitPhase::VisitReady;
    Slot()->catKey = "butter";
    Slot()->rewardItemKey = "visitCatRewardNormal";
    const size_t boatsBefore = boats->allBoats.size();
    // Called directly rather than through RequestInviteCat, so neither the refresh nor the date
    // test can be what stops the boat.
    EXPECT_FALSE(manager->InviteCat(0));
    EXPECT_EQ(boats->allBoats.size(), boatsBefore);
    EXPECT_EQ(Slot()->phase, CatVisitPhase::VisitReady);
    EXPECT_EQ(Slot()->catKey, "butter");
}

TEST_F(MarinaTest, TheDrawKeepsTheRarityShares) {
    // A fixed seed makes the counts the same on every run, so the tolerances cannot fail by
    // chance.
    engine::Random::Seed(7);
    int counts[3] = {0, 0, 0};
    // The grade is used as an array index, which relies on Normal, Rare and Special having the
    // values 0, 1 and 2.
    for (int i = 0; i < 10000; ++i) ++counts[static_cast<int>(MarinaManager::DrawVisitCatGrade())];
    // Of 10000 draws about 6000 should be Normal, and between 5700 and 6300 are accepted.
    EXPECT_NEAR(counts[0] / 10000.0, 0.6, 0.03);
    EXPECT_NEAR(counts[1] / 10000.0, 0.3, 0.03);
    EXPECT_NEAR(counts[2] / 10000.0, 0.1, 0.02);
}

TEST_F(MarinaTest, SkipsByAdAndTicketUpToTheDailyCapWithTheirCooldown) {
    AdStandIn ads;
    ads.Install(*services);
    roster->grade = [] { return Grade::Special; };
    manager->StartSearchVisitCat(0);
    Wallet::AddAdTicket(3, "test");
    ASSERT_TRUE(MarinaManager::IsMarinaAdAvailable());

    for (int skip = 1; skip <= 10; ++skip) {
        ASSERT_TRUE(MarinaManager::IsMarinaAdAvailable()) << skip;
        manager->OnSkipAdConfirm(0);
        EXPECT_EQ(MarinaManager::MarinaLeftAdCount(), 10 - skip);
        // For the cool-down no slot can be skipped.
        EXPECT_FALSE(MarinaManager::IsMarinaAdAvailable());
        now = now.AddMinutes(engine::Application::isDevelopmentBuild() ? 0.1 : 3.0);
    }
    // Tickets first (three), then ads (seven).
    EXPECT_EQ(Wallet::AdTicketData()->value, 0);
    EXPECT_EQ(ads.shown, 7);
    EXPECT_FLOAT_EQ(Slot()->reducedHours, 40.0f);
    EXPECT_EQ(MarinaManager::MarinaLeftAdCount(), 0);
    EXPECT_FALSE(MarinaManager::IsMarinaAdAvailable());

    // An eleventh press changes nothing.
    manager->OnSkipAdConfirm(0);
    EXPECT_EQ(ads.shown, 7);
    EXPECT_EQ(PlayData::Data()->marinaAdWatchCount, 10);
    // Two skips already took the 8 hours off: the slot is ready at the next frame.
    Step();
    EXPECT_EQ(Slot()->phase, CatVisitPhase::VisitReady);
}

TEST_F(MarinaTest, AFailedAdSpendsNothing) {
    AdStandIn ads;
    ads.succeed = false;
    ads.Install(*services);
    manager->StartSearchVisitCat(0);
    // Goes straight to the ad, so the choice between ticket and ad plays no part here.
    manager->SkipByAd(0);
    // Shows that an ad really was requested; otherwise the unchanged values below would prove
    // nothing.
    EXPECT_EQ(ads.shown, 1);
    EXPECT_FLOAT_EQ(Slot()->reducedHours, 0.0f);
    EXPECT_EQ(PlayData::Data()->marinaAdWatchCount, 0);
    EXPECT_TRUE(PlayData::IsCooldownFinished(GameData::MarinaAd));
}

TEST_F(MarinaTest, WithoutAdsTheSkipSaysSoPlainlyAndSpendsNothing) {
    // Without a popup manager the error callback returns before it shows anything, so there would
    // be no alert to find.
    PopupManager::Build();
    services->ad = [](std::function<void()>, std::function<void(const std::string&)> fail) {
        fail(MarinaAdUnavailable);
    };
    manager->StartSearchVisitCat(0);
    LogCapture logs;
    manager->SkipByAd(0);
    // Gives the popup some frames to appear before it is looked up by name.
    Step(20);
    auto* alert = engine::GameObject::Find("AlertPopup(Clone)");
    ASSERT_NE(alert, nullptr) << "a plain message, not an error";
    auto* dialog = alert->GetComponent<DialogPopup>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText->text(), Locale::Get("ui.popup.marina.adUnavailable.title"));
    EXPECT_EQ(dialog->messageText->text(), Locale::Get("ui.popup.marina.adUnavailable.desc"));
    EXPECT_FLOAT_EQ(Slot()->reducedHours, 0.0f);
    EXPECT_EQ(PlayData::Data()->marinaAdWatchCount, 0);
}

// Each case is refused for lack of room, and the expected log line tells which limit did it.
// InviteCat tests the guests before the berths, so six boats counted as guests give the guest
// message, while the berth case keeps guests at 2 to get past the first test.
TEST_F(MarinaTest, AnInviteWithNoRoomLosesNothing) {
    struct Case {
        const char* what;
        int guests;  // -1: the guests are the boats on the water
        int boatsOnWater;
        const char* logged;
    };
    for (const Case& c : {Case{"six guests", 6, 0, "Too many guest cats!"},
                          Case{"every berth taken", 2, BoatManager::BerthCount, "Can't park boat anymore!!!"},
                          Case{"six boats out", -1, 6, "Too many guest cats!"}}) {
        // Removes the boats of the previous case, so that each one starts from exactly the number
        // it asks for.
        for (auto& b : boats->allBoats) engine::DestroyImmediate(b->gameObject());
        boats->allBoats.clear();
        for (int i = 0; i < c.boatsOnWater; ++i) ASSERT_NE(boats->SpawnBoat(), nullptr);
        if (c.guests >= 0)
            roster->guests = c.guests;
        else
            roster->guests.reset();
        Slot()->phase = CatVisitPhase::VisitReady;
        Slot()->catKey = "coco";
        // An hour in the past, so the date test passes and only the lack of room can stop the
        // invite.
        Slot()->finishDate = engine::FormatDateTime(now.AddHours(-1));
        LogCapture log;
        manager->RequestInviteCat(0);
        EXPECT_EQ(Slot()->phase, CatVisitPhase::VisitReady) << c.what;
        EXPECT_EQ(Slot()->catKey, "coco") << c.what;
        EXPECT_EQ(static_cast<int>(boats->allBoats.size()), c.boatsOnWater) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
}

TEST_F(MarinaTest, TwoQueuedPressesSendOneBoat) {
    std::vector<std::function<void()>> queued;
    // Holds the callbacks back instead of running them, as when the refresh answers after the
    // player has pressed twice.
    services->sync = [&](std::function<void()> fn) { queued.push_back(std::move(fn)); };
    Slot()->phase = CatVisitPhase::VisitReady;
    Slot()->catKey = "coco";
    Slot()->finishDate = engine::FormatDateTime(now.AddHours(-1));
    manager->RequestInviteCat(0);
    manager->RequestInviteCat(0);
    ASSERT_EQ(queued.size(), 2u);
    // The first callback sends the boat and sets the slot to Idle; the second finds it no longer
    // ready and stops.
    for (auto& fn : queued) fn();
    EXPECT_EQ(boats->allBoats.size(), 1u);

    // The same for two presses of start: one draw, one wait.
    queued.clear();
    int draws = 0;
    roster->grade = [&] {
        ++draws;
        return Grade::Normal;
    };
    manager->StartSearchVisitCat(0);
    manager->StartSearchVisitCat(0);
    for (auto& fn : queued) fn();
    // The second callback finds the slot OnGoing and returns before it asks the roster for a
    // grade.
    EXPECT_EQ(draws, 1);
}

TEST_F(MarinaTest, DatesAreReadLenientlyAndAnUnreadableFinishIsOver) {
    Slot()->phase = CatVisitPhase::OnGoing;
    // An older build wrote the culture form of the device.
    Slot()->finishDate = "5/4/2026 11:00:00 AM";
    Step();
    EXPECT_EQ(Slot()->phase, CatVisitPhase::OnGoing);
    EXPECT_EQ(Slot()->GetFinishDate(), DateTime::FromParts(2026, 5, 4, 11, 0, 0));

    // A slot whose date cannot be read must not stay OnGoing for good, so its wait counts as over.
    Slot()->finishDate = "not a date";
    LogCapture log;
    Step();
    EXPECT_EQ(Slot()->phase, CatVisitPhase::VisitReady);
    // Logged once and not on every frame: when the slot has turned ready, Update no longer asks
    // for its finish date.
    EXPECT_EQ(log.Count(LogLevel::Error, "unreadable finish date"), 1);
}

TEST_F(MarinaTest, SlotListUpkeep) {
    auto marina = MarinaManager::MarinaData();
    // Raises the level above the number of saved records, which gives FixCatVisitData something to
    // add.
    marina->level = 3;
    {
        LogCapture log;
        MarinaManager::FixCatVisitData();
        EXPECT_TRUE(log.Contains("----create marina slot data to match savedata's slot count"));
    }
    ASSERT_EQ(PlayData::Data()->catVisits.size(), 3u);
    EXPECT_EQ(Slot(2)->phase, CatVisitPhase::None);
    LogCapture log;
    // The list holds three records, so 3 is the first index outside it.
    EXPECT_EQ(MarinaManager::GetMarinaSlotData(3), nullptr);
    EXPECT_TRUE(log.Contains("GetMarinaSlotData-outofindex: 3"));
    EXPECT_EQ(MarinaManager::SlotCountOfIsland(0), 2);
    EXPECT_EQ(MarinaManager::SlotCountOfIsland(1), 3);
    EXPECT_EQ(MarinaManager::SlotCountOfIsland(2), 4);
    // A new save's slot in None does not count as idle.
    EXPECT_FALSE(MarinaManager::IsMarinaIdle());
}
