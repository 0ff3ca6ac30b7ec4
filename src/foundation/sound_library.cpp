#include "foundation/sound_library.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "foundation/cache_file.h"
#include "foundation/content_reader.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include "platform/audio/tracker.h"
#include "platform/core/checked_number.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"
#include "platform/json/number.h"
#include "platform/json/record_types.h"

namespace {

using engine::SynthEffect;
using engine::SynthLayer;

struct Made {
    int frequency = 0;
    int channels = 0;
    std::vector<int16_t> pcm;
};

// Samples by path and recipe text, for the whole process: the sounds never change while it runs.
struct MadeCache {
    // Guards byRecipe, which worker threads and the main thread both use. The samples are const
    // behind a shared_ptr, so they are read without the lock.
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const Made>> byRecipe;
};
// A function-local static is initialised once even when several threads arrive together. Install()
// reaches it before TheMakers(), so at process end the workers are joined before this map is
// destroyed.
MadeCache& Cache() {
    static MadeCache cache;
    return cache;
}

// Set by the first Install() of an engine. A new engine starts with it unset and so registers its
// clips again, from memory where possible.
engine::EngineStatic<bool> g_installed;
// Changed on the main thread only: raised by Install() before the workers start and lowered by the
// queued callbacks, so a plain int is enough.
engine::EngineStatic<int> g_pending;
engine::EngineStatic<CallbackList<const std::string&>> g_onClipMade;
std::atomic<bool> g_background{false};

// Worker threads of the background making. They outlive the engine that asked (their results are
// kept for the process); when the process ends, a song still being rendered is stopped and the
// threads are waited for.
class Makers {
public:
    ~Makers() {
        // Must be set before the joins, or the wait would last until the workers had gone through
        // every remaining job. They read the flag between jobs, and RenderSong() is given it too.
        // Holding the mutex while joining cannot block them, because stop() takes no lock.
        stop_ = true;
        std::lock_guard lock(mutex_);
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }
    void Start(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        threads_.emplace_back(std::move(work));
    }
    const std::atomic<bool>* stop() const { return &stop_; }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
};
Makers& TheMakers() {
    static Makers makers;
    return makers;
}

// Logs the error and answers false, so that a reader can report and fail in one return statement.
bool Problem(const std::string& where, const std::string& why) {
    engine::Log::Error("[SoundLibrary] " + where + ": " + why);
    return false;
}

bool ReadFloat(const ContentJson& j, const char* name, float& out, const std::string& where) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    const std::optional<float> value = engine::json::NumberAs<float>(*it);
    if (!value)
        return Problem(where, std::string("\"") + name + "\" is not a number" +
                                  (it->is_number() ? " a setting can hold: " + it->dump() : std::string()));
    out = *value;
    return true;
}

// A whole-number setting within [lo, hi].
bool ReadWhole(const ContentJson& j, const char* name, int& out, int lo, int hi, const std::string& where) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    const std::optional<int> value = engine::json::NumberAs<int>(*it, lo, hi);
    if (!value)
        return Problem(where, std::string("\"") + name + "\" is not a whole number from " +
                                  std::to_string(lo) + " to " + std::to_string(hi) + ": " + it->dump());
    out = *value;
    return true;
}

// The most repeats of a layer and rows of a beat the synthesiser and the pattern renderer take.
constexpr int kMaxRepeats = 64;
constexpr int kMaxRowsPerBeat = 64;

bool ReadWave(const ContentJson& j, engine::SynthWave& out, const std::string& where) {
    auto it = j.find("wave");
    if (it == j.end()) return true;
    if (!it->is_string() || !engine::ParseSynthWave(it->get<std::string>(), out))
        return Problem(where, "\"wave\" is not sine, triangle, square, saw or noise");
    return true;
}

