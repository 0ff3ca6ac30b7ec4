#include "foundation/sound_library.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/cache_file.h"
#include "foundation/sound_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "testing/test_support.h"

using engine::AudioClip;
using engine::LogCapture;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

class SoundLibraryTest : public engine::testing::ShippedContentTest {
protected:
    SoundLibraryTest() { SoundLibrary::ForgetMadeClips(); }
    ~SoundLibraryTest() override { SoundLibrary::SetMakeInBackground(false); }

    // A new engine, as a new start of the game on the same data folder; this process forgets its
    // clips, so what the engine gets comes from the cache folder or is made anew.
    void Restart() {
        SoundLibrary::ForgetMadeClips();
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
    }
    static std::vector<fs::path> CacheFiles() {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(SoundLibrary::CacheFolder()))
            if (e.path().extension() == ".clip") out.push_back(e.path());
        return out;
    }
    // Steps frames until the background making is done (bounded: a song takes well under a second).
    // Waits for the background maker, frame by frame; a busy machine may take long, so the bound
    // is only there to end a run that would never finish.
    bool WaitForClips() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (SoundLibrary::PendingClips() > 0 && std::chrono::steady_clock::now() < giveUp) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return SoundLibrary::PendingClips() == 0;
    }
};

TEST_F(SoundLibraryTest, MadeClipsAreKeptInTheCacheFolderAndReadFromThereAtTheNextStart) {
    const std::vector<std::string> made = SoundLibrary::Install();
    ASSERT_FALSE(made.empty());
    const std::vector<fs::path> files = CacheFiles();
    ASSERT_EQ(files.size(), made.size());
    const AudioClip song = AudioClip::Load("Sound/BGM/BGM_main");
    ASSERT_TRUE(song.isLoaded());

    // Each file holds the clip of its recipe: one rewritten to hold a quiet clip of its own is what the
    // next start plays, so the next start read the files rather than made the clips.
    std::string quiet(8, '\0');
    const uint32_t format[2] = {32000, 1};
    std::memcpy(quiet.data(), format, 8);
    quiet.append(std::string(64000, '\0'));
    for (const fs::path& f : files) ASSERT_TRUE(cache_file::Write(f.string(), "VMCLIP01", quiet));
    Restart();
    EXPECT_EQ(SoundLibrary::Install().size(), made.size());
    const AudioClip read = AudioClip::Load("Sound/BGM/BGM_main");
    ASSERT_TRUE(read.isLoaded());
    EXPECT_EQ(read.channels(), 1);
    EXPECT_FLOAT_EQ(read.length(), 1.0f);
}

// The samples are made once for the program: a second engine's clip plays the very samples the
// first one did, with no copy of its own.
TEST_F(SoundLibraryTest, EveryEngineSharesTheClipsSamples) {
    ASSERT_FALSE(SoundLibrary::Install().empty());
    const AudioClip first = AudioClip::Load("Sound/BGM/BGM_main");
    ASSERT_TRUE(first.isLoaded());
    const std::vector<int16_t> heard = first.pcm();
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();  // a new engine in this process: the clips are kept
    ASSERT_FALSE(SoundLibrary::Install().empty());
    const AudioClip second = AudioClip::Load("Sound/BGM/BGM_main");
    ASSERT_TRUE(second.isLoaded());
    EXPECT_EQ(second.pcm().data(), first.pcm().data());
    EXPECT_EQ(second.pcm(), heard);
}

TEST_F(SoundLibraryTest, ADamagedCacheFileIsToldOfAndMadeAgain) {
    SoundLibrary::Install();
    const std::vector<int16_t> original = AudioClip::Load("Sound/BGM/BGM_main").pcm();
    ASSERT_FALSE(original.empty());
    // Damage every file: one byte of its samples changed, one cut short, one of another kind.
    std::vector<fs::path> files = CacheFiles();
    ASSERT_GE(files.size(), 3u);
    for (size_t i = 0; i < files.size(); ++i) {
        std::fstream f(files[i], std::ios::in | std::ios::out | std::ios::binary);
        if (i % 3 == 0) {
            f.seekp(100);
            f.put('\x55');
        } else if (i % 3 == 1) {
            f.close();
            fs::resize_file(files[i], 20);
        } else {
            f.seekp(0);
            f.write("NOTACLIP", 8);
        }
    }
    Restart();
    LogCapture logs;
    SoundLibrary::Install();
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is damaged"), static_cast<int>(files.size()));
    EXPECT_EQ(AudioClip::Load("Sound/BGM/BGM_main").pcm(), original);
    // Made again, and kept again: the next start reads them whole.
    Restart();
    LogCapture again;
    SoundLibrary::Install();
    EXPECT_EQ(again.Count(LogLevel::Warning, "is damaged"), 0);
    EXPECT_EQ(AudioClip::Load("Sound/BGM/BGM_main").pcm(), original);
}

// A whole file (its checksum matches) whose format is no clip's is told of apart from damage, removed
// and made again; so is one whose samples do not fill their frames.
TEST_F(SoundLibraryTest, ACacheFileThatHoldsNoClipIsMadeAgain) {
    SoundLibrary::Install();
    const std::vector<int16_t> original = AudioClip::Load("Sound/BGM/BGM_main").pcm();
    ASSERT_FALSE(original.empty());
    std::vector<fs::path> files = CacheFiles();
    ASSERT_GE(files.size(), 2u);
    for (size_t i = 0; i < files.size(); ++i) {
        std::string payload(8, '\0');
        const uint32_t format[2] = {i % 2 == 0 ? 50u : 32000u, 2};  // a rate of 50, or a half frame
        std::memcpy(payload.data(), format, 8);
        payload.append(std::string(i % 2 == 0 ? 400 : 402, '\0'));
        ASSERT_TRUE(cache_file::Write(files[i].string(), "VMCLIP01", payload));
    }
    Restart();
    LogCapture logs;
    SoundLibrary::Install();
    EXPECT_EQ(logs.Count(LogLevel::Warning, "holds no clip"), static_cast<int>(files.size()));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "is damaged"), 0);
    EXPECT_EQ(AudioClip::Load("Sound/BGM/BGM_main").pcm(), original);
}

