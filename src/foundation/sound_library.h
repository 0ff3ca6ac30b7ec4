#pragma once
// Where the game's sounds come from: content/data/sound_clips.json names a recipe for every clip of
// the three sound folders ("Sound/Sfx", "Sound/BGM", "Sound/CatSound"), and content/data/music.json
// holds the songs. A recipe is one of
//   {"theme": "camera-shutter"}      a stock effect of the system sound theme (OGG Vorbis)
//   {"synth": {"layers": [...]}}     an effect of our synthesiser
//   {"meow": {...}} / {"purr": {...}} a cat voice, shaped from the synthesiser's formant filters
//   {"song": "main"}                 a song of music.json, rendered by the pattern renderer
// Install() makes every clip once per process and registers it at its resource path in the running
// engine, where the clip loader finds it; a file shipped under content/Sound/ at the same path is
// still read in place of a made clip only when the table has no recipe for it.
#include <string>
#include <vector>

struct SoundLibrary {
    inline static const std::string TablePath = "data/sound_clips.json";
    inline static const std::string MusicPath = "data/music.json";
    inline static const std::string ThemeFolder = "/usr/share/sounds/freedesktop/stereo";
    static constexpr int EffectRate = 32000;
    static constexpr int MusicRate = 32000;

    // Makes and registers every clip of the table (once per engine; the samples once per process).
    // Answers the resource paths registered. A recipe that cannot be made is logged and skipped.
    static std::vector<std::string> Install();
};
