#pragma once
// Sound clips: WAV or OGG Vorbis files below the content folder, addressed by resource path without
// the extension ("Sound/Sfx/Click_OK" is <content>/Sound/Sfx/Click_OK.wav, .ogg or .oga, in that
// order), or clips the game made itself (Create) at a resource path. Each path is read once per engine.
//
// A clip whose file is missing or unreadable is still a clip: it keeps its name, has length 0 and
// plays as silence, so the game never fails on an asset it does not ship (logged once). Only a
// refused path (absolute, "..", backslashes) gives no clip at all.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a WAV header says (PCM, 8 or 16 bits).
struct WavFormat {
    int channels = 0;
    int frequency = 0;  // samples per second and channel
    int bitsPerSample = 0;
    int64_t sampleFrames = 0;  // samples per channel
    size_t dataOffset = 0;     // of the sample data in the file
    size_t dataBytes = 0;
    float length() const {
        return frequency > 0 ? static_cast<float>(static_cast<double>(sampleFrames) / frequency) : 0.0f;
    }
};

// Reads a WAV file's header; nothing (with the reason in `error`) when it is not a PCM WAV we play.
std::optional<WavFormat> ParseWavHeader(std::string_view bytes, std::string* error = nullptr);

// Decoded sound: interleaved 16-bit samples.
struct DecodedSound {
    int channels = 0;
    int frequency = 0;
    std::vector<int16_t> pcm;
};

// Decodes an OGG Vorbis stream; nothing (with the reason) when it is not one or is damaged.
std::optional<DecodedSound> DecodeOggVorbis(std::string_view bytes, std::string* error = nullptr);
// Decodes a WAV or OGG Vorbis file by its content (not its name).
std::optional<DecodedSound> DecodeSound(std::string_view bytes, std::string* error = nullptr);

class AudioClip {
public:
    // No clip ("none"): tests false.
    AudioClip() = default;

    // The clip at a resource path; logged and silent when missing or malformed, none when refused.
    static AudioClip Load(const std::string& path);
    // Every clip below a folder ("Sound/Sfx"), subfolders included, in path order, the clips made
    // at paths below it among them; empty (logged once) when there are none.
    static std::vector<AudioClip> LoadAll(const std::string& folder);
    // A clip made by the game (synthesised, or decoded from elsewhere) at a resource path, found by
    // Load and LoadAll from then on in this engine; it replaces whatever the path held. None when
    // the path is refused or the samples do not fit the format.
    static AudioClip Create(const std::string& path, int frequency, int channels, std::vector<int16_t> pcm);
    // The same with samples the caller keeps too (a clip made once per process and registered in
    // every engine): the clip shares them instead of holding a copy.
    static AudioClip Create(const std::string& path, int frequency, int channels,
                            std::shared_ptr<const std::vector<int16_t>> pcm);

    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const AudioClip& other) const { return data_ == other.data_; }

    // The file name without extension ("Click_OK"); empty for none.
    const std::string& name() const;
    // The resource path it was loaded from ("Sound/Sfx/Click_OK").
    const std::string& path() const;
    // Seconds; 0 for a silent stand-in.
    float length() const;
    int frequency() const;
    int channels() const;
    // Samples per channel.
    int64_t samples() const;
    // False for the silent stand-in of a missing or malformed file.
    bool isLoaded() const;
    // Interleaved samples converted to 16 bits, for the sound output.
    const std::vector<int16_t>& pcm() const;

    struct Data {
        std::string name;
        std::string path;
        WavFormat format;
        bool loaded = false;
        std::shared_ptr<const std::vector<int16_t>> pcm;  // never null once made
    };

private:
    explicit AudioClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    std::shared_ptr<const Data> data_;
};

}  // namespace engine
