/*
 * Checks the mix as plain numbers: clips of a known level or ramp are played on sources, a step
 * publishes their voices to the feed, and a SoundOutput or NullAudioDevice then pulls output
 * frames from it. A source must be playing and stepped before a mix can hear it. Each output keeps
 * its own play heads, which lets two of them read one feed and be compared.
 */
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
    // The clip has rate * seconds sample frames; a value v mixes to v / 32768 at full volume.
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
    // Both sides of a frame hold the same level, so halving the sample count gives frames: about
    // (0.05 - 0.0167) * 48000 = 1600.
    const auto sounding = std::count_if(buffer.begin(), buffer.end(), [](float s) { return s > 0.1f; }) / 2;
    EXPECT_NEAR(static_cast<double>(sounding), (0.05 - kDt) * 48000, 60);

    a->Pause();
    Step(1, kDt);
    // Filled with ones first, so silence here also proves that Mix clears the buffer when no voice
    // sounds.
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
    // Each voice reaches about 0.92, so their sum of 1.83 must be clamped to exactly 1.
    EXPECT_EQ(*std::max_element(buffer.begin(), buffer.end()), 1.0f);
    // A gap at a loop's seam would leave zeros.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0.0f), 0);
}

TEST_F(SoundOutputTest, TheNullDeviceMixesEveryFrameOfWhatPlaysWhenAskedTo) {
    NullAudioDevice device(NullAudioDevice::Mode::Mix);
    AudioSource* a = MakeSource("A", Level("Sound/Sfx/a", 8000, 1.0f, 8192));
    a->Play();
    Step(30, kDt);
    // Each step owes 800 frames, 24000 in all; the tolerance covers a fraction still carried over.
    EXPECT_NEAR(static_cast<double>(device.framesMixed()), 30 * kDt * 48000, 2);
    EXPECT_NEAR(device.peak(), 0.25f, 1e-3f);
}

TEST_F(SoundOutputTest, TheNullDeviceOnlyAdvancesByDefault) {
    NullAudioDevice device;
    EXPECT_EQ(device.mode(), NullAudioDevice::Mode::Advance);
    AudioSource* a = MakeSource("A", Level("Sound/Sfx/a", 8000, 1.0f, 8192));
    a->Play();
    Step(30, kDt);
    EXPECT_NEAR(static_cast<double>(device.framesMixed()), 30 * kDt * 48000, 2);
    EXPECT_EQ(device.peak(), 0.0f);
}

// Advancing moves the heads exactly as mixing does: what follows sounds the same either way, for
// a plain clip, a looping one that wraps and one played at another pitch.
TEST_F(SoundOutputTest, AdvancingLeavesTheHeadsWhereMixingWould) {
    struct Case {
        bool loop;
        float pitch;
        size_t first;  // output frames mixed or advanced before listening
    };
    // The clip lasts 0.1 s, or 4800 output frames at pitch 1, so the 5000 of the second case run
    // past its end and wrap.
    const Case cases[] = {{false, 1.0f, 1200}, {true, 1.0f, 5000}, {false, 1.5f, 700}, {true, 0.75f, 4100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "loop " << c.loop << ", pitch " << c.pitch << ", first " << c.first);
        std::vector<int16_t> ramp(800);
        // Every sample differs from its neighbour by 40, about 0.0012 once mixed, so a head out of
        // place by two clip frames exceeds the 0.002 tolerance.
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 40);
        AudioSource* a = MakeSource("A", AudioClip::Create("Sound/Sfx/ramp", 8000, 1, ramp));
        a->set_loop(c.loop);
        a->set_pitch(c.pitch);
        a->Play();
        Step(1, kDt);
        // No step comes between the calls below, so both outputs see the same game position. The
        // short clip keeps each head within 0.15 s of it, so the second call goes on from the head
        // instead of starting over.
        SoundOutput mixed(AudioMixer::Feed(), 48000);
        SoundOutput advanced(AudioMixer::Feed(), 48000);
        std::vector<float> first(2 * c.first);
        mixed.Mix(first.data(), c.first);
        advanced.Advance(c.first);
        std::vector<float> afterMix(2 * 960), afterAdvance(2 * 960);
        mixed.Mix(afterMix.data(), 960);
        advanced.Mix(afterAdvance.data(), 960);
        // Two silent outputs would match as well, so some sound is required first.
        ASSERT_GT(Peak(afterMix) + Peak(first), 0.0f);
        for (size_t i = 0; i < afterMix.size(); ++i)
            ASSERT_NEAR(afterMix[i], afterAdvance[i], 2e-3f) << "sample " << i;
        Destroy(a->gameObject());
        // Publishes the voices again without the destroyed source before the next case.
        Step(1, kDt);
    }
}

}  // namespace