bool ReadLayer(const ContentJson& j, SynthLayer& l, const std::string& where) {
    if (!j.is_object()) return Problem(where, "a layer is not an object");
    static const char* known[] = {
        "wave",   "start",     "duration",     "freq",     "freqEnd",      "attack",   "decay",
        "volume", "vibratoHz", "vibratoDepth", "arpeggio", "arpeggioStep", "repeats",  "repeatGap",
        "duty",   "formant1",  "formant1End",  "formant2", "formant2End",  "formantQ", "lowpass"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            return Problem(where, "unknown layer setting \"" + it.key() + "\"");
    bool ok =
        ReadWave(j, l.wave, where) && ReadFloat(j, "start", l.start, where) &&
        ReadFloat(j, "duration", l.duration, where) && ReadFloat(j, "freq", l.freq, where) &&
        ReadFloat(j, "freqEnd", l.freqEnd, where) && ReadFloat(j, "attack", l.attack, where) &&
        ReadFloat(j, "decay", l.decay, where) && ReadFloat(j, "volume", l.volume, where) &&
        ReadFloat(j, "vibratoHz", l.vibratoHz, where) &&
        ReadFloat(j, "vibratoDepth", l.vibratoDepth, where) &&
        ReadFloat(j, "arpeggioStep", l.arpeggioStep, where) &&
        ReadWhole(j, "repeats", l.repeats, 1, kMaxRepeats, where) &&
        ReadFloat(j, "repeatGap", l.repeatGap, where) && ReadFloat(j, "duty", l.duty, where) &&
        ReadFloat(j, "formant1", l.formant1, where) && ReadFloat(j, "formant1End", l.formant1End, where) &&
        ReadFloat(j, "formant2", l.formant2, where) && ReadFloat(j, "formant2End", l.formant2End, where) &&
        ReadFloat(j, "formantQ", l.formantQ, where) && ReadFloat(j, "lowpass", l.lowpass, where);
    if (auto a = j.find("arpeggio"); ok && a != j.end()) {
        if (!a->is_array()) return Problem(where, "\"arpeggio\" is not a list of semitones");
        for (const auto& step : *a) {
            const std::optional<float> semitones = engine::json::NumberAs<float>(step, -96.0f, 96.0f);
            if (!semitones) return Problem(where, "\"arpeggio\" is not a list of semitones");
            l.arpeggio.push_back(*semitones);
        }
    }
    return ok;
}

// One bad layer gives up the whole effect, so a clip is not made from part of its recipe. The
// "loop" setting fills loopLength.
std::optional<SynthEffect> ReadEffect(const ContentJson& j, const std::string& where) {
    if (!j.is_object()) {
        Problem(where, "\"synth\" is not an object");
        return std::nullopt;
    }
    SynthEffect effect;
    if (!ReadFloat(j, "gain", effect.gain, where) || !ReadFloat(j, "loop", effect.loopLength, where))
        return std::nullopt;
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) {
        Problem(where, "\"synth\" has no layers");
        return std::nullopt;
    }
    for (const auto& lj : *layers) {
        SynthLayer l;
        if (!ReadLayer(lj, l, where)) return std::nullopt;
        effect.layers.push_back(std::move(l));
    }
    return effect;
}

