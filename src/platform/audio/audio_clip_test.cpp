#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/audio/audio_test_support.h"

using namespace engine;
using engine::testing::MakeWav;
using engine::testing::PutU16;
using engine::testing::PutU32;
using engine::testing::WavShape;

namespace {
class AudioClipTest : public engine::testing::AudioTest {};

// A framed RIFF chunk.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string b = id;
    // The size field counts the body without its pad byte. A body of "abc" stores size 3 but takes
    // 4 + 4 + 3 + 1 = 12 bytes, which keeps the next chunk on an even offset.
    PutU32(b, static_cast<uint32_t>(body.size()));
    b += body;
    if (body.size() & 1) b.push_back('\0');
    return b;
}
}  // namespace

TEST_F(AudioClipTest, LengthAndFormatComeFromTheHeader) {
    // A shape reads channels, sample rate, bits and frames. The expected length is frames / rate,
    // whatever the channel count: 44100 / 22050 = 2 s for the stereo clip.
    struct Case {
        const char* path;
        WavShape shape;
        std::string extra;
        float length;
    } cases[] = {
        {"Sound/Sfx/Click_OK", {1, 8000, 8, 4000}, "", 0.5f},
        {"Sound/BGM/BGM_main", {2, 22050, 16, 44100}, "", 2.0f},
        // Other chunks (odd-sized ones are padded) may sit before the samples.
        {"Sound/CatSound/meow", {1, 44100, 16, 11025}, Chunk("LIST", "abc") + Chunk("fact", "1234"), 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WriteFile(c.path, MakeWav(c.shape, c.extra));
        AudioClip clip = AudioClip::Load(c.path);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip.isLoaded());
        EXPECT_FLOAT_EQ(clip.length(), c.length);
        EXPECT_EQ(clip.channels(), c.shape.channels);
        EXPECT_EQ(clip.frequency(), c.shape.frequency);
        EXPECT_EQ(clip.samples(), c.shape.frames);
        EXPECT_EQ(clip.path(), c.path);
        // samples() counts frames, while pcm() holds one value per frame and channel: the stereo
        // case has 44100 frames but 88200 values.
        EXPECT_EQ(clip.pcm().size(), static_cast<size_t>(c.shape.frames * c.shape.channels));
    }
    EXPECT_EQ(AudioClip::Load("Sound/BGM/BGM_main").name(), "BGM_main");
}

TEST_F(AudioClipTest, SamplesAreConvertedToSixteenBits) {
    // 8-bit samples are unsigned around 128; 16-bit ones signed little-endian.
    std::string eight = MakeWav({1, 8000, 8, 3});
    // Three mono frames of one byte each are the last three bytes of the file. The brace list
    // keeps the zero byte, where a plain string literal would end at it.
    eight.replace(eight.size() - 3, 3, std::string{'\x00', '\x80', '\xff'});
    WriteFile("Sound/Sfx/eight", eight);
    std::string sixteen = MakeWav({1, 8000, 16, 2});
    sixteen.replace(sixteen.size() - 4, 4, std::string{'\xfe', '\xff', '\x00', '\x40'});
    WriteFile("Sound/Sfx/sixteen", sixteen);
    // A byte b becomes (b - 128) * 256, so 0, 128 and 255 give -32768, 0 and 32512; the loudest
    // positive value stays short of 32767.
    EXPECT_EQ(AudioClip::Load("Sound/Sfx/eight").pcm(), (std::vector<int16_t>{-32768, 0, 32512}));
    // The low byte comes first: fe ff is 0xfffe, which is -2 when signed, and 00 40 is 0x4000 =
    // 16384.
    EXPECT_EQ(AudioClip::Load("Sound/Sfx/sixteen").pcm(), (std::vector<int16_t>{-2, 16384}));
}

