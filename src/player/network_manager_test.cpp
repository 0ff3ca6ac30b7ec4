#include "player/network_manager.h"
#include "player/progress.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/application.h"
#include "platform/app/development_build.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "game/player_installation.h"
#include "platform/net/time_request.h"
#include "player/network_time_synchronizer.h"
#include "player/player_ports_test_support.h"
#include "player/player_test_support.h"

namespace {

using namespace std::chrono_literals;

// These tests talk to 127.0.0.1 only: no proxy from the environment.
[[maybe_unused]] ::testing::Environment* const g_noProxy =
    ::testing::AddGlobalTestEnvironment(new engine::testing::NoProxyEnvironment);

// A time server on 127.0.0.1: "/date" answers with the Date header the test sets, "/nodate" with
// none, "/down" with 503.
class TimeServer {
public:
    // The handlers are registered before the listener thread starts, and the port is known by
    // then, so Url() is valid as soon as the constructor returns. The closing wait keeps a short
    // test from calling stop() before the listener is running.
    TimeServer() {
        server_.Get("/date", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            std::string date;
            {
                // Handlers run on the server's threads while SetDate is called from the test
                // thread. The lock covers only the copy; the response is built from the local
                // string.
                std::lock_guard lock(mutex_);
                date = date_;
            }
            res.set_header("Date", date);
            res.set_content("ok", "text/plain");
        });
        server_.Get("/nodate", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content("ok", "text/plain");
        });
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            std::this_thread::sleep_for(1500ms);  // longer than the shortened timeout
            res.set_header("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
        });
        server_.Get("/down", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.status = 503;
        });
        // The system picks a free port, so test processes running side by side do not compete for
        // a fixed one.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    // stop() makes listen_after_bind() return, which lets join() finish. Destroying a std::thread
    // that is still joinable would end the process.
    ~TimeServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void SetDate(std::string date) {
        std::lock_guard lock(mutex_);
        date_ = std::move(date);
    }
    int hits() const { return hits_.load(); }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::string date_ = "Sun, 06 Nov 1994 08:49:37 GMT";
    // Atomic because the handlers count on server threads while the test reads. A hit is counted
    // when the request arrives, before the client has its answer, so a test that needs the answer
    // must wait for something more than the hit.
    std::atomic<int> hits_{0};
    int port_ = 0;
};

class ServerClockTest : public PlayerTest {
protected:
    // The device date lies in 2026 and the test server's in 1994, so a single comparison tells
    // which source the clock came from. With the monotonic clock frozen, time passes only where a
    // test calls Advance.
    ServerClockTest() {
        engine::DeviceClock::SetUtcNow(
            engine::DateTime::FromParts(2026, 12, 27, 10, 0, 0, 0, engine::DateTimeKind::Utc));
        engine::MonotonicClock::Freeze();
    }
    // The freeze is set through a static call and would outlast the fixture, so it is undone here
    // for whatever test runs next.
    ~ServerClockTest() override { engine::MonotonicClock::UseSystemClock(); }

    // The two services with the synchroniser asking `url`; their first frame has run.
    NetworkManager* StartServices(const std::string& url) {
        // OnCreated fills an empty RequestUrl with the default; this assignment replaces it before
        // Step() runs Start(), which sends the first request.
        NetworkTimeSynchronizer::Instance()->RequestUrl = url;
        NetworkManager* manager = NetworkManager::Instance();
        Step();
        return manager;
    }

    // Steps frames until `done` holds (answers of real requests come from worker threads).
    template <class Pred>
    bool StepUntil(Pred done, std::chrono::milliseconds limit = 5000ms) {
        // The limit is measured with the standard steady clock, because the engine's monotonic
        // clock is frozen and would never reach it.
        const auto until = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the first step, so no frame runs when it already holds.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    static void CompleteTutorial() { Progress::SetTutorialComplete(TutorialProgress::Complete); }
    static engine::DateTime Utc(int y, int mo, int d, int h, int mi, int s) {
        return engine::DateTime::FromParts(y, mo, d, h, mi, s, 0, engine::DateTimeKind::Utc);
    }
};

// ---- the Date header ---------------------------------------------------------------------------

TEST(TryGetDateTest, EveryMonthAbbreviationMapsToItsMonth) {
    engine::Engine engine;
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m) {
        // The weekday stays "Mon" for each month, although 3 January 2025 was a Friday. The
        // expected success therefore also shows that the weekday is not checked against the date.
        const std::string header = std::string("Mon, 03 ") + months[m - 1] + " 2025 21:07:05 GMT";
        engine::DateTime date;
        ASSERT_TRUE(NetworkManager::TryGetDate(header, date)) << header;
        EXPECT_EQ(date, engine::DateTime::FromParts(2025, m, 3, 21, 7, 5)) << header;
        EXPECT_EQ(date.kind, engine::DateTimeKind::Utc);
    }
}