// A meow: a buzz through two formants gliding "ee" -> "ah" -> "oo", its pitch rising then falling;
// a purr: soft low noise bursts at the purring rate.
std::optional<SynthEffect> CatVoice(const std::string& kind, const ContentJson& j, const std::string& where) {
    if (!j.is_object()) {
        Problem(where, "\"" + kind + "\" is not an object");
        return std::nullopt;
    }
    float pitch = kind == "purr" ? 26.0f : 600.0f, length = kind == "purr" ? 1.6f : 0.5f, bend = 1.25f,
          gain = 0.8f;
    if (!ReadFloat(j, "pitch", pitch, where) || !ReadFloat(j, "length", length, where) ||
        !ReadFloat(j, "bend", bend, where) || !ReadFloat(j, "gain", gain, where))
        return std::nullopt;
    SynthEffect e;
    e.gain = gain;
    if (kind == "purr") {
        SynthLayer l;
        l.wave = engine::SynthWave::Noise;
        l.duration = 0.6f / pitch * 1.2f;
        l.attack = 0.006f;
        l.decay = 0.012f;
        l.volume = 0.6f;
        l.lowpass = 320.0f;
        l.repeatGap = 1.0f / pitch;
        // Compared before converting, so no length and pitch of the table make a number an int cannot hold.
        const float purrs = length * pitch;
        l.repeats = purrs >= kMaxRepeats ? kMaxRepeats : purrs >= 1 ? static_cast<int>(purrs) : 1;
        e.layers.push_back(l);
        SynthLayer hum = l;
        hum.wave = engine::SynthWave::Triangle;
        hum.freq = pitch * 2.0f;
        hum.volume = 0.35f;
        hum.lowpass = 0;
        e.layers.push_back(hum);
        return e;
    }
    const float half = length * 0.5f;
    SynthLayer rise;
    rise.wave = engine::SynthWave::Saw;
    rise.duration = half;
    rise.freq = pitch;
    rise.freqEnd = pitch * bend;
    rise.attack = 0.04f;
    rise.decay = 10.0f;
    rise.volume = 0.7f;
    rise.vibratoHz = 6.0f;
    rise.vibratoDepth = 0.015f;
    rise.formant1 = 500, rise.formant1End = 900;
    rise.formant2 = 2400, rise.formant2End = 1500;
    rise.formantQ = 5;
    SynthLayer fall = rise;
    fall.start = half - 0.02f;
    fall.duration = length - half + 0.02f;
    fall.freq = pitch * bend;
    fall.freqEnd = pitch * 0.8f;
    fall.attack = 0.02f;
    fall.decay = half * 0.8f;
    fall.formant1 = 900, fall.formant1End = 450;
    fall.formant2 = 1500, fall.formant2End = 900;
    e.layers = {rise, fall};
    return e;
}

std::optional<engine::TrackerSong> ReadSong(const ContentJson& songs, const std::string& name,
                                            const std::string& where) {
    auto it = songs.find(name);
    if (it == songs.end() || !it->is_object()) {
        Problem(where, "no song \"" + name + "\" in " + SoundLibrary::MusicPath);
        return std::nullopt;
    }
    const ContentJson& s = *it;
    engine::TrackerSong song;
    if (!ReadFloat(s, "bpm", song.bpm, where) ||
        !ReadWhole(s, "rowsPerBeat", song.rowsPerBeat, 1, kMaxRowsPerBeat, where))
        return std::nullopt;
    if (auto inst = s.find("instruments"); inst != s.end() && inst->is_object()) {
        for (auto i = inst->begin(); i != inst->end(); ++i) {
            engine::TrackerInstrument in;
            const ContentJson& ij = i.value();
            if (!ij.is_object() || !ReadWave(ij, in.wave, where) ||
                !ReadFloat(ij, "attack", in.attack, where) || !ReadFloat(ij, "decay", in.decay, where) ||
                !ReadFloat(ij, "sustain", in.sustain, where) ||
                !ReadFloat(ij, "release", in.release, where) || !ReadFloat(ij, "volume", in.volume, where) ||
                !ReadFloat(ij, "pan", in.pan, where) || !ReadFloat(ij, "duty", in.duty, where) ||
                !ReadFloat(ij, "vibratoHz", in.vibratoHz, where) ||
                !ReadFloat(ij, "vibratoDepth", in.vibratoDepth, where) ||
                !ReadFloat(ij, "pitchDrop", in.pitchDrop, where) ||
                !ReadFloat(ij, "lowpass", in.lowpass, where)) {
                Problem(where, "instrument \"" + i.key() + "\" cannot be read");
                return std::nullopt;
            }
            song.instruments[i.key()] = in;
        }
    }
    if (auto pats = s.find("patterns"); pats != s.end() && pats->is_object()) {
        for (auto p = pats->begin(); p != pats->end(); ++p) {
            engine::TrackerPattern pattern;
            if (!p.value().is_object()) {
                Problem(where, "pattern \"" + p.key() + "\" is not an object of tracks");
                return std::nullopt;
            }
            for (auto t = p.value().begin(); t != p.value().end(); ++t) {
                if (!t.value().is_string()) {
                    Problem(where, "track \"" + t.key() + "\" is not a text of notes");
                    return std::nullopt;
                }
                // A track is named after its instrument, with an optional "#n" to tell two apart.
                std::string instrument = t.key().substr(0, t.key().find('#'));
                pattern.tracks.push_back({instrument, t.value().get<std::string>()});
            }
            song.patterns[p.key()] = std::move(pattern);
        }
    }
    if (auto order = s.find("order"); order != s.end() && order->is_array())
        for (const auto& o : *order)
            if (o.is_string()) song.order.push_back(o.get<std::string>());
    return song;
}

