/*
 * Turns a song written as text patterns into one looping stereo buffer. The patterns are first
 * walked in playing order, and their notes are parsed and moved from pattern rows to song rows.
 * Each note is then synthesised on its own and added to a shared float mix, which is scaled to 16
 * bits at the end. Any failure gives an empty result and puts the reason in the caller's error
 * string, and parsing is finished before any audio is made.
 */
#include "platform/audio/tracker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine {
namespace {

// The length in rows includes the starting row, so a note without holds has 1.
struct Note {
    int row = 0;
    int rows = 1;
    int midi = 60;
};

// Always returns false, so a caller can report and fail in one statement; without an error string
// the reason is dropped.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// The notes of one track, rows counted from the pattern's start; false on a bad token.
bool ReadNotes(const std::string& text, std::vector<Note>& out, int& rows, std::string* error) {
    std::istringstream in(text);
    std::string token;
    rows = 0;
    // Points into out, which may move when it grows. That is harmless here because the pointer is
    // set anew after each push.
    Note* open = nullptr;
    while (in >> token) {
        if (token == "|") continue;
        if (token == "-") {
            // A hold with no note before it is accepted and passes as a silent row. As each track
            // starts with no open note, a leading hold does not continue a note from the previous
            // pattern.
            if (open) ++open->rows;
        } else if (token == ".") {
            open = nullptr;
        } else if (auto midi = ParseNoteName(token)) {
            out.push_back({rows, 1, *midi});
            open = &out.back();
        } else {
            return Fail(error, "'" + token + "' is not a note, '-' or '.'");
        }
        // Bars skip this count through the continue above. "A4 - | . ." gives one note of 2 rows
        // and 4 rows in all.
        ++rows;
    }
    return true;
}

}  // namespace

std::optional<int> ParseNoteName(const std::string& name) {
    if (name.size() < 2 || name.size() > 4) return std::nullopt;
    // Semitones above C, since octave numbers change at C and not at A.
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = steps[letter - 'A'];
    size_t at = 1;
    if (name[at] == '#')
        ++semitone, ++at;
    else if (name[at] == 'b')
        --semitone, ++at;
    // Stops names such as "A#" before the octave is read past the end.
    if (at >= name.size()) return std::nullopt;
    const bool negative = name[at] == '-';
    if (negative) ++at;
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
    const int octave = (name[at] - '0') * (negative ? -1 : 1);
    // An accidental may cross the octave: Cb4 is 60 - 1 = 59 and B#4 is 60 + 12 = 72.
    const int midi = (octave + 1) * 12 + semitone;
    if (midi < 0 || midi > 127) return std::nullopt;
    return midi;
}