TEST_F(SoundLibraryTest, InTheBackgroundInstallReturnsAtOnceAndEveryClipComesLater) {
    SoundLibrary::SetMakeInBackground(true);
    std::set<std::string> announced;
    SoundLibrary::onClipMade().Add([&](const std::string& path) { announced.insert(path); });
    EXPECT_TRUE(SoundLibrary::Install().empty());
    EXPECT_GT(SoundLibrary::PendingClips(), 0);
    EXPECT_FALSE(AudioClip::Load("Sound/BGM/BGM_main").isLoaded());
    ASSERT_TRUE(WaitForClips());
    EXPECT_TRUE(announced.count("Sound/BGM/BGM_main"));
    EXPECT_TRUE(announced.count("Sound/Sfx/Click_OK"));
    EXPECT_TRUE(AudioClip::Load("Sound/BGM/BGM_main").isLoaded());
    EXPECT_EQ(CacheFiles().size(), announced.size());
}

TEST_F(SoundLibraryTest, MusicAskedForBeforeItsClipIsMadeFadesInWhenItComes) {
    SoundLibrary::SetMakeInBackground(true);
    SoundManager* sound = SoundManager::Instance();
    sound->Initialize();
    sound->PlayBGM(BGMClip::BGM_main, SoundStartMode::Immediately);
    sound->PlayLoopingSFx(SfxClip::waveEmbient, 1.0f, SoundStartMode::Immediately);
    EXPECT_FALSE(sound->bgmSource->clip());
    ASSERT_TRUE(WaitForClips());
    ASSERT_TRUE(sound->bgmSource->clip());
    EXPECT_EQ(sound->bgmSource->clip().name(), "BGM_main");
    EXPECT_TRUE(sound->bgmSource->isPlaying());
    EXPECT_LT(sound->bgmSource->volume(), sound->MusicVolume);  // fading in
    Step(3 * 60);                                               // longer than the fade-in
    EXPECT_FLOAT_EQ(sound->bgmSource->volume(), sound->MusicVolume);
    ASSERT_TRUE(sound->loopSfxSource->clip());
    EXPECT_EQ(sound->loopSfxSource->clip().name(), "waveEmbient");
    EXPECT_TRUE(sound->SfxClipOf(SfxClip::Click_OK).isLoaded());
}

class SoundLibraryRangeTest : public engine::testing::EngineTest {
protected:
    SoundLibraryRangeTest() : previousRoot_(engine::Resources::ContentRoot()) {
        SoundLibrary::ForgetMadeClips();
        std::filesystem::create_directories(root_ + "/data");
        engine::Resources::SetContentRoot(root_);
    }
    ~SoundLibraryRangeTest() override { engine::Resources::SetContentRoot(previousRoot_); }

    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ + "/" + relative) << text;
    }

    std::string root_ = engine::testing::TestDataDir() + "/content";
    std::string previousRoot_;
};

bool HasPath(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Numbers of the content tables that no setting can hold leave their clip out with an error naming
// the setting, and the clips beside them are still made.
TEST_F(SoundLibraryRangeTest, NumbersOutOfRangeLeaveTheirClipOutNamingTheSetting) {
    const std::string layer = R"({"wave":"sine","duration":0.05,"freq":440,"volume":0.5)";
    Write("data/sound_clips.json", R"({"Sound/Sfx":{
        "fine":{"synth":{"layers":[)" + layer +
                                       R"(}]}},
        "manyRepeats":{"synth":{"layers":[)" +
                                       layer + R"(,"repeats":1e300}]}},
        "halfRepeat":{"synth":{"layers":[)" +
                                       layer + R"(,"repeats":2.5}]}},
        "loudFreq":{"synth":{"layers":[{"wave":"sine","duration":0.05,"freq":1e300}]}}},
      "Sound/BGM":{"song":{"song":"tune"}},"Sound/CatSound":{}})");
    Write("data/music.json", R"({"songs":{"tune":{"bpm":120,"rowsPerBeat":1e300,
        "instruments":{"lead":{"wave":"square"}},"patterns":{"a":{"lead":"C4 . . ."}},"order":["a"]}}})");
    LogCapture log;
    const std::vector<std::string> installed = SoundLibrary::Install();
    EXPECT_TRUE(HasPath(installed, "Sound/Sfx/fine"));
    EXPECT_FALSE(HasPath(installed, "Sound/Sfx/manyRepeats"));
    EXPECT_FALSE(HasPath(installed, "Sound/Sfx/halfRepeat"));
    EXPECT_FALSE(HasPath(installed, "Sound/Sfx/loudFreq"));
    EXPECT_FALSE(HasPath(installed, "Sound/BGM/song"));
    EXPECT_EQ(log.Count(LogLevel::Error, "\"repeats\" is not a whole number"), 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"freq\" is not a number"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "\"rowsPerBeat\" is not a whole number"), 1);
}

}  // namespace