// Opened in binary mode because the bytes go to a sound decoder. Empty when the file cannot be
// opened, in which case MakeClip() reports the error without a decoder reason.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::shared_ptr<const Made> MakeClip(const std::string& where, const ContentJson& recipe,
                                     const ContentJson& songs, const std::atomic<bool>* stop) {
    auto made = std::make_shared<Made>();
    // Exactly one key is required because that key is the recipe's kind; with two, the choice
    // would depend on the order of the object.
    if (!recipe.is_object() || recipe.size() != 1) {
        Problem(where,
                "a recipe is one of {\"theme\": ...}, {\"synth\": ...}, {\"meow\": ...}, {\"purr\": ...}, "
                "{\"song\": ...}");
        return nullptr;
    }
    const std::string kind = recipe.begin().key();
    const ContentJson& body = recipe.begin().value();
    if (kind == "theme") {
        const std::string name = body.is_string() ? body.get<std::string>() : "";
        // A bare sound name of the theme: no folders, nothing that leaves the theme's folder.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
            name.find("..") != std::string::npos) {
            Problem(where, "\"theme\" is not a sound name of the system theme");
            return nullptr;
        }
        const auto path = std::filesystem::path(SoundLibrary::ThemeFolder) / (name + ".oga");
        auto bytes = ReadFileBytes(path);
        std::string why;
        auto sound = bytes ? engine::DecodeSound(*bytes, &why) : std::nullopt;
        if (!sound) {
            Problem(where, "the theme sound " + path.string() + " cannot be read" +
                               (why.empty() ? "" : " (" + why + ")"));
            return nullptr;
        }
        made->frequency = sound->frequency;
        made->channels = sound->channels;
        made->pcm = std::move(sound->pcm);
    } else if (kind == "synth" || kind == "meow" || kind == "purr") {
        auto effect = kind == "synth" ? ReadEffect(body, where) : CatVoice(kind, body, where);
        if (!effect) return nullptr;
        made->frequency = SoundLibrary::EffectRate;
        made->channels = 1;
        made->pcm = engine::RenderEffect(*effect, SoundLibrary::EffectRate);
    } else if (kind == "song") {
        auto song = body.is_string() ? ReadSong(songs, body.get<std::string>(), where) : std::nullopt;
        if (!song) return nullptr;
        std::string why;
        made->frequency = SoundLibrary::MusicRate;
        made->channels = 2;
        made->pcm = engine::RenderSong(*song, SoundLibrary::MusicRate, &why, stop);
        // Asked before the empty check, so a render cut short at process end is not logged as a
        // broken song. Returning null also keeps unfinished samples out of memory and the cache
        // folder.
        if (stop && *stop) return nullptr;  // the process is ending
        if (made->pcm.empty()) {
            Problem(where, "the song cannot be rendered: " + why);
            return nullptr;
        }
    } else {
        Problem(where, "unknown recipe \"" + kind + "\"");
        return nullptr;
    }
    // Catches the kinds that have no check of their own, such as a decoded theme sound without
    // samples or an effect that renders to nothing.
    if (made->pcm.empty()) {
        Problem(where, "the recipe makes no sound");
        return nullptr;
    }
    return made;
}

std::optional<ContentJson> ReadTable(const std::string& path) {
    auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("[SoundLibrary] missing " + path + "; the game plays no sound");
        return std::nullopt;
    }
    auto json = ParseContentJson(*text, path);
    if (!json || !json->is_object()) {
        engine::Log::Error("[SoundLibrary] " + path + " is not an object");
        return std::nullopt;
    }
    return json;
}

// The cache file of a clip: its format and samples. Kept native-endian: the cache is this machine's.
constexpr std::string_view kClipTag = "VMCLIP01";

