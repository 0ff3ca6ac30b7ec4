#include "foundation/sound_manager.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "foundation/pool.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "testing/test_support.h"

using engine::AudioClip;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class SoundManagerTest : public engine::testing::ShippedContentTest {
protected:
    SoundManager& Sound() {
        SoundManager* s = SoundManager::Instance();
        s->Initialize();
        return *s;
    }
    static constexpr float kDt = 1.0f / 60.0f;
    struct Switches final : SoundSwitches {
        bool music = true, effects = true;
        bool BgmOn() const override { return music; }
        bool SfxOn() const override { return effects; }
    };
    std::shared_ptr<Switches> switches = std::make_shared<Switches>();
    bool& musicOn = switches->music;
    bool& effectsOn = switches->effects;
    void InstallSwitches() { SoundSwitchesPort::Install(switches); }
};

// Every effect and song the game names has a clip that makes sound; so do the cat voices of every
// voice set, and making them all logs no problem.
TEST_F(SoundManagerTest, EveryClipValueHasAClipThatDecodesToSound) {
    // Capturing starts before Sound() so that the messages of Initialize are counted too.
    LogCapture logs;
    SoundManager& s = Sound();
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    for (const auto& e : logs.Entries())
        if (e.level == LogLevel::Error) ADD_FAILURE() << e.message;
    // Gives the largest sample magnitude. Samples are widened to int first, because 32768, the
    // magnitude of the lowest 16-bit value, doesn't fit in 16 bits. The limit of 3000 is about 9
    // percent of full scale, and 10000 about 31 percent.
    const auto loud = [](const AudioClip& c) {
        int peak = 0;
        for (int16_t v : c.pcm()) peak = std::max(peak, std::abs(static_cast<int>(v)));
        return peak;
    };
    for (SfxClip v : Enums::Get<SfxClip>()) {
        if (v == SfxClip::None) continue;
        const AudioClip clip = s.SfxClipOf(v);
        // Stops the test here, since the name, length and samples of a clip that isn't loaded say
        // nothing.
        ASSERT_TRUE(clip.isLoaded()) << Enums::Name(v);
        EXPECT_EQ(clip.name(), Enums::Name(v));
        EXPECT_GT(clip.length(), 0.03f) << Enums::Name(v);
        EXPECT_GT(loud(clip), 3000) << Enums::Name(v);
    }
    EXPECT_FALSE(s.SfxClipOf(SfxClip::None));
    for (BGMClip v : Enums::Get<BGMClip>()) {
        const AudioClip clip = s.BGMClipDic[v];
        ASSERT_TRUE(clip.isLoaded()) << Enums::Name(v);
        EXPECT_GT(clip.length(), 20.0f) << Enums::Name(v);
        EXPECT_EQ(clip.channels(), 2);
        EXPECT_GT(loud(clip), 10000) << Enums::Name(v);
    }
    for (const char* set : {"cute", "normal", "fat"})
        for (const std::string name : {"cat_interaction_ready00", "cat_interaction_ready01",
                                       "cat_interaction_ready02", "cat_rub00_onGoing_loop", "cat_meow00"}) {
            // A voice's key is its name, a # and the set, as in cat_meow00#fat. Three sets of five
            // names make fifteen lookups.
            const AudioClip clip = s.GetCatSoundClip(name + "#" + set);
            EXPECT_GT(loud(clip), 3000) << name << "#" << set;
        }
    EXPECT_EQ(logs.Count(LogLevel::Warning, "SoundManager is initialized."), 1);
    // The second call leaves before the log line, so the count stays at one.
    s.Initialize();
    EXPECT_EQ(logs.Count(LogLevel::Warning, "SoundManager is initialized."), 1);
}