TEST(TryGetDateTest, AnUnknownMonthIsJanuaryAndShortOrImpossibleTextFails) {
    engine::Engine engine;
    engine::DateTime date;
    // An unreadable month name does not fail the parse: the rest of the header is still used, with
    // month 1.
    ASSERT_TRUE(NetworkManager::TryGetDate("Mon, 03 Xyz 2025 21:07:05 GMT", date));
    EXPECT_EQ(date.Month(), 1);

    struct Case {
        const char* text;
    } bad[] = {{"Sun, 06 Nov 1994 08:49:3"},       // 24 characters
               {"Sun, 31 Apr 1994 08:49:37 GMT"},  // no 31 April
               {"Sun, 06 Nov 1994 25:49:37 GMT"}};
    for (const auto& c : bad) {
        // A new capture for each text, so the expected count of one error belongs to that text
        // alone.
        engine::LogCapture log;
        // Starts from a real date, so zero ticks afterwards prove that a failed parse resets the
        // output instead of leaving the old value.
        date = engine::DateTime::FromParts(2000, 1, 1);
        EXPECT_FALSE(NetworkManager::TryGetDate(c.text, date)) << c.text;
        EXPECT_EQ(date.ticks, 0) << c.text;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error while parsing date: "), 1) << c.text;
    }
}

// ---- the clock -------------------------------------------------------------------------------

TEST_F(ServerClockTest, BeforeAnyAnswerTheClockIsDeviceUtcPlusRealTimeNotFrameTime) {
    // Set before the services start, so their first frame sends nothing and the clock stays on its
    // device-time fallback.
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    NetworkManager* manager = StartServices(engine::kDeviceClockTimeSource);
    const engine::DateTime start = engine::DeviceClock::UtcNow();
    EXPECT_EQ(manager->GetCurrentTime(), start);
    // Frames with the host's capped step do not move it; real time does, also without frames.
    Step(10, 0.1f);
    EXPECT_EQ(manager->GetCurrentTime(), start);
    // No frame runs between the advance and the next read, so the clock has to be worked out at
    // the call: 10:00:00 plus 600.25 s is 10:10:00.25.
    engine::MonotonicClock::Advance(600.25);
    EXPECT_EQ(manager->GetCurrentTime(), start.AddSeconds(600.25));
    // The player state's timed rules read this clock, as the game joins them.
    InstallPlayerPorts();
    EXPECT_EQ(PlayData::ServerUtcNow(), start.AddSeconds(600.25));
}

TEST_F(ServerClockTest, AnAnswerOfTheLoopbackServerSetsTheClock) {
    TimeServer server;
    LoadNew();
    // With the tutorial unfinished SyncAction would run the action at once, without asking the
    // server.
    CompleteTutorial();
    NetworkManager* manager = StartServices(server.Url("/date"));
    // Waits for the requests made at start by both services, so the action below is tested on its
    // own request and not on a leftover answer.
    ASSERT_TRUE(
        StepUntil([&] { return manager->pendingRequests() == 0 && NetworkTimeSynchronizer::Synced(); }));
    bool ran = false;
    manager->SyncAction([&] { ran = true; });
    ASSERT_TRUE(StepUntil([&] { return ran; }));
    // Time since the answer is added to the server's time: 08:49:37 plus 1.5 s is 08:49:38.500,
    // hence the 500 milliseconds below.
    engine::MonotonicClock::Advance(1.5);
    EXPECT_EQ(manager->GetCurrentTime(), Utc(1994, 11, 6, 8, 49, 37).AddSeconds(1.5));
    EXPECT_EQ(manager->GetCurrentTime().Millisecond(), 500);
}

