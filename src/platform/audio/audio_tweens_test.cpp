/*
 * Steps fades frame by frame on a looping clip, checking the source's volume, the mixer's voice
 * and the callbacks, then how a fade ends when its source is destroyed, killed or null.
 */
#include "platform/audio/audio_tweens.h"

#include "platform/audio/audio_test_support.h"

using namespace engine;

namespace {
class AudioTweensTest : public engine::testing::AudioTest {
protected:
    void SetUp() override {
        music = MakeSource("Music", MakeClip("Sound/BGM/BGM_main", 10.0f));
        music->set_loop(true);
        music->Play();
    }
    AudioSource* music = nullptr;
};
}  // namespace

TEST_F(AudioTweensTest, FadeReachesTheVolume) {
    bool done = false;
    DOFade(music, 0.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    // 15 frames of 1/60 s are 0.25 s, half the fade, so the linear ease stands at 0.5.
    Step(15, kDt);
    EXPECT_NEAR(music->volume(), 0.5f, 0.02f);
    EXPECT_NEAR(AudioMixer::Voices()[0].volume, 0.5f, 0.02f);
    Step(20, kDt);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    // Fading up goes by the game's time (scaled), unlike the sound itself.
    engine().set_timeScale(0.5f);
    DOFade(music, 0.3f, 1.0f).SetEase(Ease::Linear);
    // At half time scale 60 frames count as 0.5 s, half of the way to 0.3.
    Step(60, kDt);
    EXPECT_NEAR(music->volume(), 0.15f, 0.01f);
    Step(61, kDt);
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
}

TEST_F(AudioTweensTest, AFadeEndsSilentlyWhenItsSourceGoes) {
    bool completed = false;
    bool updated = false;
    DOFade(music, 0.0f, 0.5f).OnComplete([&] { completed = true; });
    // The delay lasts 12 frames, but the source goes after 5.
    DOFade(music, 0.0f, 0.5f).SetDelay(0.2f).OnUpdate([&] { updated = true; });
    Step(5, kDt);
    Ref<AudioSource> ref(music);
    Destroy(music->gameObject());
    Step(60, kDt);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(updated) << "the delayed fade never started";
    EXPECT_TRUE(AudioMixer::Voices().empty());

    AudioSource* other = MakeSource("Other");
    DOFade(other, 0.0f, 1.0f);
    // Killed before any step, so the volume keeps its starting 1.
    EXPECT_EQ(DOKill(other), 1);
    Step(60, kDt);
    EXPECT_FLOAT_EQ(other->volume(), 1.0f);

    LogCapture log;
    EXPECT_FALSE(DOFade(nullptr, 0.0f, 1.0f));
    EXPECT_EQ(log.Count(LogLevel::Warning, "DOFade"), 1);
}