TEST_F(SoundManagerTest, TheSameSongKeepsPlayingAndAnotherStartsFromItsBeginning) {
    SoundManager& s = Sound();
    s.PlayBGM(BGMClip::BGM_main, SoundStartMode::Immediately);
    Step(60, kDt);
    const float t = s.bgmSource->time();
    EXPECT_NEAR(t, 1.0f, 0.05f);
    s.PlayMusic(BGMClip::BGM_main);
    // Exact equality holds because no frame passes between the two readings: a restart would show
    // as 0.
    EXPECT_EQ(s.bgmSource->time(), t);
    s.PlayMusic(BGMClip::BGM_invite);
    EXPECT_EQ(s.bgmSource->clip().name(), "BGM_invite");
    EXPECT_EQ(s.bgmSource->time(), 0.0f);
    EXPECT_TRUE(s.bgmSource->isPlaying());
    EXPECT_TRUE(s.bgmSource->loop());
    s.StopBGM();
    // An empty source, not just a silent one, is what lets the same song be started again.
    EXPECT_FALSE(s.bgmSource->clip());
}

TEST_F(SoundManagerTest, StartModesFadeTheMusic) {
    SoundManager& s = Sound();
    s.PlayBGM(BGMClip::BGM_main, SoundStartMode::FadeUp_Start);
    EXPECT_EQ(s.bgmSource->volume(), 0.0f);
    EXPECT_TRUE(s.bgmSource->isPlaying());
    // Half of the two-second fade. The bounds are wide, so they hold for an eased curve as well as
    // a straight one, which would give 0.15.
    Step(60, kDt);
    EXPECT_GT(s.bgmSource->volume(), 0.05f);
    EXPECT_LT(s.bgmSource->volume(), 0.29f);
    // 121 frames in all, just over two seconds, so the volume must have reached its target.
    Step(61, kDt);
    EXPECT_FLOAT_EQ(s.bgmSource->volume(), 0.3f);

    // Down to silence over a second, then the new song and back up over another.
    s.PlayBGM(BGMClip::BGM_invite, SoundStartMode::FadeDownAndUp_Start);
    // Half a second into the fade down: the old song must still be on, only quieter.
    Step(30, kDt);
    EXPECT_EQ(s.bgmSource->clip().name(), "BGM_main");
    EXPECT_GT(s.bgmSource->volume(), 0.01f);
    EXPECT_LT(s.bgmSource->volume(), 0.25f);
    // 61 frames after the call the first fade is over, and its completion has changed the song.
    Step(31, kDt);
    EXPECT_EQ(s.bgmSource->clip().name(), "BGM_invite");
    Step(61, kDt);
    EXPECT_FLOAT_EQ(s.bgmSource->volume(), 0.3f);

    s.StopBGMwithFade(0.5f);
    // The fade takes 30 frames. At 20 the song still plays; at 32 the delayed stop has emptied the
    // source.
    Step(20, kDt);
    EXPECT_TRUE(s.bgmSource->isPlaying());
    Step(12, kDt);
    EXPECT_FALSE(s.bgmSource->clip());
}

TEST_F(SoundManagerTest, VolumeStepsApplyAtOnceAndToTheNextStart) {
    SoundManager& s = Sound();
    s.PlayBGM(BGMClip::BGM_main, SoundStartMode::Immediately);
    s.SetBGMVolume(SoundVolume::Low);
    EXPECT_FLOAT_EQ(s.bgmSource->volume(), 0.2f);
    s.StopBGM();
    // Immediately sets the volume from MusicVolume, so the low setting must survive the stop.
    s.PlayBGM(BGMClip::BGM_main, SoundStartMode::Immediately);
    EXPECT_FLOAT_EQ(s.bgmSource->volume(), 0.2f);
    s.SetBGMVolume(SoundVolume::Off);
    EXPECT_FLOAT_EQ(s.MusicVolume, 0.0f);
    s.SetBGMVolume(SoundVolume::Nomal);
    EXPECT_FLOAT_EQ(s.MusicVolume, 1.0f);
}

