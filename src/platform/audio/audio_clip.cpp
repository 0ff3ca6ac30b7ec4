#include "platform/audio/audio_clip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/static_state.h"

namespace engine {
namespace {

// Far beyond any clip of the game; a bigger file is a broken one, not a sound to hold in memory.
constexpr uintmax_t kMaxClipBytes = 256u * 1024u * 1024u;

// Puts the bytes together lowest first, whatever the machine's own order: 44 AC 00 00 gives 44100.
// Nothing is checked here, so the caller must know that four bytes follow `at`.
uint32_t U32(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t U16(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// `error` may be null when the caller does not want the reason.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// A resource path stays below the content folder: relative, no "..", no backslashes or NULs.
bool IsSafePath(const std::string& path, bool allowEmpty) {
    // An empty path names the content folder itself, which suits LoadAll but not Load or Create,
    // as they need a name.
    if (path.empty()) return allowEmpty;
    if (path.front() == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    // Whole parts are compared, so "a..b" passes while "a/../b" is refused.
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part == "..") return false;
    return true;
}

// "Sound/Sfx//" becomes "Sound/Sfx", so LoadAll can add exactly one slash for its prefix, and both
// spellings share one entry in missingFolders.
std::string StripSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// byPath holds a share of each clip's data, so samples stay in memory after the game drops its own
// copies. `made` lets LoadAll find clips that have no file, and missingFolders keeps its warning
// to one per folder.
struct ClipRegistry {
    std::map<std::string, AudioClip> byPath;
    std::set<std::string> made;  // paths of clips the game made
    std::set<std::string> missingFolders;
};
EngineStatic<ClipRegistry> g_clips;

// The accessors return references, so a clip that is none needs lasting empty objects to refer to.
const std::vector<int16_t> kNoPcm;
const std::string kNoName;

// Relies on `f` coming from ParseWavHeader for these same bytes: the data range then lies inside
// them and the sample size is 8 or 16 bits, which keeps the division below from being by zero.
std::vector<int16_t> DecodePcm(std::string_view bytes, const WavFormat& f) {
    std::vector<int16_t> out;
    // Counts the samples of all channels together, not frames.
    const size_t count = f.dataBytes / static_cast<size_t>(f.bitsPerSample / 8);
    out.reserve(count);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + f.dataOffset);
    for (size_t i = 0; i < count; ++i) {
        if (f.bitsPerSample == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            out.push_back(static_cast<int16_t>((static_cast<int>(p[i]) - 128) * 256));
        } else {
            // Going through uint16_t keeps the bit pattern, so the bytes FF FF, 65535 unsigned,
            // come out as -1.
            out.push_back(static_cast<int16_t>(static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8)));
        }
    }
    return out;
}

// The name part of a resource path.
std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Load tries these in order, so a .wav wins over an .ogg of the same name. LoadAll has its own
// test for the same three and cuts four characters off, so a new extension must be added there
// too, and one of another length needs a different cut.
constexpr const char* kExtensions[] = {".wav", ".ogg", ".oga"};

}  // namespace

std::optional<DecodedSound> DecodeOggVorbis(std::string_view bytes, std::string* error) {
    if (bytes.size() < 4 || bytes.substr(0, 4) != "OggS") {
        Fail(error, "not an OGG stream");
        return std::nullopt;
    }
    // The decoder takes the length as an int, and a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Fail(error, "too big");
        return std::nullopt;
    }
    int channels = 0, rate = 0;
    short* samples = nullptr;
    // The decoder allocates `samples` and leaves freeing it to the caller, so each way out after
    // this call frees it. `frames` counts per channel and is negative on failure.
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &samples);
    if (frames < 0 || !samples || channels < 1 || channels > 8 || rate < 1 || rate > 384000) {
        // Freeing a null pointer does nothing, so this one exit serves both a failed decode and a
        // decoded stream with an unusable format.
        std::free(samples);
        Fail(error, "not a Vorbis stream we can decode");
        return std::nullopt;
    }
    DecodedSound out;
    out.channels = channels;
    out.frequency = rate;
    // 1000 stereo frames are 2000 values; they are copied before the decoder's buffer goes.
    out.pcm.assign(samples, samples + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(samples);
    return out;
}

std::optional<DecodedSound> DecodeSound(std::string_view bytes, std::string* error) {
    // Input shorter than four bytes just fails the comparison. All that is not OGG goes to the WAV
    // parser, so the reason for an unknown format is the parser's.
    if (bytes.substr(0, 4) == "OggS") return DecodeOggVorbis(bytes, error);
    auto format = ParseWavHeader(bytes, error);
    if (!format) return std::nullopt;
    DecodedSound out;
    out.channels = format->channels;
    out.frequency = format->frequency;
    out.pcm = DecodePcm(bytes, *format);
    return out;
}