// Writes 4 bytes of frequency, 4 bytes of channel count, then the raw 16-bit samples. One second
// of mono at 32000 takes 8 + 64000 bytes. ClipFromPayload() reads the same layout, so the two must
// change together.
std::string ClipPayload(const Made& made) {
    std::string out(8, '\0');
    const uint32_t header[2] = {static_cast<uint32_t>(made.frequency), static_cast<uint32_t>(made.channels)};
    std::memcpy(out.data(), header, 8);
    out.append(reinterpret_cast<const char*>(made.pcm.data()), made.pcm.size() * sizeof(int16_t));
    return out;
}

// The clip of a cache file, read straight into its samples (never the whole file held beside them);
// nothing when there is none, or, told of and removed, when it is damaged or holds no clip.
std::shared_ptr<const Made> ReadClip(const std::string& file) {
    cache_file::ReadStream in(file, kClipTag);
    if (!in.ok()) return nullptr;
    uint32_t header[2] = {0, 0};
    const bool headed = in.Read(header, sizeof header);
    const uint64_t bytes = in.left();
    if (!headed || header[0] < 1000 || header[0] > 192000 || header[1] < 1 || header[1] > 2 || bytes == 0 ||
        bytes % (2 * header[1]) != 0) {
        if (!in.Finish()) return nullptr;  // damaged: told of and removed
        engine::Log::Warning("The cache file " + file + " holds no clip; it is made again");
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return nullptr;
    }
    auto made = std::make_shared<Made>();
    made->frequency = static_cast<int>(header[0]);
    made->channels = static_cast<int>(header[1]);
    made->pcm.resize(static_cast<size_t>(bytes / sizeof(int16_t)));
    if (!in.Read(made->pcm.data(), static_cast<size_t>(bytes)) || !in.Finish()) return nullptr;
    return made;
}

struct Job {
    std::string path;
    ContentJson recipe;
    std::string cacheKey;  // the whole recipe: path, recipe, the songs for a song, the renderer's version
    // Filled from memory before any worker starts. The background path only reads it afterwards,
    // while the waiting path stores each result here for the final registration.
    std::shared_ptr<const Made> made;
};

// Returns a shared owner, so a clip in use stays alive even if ForgetMadeClips() empties the map
// meanwhile.
std::shared_ptr<const Made> FromMemory(const std::string& key) {
    MadeCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    auto c = cache.byRecipe.find(key);
    return c != cache.byRecipe.end() ? c->second : nullptr;
}

void ToMemory(const std::string& key, std::shared_ptr<const Made> made) {
    MadeCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // An entry already under the key stays as it is, which is harmless when two threads made the
    // same recipe, because equal keys stand for equal samples.
    cache.byRecipe.emplace(key, std::move(made));
}

// A clip from this process's clips, else from the cache folder, else made now (and kept in both).
std::shared_ptr<const Made> Obtain(const Job& job, const ContentJson& songs, const std::string& folder,
                                   const std::atomic<bool>* stop) {
    if (auto made = FromMemory(job.cacheKey)) return made;
    const std::string file =
        folder.empty() ? std::string() : folder + "/" + cache_file::NameFor(job.cacheKey, ".clip");
    if (!file.empty())
        if (auto made = ReadClip(file)) {
            ToMemory(job.cacheKey, made);
            return made;
        }
    auto made = MakeClip(job.path, job.recipe, songs, stop);
    if (!made) return nullptr;
    ToMemory(job.cacheKey, made);
    if (!file.empty()) cache_file::Write(file, kClipTag, ClipPayload(*made));
    return made;
}

// The engine's clip shares the process's samples (kept as long as a clip or the process holds them).
bool Register(const std::string& path, const std::shared_ptr<const Made>& made) {
    return static_cast<bool>(engine::AudioClip::Create(
        path, made->frequency, made->channels, std::shared_ptr<const std::vector<int16_t>>(made, &made->pcm)));
}

// Bump when the synthesiser or the song renderer sounds different: the cached clips are made again.
constexpr const char* kRendererVersion = "sound renderer 1";

}  // namespace

