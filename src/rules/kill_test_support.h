#pragma once
// What the rules' kill tests share: a child process of the test binary that runs one disabled
// test on a data folder and dies before a given step of the save's write, and the parent's side
// that starts it and reads how it ended.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "player/play_data.h"

namespace kill_test {

inline constexpr const char* kDirVar = "VELMORA_RULE_KILL_DIR";
inline constexpr const char* kStepVar = "VELMORA_RULE_KILL_STEP";  // the save step to die before, or -1

// In the child: the data folder and the step its parent named (none outside a kill test).
inline const char* Dir() {
    return std::getenv(kDirVar);
}
inline int Step() {
    const char* step = std::getenv(kStepVar);
    return step ? std::atoi(step) : -1;
}

// In the child: the process dies (SIGKILL) just before that step of a save's write.
inline void DieBeforeSaveStep(int killStep) {
    PlayData::saveStepProbe() = [killStep](PlayData::SaveStep step) {
        if (static_cast<int>(step) == killStep) raise(SIGKILL);
    };
}

// Runs the disabled test `test` ("Suite.DISABLED_Name") of this binary in a process of its own on
// `dir`, told to die before `killStep`; answers the signal it died of (0: it ended, successfully).
inline int RunChild(const std::string& test, const std::string& dir, int killStep) {
    const std::string filter = "--gtest_filter=" + test;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(kDirVar, dir.c_str(), 1);
        setenv(kStepVar, std::to_string(killStep).c_str(), 1);
        const char* args[] = {"rules_tests", filter.c_str(), "--gtest_also_run_disabled_tests", nullptr};
        execv("/proc/self/exe", const_cast<char* const*>(args));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(pid)), ec);
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return 0;
}

}  // namespace kill_test