// A seeded run draws the same whether a sound plays, waits for its clip or is switched off.
TEST_F(SoundManagerTest, AnUnplayedPositionedSoundStillTakesItsDraw) {
    InstallSwitches();
    SoundManager& s = Sound();
    const AudioClip drop = s.SfxClipOf(SfxClip::itemDrop);
    // Seeds the generator alike before each case and returns the draw that follows. The results
    // match only if Play3D took the same number of draws each time, whether or not it made a
    // sound.
    auto nextDrawAfter = [](auto play) {
        engine::Random::Seed(5);
        play();
        return engine::Random::Value();
    };
    const float played = nextDrawAfter([&] { SoundManager::Play3D(drop, {0, 0, 0}, 0.1f); });
    // An empty clip stands for one that is still being made.
    const float notReady = nextDrawAfter([] { SoundManager::Play3D(AudioClip(), {0, 0, 0}, 0.1f); });
    effectsOn = false;
    const float switchedOff = nextDrawAfter([&] { SoundManager::Play3D(drop, {0, 0, 0}, 0.1f); });
    EXPECT_EQ(notReady, played);
    EXPECT_EQ(switchedOff, played);
}

TEST_F(SoundManagerTest, SwitchesOffStopEveryStartButNotTheStops) {
    InstallSwitches();
    SoundManager& s = Sound();
    // Started while effects are still on, so that there is a running loop to stop once they are
    // off.
    s.PlayLoopingSFx(SfxClip::waveEmbient, 1.0f, SoundStartMode::Immediately);
    EXPECT_TRUE(s.loopSfxSource->isPlaying());
    EXPECT_EQ(s.loopSfxSource->clip().name(), "waveEmbient");
    musicOn = effectsOn = false;
    s.PlayMusic(BGMClip::BGM_main);
    // A refused start must not even put the clip on the source.
    EXPECT_FALSE(s.bgmSource->clip());
    SoundManager::PlaySfx(SfxClip::Click_OK);
    EXPECT_EQ(s.sfxSource->oneShotCount(), 0);
    SoundManager::Play3D(s.SfxClipOf(SfxClip::itemDrop), {1, 2, 3}, 0.1f);
    EXPECT_EQ(Util::PoolManager::Find(s.OneShotPrefab.get()), nullptr);  // no one-shot was spawned
    EXPECT_EQ(s.PlaySound(s.SfxClipOf(SfxClip::getGold), {0, 0, 0}, true), nullptr);
    // The switches are off here, yet the stop must work: otherwise a loop begun earlier could not
    // be silenced.
    s.StopLoopingSFx();
    EXPECT_FALSE(s.loopSfxSource->isPlaying());
    s.PlayLoopingSFx(SfxClip::waveEmbient, 1.0f, SoundStartMode::Immediately);
    EXPECT_FALSE(s.loopSfxSource->isPlaying());

    effectsOn = true;
    SoundManager::PlaySfx(SfxClip::Click_OK);
    EXPECT_EQ(s.sfxSource->oneShotCount(), 1);
    s.PlayLoopingSFx(SfxClip::gachaEmbient_ongoing, 0.5f, SoundStartMode::FadeUp_Start);
    EXPECT_EQ(s.loopSfxSource->volume(), 0.0f);
    // One frame more than the three seconds of the loop's fade.
    Step(181, kDt);
    EXPECT_FLOAT_EQ(s.loopSfxSource->volume(), 0.5f);
}

// Holding an upgrade button that upgrades every frame: one upgrade sound per 0.05 s at most, and a
// petting sound within a second of any throttled sound is skipped.
TEST_F(SoundManagerTest, ThrottledEffectsShareOneClock) {
    SoundManager& s = Sound();
    Step(1, kDt);
    int started = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Counted just before and after the call, within one frame, so voices that end as time
        // advances don't disturb the comparison.
        const int before = s.sfxSource->oneShotCount();
        SoundManager::PlayLevelupSound();
        started += s.sfxSource->oneShotCount() > before;
        Step(1, kDt);
    }
    // A range rather than an exact number: three frames are just 0.05 s, so float rounding decides
    // whether the third or the fourth frame plays.
    EXPECT_GE(started, 17);
    EXPECT_LE(started, 21);  // one second at 60 frames: every fourth frame
    const int before = s.sfxSource->oneShotCount();
    // The last upgrade sound is only a few frames old, and petting asks for more than a second
    // since any throttled effect.
    SoundManager::PlayRubSound();
    EXPECT_EQ(s.sfxSource->oneShotCount(), before);
    // 61 frames take the shared time out of the one-second interval.
    Step(61, kDt);
    const int later = s.sfxSource->oneShotCount();
    SoundManager::PlayRubSound();
    EXPECT_EQ(s.sfxSource->oneShotCount(), later + 1);

    // A time left from an earlier, longer scene (the clock restarts with a scene load) throttles nothing.
    SoundManager::lastPlayedSFXTime() = 1000.0f;
    const int reloaded = s.sfxSource->oneShotCount();
    // The clock stands at about two seconds, so its distance from 1000 is negative and would pass
    // for a short interval. Only the check for a time ahead of now lets this sound through.
    SoundManager::PlayGiveChuruSound();
    EXPECT_EQ(s.sfxSource->oneShotCount(), reloaded + 1);
}