void SoundLibrary::SetMakeInBackground(bool background) {
    // Read by Install() alone, so it has to be set before that call. It is not tied to an engine
    // and stays set until changed.
    g_background = background;
}

CallbackList<const std::string&>& SoundLibrary::onClipMade() {
    // Only clips finished by the workers are announced here. Those registered before Install()
    // returns are in its answer instead, so a listener that needs every clip must look at both.
    return g_onClipMade.Get();
}

int SoundLibrary::PendingClips() {
    // Drops when the queued callbacks run and not when a worker finishes, so a caller waiting for
    // zero has to keep stepping frames.
    return *g_pending;
}

void SoundLibrary::ForgetMadeClips() {
    MadeCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // Leaves the cache files and the clips already registered with an engine alone.
    cache.byRecipe.clear();
}

std::string SoundLibrary::CacheFolder() {
    return cache_file::Folder("sound");
}

std::vector<std::string> SoundLibrary::Install() {
    std::vector<std::string> installed;
    if (*g_installed) return installed;
    *g_installed = true;
    auto table = ReadTable(TablePath);
    if (!table) return installed;
    auto songs = std::make_shared<ContentJson>([] {
        auto music = ReadTable(MusicPath);
        if (music)
            if (auto s = music->find("songs"); s != music->end() && s->is_object()) return *s;
        return ContentJson::object();
    }());
    auto jobs = std::make_shared<std::vector<Job>>();
    for (const char* folder : {"Sound/Sfx", "Sound/BGM", "Sound/CatSound"}) {
        auto f = table->find(folder);
        if (f == table->end() || !f->is_object()) {
            engine::Log::Error("[SoundLibrary] " + TablePath + " has no \"" + folder + "\" clips");
            continue;
        }
        for (auto it = f->begin(); it != f->end(); ++it) {
            Job job{std::string(folder) + "/" + it.key(), it.value(), {}, nullptr};
            job.cacheKey = std::string(kRendererVersion) + "\n" + job.path + "\n" + it.value().dump() + "\n" +
                           (it.value().contains("song") ? songs->dump() : std::string());
            job.made = FromMemory(job.cacheKey);
            jobs->push_back(std::move(job));
        }
    }
    const std::string folder = CacheFolder();
    // Clips this process made already are registered at once, in table order.
    bool missing = false;
    for (const Job& job : *jobs) {
        if (!job.made) {
            missing = true;
        } else if (Register(job.path, job.made)) {
            installed.push_back(job.path);
        }
    }
    if (!missing) return installed;

    if (g_background) {
        // The rest on worker threads, from the cache folder or made anew; each is registered on the
        // main thread when it is ready, and announced, so the first frames never wait for a song.
        std::shared_ptr<engine::MainThreadQueue> queue = engine::MainThreadQueue::Current();
        auto next = std::make_shared<std::atomic<size_t>>(0);
        for (const Job& job : *jobs) *g_pending += job.made ? 0 : 1;
        auto work = [jobs, songs, folder, queue, next] {
            const std::atomic<bool>* stop = TheMakers().stop();
            for (size_t i = (*next)++; i < jobs->size() && !*stop; i = (*next)++) {
                Job& job = (*jobs)[i];
                if (job.made) continue;
                std::shared_ptr<const Made> made = Obtain(job, *songs, folder, stop);
                if (queue)
                    queue->Enqueue([path = job.path, made] {
                        --*g_pending;
                        if (made && Register(path, made)) g_onClipMade->Invoke(path);
                    });
            }
        };
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < std::clamp(cores - 1, 1u, 3u); ++i) TheMakers().Start(work);
        return installed;
    }

    // Side by side here and waited for (each recipe alone, from the read-only tables).
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs->size(); i = next++)
            if (!(*jobs)[i].made) (*jobs)[i].made = Obtain((*jobs)[i], *songs, folder, nullptr);
    };
    std::vector<std::thread> helpers;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 1; i < std::min(cores, 4u); ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    installed.clear();
    for (const Job& job : *jobs)
        if (job.made && Register(job.path, job.made)) installed.push_back(job.path);
    return installed;
}
