#pragma once
// A small pattern-based music renderer: instruments (an oscillator with an envelope), patterns of
// note rows per instrument, and an order of patterns, rendered once to looping stereo PCM.
//
// Notes are written one row a token: "C4", "F#3", "Bb5" start a note, "-" holds the note before,
// "." is silence; "|" marks bars and is skipped. Every pattern lasts as long as its longest track.
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/synth.h"

namespace engine {

struct TrackerInstrument {
    SynthWave wave = SynthWave::Triangle;
    float attack = 0.01f;  // seconds
    float decay = 0.2f;    // seconds from full to the sustain level
    float sustain = 0.5f;  // level held while the note lasts
    float release = 0.1f;  // seconds to silence after the note ends
    float volume = 0.3f;
    float pan = 0.0f;  // -1 left .. 1 right
    float duty = 0.5f;
    float vibratoHz = 0.0f, vibratoDepth = 0.0f;
    float pitchDrop = 0.0f;  // semitones the pitch falls over the decay (drums)
    float lowpass = 0.0f;    // Hz, 0: off
};

struct TrackerTrack {
    std::string instrument;
    std::string notes;
};

struct TrackerPattern {
    std::vector<TrackerTrack> tracks;
};

struct TrackerSong {
    float bpm = 110.0f;
    int rowsPerBeat = 2;
    std::map<std::string, TrackerInstrument> instruments;
    std::map<std::string, TrackerPattern> patterns;
    std::vector<std::string> order;
};

// The MIDI note number of a note name ("A4" is 69); nothing when it is not a note.
std::optional<int> ParseNoteName(const std::string& name);

// The song as interleaved stereo 16-bit samples, peak-normalised; its end joins its start (tails
// of the last notes wrap round), so it loops without a seam. Empty (with the reason in `error`)
// when the song names an unknown instrument or pattern, holds a bad note, or has no rows, and when
// `stop` is given and becomes true while it renders (a program that ends does not wait for its music).
std::vector<int16_t> RenderSong(const TrackerSong& song, int sampleRate, std::string* error = nullptr,
                                const std::atomic<bool>* stop = nullptr);

}  // namespace engine
