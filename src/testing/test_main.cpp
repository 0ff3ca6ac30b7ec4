// Test entry point: every test case gets an empty data folder of its own (VELMORA_DATA_DIR), so no
// test writes to the user's data directory and no two tests share stored state.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

class DataDirListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override {
        namespace fs = std::filesystem;
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        for (char& c : name)
            if (c == '/' || c == ' ') c = '_';
        dir_ = fs::temp_directory_path() / ("velmora-test-" + std::to_string(getpid())) / name;
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_, ec);
        setenv("VELMORA_DATA_DIR", dir_.c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (!info.result()->Failed()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

private:
    std::filesystem::path dir_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("VELMORA_TEST_VERBOSE")) engine::Log::SetStderrLevel(engine::LogLevel::Error);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DataDirListener);
    const int result = RUN_ALL_TESTS();
    // The process's folder goes too once its cases have left nothing behind (a failed case keeps
    // its data folder for a look).
    std::error_code ec;
    std::filesystem::remove(
        std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(getpid())), ec);
    return result;
}