TEST_F(ServerClockTest, TheSynchronisersPeriodicAnswersMoveTheClock) {
    TimeServer server;
    NetworkManager* manager = StartServices(server.Url("/date"));
    ASSERT_TRUE(
        StepUntil([&] { return NetworkTimeSynchronizer::Synced() && manager->pendingRequests() == 0; }));
    EXPECT_EQ(manager->GetCurrentTime(), Utc(1994, 11, 6, 8, 49, 37));

    // The next periodic answer (30 s of unscaled time later) carries a later time.
    server.SetDate("Mon, 07 Nov 1994 10:00:00 GMT");
    const int before = server.hits();
    // 29 × 60 frames of 1/60 s make 29 s, just short of the 30 s interval, so no further request
    // may have reached the server yet.
    Step(29 * 60, 1.0f / 60.0f);
    EXPECT_EQ(server.hits(), before);
    // The hit alone is too early, since the server counts it before the answer is delivered.
    // isPending drops only in OnOnlineTimeReceived, the method that also moves the clock.
    ASSERT_TRUE(
        StepUntil([&] { return server.hits() > before && !NetworkTimeSynchronizer::Instance()->isPending; }));
    EXPECT_EQ(manager->GetCurrentTime(), Utc(1994, 11, 7, 10, 0, 0));
}

TEST_F(ServerClockTest, AFailedAnswerKeepsTheClockAndAFailingServerIsAskedWithBackOff) {
    TimeServer server;
    NetworkManager* manager = StartServices(server.Url("/down"));
    NetworkTimeSynchronizer* sync = NetworkTimeSynchronizer::Instance();
    // Waits for the synchroniser's first failure to be delivered, which sets the delay of 1 s
    // checked below.
    ASSERT_TRUE(StepUntil([&] { return server.hits() >= 1 && !sync->isPending; }));
    EXPECT_FALSE(NetworkTimeSynchronizer::Synced());
    EXPECT_EQ(manager->GetCurrentTime(), engine::DeviceClock::UtcNow());
    EXPECT_FLOAT_EQ(sync->retryDelay, 1.0f);

    // Ten seconds of frames: asked after 1, 2, 4 s of waiting, not every frame.
    const auto until = std::chrono::steady_clock::now() + 5s;
    // 600 frames of 1/60 s are 10 s. Retries fall at about 1, 3 and 7 s, and the next would be due
    // at 15 s. Three retries plus one request from each service at start give the upper limit of 5
    // hits.
    for (int frame = 0; frame < 600; ++frame) {
        Step(1, 1.0f / 60.0f);
        // Frames of zero length deliver the answer without using up simulated time, so a slow
        // reply does not distort the back-off being measured. The real-time limit keeps a lost
        // reply from blocking the test.
        while (sync->isPending && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1ms);
            Step(1, 0.0f);
        }
    }
    EXPECT_LE(server.hits(), 5);
    EXPECT_GE(server.hits(), 3);
    EXPECT_LE(sync->retryDelay, NetworkTimeSynchronizer::MaxRetryDelaySeconds);
    // The back-off stops at 30 s.
    for (int i = 0; i < 10; ++i) sync->OnOnlineTimeReceived({});
    // Even from 1 s, five doublings give 32, which is cut to 30, so the ten failures above are
    // more than enough to reach the limit.
    EXPECT_FLOAT_EQ(sync->retryDelay, NetworkTimeSynchronizer::MaxRetryDelaySeconds);
}

TEST_F(ServerClockTest, APauseClearsSyncedAndTheFirstFrameAfterResumeAsksAgain) {
    NetworkManager* manager = StartServices(engine::kDeviceClockTimeSource);
    (void)manager;
    // One frame sends the request and a later one delivers the answer, so the test starts out
    // synced.
    Step(2);
    ASSERT_TRUE(NetworkTimeSynchronizer::Synced());
    // The pause notification and the resume arrive together: no frame runs in the background.
    engine().NotifyPause(true);
    engine().NotifyPause(false);
    // Both notifications cleared Synced and the retry delay, so this frame's Update asks without
    // waiting. The answer comes in the next frame, which is why Synced is still false here.
    Step();
    EXPECT_FALSE(NetworkTimeSynchronizer::Synced());
    EXPECT_TRUE(NetworkTimeSynchronizer::Instance()->isPending);  // asked again in the first frame
    Step();
    EXPECT_TRUE(NetworkTimeSynchronizer::Synced());
}

