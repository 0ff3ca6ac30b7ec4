#include "foundation/sound_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "testing/test_support.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

class SoundLibraryTest : public engine::testing::EngineTest {
protected:
    SoundLibraryTest() : previousRoot_(engine::Resources::ContentRoot()) {
        std::filesystem::create_directories(root_ + "/data");
        engine::Resources::SetContentRoot(root_);
    }
    ~SoundLibraryTest() override { engine::Resources::SetContentRoot(previousRoot_); }

    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ + "/" + relative) << text;
    }

    std::string root_ = engine::testing::TestDataDir() + "/content";
    std::string previousRoot_;
};

bool Has(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Numbers of the content tables that no setting can hold leave their clip out with an error naming
// the setting, and the clips beside them are still made.
TEST_F(SoundLibraryTest, NumbersOutOfRangeLeaveTheirClipOutNamingTheSetting) {
    const std::string layer = R"({"wave":"sine","duration":0.05,"freq":440,"volume":0.5)";
    Write("data/sound_clips.json", R"({"Sound/Sfx":{
        "fine":{"synth":{"layers":[)" + layer + R"(}]}},
        "manyRepeats":{"synth":{"layers":[)" + layer + R"(,"repeats":1e300}]}},
        "halfRepeat":{"synth":{"layers":[)" + layer + R"(,"repeats":2.5}]}},
        "loudFreq":{"synth":{"layers":[{"wave":"sine","duration":0.05,"freq":1e300}]}}},
      "Sound/BGM":{"song":{"song":"tune"}},"Sound/CatSound":{}})");
    Write("data/music.json", R"({"songs":{"tune":{"bpm":120,"rowsPerBeat":1e300,
        "instruments":{"lead":{"wave":"square"}},"patterns":{"a":{"lead":"C4 . . ."}},"order":["a"]}}})");
    LogCapture log;
    const std::vector<std::string> installed = SoundLibrary::Install();
    EXPECT_TRUE(Has(installed, "Sound/Sfx/fine"));
    EXPECT_FALSE(Has(installed, "Sound/Sfx/manyRepeats"));
    EXPECT_FALSE(Has(installed, "Sound/Sfx/halfRepeat"));
    EXPECT_FALSE(Has(installed, "Sound/Sfx/loudFreq"));
    EXPECT_FALSE(Has(installed, "Sound/BGM/song"));
    EXPECT_EQ(log.Count(LogLevel::Error, "\"repeats\" is not a whole number"), 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"freq\" is not a number"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"rowsPerBeat\" is not a whole number"), 1);
}

}  // namespace
