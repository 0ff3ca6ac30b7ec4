/*
 * Drives sources through whole engine frames and checks position, voices and volume after a known
 * number of steps. A step of kDt is 1/60 s, so 6 frames are 0.1 s and 30 frames 0.5 s. Tests of a
 * clip's end stop one frame before it and go on to one frame past it, because rounding decides
 * what happens on the exact frame. Sources start silent here unless a test plays them or lets
 * playOnAwake do so.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_test_support.h"

using namespace engine;

namespace {
class AudioSourceTest : public engine::testing::AudioTest {
protected:
    // Asks the mixer for the present state, not the published feed, so changes to a source show
    // without another step.
    std::vector<AudioVoice> Voices() { return AudioMixer::Voices(); }
};
}  // namespace

TEST_F(AudioSourceTest, ANonLoopingClipStopsAtItsEnd) {
    AudioSource* s = MakeSource("Music", MakeClip("Sound/BGM/BGM_main", 0.5f));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // 29 frames are 0.483 s of the 0.5 s clip; the two further frames below bring it to 0.517 s,
    // past the end.
    Step(29, kDt);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29 * kDt, 1e-4);
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_EQ(Voices()[0].clipName, "BGM_main");
    EXPECT_NEAR(Voices()[0].time, 29 * kDt, 1e-4);
    Step(2, kDt);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_TRUE(Voices().empty());
    // It can be started again, from the beginning.
    s->Play();
    Step(6, kDt);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4);
}

TEST_F(AudioSourceTest, ALoopingClipWraps) {
    AudioSource* s = MakeSource("Waves", MakeClip("Sound/Sfx/waveEmbient", 0.5f));
    s->set_loop(true);
    s->Play();
    Step(40, kDt);  // 0.667 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 40 * kDt - 0.5f, 1e-4);
    // Another 10 s is 20 more rounds of the clip, so the position must stay within its length
    // however often it wraps.
    Step(600, kDt);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 0.5f);
}

TEST_F(AudioSourceTest, TimeIsRealTimeTimesThePitch) {
    AudioClip clip = MakeClip("Sound/Sfx/catMeal", 1.0f);
    AudioSource* fast = MakeSource("Fast", clip);
    AudioSource* slow = MakeSource("Slow", clip);
    fast->set_pitch(2.0f);
    slow->set_pitch(0.5f);
    fast->Play();
    slow->Play();
    fast->PlayOneShot(clip);
    engine().set_timeScale(0.25f);  // sound does not follow the game's time scale
    // 15 frames are 0.25 s of real time: 0.5 s of the clip at pitch 2 and 0.125 s at pitch 0.5.
    // Following the time scale would give a quarter of that.
    Step(15, kDt);
    EXPECT_NEAR(fast->time(), 0.5f, 1e-4);
    EXPECT_NEAR(slow->time(), 0.125f, 1e-4);
    Step(14, kDt);  // 29 frames: 0.967 s of the fast clip
    EXPECT_TRUE(fast->isPlaying());
    EXPECT_EQ(fast->oneShotCount(), 1);
    // 31 frames at pitch 2 cover 1.033 s, past the 1 s clip, while the slow source has reached
    // only 0.258 s.
    Step(2, kDt);
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_EQ(fast->oneShotCount(), 0);  // length / pitch for one-shots too
    EXPECT_TRUE(slow->isPlaying());

    // Backwards: from the end to the start.
    AudioSource* back = MakeSource("Back", clip);
    // The pitch has to be set before Play(), which picks the starting end from its sign. Started
    // at 0 and then turned backwards, the clip would end on the first frame.
    back->set_pitch(-1.0f);
    back->Play();
    EXPECT_FLOAT_EQ(back->time(), 1.0f);
    Step(30, kDt);
    EXPECT_NEAR(back->time(), 0.5f, 1e-4);
    // 61 frames in total are 1.017 s, so the position has run past the start.
    Step(31, kDt);
    EXPECT_FALSE(back->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
    AudioClip click = MakeClip("Sound/Sfx/Click_OK", 0.5f);
    AudioClip gold = MakeClip("Sound/Sfx/getGold", 1.0f);
    AudioSource* s = MakeSource("Sfx");
    s->PlayOneShot(click, 0.5f);
    Step(12, kDt);  // 0.2 s
    s->PlayOneShot(click);
    s->PlayOneShot(gold);
    EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's clip";
    // Voices come in the order the shots were started: the early click, the second click, then the
    // gold.
    auto v = Voices();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(v[0].oneShot);
    EXPECT_NEAR(v[0].time, 0.2f, 1e-4);
    EXPECT_FLOAT_EQ(v[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(v[1].time, 0.0f);
    EXPECT_EQ(v[2].clipName, "getGold");
    Step(19, kDt);  // the first click has played 0.517 s
    v = Voices();
    // With the first click gone, the second one moves to the front, 19 frames into its 0.5 s.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].clipName, "Click_OK");
    EXPECT_NEAR(v[0].time, 19 * kDt, 1e-4);
    // The second click reaches 31 frames and ends. The gold, started with it, is about halfway and
    // needs the 30 frames below to pass its 1 s.
    Step(12, kDt);
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_EQ(Voices()[0].clipName, "getGold");
    Step(30, kDt);
    EXPECT_TRUE(Voices().empty());

    LogCapture log;
    s->PlayOneShot(AudioClip());
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "without a clip"), 1);
}

TEST_F(AudioSourceTest, EffectiveVolumeFollowsMuteListenerAndPause) {
    AudioSource* s = MakeSource("Music", MakeClip("Sound/BGM/BGM_main", 10.0f));
    s->set_loop(true);
    s->set_volume(0.5f);
    s->Play();
    s->PlayOneShot(MakeClip("Sound/Sfx/photo", 10.0f), 0.5f);
    AudioListener::set_volume(0.8f);
    auto volumes = [&] {
        std::vector<float> out;
        for (const auto& v : Voices()) out.push_back(v.volume);
        return out;
    };
    // The clip gives 0.5 * 0.8 = 0.4 and the one-shot, scaled by another 0.5, gives 0.2.
    // Multiplying by 0.5 is exact in binary, so the order of the factors cannot upset this exact
    // comparison.
    EXPECT_EQ(volumes(), (std::vector<float>{0.5f * 0.8f, 0.5f * 0.5f * 0.8f}));

    s->set_mute(true);
    EXPECT_EQ(volumes(), (std::vector<float>{0.0f, 0.0f}));
    Step(6, kDt);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4) << "a muted source keeps playing";
    s->set_mute(false);

    AudioListener::set_pause(true);
    Step(6, kDt);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4) << "nothing advances while the listener pauses";
    // The pause shows in the voices at once, but they remain listed so that their positions are
    // kept.
    EXPECT_EQ(volumes(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(Voices()[0].paused);
    AudioListener::set_pause(false);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Step(6, kDt);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4);
    EXPECT_EQ(volumes(), (std::vector<float>{0.0f, 0.0f}));
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Step(6, kDt);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
    // The one-shot started together with the clip and was held by the same pauses, so both stand
    // at 0.2 s.
    EXPECT_NEAR(Voices()[1].time, 0.2f, 1e-4);

    // Settings are clamped; the listener starts afresh with every engine.
    s->set_volume(3.0f);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    s->set_volume(-1.0f);
    EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    AudioListener::set_volume(2.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::set_pause(true);
    // The old engine goes while the listener is still paused, so a pause carried over to the next
    // engine would show.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
}

TEST_F(AudioSourceTest, StopDisableDestroyAndANewClipEndThePlay) {
    AudioClip clip = MakeClip("Sound/BGM/BGM_main", 5.0f);
    AudioClip other = MakeClip("Sound/BGM/BGM_invite", 5.0f);
    struct Case {
        const char* name;
        std::function<void(AudioSource*)> end;
        // Says whether `s` may still be read after `end`; in the destroy cases the object may be
        // gone.
        bool survives;
    } cases[] = {
        {"Stop", [](AudioSource* s) { s->Stop(); }, true},
        {"disable", [](AudioSource* s) { s->set_enabled(false); }, true},
        {"deactivate", [](AudioSource* s) { s->gameObject()->SetActive(false); }, true},
        {"destroy", [](AudioSource* s) { Destroy(s->gameObject()); }, false},
        {"destroy_source", [](AudioSource* s) { Destroy(s); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = MakeSource(c.name, clip);
        // Looping rules out that the clip ended by itself before `end` was called.
        s->set_loop(true);
        s->Play();
        s->PlayOneShot(clip);
        Step(3, kDt);
        ASSERT_EQ(Voices().size(), 2u);
        c.end(s);
        Step(1, kDt);
        EXPECT_TRUE(Voices().empty());
        if (c.survives) {
            EXPECT_FALSE(s->isPlaying());
            EXPECT_EQ(s->oneShotCount(), 0);
            EXPECT_FLOAT_EQ(s->time(), 0.0f);
        }
    }
    AudioSource* s = MakeSource("Music", clip);
    s->Play();
    s->PlayOneShot(clip);
    Step(3, kDt);
    s->set_clip(other);  // the one-shot is not the source's clip: it goes on
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_TRUE(Voices()[0].oneShot);
    s->Play();
    // The source is still registered for its one-shot, and the clip's voice is listed ahead of it,
    // so the new clip is at index 0.
    EXPECT_EQ(Voices()[0].clipName, "BGM_invite");
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    AudioClip clip = MakeClip("Sound/Sfx/waterfall_loop", 2.0f);
    AudioSource* ambient = nullptr;
    AudioSource* quiet = nullptr;
    {
        // Without the scope the source could be enabled before it has a clip, and playOnAwake
        // would find nothing to start.
        BuildScope build;  // as a template is built: settings first, then the creation hooks
        GameObject* go = GameObject::Create("Waterfall");
        ambient = go->AddComponent<AudioSource>();
        ambient->set_clip(clip);
        ambient->set_loop(true);
        quiet = go->AddComponent<AudioSource>();
        quiet->set_clip(clip);
        // playOnAwake is on by default, so a source meant to stay silent has to switch it off
        // before the scope ends.
        quiet->set_playOnAwake(false);
        EXPECT_FALSE(ambient->isPlaying());
    }
    EXPECT_TRUE(ambient->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    Step(30, kDt);
    ambient->gameObject()->SetActive(false);
    EXPECT_FALSE(ambient->isPlaying());
    ambient->gameObject()->SetActive(true);
    EXPECT_TRUE(ambient->isPlaying());
    // Deactivating stops the clip instead of pausing it: after 0.5 s of play it starts over from
    // 0.
    EXPECT_FLOAT_EQ(ambient->time(), 0.0f);
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotPlay) {
    AudioClip clip = MakeClip("Sound/Sfx/Click_OK", 1.0f);
    AudioSource* s = MakeSource("Sfx", clip);
    s->set_enabled(false);
    LogCapture log;
    s->Play();
    s->PlayOneShot(clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Voices().empty());
    // Play() and PlayOneShot() warn once each.
    EXPECT_EQ(log.Count(LogLevel::Warning, "disabled"), 2);
    // No clip: nothing to play and nothing to say.
    AudioSource* empty = MakeSource("Empty");
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
}

TEST_F(AudioSourceTest, AMissingClipPlaysAsSilence) {
    LogCapture log;
    AudioClip missing = AudioClip::Load("Sound/Sfx/fx_congratulation_facility");
    AudioSource* s = MakeSource("Sfx", missing);
    s->Play();
    s->PlayOneShot(missing);
    // A missing clip tests true but has length 0, so it does start and its voices exist until the
    // first frame ends them.
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(Voices().size(), 2u);
    EXPECT_FALSE(Voices()[0].clip.isLoaded());
    Step(1, kDt);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Voices().empty());
    // Looping silence stays on the spot without trouble.
    s->set_loop(true);
    s->Play();
    // Wrapping by a length of 0 would turn the position into NaN; the source sets it to 0 on each
    // frame instead.
    Step(10, kDt);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "fx_congratulation_facility"), 1);
}

TEST_F(AudioSourceTest, SettingsAndTime) {
    AudioSource* s = MakeSource("Sfx", MakeClip("Sound/Sfx/photo", 1.0f));
    s->set_time(0.25f);
    s->set_pitch(9.0f);
    EXPECT_FLOAT_EQ(s->pitch(), 3.0f);
    s->set_spatialBlend(1.5f);
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
    s->set_maxDistance(50.0f);
    s->set_time(4.0f);
    EXPECT_FLOAT_EQ(s->time(), 1.0f);
    // At the clamped pitch of 3 the six frames below would cover 0.3 s instead of 0.1 s.
    s->set_pitch(1.0f);
    s->Play();
    // Must follow Play(), which puts the position back to the start. From 0.5 s, six frames lead
    // to 0.6 s.
    s->set_time(0.5f);
    Step(6, kDt);
    EXPECT_NEAR(s->time(), 0.6f, 1e-4);

    // A clone takes the settings, not the playing.
    s->set_loop(true);
    GameObject* copy = Instantiate(s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clip(), s->clip());
    EXPECT_TRUE(c->loop());
    EXPECT_FLOAT_EQ(c->maxDistance(), 50.0f);
    EXPECT_FLOAT_EQ(c->spatialBlend(), 1.0f);
    // The original stands at 0.6 s, so 0 shows that the position was not copied.
    EXPECT_FLOAT_EQ(c->time(), 0.0f);
    Step(1, kDt);
    EXPECT_GT(c->time(), 0.0f) << "playOnAwake started the copy's clip";
    // One voice belongs to the looping original and one to the copy.
    EXPECT_EQ(Voices().size(), 2u);
}

TEST_F(AudioSourceTest, TheFeedShowsTheLastFrameUntilShutdown) {
    AudioSource* s = MakeSource("Music", MakeClip("Sound/BGM/BGM_main", 2.0f));
    std::shared_ptr<AudioFeed> feed = AudioMixer::Feed();
    s->Play();
    // The source already counts as playing, but the mixer fills the feed at its tick, so a sound
    // output hears of it one frame later at the earliest.
    EXPECT_TRUE(feed->Snapshot().empty()) << "published once per frame";
    Step(3, kDt);
    uint64_t frame = 0;
    size_t count = 0;
    // The reader runs under the feed's lock, so it just copies values out. Calling Snapshot() in
    // it would lock the same mutex twice.
    feed->Read([&](const std::vector<AudioVoice>& v, uint64_t f) {
        count = v.size();
        frame = f;
    });
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(frame, engine().frameCount());
    EXPECT_EQ(feed->Snapshot()[0].sourceId, s->GetInstanceID());
    EXPECT_EQ(feed->Snapshot()[0].clip.pcm().size(), 16000u);
    // The shared pointer keeps the feed alive beyond its engine; the shutdown hook has emptied it,
    // so a sound output still holding it falls silent.
    engine_.reset();
    EXPECT_TRUE(feed->Snapshot().empty());
    // The next engine starts silent.
    engine_ = std::make_unique<Engine>();
    EXPECT_TRUE(AudioMixer::Voices().empty());
    // Each engine has its own feed, so a sound output must fetch it again after a restart.
    EXPECT_NE(AudioMixer::Feed(), feed);
}