TEST_F(AudioClipTest, AClipIsReadOncePerEngine) {
    AudioClip first = MakeClip("Sound/Sfx/getGold", 0.5f);
    // The longer file now on disk, 16000 / 8000 = 2 s, must stay unseen while this engine lives;
    // the clip already held answers with its 0.5 s.
    WriteFile("Sound/Sfx/getGold", MakeWav({1, 8000, 16, 16000}));
    EXPECT_EQ(AudioClip::Load("Sound/Sfx/getGold"), first);
    EXPECT_FLOAT_EQ(AudioClip::Load("Sound/Sfx/getGold").length(), 0.5f);
    // A new engine is a new game: it reads the file again.
    engine_.reset();
    // The reset comes first because assigning the new engine directly would construct it while the
    // old one still exists.
    engine_ = std::make_unique<Engine>();
    EXPECT_FLOAT_EQ(AudioClip::Load("Sound/Sfx/getGold").length(), 2.0f);
}

TEST_F(AudioClipTest, AMissingClipIsSilentAndLoggedOnce) {
    LogCapture log;
    AudioClip clip = AudioClip::Load("Sound/Sfx/fire_01");
    AudioClip again = AudioClip::Load("Sound/Sfx/fire_01");
    ASSERT_TRUE(clip);  // still a clip: the game treats it as present and hears nothing
    EXPECT_FALSE(clip.isLoaded());
    EXPECT_EQ(clip.name(), "fire_01");
    EXPECT_FLOAT_EQ(clip.length(), 0.0f);
    EXPECT_TRUE(clip.pcm().empty());
    EXPECT_EQ(again, clip);
    // Two loads give one message. An absent file is a warning, while a malformed one is an error.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Sound/Sfx/fire_01"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AudioClipTest, AMalformedFileIsLoggedAndCountsAsMissing) {
    const WavShape mono{1, 8000, 16, 100};
    // The cases built with `with` change one field of this valid image, so the logged reason must
    // come from that field.
    const std::string good = MakeWav(mono);
    // Overwrites bytes in place and keeps the file's length, so the header offsets below stay
    // valid.
    auto with = [&](size_t at, std::string bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    auto u16 = [](uint32_t v) {
        std::string b;
        PutU16(b, v);
        return b;
    };
    auto u32 = [](uint32_t v) {
        std::string b;
        PutU32(b, v);
        return b;
    };
    // Offsets in the canonical header: format tag 20, channels 22, rate 24, block 32, bits 34,
    // data size 40.
    struct Case {
        const char* name;
        std::string bytes;
        // A part of the expected message. bad_block claims 4 bytes per frame where one 16-bit
        // channel takes 2; data_past_end claims 1000000 bytes where 100 frames have 200;
        // header_only stops at 12 + 8 + 16 = 36 bytes, right after the format chunk.
        const char* reason;
    } cases[] = {
        {"empty", "", "not a RIFF/WAVE"},
        {"truncated", good.substr(0, 10), "not a RIFF/WAVE"},
        {"not_riff", with(0, "RIFX"), "not a RIFF/WAVE"},
        {"not_wave", with(8, "AVI "), "not a RIFF/WAVE"},
        {"float", with(20, u16(3)), "not PCM"},
        {"bits24", with(34, u16(24)), "8 and 16-bit"},
        {"no_channels", with(22, u16(0)), "channel"},
        {"no_rate", with(24, u32(0)), "sample rate"},
        {"bad_block", with(32, u16(4)), "block size"},
        {"data_past_end", with(40, u32(1000000)), "past the end"},
        {"header_only", good.substr(0, 36), "no sample data"},
        {"data_first", std::string("RIFF") + u32(20) + "WAVE" + Chunk("data", "abcd"), "before the format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case limits the counts below to this file's messages.
        LogCapture log;
        const std::string path = std::string("Sound/Sfx/") + c.name;
        WriteFile(path, c.bytes);
        AudioClip clip = AudioClip::Load(path);
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip.isLoaded());
        EXPECT_FLOAT_EQ(clip.length(), 0.0f);
        EXPECT_EQ(log.Count(LogLevel::Error, path), 1);
        // Path and reason are each found once and the total below is one, so a single message must
        // carry both.
        EXPECT_EQ(log.Count(LogLevel::Error, c.reason), 1);
        AudioClip::Load(path);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "logged once";
    }
}

TEST_F(AudioClipTest, PathsOutsideTheContentFolderAreRefused) {
    // A file just above the content folder must stay out of reach.
    WriteFile("secret", MakeWav({}));
    // The root moves one folder down after the file was written, so "../secret" names a file that
    // exists and a failed load cannot be put down to its absence.
    Resources::SetContentRoot(engine::testing::TestDataDir() + "/content");
    // Covers an empty path, an absolute one, a leading "..", one that goes down once and up twice,
    // and backslashes as separators.
    for (const char* path : {"", "/tmp/secret", "../secret", "Sound/../../secret", "Sound\\..\\secret"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        // A refused path gives an empty clip, unlike a missing file, whose clip still tests true.
        EXPECT_FALSE(AudioClip::Load(path));
        EXPECT_EQ(log.Count(LogLevel::Error, "refused"), 1);
    }
    LogCapture log;
    EXPECT_TRUE(AudioClip::LoadAll("..").empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "refused"), 1);
}

TEST_F(AudioClipTest, LoadAllFindsEveryClipOfAFolderInPathOrder) {
    MakeClip("Sound/Sfx/getGold", 0.1f);
    MakeClip("Sound/Sfx/Click_OK", 0.2f);
    MakeClip("Sound/Sfx/ui/fx_UI_btn_Open", 0.3f);
    MakeClip("Sound/BGM/BGM_main", 1.0f);
    WriteFile("Sound/Sfx/broken", "not a wav");
    { std::ofstream(engine::testing::TestDataDir() + "/Sound/Sfx/readme.txt") << "not a clip"; }
    LogCapture log;
    // The expected order compares whole paths by character code: "C" (67) comes before "b" (98)
    // and "g", and "ui/fx_UI_btn_Open" is last because of its folder. readme.txt must not appear.
    std::vector<std::string> names;
    for (const AudioClip& c : AudioClip::LoadAll("Sound/Sfx/")) names.push_back(c.name());
    // The broken file is still listed (silent), as a missing clip would be.
    EXPECT_EQ(names, (std::vector<std::string>{"Click_OK", "broken", "getGold", "fx_UI_btn_Open"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "Sound/Sfx/broken"), 1);
    // With or without the trailing slash the folder is the same, and its entries equal the clips
    // Load() returns.
    EXPECT_EQ(AudioClip::LoadAll("Sound/Sfx")[0], AudioClip::Load("Sound/Sfx/Click_OK"));

    EXPECT_TRUE(AudioClip::LoadAll("Sound/CatSound").empty());
    EXPECT_TRUE(AudioClip::LoadAll("Sound/CatSound/").empty());
    // Both spellings of the empty folder share one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Sound/CatSound"), 1);
}

// Stock effects come as OGG Vorbis: read by the same loader under the same path rules.
TEST_F(AudioClipTest, OggVorbisFilesAreDecodedAndDamagedOnesPlayAsSilence) {
    // The file belongs to the system, so the test is skipped where it is absent, and the checks on
    // it are loose bounds instead of exact values.
    const std::filesystem::path bell = "/usr/share/sounds/freedesktop/stereo/bell.oga";
    if (!std::filesystem::exists(bell)) GTEST_SKIP() << "the system sound theme is not installed";
    const auto dir = std::filesystem::path(engine::testing::TestDataDir()) / "Sound/Sfx";
    // copy_file does not create missing parent folders.
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(bell, dir / "bell.oga");
    { std::ofstream(dir / "broken.ogg", std::ios::binary) << "OggS not really a vorbis stream"; }
    LogCapture log;
    AudioClip clip = AudioClip::Load("Sound/Sfx/bell");
    ASSERT_TRUE(clip.isLoaded());
    EXPECT_GE(clip.frequency(), 8000);
    EXPECT_GT(clip.length(), 0.1f);
    EXPECT_EQ(clip.pcm().size(), static_cast<size_t>(clip.samples() * clip.channels()));
    const auto loudest = *std::max_element(clip.pcm().begin(), clip.pcm().end());
    // A decoder that returned the right number of zeros would pass the size check but fail this
    // one.
    EXPECT_GT(loudest, 1000);
    AudioClip broken = AudioClip::Load("Sound/Sfx/broken");
    EXPECT_TRUE(broken);
    EXPECT_FALSE(broken.isLoaded());
    EXPECT_EQ(broken.length(), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error, "Sound/Sfx/broken"), 1);
    std::string why;
    EXPECT_FALSE(DecodeOggVorbis("RIFF....", &why));
    EXPECT_EQ(why, "not an OGG stream");
}

// Clips the game makes are found by path like files, listed among a folder's files, and replace
// what their path held.
TEST_F(AudioClipTest, MadeClipsAreFoundByPathAndListedWithTheFolder) {
    MakeClip("Sound/Sfx/getGold", 0.1f);
    // 8000 values at 16000 Hz in one channel last 0.5 s. This test writes no file for the path, so
    // the Load() below has to find the clip that was made.
    AudioClip made = AudioClip::Create("Sound/Sfx/Click_OK", 16000, 1, std::vector<int16_t>(8000, 1000));
    ASSERT_TRUE(made.isLoaded());
    EXPECT_FLOAT_EQ(made.length(), 0.5f);
    EXPECT_EQ(made.name(), "Click_OK");
    EXPECT_EQ(AudioClip::Load("Sound/Sfx/Click_OK"), made);
    std::vector<std::string> names;
    for (const AudioClip& c : AudioClip::LoadAll("Sound/Sfx")) names.push_back(c.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Click_OK", "getGold"}));
    EXPECT_TRUE(AudioClip::LoadAll("Sound/BGM").empty());

    // 800 values over 2 channels are 400 frames. From here on the path must lead to this clip and
    // not to the one it held first.
    AudioClip replaced = AudioClip::Create("Sound/Sfx/getGold", 8000, 2, std::vector<int16_t>(800, 5));
    EXPECT_EQ(AudioClip::Load("Sound/Sfx/getGold"), replaced);
    EXPECT_EQ(replaced.samples(), 400);

    LogCapture log;
    // Each bad argument gives an empty clip and one error: a path that leaves the content folder,
    // 3 values that do not divide into 2 channels, and a rate of 0.
    EXPECT_FALSE(AudioClip::Create("../outside", 8000, 1, {1}));
    EXPECT_FALSE(AudioClip::Create("Sound/Sfx/odd", 8000, 2, {1, 2, 3}));
    EXPECT_FALSE(AudioClip::Create("Sound/Sfx/norate", 0, 1, {1}));
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

// Samples made once for the whole program are shared by the clip of every engine, not copied; the
// clip plays them as its own, and a format they do not fit is still refused.
TEST_F(AudioClipTest, AMadeClipSharesTheSamplesItIsGiven) {
    auto samples = std::make_shared<const std::vector<int16_t>>(std::vector<int16_t>(3200, 700));
    const AudioClip clip = AudioClip::Create("Sound/Sfx/shared", 16000, 2, samples);
    ASSERT_TRUE(clip.isLoaded());
    EXPECT_EQ(clip.pcm().data(), samples->data());
    EXPECT_EQ(clip.samples(), 1600);
    EXPECT_FLOAT_EQ(clip.length(), 0.1f);
    EXPECT_EQ(AudioClip::Load("Sound/Sfx/shared"), clip);
    LogCapture log;
    EXPECT_FALSE(AudioClip::Create("Sound/Sfx/odd", 8000, 2,
                                   std::make_shared<const std::vector<int16_t>>(std::vector<int16_t>(3, 1))));
    const AudioClip none = AudioClip::Create("Sound/Sfx/none", 8000, 1, std::shared_ptr<const std::vector<int16_t>>());
    EXPECT_TRUE(none.isLoaded());  // no samples given: a made clip of no length
    EXPECT_EQ(none.samples(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
