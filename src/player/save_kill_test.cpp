// A save killed at any point: the process writing the save is killed between any two steps of a
// save (and at random moments), and what is left on disk must be the old or the new save, readable.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/player_prefs.h"
#include "platform/storage/prefs_store.h"
#include "player/play_data.h"
#include "player/player_test_support.h"
#include "player/wallet.h"

namespace {

constexpr const char* kDirVar = "VELMORA_KILL_TEST_DIR";
constexpr const char* kStepVar = "VELMORA_KILL_TEST_STEP";  // the step to die before, or -1
constexpr const char* kAtVar = "VELMORA_KILL_TEST_AT";      // on this save
constexpr const char* kAckVar = "VELMORA_KILL_TEST_ACK_FD";

void WriteAck(int fd, int n) {
    const std::string line = std::to_string(n) + "\n";
    [[maybe_unused]] ssize_t written = write(fd, line.data(), line.size());
}

// The writer: only run by the kill test, in a process of its own. It saves again and again, each
// save with one more gem, and reports each save that returned.
TEST(SaveKillChild, DISABLED_Writer) {
    const char* dir = std::getenv(kDirVar);
    ASSERT_TRUE(dir);
    const int killStep = std::atoi(std::getenv(kStepVar));
    const int killAt = std::atoi(std::getenv(kAtVar));
    const int ack = std::atoi(std::getenv(kAckVar));
    engine::Engine engine;
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir));
    ASSERT_TRUE(PlayData::Load());
    WriteAck(ack, 0);
    int current = 0;
    PlayData::saveStepProbe() = [&](PlayData::SaveStep step) {
        if (current == killAt && static_cast<int>(step) == killStep) raise(SIGKILL);
    };
    for (current = 1; current < 200000; ++current) {
        Wallet::SetGem(current);
        SaveService::Commit(SaveReason::localSave);
        WriteAck(ack, current);
    }
}

struct Outcome {
    std::vector<int> acks;
    int signal = 0;
};

Outcome RunWriter(const std::string& dir, int killStep, int killAt, int killAfterMs) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv(kDirVar, dir.c_str(), 1);
        setenv(kStepVar, std::to_string(killStep).c_str(), 1);
        setenv(kAtVar, std::to_string(killAt).c_str(), 1);
        setenv(kAckVar, std::to_string(fds[1]).c_str(), 1);
        const char* args[] = {"player_tests", "--gtest_filter=SaveKillChild.DISABLED_Writer",
                              "--gtest_also_run_disabled_tests", nullptr};
        execv("/proc/self/exe", const_cast<char* const*>(args));
        _exit(127);
    }
    close(fds[1]);
    if (killAfterMs >= 0) {
        // Wait for the first save, then kill at a random moment of the saves that follow.
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        kill(pid, SIGKILL);
    }
    Outcome out;
    if (killAfterMs >= 0) out.acks.push_back(0);
    std::string buffer;
    char chunk[256];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) buffer.append(chunk, static_cast<size_t>(n));
    close(fds[0]);
    size_t start = 0;
    for (size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1)
        out.acks.push_back(std::stoi(buffer.substr(start, nl - start)));
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
    std::error_code ec;
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(pid)), ec);
    return out;
}

using SaveKillTest = PlayerTest;

TEST_F(SaveKillTest, AKillBetweenAnyTwoStepsOfASaveLeavesTheOldOrTheNewSaveReadable) {
    std::mt19937 random(std::random_device{}());
    struct Run {
        int step;  // die before this step of save number `at` (-1: killed from outside)
        int at;
        int afterMs;  // killed from outside this long after the first save (-1: not)
    };
    std::vector<Run> runs;
    for (int step = 0; step <= static_cast<int>(PlayData::SaveStep::Done); ++step)
        for (int i = 0; i < 2; ++i) runs.push_back({step, 1 + static_cast<int>(random() % 20), -1});
    for (int i = 0; i < 10; ++i) runs.push_back({-1, -1, static_cast<int>(random() % 60)});

    int index = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE("run " + std::to_string(index) + ": step " + std::to_string(run.step) + " of save " +
                     std::to_string(run.at) + ", killed after " + std::to_string(run.afterMs) + " ms");
        const std::string dir = engine::testing::TestDataDir() + "/run" + std::to_string(index++);
        std::filesystem::create_directories(dir);
        const Outcome out = RunWriter(dir, run.step, run.at, run.afterMs);
        EXPECT_EQ(out.signal, SIGKILL);
        ASSERT_FALSE(out.acks.empty());
        const int lastDone = out.acks.back();
        if (run.step >= 0) {
            EXPECT_EQ(lastDone, run.at - 1);
        }

        auto store = engine::PrefsStore::Open(dir + "/prefs.db");
        ASSERT_TRUE(store);
        const auto text = store->GetString(PlayData::SaveFileName);
        ASSERT_TRUE(text) << "the save is gone";
        const auto save = SaveData::LoadFromString(*text);
        ASSERT_TRUE(save) << "the save is unreadable: " << *text;
        EXPECT_TRUE(save->gems == lastDone || save->gems == lastDone + 1)
            << "stored " << save->gems << " after save " << lastDone << " returned";
    }
}

}  // namespace