// Walks the chunks from byte 12 until the first data chunk, skipping those it does not know. The
// format chunk must come first, because the data size is rounded by its block size. On success the
// data range lies inside `b` and holds whole frames, which DecodePcm depends on.
std::optional<WavFormat> ParseWavHeader(std::string_view b, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<WavFormat> {
        Fail(error, why);
        return std::nullopt;
    };
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return fail("not a RIFF/WAVE file");
    WavFormat f;
    bool haveFormat = false;
    int blockAlign = 0;
    size_t at = 12;
    // A chunk header takes eight bytes; fewer left over at the end are ignored.
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const size_t size = U32(b, at + 4);
        const size_t body = at + 8;
        // `body` is at most b.size() here, so the subtraction cannot wrap, whereas adding a huge
        // size to `body` could where size_t is 32 bits.
        if (size > b.size() - body) return fail("a chunk runs past the end of the file");
        if (id == "fmt ") {
            // Sixteen bytes cover the fields read below, the last of them at offset 14.
            if (size < 16) return fail("the format chunk is too short");
            const uint16_t tag = U16(b, body);
            // 0xFFFE (extensible) carries the real format in its sub-format GUID's first two bytes.
            uint16_t format = tag;
            if (tag == 0xFFFE) {
                if (size < 40) return fail("the extensible format chunk is too short");
                format = U16(b, body + 24);
            }
            if (format != 1) return fail("not PCM (only 8 and 16-bit PCM is played)");
            f.channels = U16(b, body + 2);
            // A rate too large for int turns negative and is caught by the range check below.
            f.frequency = static_cast<int>(U32(b, body + 4));
            blockAlign = U16(b, body + 12);
            f.bitsPerSample = U16(b, body + 14);
            if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
                return fail("only 8 and 16-bit samples are played");
            if (f.channels < 1 || f.channels > 8) return fail("bad channel count");
            if (f.frequency < 1 || f.frequency > 384000) return fail("bad sample rate");
            // 16-bit stereo must give 4. With both factors checked above, this also proves
            // blockAlign is not zero before the data branch divides by it.
            if (blockAlign != f.channels * f.bitsPerSample / 8)
                return fail("block size does not match the format");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail("sample data before the format chunk");
            f.dataOffset = body;
            // Drops an incomplete last frame: with 4-byte blocks, 1003 bytes become 1000, which is
            // 250 frames. A size of 0 is accepted and gives a sound without frames.
            f.dataBytes = size - size % static_cast<size_t>(blockAlign);
            f.sampleFrames = static_cast<int64_t>(f.dataBytes / static_cast<size_t>(blockAlign));
            return f;
        }
        // The padding byte is not part of the size: a 5-byte chunk with its body at 20 is followed
        // by one at 26.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    return fail(haveFormat ? "no sample data" : "no format chunk");
}

AudioClip AudioClip::Load(const std::string& path) {
    if (!IsSafePath(path, false)) {
        Log::Error("AudioClip: refused the path '" + path + "' (it must stay below the content folder)");
        return {};
    }
    ClipRegistry& reg = g_clips.Get();
    if (auto it = reg.byPath.find(path); it != reg.byPath.end()) return it->second;

    auto data = std::make_shared<Data>();
    data->path = path;
    data->name = NameOf(path);

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file;
    for (const char* ext : kExtensions) {
        file = fs::path(Resources::ContentRoot()) / (path + ext);
        if (fs::is_regular_file(file, ec)) break;
    }
    if (!fs::is_regular_file(file, ec)) {
        Log::Warning("AudioClip: '" + path + "' is missing; it plays as silence");
    } else if (fs::file_size(file, ec) > kMaxClipBytes || ec) {
        Log::Error("AudioClip: '" + path + "' is too big or unreadable; it plays as silence");
    } else {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        const std::string bytes = ss.str();
        std::string why;
        if (!in && !in.eof()) {
            Log::Error("AudioClip: could not read '" + path + "'; it plays as silence");
        } else if (auto sound = DecodeSound(bytes, &why)) {
            data->format.channels = sound->channels;
            data->format.frequency = sound->frequency;
            data->format.bitsPerSample = 16;
            data->format.sampleFrames = static_cast<int64_t>(sound->pcm.size()) / sound->channels;
            data->format.dataBytes = sound->pcm.size() * 2;
            data->pcm = std::make_shared<const std::vector<int16_t>>(std::move(sound->pcm));
            data->loaded = true;
        } else {
            Log::Error("AudioClip: '" + path + "' is not a WAV or OGG Vorbis we can play (" + why +
                       "); it plays as silence");
        }
    }
    AudioClip clip(std::move(data));
    reg.byPath.emplace(path, clip);
    return clip;
}

