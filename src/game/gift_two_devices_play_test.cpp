// One gift box, two phones: two game processes, each with a data folder of its own and signed in at
// start-up with the same platform game account (so both are the same cloud user), play against one
// cloud server. The operators send two gifts; both phones list them in the gift window; at one
// signal both players tap the first gift at the same moment. The gift is granted on one phone only
// and leaves the cloud document once; the other gift stays.
//
// The test starts this test program twice more, each time running only the device half below
// (DISABLED_ so that it runs only when asked for): the two halves and the test meet through files
// in a folder of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "accounts/authentication_manager.h"
#include "accounts/game_service_manager.h"
#include "game/main_scene_test_support.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/render/screen.h"
#include "platform/services/cloud_account.h"
#include "platform/services/game_services.h"
#include "player/network_manager.h"
#include "player/network_time_synchronizer.h"
#include "player/wallet.h"
#include "quests/gift_manager.h"
#include "quests/gift_popup.h"
#include "server/testing/test_server.h"
#include "testing/ui_driver.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::DateTime;

const DateTime kNow = DateTime::FromParts(2026, 3, 10, 12, 0, 0).WithKind(engine::DateTimeKind::Utc);
const GiftData kWelcome{"Welcome gift from the harbour", "100", "", "", "", ""};
const GiftData kBasket{"A spring basket for your cats", "25", "", "churu#2", "", "2099-12-31 23:59:59"};
// The platform game account both phones are signed in with.
constexpr const char* kPlayerId = "two-phones-player";

