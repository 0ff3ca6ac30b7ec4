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
//
// Made clips are kept in the data folder's cache (cache/sound/, one file per clip named by a hash
// of its recipe and the renderer's version), so a later start reads them instead of rendering them.
// The game host makes them in the background: Install() then registers at once only what this
// process made already, and the rest, read from the cache or made on worker threads, is registered
// on the main thread as each is ready and announced through onClipMade() (the music fades in then).
#include <string>
#include <vector>

#include "foundation/callback_list.h"

struct SoundLibrary {
    inline static const std::string TablePath = "data/sound_clips.json";
    inline static const std::string MusicPath = "data/music.json";
    inline static const std::string ThemeFolder = "/usr/share/sounds/freedesktop/stereo";
    static constexpr int EffectRate = 32000;
    static constexpr int MusicRate = 32000;

    // Makes and registers every clip of the table (once per engine; the samples once per process).
    // Answers the resource paths registered. A recipe that cannot be made is logged and skipped.
    static std::vector<std::string> Install();

    // Whether Install() leaves the clips it does not have yet to worker threads (the host) or makes
    // them before it returns (the default: tests and tools see every clip at once).
    static void SetMakeInBackground(bool background);
    // A clip made in the background and registered, by resource path (per engine).
    static CallbackList<const std::string&>& onClipMade();
    // Clips of this engine's Install() still being made in the background.
    static int PendingClips();
    // The folder of the cached clips (created when missing; empty when it cannot be).
    static std::string CacheFolder();
    // Forgets the clips this process made, so the next Install() reads the cache folder or makes them
    // again (tests of the cache).
    static void ForgetMadeClips();
};
