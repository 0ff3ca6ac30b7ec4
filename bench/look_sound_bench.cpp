// The look and sound made at start-up: packing the icon catalogue, painting the UI skin, rendering
// effects and music; and the sound output's mix of one device buffer.
#include <benchmark/benchmark.h>

#include "foundation/image_data.h"
#include "foundation/ui_skin.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_output.h"
#include "platform/audio/synth.h"
#include "platform/audio/tracker.h"
#include "platform/core/core.h"
#include "platform/ui/shape_painter.h"

using namespace engine;

namespace {

// The catalogue's load: reading the table, tinting and labelling, packing (the emoji pictures
// themselves are read from the font once per process, before the first iteration here).
void BM_PackIconCatalogue(benchmark::State& state) {
    Engine engine;
    ImageData::LoadStored();
    for (auto _ : state) benchmark::DoNotOptimize(ImageData::LoadStored());
}
BENCHMARK(BM_PackIconCatalogue)->Unit(benchmark::kMillisecond);

// The skin in a fresh engine: the first iteration paints it, the rest take the painted sprites (with
// the engine's own set-up). The painting alone is the first iteration's cost.
void BM_UISkinInAFreshEngine(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        benchmark::DoNotOptimize(UISkin::Get("panel"));
    }
}
BENCHMARK(BM_UISkinInAFreshEngine)->Unit(benchmark::kMicrosecond);

void BM_PaintOneButton(benchmark::State& state) {
    for (auto _ : state) {
        Bitmap b(128, 112);
        for (int layer = 0; layer < 5; ++layer) {
            ShapeLayer l;
            l.box = {4, 5.0f + layer, 124, 104};
            l.corners = Corners::All(30);
            l.softness = layer == 0 ? 6.0f : 1.0f;
            l.ring = layer == 3 ? 2.5f : 0.0f;
            PaintShape(b, l);
        }
        benchmark::DoNotOptimize(b.rgba.data());
    }
}
BENCHMARK(BM_PaintOneButton)->Unit(benchmark::kMicrosecond);

void BM_RenderMeow(benchmark::State& state) {
    SynthEffect e;
    SynthLayer buzz;
    buzz.wave = SynthWave::Saw;
    buzz.duration = 0.5f;
    buzz.freq = 600;
    buzz.freqEnd = 750;
    buzz.formant1 = 500, buzz.formant1End = 900;
    buzz.formant2 = 2400, buzz.formant2End = 1500;
    e.layers = {buzz, buzz};
    for (auto _ : state) benchmark::DoNotOptimize(RenderEffect(e, 32000));
}
BENCHMARK(BM_RenderMeow)->Unit(benchmark::kMicrosecond);

// A song the size of the main theme: 16 bars of eight tracks (a lead, bass, three chord notes and
// three drums) at 112 beats a minute, about 34 s of stereo.
void BM_RenderSong(benchmark::State& state) {
    TrackerSong song;
    song.bpm = 112;
    TrackerInstrument lead;
    lead.wave = SynthWave::Square;
    lead.lowpass = 4000;
    TrackerInstrument noise;
    noise.wave = SynthWave::Noise;
    noise.decay = 0.05f;
    noise.sustain = 0;
    song.instruments = {{"lead", lead}, {"noise", noise}};
    std::string melody, beat;
    for (int bar = 0; bar < 16; ++bar) {
        melody += "C5 - E5 - G5 - E5 D5 | ";
        beat += "C4 . C4 . C4 . C4 . | ";
    }
    TrackerPattern p;
    for (int t = 0; t < 5; ++t) p.tracks.push_back({"lead", melody});
    for (int t = 0; t < 3; ++t) p.tracks.push_back({"noise", beat});
    song.patterns["A"] = p;
    song.order = {"A"};
    for (auto _ : state) benchmark::DoNotOptimize(RenderSong(song, 32000));
}
BENCHMARK(BM_RenderSong)->Unit(benchmark::kMillisecond);

// One 1024-frame device buffer at 48 kHz with the music, the waves and six effects playing.
void BM_MixDeviceBuffer(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 8; ++i) {
        auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
        s->set_clip(AudioClip::Create("Sound/Sfx/c" + std::to_string(i), 32000, i < 2 ? 2 : 1,
                                      std::vector<int16_t>(32000 * (i < 2 ? 2 : 1) * 5, 1000)));
        s->set_loop(true);
        s->Play();
    }
    engine.Step(1.0f / 60.0f);
    SoundOutput out(AudioMixer::Feed(), 48000);
    std::vector<float> buffer(2048);
    for (auto _ : state) {
        out.Mix(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_MixDeviceBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