std::vector<int16_t> RenderSong(const TrackerSong& song, int sampleRate, std::string* error,
                                const std::atomic<bool>* stop) {
    if (sampleRate <= 0 || song.bpm <= 0 || song.rowsPerBeat <= 0) {
        Fail(error, "the song has no tempo");
        return {};
    }
    struct Placed {
        // Borrowed from the song's map, which must stay unchanged until rendering ends.
        const TrackerInstrument* instrument;
        Note note;
    };
    std::vector<Placed> placed;
    int totalRows = 0;
    for (const std::string& name : song.order) {
        auto p = song.patterns.find(name);
        if (p == song.patterns.end()) {
            Fail(error, "no pattern '" + name + "'");
            return {};
        }
        int length = 0;
        for (const TrackerTrack& track : p->second.tracks) {
            auto inst = song.instruments.find(track.instrument);
            if (inst == song.instruments.end()) {
                Fail(error, "no instrument '" + track.instrument + "'");
                return {};
            }
            std::vector<Note> notes;
            int rows = 0;
            if (!ReadNotes(track.notes, notes, rows, error)) return {};
            length = std::max(length, rows);
            // Rows become absolute here: in the second playing of an 8-row pattern, its row 0 is
            // song row 8.
            for (Note n : notes) {
                n.row += totalRows;
                placed.push_back({&inst->second, n});
            }
        }
        totalRows += length;
    }
    // At 120 beats a minute and 2 rows a beat this is 60 / 120 / 2 = 0.25 s.
    const double rowSeconds = 60.0 / song.bpm / song.rowsPerBeat;
    const size_t frames = static_cast<size_t>(std::llround(totalRows * rowSeconds * sampleRate));
    // Checked before the mix is allocated, so an overlong song costs no large buffer.
    if (frames == 0 || frames > static_cast<size_t>(sampleRate) * 600) {
        Fail(error, frames == 0 ? "the song has no rows" : "the song is longer than ten minutes");
        return {};
    }
    std::vector<float> mix(frames * 2, 0.0f);
    // A fixed starting value, so the noise state begins alike in every render.
    uint32_t noise = 0x1234567u;
    constexpr double kPi = 3.14159265358979323846;
    for (const Placed& p : placed) {
        // Polled once a note, so a stop request waits for the note in progress. Relaxed order is
        // enough because no other data depends on the flag.
        if (stop && stop->load(std::memory_order_relaxed)) {
            Fail(error, "stopped");
            return {};
        }
        const TrackerInstrument& in = *p.instrument;
        const double held = p.note.rows * rowSeconds;
        const size_t first = static_cast<size_t>(std::llround(p.note.row * rowSeconds * sampleRate));
        const size_t count = static_cast<size_t>((held + std::max(0.0f, in.release)) * sampleRate);
        const double base = 440.0 * std::pow(2.0, (p.note.midi - 69) / 12.0);
        // Equal-power panning: the squares of the two gains add up to 1, so the centre gives about
        // 0.707 to each side.
        const float left = std::sqrt(0.5f * (1.0f - std::clamp(in.pan, -1.0f, 1.0f)));
        const float right = std::sqrt(0.5f * (1.0f + std::clamp(in.pan, -1.0f, 1.0f)));
        // The coefficient of a one-pole low-pass; at 1 the filter passes each sample unchanged.
        const float lp = in.lowpass > 0
                             ? 1.0f - std::exp(-2.0f * static_cast<float>(kPi) * in.lowpass / sampleRate)
                             : 1.0f;
        double phase = 0.0;
        float smooth = 0.0f, level = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            // Attack, decay to the sustain level while held, then release from wherever it is.
            if (t < held) {
                // The attack climbs in a straight line. The decay is exponential with in.decay as
                // its time constant, so after that time about 37% of the gap to the sustain level
                // is left.
                if (t < in.attack)
                    level = static_cast<float>(t / std::max(1e-4f, in.attack));
                else
                    level = in.sustain +
                            (1.0f - in.sustain) *
                                static_cast<float>(std::exp(-(t - in.attack) / std::max(1e-3f, in.decay)));
            } else {
                const double r = (t - held) / std::max(1e-3f, in.release);
                if (r >= 1.0) break;
                // The factor is applied once a sample, so over the whole release the level falls
                // to e^-5, under 1% of where it began, and the break above then ends the note.
                level *= static_cast<float>(
                    std::exp(-5.0 / std::max(1.0, static_cast<double>(in.release) * sampleRate)));
            }
            double freq = base;
            // The fall is spread evenly in semitones over the decay time and then held: a drop of
            // 12 ends an octave lower.
            if (in.pitchDrop > 0)
                freq *= std::pow(2.0, -in.pitchDrop / 12.0 * std::min(1.0, t / std::max(1e-3f, in.decay)));
            if (in.vibratoHz > 0) freq *= 1.0 + in.vibratoDepth * std::sin(2 * kPi * in.vibratoHz * t);
            // Phase is summed in cycles and not computed from t, so a changing frequency bends the
            // pitch without jumps in the wave.
            phase += freq / sampleRate;
            float s = OscillatorSample(in.wave, phase, in.duty, noise);
            smooth += lp * (s - smooth);
            s = smooth * level * in.volume;
            const size_t at = (first + i) % frames;  // tails wrap round to the start
            mix[at * 2] += s * left;
            mix[at * 2 + 1] += s * right;
        }
    }
    float peak = 0.0f;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    std::vector<int16_t> out(mix.size(), 0);
    // A silent mix stays silent; scaling it would divide by almost nothing.
    if (peak <= 1e-6f) return out;
    // The loudest sample lands near 27852, so the rounding below cannot overflow. Instrument
    // volumes therefore only set the balance between notes.
    const float scale = 0.85f / peak * 32767.0f;
    for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
    return out;
}

}  // namespace engine