TEST_F(ServerClockTest, TheDeviceClockSourceAnswersWithoutNetworkAsATimeServer) {
    // Changed before the services start, because the answer is taken from this clock.
    engine::DeviceClock::SetUtcNow(Utc(2026, 5, 17, 3, 4, 5));
    NetworkManager* manager = StartServices(engine::kDeviceClockTimeSource);
    Step(2);
    EXPECT_TRUE(NetworkTimeSynchronizer::Synced());
    EXPECT_EQ(manager->GetCurrentTime(), Utc(2026, 5, 17, 3, 4, 5));
    // Ticks are 100 ns, so dividing the distance from the Unix epoch by 1e7 gives seconds.
    EXPECT_DOUBLE_EQ(NetworkTimeSynchronizer::lastOnlineSecondsUtc(),
                     (Utc(2026, 5, 17, 3, 4, 5).ticks - engine::DateTime::UnixEpochTicks) / 1e7);
}

TEST_F(ServerClockTest, AnAddressThatIsNoAbsoluteUriIsLoggedAndGatedActionsFailQuietly) {
    engine::LogCapture log;
    LoadNew();
    CompleteTutorial();
    NetworkManager* manager = StartServices("not a url");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Could not create URI from URL: not a url"), 1);
    bool ran = false, failed = false;
    // No frame runs before the checks below, so the failure callback has to be called inside
    // SyncAction itself, and no waiting window may be left open.
    manager->SyncAction([&] { ran = true; }, [&] { failed = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(manager->netWaitingPopup->isShown());
}

// ---- gated actions ---------------------------------------------------------------------------

TEST_F(ServerClockTest, DuringTheTutorialOrTheHighlightTheActionRunsAtOnceEvenOffline) {
    LoadNew();
    NetworkManager* manager = StartServices(engine::kDeviceClockTimeSource);
    // Going offline after the start shows that neither shortcut looks at the network: an offline
    // SyncAction past the tutorial would fail instead.
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    // The requests made at start may still be open, so the count is compared with this value and
    // not with zero.
    const int pending = manager->pendingRequests();
    int ran = 0;
    manager->SyncAction([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    CompleteTutorial();
    // The tutorial is complete by now, so only the highlight can let this second action through.
    InstallPlayerFeatures()->highlightOn = true;
    manager->SyncAction([&] { ++ran; });
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(manager->pendingRequests(), pending);  // no request was made
}

// A manager made in the frame of the action (its first frame not run yet) still asks the clock and
// runs the action: before, the time server's address was read only at that first frame, and the
// action was dropped as if the address were invalid.
TEST_F(ServerClockTest, AnActionGatedBeforeTheManagersFirstFrameStillRunsAfterTheSync) {
    LoadNew();
    CompleteTutorial();
    engine::DeviceClock::SetUtcNow(Utc(2026, 6, 1, 8, 0, 0));
    NetworkTimeSynchronizer::Instance()->RequestUrl = engine::kDeviceClockTimeSource;
    NetworkManager* manager = NetworkManager::Instance();
    bool ran = false, failed = false;
    manager->SyncAction([&] { ran = true; }, [&] { failed = true; });
    EXPECT_FALSE(ran) << "not before the clock has answered";
    EXPECT_EQ(manager->pendingRequests(), 1);
    ASSERT_TRUE(manager->netWaitingPopup);
    EXPECT_TRUE(manager->netWaitingPopup->isShown());
    Step(3);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(manager->netWaitingPopup->isShown());
    EXPECT_TRUE(manager->timeUriValid);
    EXPECT_EQ(manager->GetCurrentTime(), Utc(2026, 6, 1, 8, 0, 0));
}

TEST_F(ServerClockTest, OfflineAfterTheTutorialOneAlertNoWindowAndTheActionDoesNotRun) {
    LoadNew();
    CompleteTutorial();
    NetworkManager* manager = StartServices(engine::kDeviceClockTimeSource);
    // The services started online; only the action meets the missing connection.
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    auto windows = InstallPlayerWindows();
    bool ran = false;
    int failed = 0;
    manager->SyncAction([&] { ran = true; }, [&] { ++failed; });
    // The extra frames would bring out a late second failure, a second alert or a window opened
    // afterwards.
    Step(3);
    EXPECT_FALSE(ran);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(windows->alerts, (std::vector<std::pair<std::string, std::string>>{{"required_connection", "error.title"}}));
    EXPECT_FALSE(manager->netWaitingPopup->isShown());
}

TEST_F(ServerClockTest, TheWaitingWindowShowsDuringTheRequestAndClosesOneFrameAfter) {
    LoadNew();
    CompleteTutorial();
    NetworkManager* manager = StartServices(engine::kDeviceClockTimeSource);
    // Lets the requests made at start finish, so the single step after SyncAction delivers the
    // answer to that action and no other.
    Step(2);
    bool ran = false;
    manager->SyncAction([&] { ran = true; });
    EXPECT_TRUE(manager->netWaitingPopup->isShown());
    Step();  // the answer arrives, the action runs
    EXPECT_TRUE(ran);
    // The action runs while the window is still up; the window goes in the following frame. Code
    // run by an action must therefore expect to find it shown.
    EXPECT_TRUE(manager->netWaitingPopup->isShown());
    Step();
    EXPECT_FALSE(manager->netWaitingPopup->isShown());
}

TEST_F(ServerClockTest, AnAnswerWithoutDateFailsTheActionAndKeepsTheClock) {
    TimeServer server;
    LoadNew();
    CompleteTutorial();
    NetworkManager* manager = StartServices(server.Url("/nodate"));
    // Two hits, one from each service at start. Neither answer had a date, so the value taken next
    // is still the device-time fallback.
    ASSERT_TRUE(StepUntil([&] { return manager->pendingRequests() == 0 && server.hits() >= 2; }));
    const engine::DateTime before = manager->GetCurrentTime();
    bool ran = false;
    int failed = 0;
    manager->SyncAction([&] { ran = true; }, [&] { ++failed; });
    ASSERT_TRUE(StepUntil([&] { return failed > 0; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(manager->GetCurrentTime(), before);
    // The window closes one frame after the failure, so it needs more frames before the check.
    Step(2);
    EXPECT_FALSE(manager->netWaitingPopup->isShown());
}

TEST_F(ServerClockTest, AHangingRequestEndsAtItsTimeoutAndTheWindowClosesOneFrameLater) {
    TimeServer server;
    LoadNew();
    CompleteTutorial();
    // A request made at start would hang on this address with the normal timeout, so the services
    // start offline and the connection returns only for the action.
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    NetworkManager* manager = StartServices(server.Url("/hang"));  // no silent request: offline at start
    engine::Application::Facts().internetReachability =
        engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    // 0.3 s is well below the 1.5 s the handler sleeps, so the timeout ends the request, not the
    // reply. It applies to the manager's requests; the synchroniser passes DefaultTimeoutSeconds
    // for its own.
    manager->timeoutSeconds = 0.3;
    bool ran = false;
    int failed = 0;
    manager->SyncAction([&] { ran = true; }, [&] { ++failed; });
    EXPECT_TRUE(manager->netWaitingPopup->isShown());
    EXPECT_FLOAT_EQ(manager->netWaitingPopup->backImage->color().a, 0.0f);  // transparent at first
    ASSERT_TRUE(StepUntil([&] { return failed > 0; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(manager->netWaitingPopup->isShown());
    Step();
    EXPECT_FALSE(manager->netWaitingPopup->isShown());
    EXPECT_EQ(manager->GetCurrentTime(), engine::DeviceClock::UtcNow());
}

TEST_F(ServerClockTest, AnExceptionOfTheActionIsReportedAsAFailure) {
    LoadNew();
    CompleteTutorial();
    NetworkManager* manager = StartServices(engine::kDeviceClockTimeSource);
    int failed = 0;
    // The exception must not escape from the frame that runs the action. It goes to the failure
    // callback, exactly once, and the window still closes.
    manager->SyncAction([] { throw std::runtime_error("shop broke"); }, [&] { ++failed; });
    Step(3);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(manager->netWaitingPopup->isShown());
}

TEST_F(ServerClockTest, TheWaitingWindowDarkensAndShowsTheSpinnerAfterThreeSeconds) {
    NetWaitingPopup* popup = NetWaitingPopup::Create();
    popup->Show();
    EXPECT_FLOAT_EQ(popup->backImage->color().a, 0.0f);
    EXPECT_FALSE(popup->spinner->activeInHierarchy());
    // 179 frames of 1/60 s are about 2.98 s, and the two below bring it to about 3.02 s. Testing
    // either side of 3 s avoids depending on rounding in the summed frame times.
    Step(179, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(popup->backImage->color().a, 0.0f);
    Step(2, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(popup->backImage->color().a, 0.5f);
    EXPECT_TRUE(popup->spinner->activeInHierarchy());
    // Hiding and showing again has to restart the three seconds; otherwise a reused window would
    // open already dark.
    popup->Hide();
    popup->Show();
    EXPECT_FLOAT_EQ(popup->backImage->color().a, 0.0f);
    EXPECT_FALSE(popup->spinner->activeInHierarchy());
}

// ---- the synchroniser's callbacks ------------------------------------------------------------

TEST_F(ServerClockTest, CallbacksRunInOrderAndTheOfflineRewardReplacesTheGameManagersOne) {
    StartServices(engine::kDeviceClockTimeSource);
    // The answers from the start must be in before anything is registered, or they would run the
    // callbacks early.
    Step(2);
    std::vector<std::string> order;
    SyncedCallbacks& onSynced = NetworkTimeSynchronizer::onSynced();
    // Registered out of order: the list runs them in its own order.
    onSynced.Set(SyncedCallback::OfflineRewardByGameManager, [&] { order.push_back("byGameManager"); });
    // This owner comes before OfflineRewardByGameManager in the enum, and Run() clears that one
    // after running this, so "byGameManager" must be missing from the first result.
    onSynced.Set(SyncedCallback::OfflineReward, [&] { order.push_back("offline"); });
    onSynced.Set(SyncedCallback::Attendance, [&] { order.push_back("attendance"); });
    onSynced.Set(SyncedCallback::MarinaReward, [&] {
        order.push_back("marinaReward");
        NetworkTimeSynchronizer::onSynced().Clear(SyncedCallback::MarinaReward);  // an owner clears its own
    });
    onSynced.Set(SyncedCallback::MarinaInitButtons, [&] { order.push_back("marinaButtons"); });
    onSynced.Set(SyncedCallback::BuffManager, [&] { order.push_back("stale buff"); });
    onSynced.Set(SyncedCallback::BuffManager, [&] {  // a later registration replaces the earlier
        order.push_back("buff");
        // Replaces itself while running: "buff" is recorded for this answer and "next buff" only
        // for the following one.
        NetworkTimeSynchronizer::onSynced().Set(SyncedCallback::BuffManager,
                                                [&] { order.push_back("next buff"); });
    });
    onSynced.Set(SyncedCallback::Shop, [&] { order.push_back("shop"); });
    // The result is built by hand and delivered directly, so the callbacks run inside the call,
    // without a request or a frame.
    NetworkTimeSynchronizer::OnlineTimeResult ok;
    ok.success = true;
    ok.utcDateTime = Utc(2026, 1, 1, 0, 0, 0);
    NetworkTimeSynchronizer::Instance()->OnOnlineTimeReceived(ok);
    EXPECT_EQ(order, (std::vector<std::string>{"shop", "buff", "marinaButtons", "marinaReward", "attendance",
                                               "offline"}));
    EXPECT_FALSE(onSynced.IsSet(SyncedCallback::OfflineRewardByGameManager));
    EXPECT_FALSE(onSynced.IsSet(SyncedCallback::MarinaReward));
    // Shop did not clear itself, so it stays registered and runs again at the next good answer.
    EXPECT_TRUE(onSynced.IsSet(SyncedCallback::Shop));

    // A failed answer runs nothing; the next good one runs what is left, the replacement included.
    order.clear();
    // If left set, the offline callback would run again and drop the deferred one that the last
    // part needs to see.
    onSynced.Clear(SyncedCallback::OfflineReward);
    onSynced.Set(SyncedCallback::OfflineRewardByGameManager, [&] { order.push_back("byGameManager"); });
    // A default result has success false, so it stands for a failed answer.
    NetworkTimeSynchronizer::Instance()->OnOnlineTimeReceived(NetworkTimeSynchronizer::OnlineTimeResult{});
    EXPECT_TRUE(order.empty());
    NetworkTimeSynchronizer::Instance()->OnOnlineTimeReceived(ok);
    EXPECT_EQ(order, (std::vector<std::string>{"shop", "next buff", "marinaButtons", "attendance",
                                               "byGameManager"}));
}

TEST_F(ServerClockTest, TheDevelopmentOverlayShowsBothTimesOnlyWhenSynced) {
    // Read before any service has started: the text has to work without an instance of the
    // synchroniser.
    EXPECT_EQ(TimeChecker::CurrentText(), "utc(network) - not synced\nutc(local) - not synced");
    StartServices(engine::kDeviceClockTimeSource);
    Step(2);
    ASSERT_TRUE(NetworkTimeSynchronizer::Synced());
    // Both lines agree because the device clock is the time source and the monotonic clock is
    // frozen, so no time passes between the answer and the reading.
    EXPECT_EQ(TimeChecker::CurrentText(),
              "utc(network) - 2026-12-27T10:00:00Z\nutc(local) - 2026-12-27T10:00:00Z");
}

TEST_F(ServerClockTest, TheOverlayShowsInDevelopmentBuildsOnly) {
    engine::Application::Facts().isDevelopmentBuild = true;
    StartServices(engine::kDeviceClockTimeSource);
    TimeChecker* shown = TimeChecker::CreateOverlay();
    Step(3);
    // A build for players never shows it, whatever the fact says.
    EXPECT_EQ(shown->panel->activeInHierarchy(), engine::kDevelopmentBuild);
    if (!engine::kDevelopmentBuild) return;
    EXPECT_EQ(shown->timeText->text(), TimeChecker::OverlayLine());
    EXPECT_EQ(shown->timeText->text(),
              "utc(network) - 2026-12-27T10:00:00Z    utc(local) - 2026-12-27T10:00:00Z");
    // One thin band along the bottom edge, clear of the titles at the top, that never takes a tap.
    auto* band = static_cast<engine::RectTransform*>(shown->panel->transform());
    EXPECT_EQ(band->anchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(band->anchorMax(), glm::vec2(1, 0));
    EXPECT_FLOAT_EQ(band->anchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(band->sizeDelta().y, TimeChecker::BandHeight);
    EXPECT_FALSE(shown->panel->GetComponent<engine::Image>()->raycastTarget);
    EXPECT_FALSE(shown->timeText->raycastTarget);
    engine::Application::Facts().isDevelopmentBuild = false;
    TimeChecker* hidden = TimeChecker::CreateOverlay();
    Step();
    EXPECT_FALSE(hidden->panel->activeInHierarchy());
}

TEST_F(ServerClockTest, TheReachabilityPollLooksOnceASecond) {
    auto* go = engine::GameObject::Create("Checker");
    NetworkChecker* checker = go->AddComponent<NetworkChecker>();
    // Half a second in, no look has happened, so isConnected still has its initial false although
    // the network is reachable.
    Step(30, 1.0f / 60.0f);
    EXPECT_FALSE(checker->isConnected);
    // 30 + 31 frames are 61/60 s, just over the one-second period; the extra frame allows for
    // rounding.
    Step(31, 1.0f / 60.0f);
    EXPECT_TRUE(checker->isConnected);
    engine::Application::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    // The network is already gone, but the value stays true until the next look, so readers can be
    // up to about a second behind.
    Step(30, 1.0f / 60.0f);
    EXPECT_TRUE(checker->isConnected);
    Step(31, 1.0f / 60.0f);
    EXPECT_FALSE(checker->isConnected);
}

}  // namespace
