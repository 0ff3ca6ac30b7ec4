#pragma once
// A small effect synthesiser: an effect is a few layers, each an oscillator or noise with a pitch
// sweep, an attack and decay envelope, optional vibrato, arpeggio steps, repeats and a pair of
// formant filters (which turn a buzz or noise into a vowel: the meows). Rendered to mono 16-bit PCM.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class SynthWave { Sine, Triangle, Square, Saw, Noise };

struct SynthLayer {
    SynthWave wave = SynthWave::Sine;
    float start = 0.0f;     // seconds from the start of the effect
    float duration = 0.2f;  // seconds, repeats aside
    float freq = 440.0f;    // Hz at the start
    float freqEnd = 0.0f;   // Hz at the end (0: no sweep); the sweep is exponential
    float attack = 0.005f;  // seconds to full volume
    float decay = 0.2f;     // seconds for the volume to fall to about a third after the attack
    float volume = 0.5f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;    // fraction of the frequency
    std::vector<float> arpeggio;  // semitone offsets stepped through during the layer
    float arpeggioStep = 0.06f;   // seconds per step
    int repeats = 1;
    float repeatGap = 0.1f;  // seconds between repeat starts
    float duty = 0.5f;       // of the square wave
    // Formant filters (0: off): band-pass centres sweeping from the first to the second value.
    float formant1 = 0.0f, formant1End = 0.0f;
    float formant2 = 0.0f, formant2End = 0.0f;
    float formantQ = 6.0f;
    float lowpass = 0.0f;  // Hz (0: off); a one-pole filter, softens noise and square waves
};

struct SynthEffect {
    std::vector<SynthLayer> layers;
    float gain = 1.0f;
    // > 0: the effect lasts exactly this many seconds and whatever runs past the end wraps to the
    // start, so it loops without a seam (ambiences).
    float loopLength = 0.0f;
};

// The effect's samples at `sampleRate`, peak-normalised to 0.9 * gain of full scale; empty when it
// has no layers or no length.
std::vector<int16_t> RenderEffect(const SynthEffect& effect, int sampleRate);

// The wave of a name ("sine", "triangle", "square", "saw", "noise"); false when unknown.
bool ParseSynthWave(const std::string& name, SynthWave& out);

// Shared by the music renderer: one oscillator sample at phase (0..1), with a noise state.
float OscillatorSample(SynthWave wave, double phase, float duty, uint32_t& noise);

}  // namespace engine
