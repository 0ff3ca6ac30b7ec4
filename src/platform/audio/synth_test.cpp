/*
 * Renders sound effects and songs, then judges the raw samples by measurement instead of comparing
 * them with stored audio. Upward zero crossings over a known stretch of time give the pitch, and
 * the peak of a range tells sound from silence. From these two measures the tests check pitch,
 * length, loudness and the wrapping of tails past the end of a loop. Malformed note names and
 * songs are expected to be refused.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/audio/tracker.h"

namespace engine {
namespace {

// Upward zero crossings: the pitch of a clean tone.
int Crossings(const std::vector<int16_t>& pcm, size_t from, size_t to, int channels = 1) {
    // Indices count frames and only the first channel is read. The loop starts one past from
    // because it looks back a frame, and to must not exceed the frame count.
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (pcm[(i - 1) * channels] < 0 && pcm[i * channels] >= 0) ++n;
    return n;
}

// The bounds are sample indices, not frames, so stereo callers double them. Unlike the crossings,
// an end past the buffer is clamped.
int Peak(const std::vector<int16_t>& pcm, size_t from = 0, size_t to = SIZE_MAX) {
    int p = 0;
    for (size_t i = from; i < std::min(to, pcm.size()); ++i)
        p = std::max(p, std::abs(static_cast<int>(pcm[i])));
    return p;
}

TEST(SynthTest, ALayerSoundsAtItsPitchForItsLengthAndIsNormalised) {
    SynthEffect e;
    SynthLayer tone;
    tone.duration = 1.0f;
    tone.freq = 440;
    tone.decay = 100.0f;
    e.layers = {tone};
    e.gain = 0.5f;
    const auto pcm = RenderEffect(e, 32000);
    ASSERT_EQ(pcm.size(), 32000u);
    EXPECT_NEAR(Crossings(pcm, 0, pcm.size()), 440, 2);
    // The loudest sample should reach 0.9 of full scale times the gain of 0.5, about 14745.
    EXPECT_NEAR(Peak(pcm), 0.9 * 0.5 * 32767, 50);
    EXPECT_EQ(pcm.back(), 0);  // faded out at the end, no click

    // A sweep rises; a later layer starts later.
    SynthLayer sweep = tone;
    sweep.freqEnd = 880;
    e.layers = {sweep};
    const auto up = RenderEffect(e, 32000);
    EXPECT_LT(Crossings(up, 0, 16000), Crossings(up, 16000, 32000));
    SynthLayer late = tone;
    late.start = 0.5f;
    late.duration = 0.25f;
    e.layers = {late};
    const auto delayed = RenderEffect(e, 32000);
    // The effect ends with its layer: 0.5 s of delay plus 0.25 s of tone is 0.75 s, or 24000
    // samples.
    EXPECT_EQ(delayed.size(), 24000u);
    // The tone starts at sample 16000, so the silent range stops a little short of it.
    EXPECT_EQ(Peak(delayed, 0, 15900), 0);
    EXPECT_GT(Peak(delayed, 16000), 1000);
    EXPECT_TRUE(RenderEffect(SynthEffect{}, 32000).empty());
}

TEST(SynthTest, LoopingEffectsLastExactlyTheirLoopAndWrapTheirTails) {
    SynthEffect e;
    SynthLayer noise;
    noise.wave = SynthWave::Noise;
    noise.start = 1.5f;
    noise.duration = 1.0f;
    noise.decay = 100.0f;
    e.layers = {noise};
    e.loopLength = 2.0f;
    const auto pcm = RenderEffect(e, 8000);
    ASSERT_EQ(pcm.size(), 16000u);
    EXPECT_GT(Peak(pcm, 0, 3000), 1000);  // the half second past the end came round to the start
    // The noise covers samples 12000 to 20000 of a 16000-sample loop, so its tail lands on 0 to
    // 4000. The silence between is tested with a margin of 1000 samples at each end.
    EXPECT_EQ(Peak(pcm, 5000, 11000), 0);
}

TEST(SynthTest, FormantsShapeABuzzIntoAVowel) {
    SynthEffect e;
    SynthLayer buzz;
    buzz.wave = SynthWave::Saw;
    buzz.duration = 0.5f;
    buzz.freq = 600;
    buzz.formant1 = 700;
    buzz.formant2 = 1800;
    e.layers = {buzz};
    const auto meow = RenderEffect(e, 32000);
    EXPECT_GT(Peak(meow), 20000);
    SynthWave w;
    EXPECT_TRUE(ParseSynthWave("noise", w));
    EXPECT_EQ(w, SynthWave::Noise);
    EXPECT_FALSE(ParseSynthWave("Noise", w));
}

TEST(TrackerTest, NoteNamesAreMidiNumbers) {
    // Octaves start at C: A4 is (4 + 1) * 12 + 9 = 69, and C-1 and G9 are the two ends of the
    // range.
    const std::pair<const char*, int> cases[] = {{"A4", 69}, {"C4", 60},  {"C#4", 61}, {"Bb3", 58},
                                                 {"C-1", 0}, {"G9", 127}, {"E2", 40}};
    for (const auto& [name, midi] : cases) EXPECT_EQ(ParseNoteName(name), midi) << name;
    // C10 fails because an octave is a single digit, and Ab-2 is well formed but comes to -4.
    for (const char* bad : {"H4", "C", "C10", "c4", "A#", "-", "Ab-2"})
        EXPECT_FALSE(ParseNoteName(bad)) << bad;
}

TEST(TrackerTest, ASongLastsItsRowsLoopsItsTailsAndRefusesWhatItCannotPlay) {
    TrackerSong song;
    song.bpm = 120;  // two rows a beat: a quarter second a row
    TrackerInstrument tone;
    tone.wave = SynthWave::Sine;
    tone.sustain = 1.0f;
    tone.release = 0.5f;
    song.instruments["tone"] = tone;
    song.patterns["A"].tracks = {{"tone", "A4 - | . . | . . | . ."}};
    song.patterns["B"].tracks = {{"tone", ". . | . . | . . | . A5"}};
    song.order = {"A", "A"};
    std::string why;
    const auto pcm = RenderSong(song, 8000, &why);
    ASSERT_EQ(pcm.size(), 2u * 8000 * 4);  // 16 rows, stereo
    // The note sounds at 440 Hz for its two rows, and is gone a release later.
    EXPECT_NEAR(Crossings(pcm, 0, 4000, 2), 220, 3);
    EXPECT_GT(Peak(pcm, 0, 2 * 4000), 10000);
    // The note is held to frame 4000 and released by 8000. The second A starts at 16000, so the
    // frames from 9000 up to there are silent.
    EXPECT_EQ(Peak(pcm, 2 * 9000, 2 * 16000), 0);
    // The last row's note releases past the end: its tail is heard at the start of the loop.
    song.order = {"B"};
    const auto tail = RenderSong(song, 8000, &why);
    ASSERT_EQ(tail.size(), 2u * 8000 * 2);
    EXPECT_GT(Peak(tail, 0, 2 * 1000), 5000);
    // A5 starts on row 7, frame 14000, and its release fills frames 0 to 4000 of the loop. The
    // range between must stay empty.
    EXPECT_EQ(Peak(tail, 2 * 5000, 2 * 13000), 0);

    song.order = {"A"};
    song.patterns["A"].tracks = {{"tone", "A4 X4"}};
    // A refused song gives no samples, and the reason must quote the token or name at fault.
    EXPECT_TRUE(RenderSong(song, 8000, &why).empty());
    EXPECT_NE(why.find("X4"), std::string::npos);
    song.patterns["A"].tracks = {{"flute", "A4"}};
    EXPECT_TRUE(RenderSong(song, 8000, &why).empty());
    EXPECT_NE(why.find("flute"), std::string::npos);
    song.order = {"C"};
    EXPECT_TRUE(RenderSong(song, 8000, &why).empty());
    EXPECT_NE(why.find("'C'"), std::string::npos);
}

}  // namespace
}  // namespace engine
