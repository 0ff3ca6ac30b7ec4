/*
 * Renders layered effects to mono 16-bit samples. RenderEffect first works out the length, then
 * adds every repeat of every layer into one float buffer, and scales the sum to its peak only at
 * the end. Each sample goes from the pitch through OscillatorSample, the optional formant and
 * low-pass filters and the envelope. The noise state is passed along by the caller and runs on
 * through all layers, so their order affects the noise they get.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A state-variable band-pass filter (stable for centre frequencies well below half the rate).
struct BandPass {
    // The filter's memory: one BandPass must run through consecutive samples of a single sound.
    float low = 0, band = 0;
    float Run(float in, float centre, float q, int rate) {
        // The centre is capped at a fifth of the rate, so at 8000 Hz a formant above 1600 Hz is
        // held there.
        const float f = 2.0f * static_cast<float>(std::sin(kPi * std::min(centre, rate * 0.2f) / rate));
        const float damp = 1.0f / std::max(0.5f, q);
        const float high = in - low - damp * band;
        // The order matters: band takes the new high, and low takes the new band.
        band += f * high;
        low += f * band;
        return band;
    }
};

}  // namespace

bool ParseSynthWave(const std::string& name, SynthWave& out) {
    static const std::pair<const char*, SynthWave> names[] = {{"sine", SynthWave::Sine},
                                                              {"triangle", SynthWave::Triangle},
                                                              {"square", SynthWave::Square},
                                                              {"saw", SynthWave::Saw},
                                                              {"noise", SynthWave::Noise}};
    // The match is exact, case included, and an unknown name leaves out untouched.
    for (const auto& [n, w] : names)
        if (name == n) {
            out = w;
            return true;
        }
    return false;
}

float OscillatorSample(SynthWave wave, double phase, float duty, uint32_t& noise) {
    // Callers may let the phase grow past 1, since only its fraction counts.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case SynthWave::Sine:
            return static_cast<float>(std::sin(2.0 * kPi * p));
        case SynthWave::Triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case SynthWave::Square:
            return p < duty ? 0.8f : -0.8f;
        case SynthWave::Saw:
            return static_cast<float>(2.0 * p - 1.0) * 0.8f;
        case SynthWave::Noise:
            // A xorshift step; a state of zero would stay zero for good, so the seed must be
            // nonzero.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    return 0.0f;
}

std::vector<int16_t> RenderEffect(const SynthEffect& effect, int sampleRate) {
    if (sampleRate <= 0) return {};
    float total = 0.0f;
    for (const SynthLayer& l : effect.layers) {
        const int repeats = std::clamp(l.repeats, 1, 64);
        // The end of the last repeat: start 0.1, three repeats 0.2 apart and duration 0.3 give 0.8
        // s.
        total = std::max(total, l.start + (repeats - 1) * l.repeatGap + l.duration);
    }
    if (effect.loopLength > 0) total = effect.loopLength;
    // The 30 s cap holds for loops too.
    total = std::min(total, 30.0f);
    const bool wraps = effect.loopLength > 0;
    const size_t count = static_cast<size_t>(std::ceil(total * sampleRate));
    if (count == 0) return {};
    std::vector<float> mix(count, 0.0f);
    // A fixed seed makes the same effect render to the same samples every time.
    uint32_t noise = 0x9E3779B9u;
    for (const SynthLayer& l : effect.layers) {
        const int repeats = std::clamp(l.repeats, 1, 64);
        for (int r = 0; r < repeats; ++r) {
            const double begin = l.start + r * l.repeatGap;
            const size_t first = static_cast<size_t>(std::max(0.0, begin) * sampleRate);
            const size_t n = static_cast<size_t>(std::max(0.0f, l.duration) * sampleRate);
            // Phase and filters start afresh for each repeat, so no ringing carries over from the
            // last.
            double phase = 0.0;
            BandPass f1, f2;
            float smooth = 0.0f;
            for (size_t i = 0; i < n && (wraps || first + i < count); ++i) {
                const float t = static_cast<float>(i) / sampleRate;
                const float u = l.duration > 0 ? t / l.duration : 0.0f;
                float freq = l.freq;
                // Equal times give equal ratios: from 400 to 100 Hz, halfway is 200 Hz.
                if (l.freqEnd > 0 && l.freq > 0) freq = l.freq * std::pow(l.freqEnd / l.freq, u);
                if (!l.arpeggio.empty() && l.arpeggioStep > 0) {
                    // The offsets cycle: with steps of 0.06 s, t = 0.13 picks entry 2, or entry 0
                    // of a pair.
                    const size_t step = static_cast<size_t>(t / l.arpeggioStep) % l.arpeggio.size();
                    freq *= std::pow(2.0f, l.arpeggio[step] / 12.0f);
                }
                if (l.vibratoHz > 0)
                    freq *= 1.0f + l.vibratoDepth * static_cast<float>(std::sin(2 * kPi * l.vibratoHz * t));
                // Summing the phase, rather than multiplying frequency by time, keeps the wave
                // unbroken while the pitch moves.
                phase += freq / sampleRate;
                float s = OscillatorSample(l.wave, phase, l.duty, noise);
                if (l.formant1 > 0 || l.formant2 > 0) {
                    float out = 0.0f;
                    // The centre glides linearly, and an end of 0 holds it at its first value.
                    if (l.formant1 > 0)
                        out +=
                            f1.Run(s, l.formant1 + (l.formant1End > 0 ? (l.formant1End - l.formant1) * u : 0),
                                   l.formantQ, sampleRate);
                    if (l.formant2 > 0)
                        out +=
                            0.6f *
                            f2.Run(s, l.formant2 + (l.formant2End > 0 ? (l.formant2End - l.formant2) * u : 0),
                                   l.formantQ, sampleRate);
                    s = out;
                }
                if (l.lowpass > 0) {
                    // The share of the gap to the input closed per sample, between 0 and 1, larger
                    // for a higher cutoff.
                    const float a = 1.0f - std::exp(-2.0f * static_cast<float>(kPi) * l.lowpass / sampleRate);
                    smooth += a * (s - smooth);
                    s = smooth;
                }
                // Attack, then an exponential fall; the last 5 ms fade to silence so nothing clicks.
                float env = l.attack > 0 && t < l.attack
                                ? t / l.attack
                                : std::exp(-(t - l.attack) / std::max(1e-3f, l.decay));
                const float tail = l.duration - t;
                if (tail < 0.005f) env *= std::max(0.0f, tail / 0.005f);
                // The index wraps only for loops; otherwise the loop condition has already stopped
                // at count.
                mix[(first + i) % count] += s * env * l.volume;
            }
        }
    }
    float peak = 0.0f;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    std::vector<int16_t> out(count, 0);
    // Near silence stays all zeros at full length, which also avoids dividing by a tiny peak.
    if (peak <= 1e-6f) return out;
    // With gain 0.5 and a peak of 2 the scale is about 7372.6, so the loudest sample becomes
    // 14745.
    const float scale = 0.9f * std::clamp(effect.gain, 0.0f, 1.0f) / peak * 32767.0f;
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -32767.0f, 32767.0f)));
    return out;
}

}  // namespace engine