TEST_F(SoundManagerTest, SequentialSoundsPlayAtTheirDelaysFromTheFirstFrame) {
    SoundManager& s = Sound();
    auto* player = engine::GameObject::Create("Seq")->AddComponent<SequentialSoundPlayer>();
    // The lists are filled before the first step, because Start reads them on the component's
    // first frame.
    player->soundFX = {SfxClip::getGold, SfxClip::catLevelup};
    player->delayTime = {0.5f, 1.0f};
    std::vector<int> startedAt;
    for (int frame = 1; frame <= 70; ++frame) {
        Step(1, kDt);
        // A one-shot that has played for less than one and a half frames began in this frame. The
        // search keeps a frame from being noted twice.
        for (const auto& v : engine::AudioMixer::Voices())
            if (v.oneShot && v.time < kDt * 1.5f &&
                std::find(startedAt.begin(), startedAt.end(), frame) == startedAt.end())
                startedAt.push_back(frame);
    }
    ASSERT_EQ(startedAt.size(), 2u);
    // Start runs on frame 1, so 0.5 s, or 30 frames, leads to frame 31 and 1.0 s to frame 61; one
    // frame either way is allowed.
    EXPECT_NEAR(startedAt[0], 31, 1);
    EXPECT_NEAR(startedAt[1], 61, 1);

    LogCapture logs;
    auto* bad = engine::GameObject::Create("Bad")->AddComponent<SequentialSoundPlayer>();
    // With delayTime left empty the lengths are 1 and 0, so Start logs the error and plays
    // nothing.
    bad->soundFX = {SfxClip::getGold};
    Step(1, kDt);
    EXPECT_EQ(logs.Count(LogLevel::Error, "length of sound and delaytime is not match"), 1);
    (void)s;
}

TEST_F(SoundManagerTest, PooledOneShotsAreParkedAfterTheirClipAndReused) {
    SoundManager& s = Sound();
    const AudioClip drop = s.SfxClipOf(SfxClip::itemDrop);
    SoundManager::Play3D(drop, {1, 2, 3}, 0.1f);
    // Pools are found by their prefab. This one comes into being with the first spawn.
    Util::Pool* pool = Util::PoolManager::Find(s.OneShotPrefab.get());
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->active.size(), 1u);
    engine::GameObject* first = pool->active[0].get();
    auto* source = first->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GE(source->pitch(), 0.9f);
    EXPECT_LE(source->pitch(), 1.1f);
    EXPECT_FLOAT_EQ(source->maxDistance(), 50.0f);
    EXPECT_EQ(first->transform()->position(), glm::vec3(1, 2, 3));
    // The division is cut to whole frames, so two are added to get past the end: a clip of 0.51 s
    // gives 30 and is stepped 32 times.
    Step(static_cast<int>(drop.length() / kDt) + 2, kDt);
    EXPECT_TRUE(pool->active.empty());
    ASSERT_EQ(pool->inactive.size(), 1u);
    EXPECT_FALSE(first->activeSelf());
    // A spread of 0 leaves 1 as the only possible pitch, which also shows that the reused object
    // doesn't keep the pitch of its first use.
    SoundManager::Play3D(drop, {0, 0, 0}, 0.0f);
    ASSERT_EQ(pool->active.size(), 1u);
    EXPECT_EQ(pool->active[0].get(), first);
    EXPECT_FLOAT_EQ(first->GetComponent<engine::AudioSource>()->pitch(), 1.0f);
}

