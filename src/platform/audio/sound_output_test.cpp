#include "platform/audio/sound_output.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_test_support.h"

using namespace engine;

namespace {

class SoundOutputTest : public engine::testing::AudioTest {};

float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float s : v) p = std::max(p, std::abs(s));
    return p;
}

// A made clip of a constant level, so that mixing results are plain numbers.
AudioClip Level(const std::string& path, int rate, float seconds, int16_t value) {
    return AudioClip::Create(path, rate, 1, std::vector<int16_t>(static_cast<size_t>(rate * seconds), value));
}

TEST_F(SoundOutputTest, VoicesAreMixedAtTheirVolumeAndResampledToTheOutputRate) {
    AudioSource* a = MakeSource("A", Level("Sound/Sfx/a", 8000, 0.05f, 16384));
    a->set_volume(0.5f);
    a->Play();
    Step(1, kDt);
    SoundOutput out(AudioMixer::Feed(), 48000);
    std::vector<float> buffer(2 * 4800);
    out.Mix(buffer.data(), 4800);
    // Half a full-scale half: a quarter, on both sides, for the clip's 50 ms less what the frame played.
    EXPECT_NEAR(buffer[0], 0.25f, 1e-3f);
    EXPECT_NEAR(buffer[1], 0.25f, 1e-3f);
    const auto sounding = std::count_if(buffer.begin(), buffer.end(), [](float s) { return s > 0.1f; }) / 2;
    EXPECT_NEAR(static_cast<double>(sounding), (0.05 - kDt) * 48000, 60);

    a->Pause();
    Step(1, kDt);
    buffer.assign(2 * 480, 1.0f);
    out.Mix(buffer.data(), 480);
    EXPECT_EQ(Peak(buffer), 0.0f);
}

TEST_F(SoundOutputTest, LoudVoicesAreClippedAndLoopsWrap) {
    AudioSource* a = MakeSource("A", Level("Sound/Sfx/a", 8000, 0.01f, 30000));
    AudioSource* b = MakeSource("B", Level("Sound/Sfx/b", 8000, 0.01f, 30000));
    a->set_loop(true);
    b->set_loop(true);
    a->Play();
    b->Play();
    Step(1, kDt);
    SoundOutput out(AudioMixer::Feed(), 48000);
    std::vector<float> buffer(2 * 4800);
    out.Mix(buffer.data(), 4800);  // ten loops of the 10 ms clips
    EXPECT_EQ(*std::max_element(buffer.begin(), buffer.end()), 1.0f);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0.0f), 0);
}

TEST_F(SoundOutputTest, TheNullDeviceMixesEveryFrameOfWhatPlays) {
    NullAudioDevice device;
    AudioSource* a = MakeSource("A", Level("Sound/Sfx/a", 8000, 1.0f, 8192));
    a->Play();
    Step(30, kDt);
    EXPECT_NEAR(static_cast<double>(device.framesMixed()), 30 * kDt * 48000, 2);
    EXPECT_NEAR(device.peak(), 0.25f, 1e-3f);
}

}  // namespace