std::vector<AudioClip> AudioClip::LoadAll(const std::string& folderIn) {
    const std::string folder = StripSlashes(folderIn);
    if (!IsSafePath(folder, true)) {
        Log::Error("AudioClip: refused the folder '" + folderIn +
                   "' (it must stay below the content folder)");
        return {};
    }
    namespace fs = std::filesystem;
    const fs::path root = fs::path(Resources::ContentRoot());
    const fs::path dir = folder.empty() ? root : root / folder;
    std::error_code ec;
    std::vector<std::string> paths;
    if (fs::is_directory(dir, ec)) {
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            if (!it->is_regular_file(ec) || (ext != ".wav" && ext != ".ogg" && ext != ".oga")) continue;
            // Relative to the root and with forward slashes, the form Load uses as its key, so a
            // file found here and the same clip asked for by name share one entry.
            std::string rel = it->path().lexically_relative(root).generic_string();
            rel.resize(rel.size() - 4);
            paths.push_back(std::move(rel));
        }
    }
    // The closing slash keeps "Sound/Sfx2/Hit" out of "Sound/Sfx". For the root the prefix is
    // empty and matches all created paths.
    const std::string below = folder.empty() ? std::string() : folder + "/";
    for (const std::string& made : g_clips->made)
        if (made.compare(0, below.size(), below) == 0) paths.push_back(made);
    std::sort(paths.begin(), paths.end());
    // A path turns up twice when it has both a .wav and an .ogg, or a file and a created clip.
    // unique removes only neighbours, so the sort must come first.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    if (paths.empty()) {
        if (g_clips->missingFolders.insert(folder).second)
            Log::Warning("AudioClip: no clips in '" + folder + "'; its sounds play as silence");
        return {};
    }
    std::vector<AudioClip> out;
    // Silent clips test true and stay in the list; only a path that Load refuses drops out.
    for (const auto& p : paths)
        if (AudioClip clip = Load(p)) out.push_back(std::move(clip));
    return out;
}

AudioClip AudioClip::Create(const std::string& path, int frequency, int channels, std::vector<int16_t> pcm) {
    return Create(path, frequency, channels, std::make_shared<const std::vector<int16_t>>(std::move(pcm)));
}

AudioClip AudioClip::Create(const std::string& path, int frequency, int channels,
                            std::shared_ptr<const std::vector<int16_t>> pcm) {
    if (!pcm) pcm = std::make_shared<const std::vector<int16_t>>();
    if (!IsSafePath(path, false)) {
        Log::Error("AudioClip: refused the path '" + path + "' for a made clip");
        return {};
    }
    if (frequency < 1 || frequency > 384000 || channels < 1 || channels > 8 ||
        pcm->size() % static_cast<size_t>(channels) != 0) {
        Log::Error("AudioClip: the made clip '" + path + "' has no usable format");
        return {};
    }
    auto data = std::make_shared<Data>();
    data->path = path;
    data->name = NameOf(path);
    data->format.channels = channels;
    data->format.frequency = frequency;
    data->format.bitsPerSample = 16;
    data->format.sampleFrames = static_cast<int64_t>(pcm->size()) / channels;
    data->format.dataBytes = pcm->size() * 2;
    data->pcm = std::move(pcm);
    data->loaded = true;
    AudioClip clip(std::move(data));
    ClipRegistry& reg = g_clips.Get();
    reg.byPath[path] = clip;
    reg.made.insert(path);
    return clip;
}

const std::string& AudioClip::name() const {
    return data_ ? data_->name : kNoName;
}
const std::string& AudioClip::path() const {
    return data_ ? data_->path : kNoName;
}
float AudioClip::length() const {
    return data_ ? data_->format.length() : 0.0f;
}
int AudioClip::frequency() const {
    return data_ ? data_->format.frequency : 0;
}
int AudioClip::channels() const {
    return data_ ? data_->format.channels : 0;
}
int64_t AudioClip::samples() const {
    return data_ ? data_->format.sampleFrames : 0;
}
bool AudioClip::isLoaded() const {
    return data_ && data_->loaded;
}
const std::vector<int16_t>& AudioClip::pcm() const {
    return data_ && data_->pcm ? *data_->pcm : kNoPcm;
}

}  // namespace engine