TEST_F(SoundManagerTest, TemporarySoundsAndCatVoices) {
    SoundManager& s = Sound();
    const AudioClip gold = s.SfxClipOf(SfxClip::getGold);
    engine::AudioSource* temp = s.PlaySound(gold, {4, 5, 6}, true);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->gameObject()->name(), "TempAudio");
    EXPECT_TRUE(temp->isPlaying());
    // A Ref can tell that its object has been destroyed, whereas temp must not be touched after
    // the steps below.
    engine::Ref<engine::GameObject> go(temp->gameObject());
    Step(static_cast<int>(gold.length() / kDt) + 2, kDt);
    EXPECT_FALSE(go);

    LogCapture logs;
    EXPECT_FALSE(s.GetCatSoundClip("cat_nothing#cute"));
    EXPECT_EQ(logs.Count(LogLevel::Error, "catSoundDic not have 'cat_nothing#cute' "), 1);

    // The length is returned at once; the test doesn't wait for the main song to come back.
    const float wait = s.PlayBGMoneTime(BGMClip::BGM_invite, SoundStartMode::Immediately);
    EXPECT_FLOAT_EQ(wait, s.BGMClipDic[BGMClip::BGM_invite].length());
}

TEST_F(SoundManagerTest, ClickFeedbackPlaysItsEffectAndPulsesTheImage) {
    SoundManager& s = Sound();
    engine::GameObject* go = engine::GameObject::Create("Button");
    auto* image = go->AddComponent<engine::Image>();
    auto* fx = go->AddComponent<PlayClickFx>();
    // Set by hand because this button has no Selectable to take the image from.
    fx->targetImage = engine::Ref<engine::Image>(image);
    engine::PointerEventData click;
    fx->OnPointerClick(click);
    EXPECT_EQ(s.sfxSource->oneShotCount(), 1);
    // Six frames are the 0.1 s of growth, so the scale is at its peak. Six more bring it back to
    // 1.
    Step(6, kDt);
    EXPECT_NEAR(go->transform()->localScale().x, 1.2f, 0.02f);
    Step(6, kDt);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 0.02f);
}

// A world source follows the effects switch: it starts on its first frame only when effects are on,
// and the settings switch plays or stops it.
TEST_F(SoundManagerTest, LocalSourcesFollowTheEffectsSwitchAndBoundEffectsPlay) {
    InstallSwitches();
    SoundManager& s = Sound();
    // Play on awake is off, so a playing source can only have been started by LocalAudioSource.
    // Its audioSource is set before the first step, when Start reads it.
    const auto local = [&](const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* source = go->AddComponent<engine::AudioSource>();
        source->set_playOnAwake(false);
        source->set_loop(true);
        source->set_clip(s.SfxClipOf(SfxClip::waterfall_loop));
        auto* l = go->AddComponent<LocalAudioSource>();
        l->audioSource = engine::Ref<engine::AudioSource>(source);
        return l;
    };
    LocalAudioSource* on = local("Waterfall");
    Step(1, kDt);
    EXPECT_TRUE(on->audioSource->isPlaying());
    on->PlaySound(false);
    EXPECT_FALSE(on->audioSource->isPlaying());
    effectsOn = false;
    LocalAudioSource* off = local("Cave");
    Step(1, kDt);
    EXPECT_FALSE(off->audioSource->isPlaying());
    // PlaySound obeys its argument and doesn't ask the switch, so this source plays although
    // effects are off.
    off->PlaySound(true);
    EXPECT_TRUE(off->audioSource->isPlaying());

    effectsOn = true;
    auto* bound = engine::GameObject::Create("Bound")->AddComponent<PlaySfx>();
    bound->clip = SfxClip::fx_UI_btn_Open;
    bound->Play();
    ASSERT_EQ(engine::AudioMixer::Voices().size(), 2u);  // the cave, switched on by hand, and the effect
    // The voice begun last stands at the end of the list.
    EXPECT_EQ(engine::AudioMixer::Voices().back().clipName, "fx_UI_btn_Open");
}

}  // namespace