constexpr const char* kMeetingVar = "VELMORA_GIFT_MEETING";
constexpr const char* kDeviceVar = "VELMORA_GIFT_DEVICE";
constexpr const char* kServerVar = "VELMORA_GIFT_SERVER";

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A signal file, written whole (a temporary name, then renamed) so that a reader never sees half.
void Signal(const fs::path& file, const std::string& text = "") {
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << text;
    }
    fs::rename(part, file);
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for `file` without stepping the game (a phone on the same screen, waiting); false after
// `seconds`, or when `gone` says a process it waits on has ended.
template <class Gone>
bool AwaitFile(const fs::path& file, double seconds, Gone gone) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(file)) return true;
        if (gone()) return fs::exists(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
bool AwaitFile(const fs::path& file, double seconds) {
    return AwaitFile(file, seconds, [] { return false; });
}

class GiftTwoDevicesPlayTest : public MainSceneTest {};

// ---- one phone ---------------------------------------------------------------------------------

TEST_F(GiftTwoDevicesPlayTest, DISABLED_OnePhoneOfTheAccount) {
    const fs::path meeting = Env(kMeetingVar);
    const std::string name = Env(kDeviceVar);
    const std::string server = Env(kServerVar);
    ASSERT_FALSE(meeting.empty() || name.empty() || server.empty())
        << "run by TwoPhonesClaimingOneGiftAtOnceGrantItOnce, which names the meeting folder and the server";

    engine::Screen::SetResolution(1080, 1920);
    engine::DeviceClock::SetUtcOffsetMinutes(0);
    engine::DeviceClock::SetUtcNow(kNow);
    StoreSave(Veteran({"ashort", "butter"}));
    // The phone's platform account, and its game pointed at the cloud server.
    {
        std::ofstream out(engine::Application::persistentDataPath() + "/" +
                          engine::GameServices::kAccountFile);
        out << R"({"signedIn": true, "playerId": ")" << kPlayerId << R"(", "playerName": "Mira"})";
    }
    engine::CloudAccount::Instance().UseServer(server);
    engine::Application::Facts().platform = engine::RuntimePlatform::Android;

    // Start-up: the platform's sign-in, the cloud sign-in with its code, the first read.
    GameServiceManager::Instance()->Init();
    AuthenticationManager* account = AuthenticationManager::Instance();
    account->Init();
    for (int i = 0; i < 600 && !(account->loadDataInitialized && !account->UserId().empty()); ++i) Step();
    ASSERT_FALSE(account->UserId().empty()) << "the phone did not sign in";
    Signal(meeting / (name + ".uid"), account->UserId());

    ASSERT_TRUE(AwaitFile(meeting / "gifts", 120)) << "the operators sent no gifts";
    NetworkTimeSynchronizer::Instance();
    NetworkManager::Instance()->SetOnlineTime(kNow);
    NetworkTimeSynchronizer::set_Synced(true);
    ASSERT_TRUE(LoadMainScene(2));
    ASSERT_TRUE(GiftManager::HasInstance());
    engine::testing::UIDriver ui(*engine_);
    ASSERT_TRUE(ui.Tap("GiftButton"));
    Step(30);
    auto windows = engine::FindObjectsOfType<GiftPopup>();
    ASSERT_FALSE(windows.empty());
    ASSERT_EQ(windows.front()->RowCount(), 2);
    Signal(meeting / (name + ".ready"));

    ASSERT_TRUE(AwaitFile(meeting / "go", 120)) << "no signal to claim";
    const int gems = Wallet::Gems().Value();
    ASSERT_TRUE(ui.Tap("GiftItem/button"));
    Step(2);
    for (int i = 0; i < 600 && GiftManager::Instance()->IsClaiming(); ++i) Step();
    EXPECT_FALSE(GiftManager::Instance()->IsClaiming());
    Step(10);
    const int granted = Wallet::Gems().Value() - gems;
    // Either phone ends up with the box the document holds: only the gift nobody claimed.
    EXPECT_EQ(GiftManager::Instance()->Count(), 1);
    Signal(meeting / (name + ".result"), std::to_string(granted));
}

// ---- the two phones and the operators ----------------------------------------------------------

class Phone {
public:
    Phone(const fs::path& meeting, const std::string& name, const std::string& server) : name_(name) {
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        std::vector<std::string> args = {
            self, "--gtest_filter=GiftTwoDevicesPlayTest.DISABLED_OnePhoneOfTheAccount",
            "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind(kMeetingVar, 0) == 0 || entry.rfind(kDeviceVar, 0) == 0 ||
                entry.rfind(kServerVar, 0) == 0)
                continue;
            env.push_back(entry);
        }
        env.push_back(std::string(kMeetingVar) + "=" + meeting.string());
        env.push_back(std::string(kDeviceVar) + "=" + name);
        env.push_back(std::string(kServerVar) + "=" + server);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // Each phone's output goes to a file of its own in the meeting folder, shown on failure.
        log_ = meeting / (name + ".log");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid_, self.c_str(), &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Phone() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);  // our own child, left over by a failed case
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // True once the process has ended (its status kept).
    bool Ended() {
        if (ended_ || pid_ <= 0) return true;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }
    // Waits for the end; true when the phone's half passed.
    bool Passed(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!Ended() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }
    std::string Log() const { return name_ + "'s output:\n" + Read(log_); }

private:
    std::string name_;
    fs::path log_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

TEST_F(GiftTwoDevicesPlayTest, TwoPhonesClaimingOneGiftAtOnceGrantItOnce) {
    auto& server = velmora_server::testing::SharedServer();
    VELMORA_NEED_SERVER(server);
    const fs::path meeting = engine::Application::persistentDataPath() + "/meeting";
    fs::create_directories(meeting);

    Phone first(meeting, "first", server.url), second(meeting, "second", server.url);
    ASSERT_TRUE(first.started() && second.started());
    auto eitherGone = [&] { return first.Ended() || second.Ended(); };
    ASSERT_TRUE(AwaitFile(meeting / "first.uid", 180, eitherGone)) << first.Log();
    ASSERT_TRUE(AwaitFile(meeting / "second.uid", 180, eitherGone)) << second.Log();
    const std::string uid = Read(meeting / "first.uid");
    ASSERT_EQ(Read(meeting / "second.uid"), uid) << "both phones are the same cloud user";

    // The operators' tool sends two gifts into the player's document.
    auto& cloud = engine::CloudAccount::Instance();
    cloud.UseServer(server.url, server.operatorKey);
    engine::CloudJson doc =
        cloud.OperatorRead(engine::CloudAccount::kUsers, uid).value_or(engine::CloudJson::object());
    GiftBoxData box;
    box.gifts = {kWelcome, kBasket};
    doc["gift_data"] = box.ToJson();
    ASSERT_TRUE(cloud.OperatorWrite(engine::CloudAccount::kUsers, uid, doc));
    Signal(meeting / "gifts");

    ASSERT_TRUE(AwaitFile(meeting / "first.ready", 180, eitherGone)) << first.Log();
    ASSERT_TRUE(AwaitFile(meeting / "second.ready", 180, eitherGone)) << second.Log();
    Signal(meeting / "go");  // both players tap at once
    EXPECT_TRUE(first.Passed(180)) << first.Log();
    EXPECT_TRUE(second.Passed(180)) << second.Log();
    ASSERT_TRUE(fs::exists(meeting / "first.result") && fs::exists(meeting / "second.result"));
    const int a = std::stoi(Read(meeting / "first.result"));
    const int b = std::stoi(Read(meeting / "second.result"));

    // The document holds one of the two gifts; the other was granted on exactly one phone.
    auto stored = cloud.OperatorRead(engine::CloudAccount::kUsers, uid);
    ASSERT_TRUE(stored && stored->contains("gift_data"));
    auto left = GiftBoxData::FromJson((*stored)["gift_data"].get<std::string>());
    ASSERT_TRUE(left);
    ASSERT_EQ(left->gifts.size(), 1u);
    const GiftData& claimed = left->gifts[0] == kBasket ? kWelcome : kBasket;
    EXPECT_TRUE(left->gifts[0] == kBasket || left->gifts[0] == kWelcome);
    EXPECT_TRUE((a == std::stoi(claimed.gem) && b == 0) || (a == 0 && b == std::stoi(claimed.gem)))
        << "first phone got " << a << " gems, second " << b << "; the claimed gift is worth " << claimed.gem;
}

}  // namespace
