#pragma once
// Shared by the sound tests: a fresh engine reading clips from the test's own data folder, and WAV
// files written there.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "testing/test_support.h"

namespace engine::testing {

struct WavShape {
    int channels = 1;
    int frequency = 8000;
    int bits = 16;
    int64_t frames = 8000;
};

inline void PutU16(std::string& b, uint32_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void PutU32(std::string& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A PCM WAV file's bytes; `extra` chunks (already framed) go between the format and the data.
inline std::string MakeWav(const WavShape& s, const std::string& extra = {}) {
    const uint32_t block = static_cast<uint32_t>(s.channels * s.bits / 8);
    const uint32_t dataBytes = static_cast<uint32_t>(s.frames) * block;
    std::string b = "RIFF";
    PutU32(b, 4 + 24 + static_cast<uint32_t>(extra.size()) + 8 + dataBytes);
    b += "WAVEfmt ";
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, static_cast<uint32_t>(s.channels));
    PutU32(b, static_cast<uint32_t>(s.frequency));
    PutU32(b, static_cast<uint32_t>(s.frequency) * block);
    PutU16(b, block);
    PutU16(b, static_cast<uint32_t>(s.bits));
    b += extra;
    b += "data";
    PutU32(b, dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<char>(i * 37));
    return b;
}

class AudioTest : public EngineTest {
protected:
    AudioTest() { Resources::SetContentRoot(TestDataDir()); }
    ~AudioTest() override { Resources::SetContentRoot(ShippedContentDir()); }

    // Writes <data dir>/<path>.wav.
    static void WriteFile(const std::string& path, const std::string& bytes) {
        const std::filesystem::path file = std::filesystem::path(TestDataDir()) / (path + ".wav");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A mono 16-bit clip of `seconds` at 8 kHz, loaded.
    static AudioClip MakeClip(const std::string& path, float seconds) {
        WriteFile(path, MakeWav({1, 8000, 16, static_cast<int64_t>(seconds * 8000)}));
        return AudioClip::Load(path);
    }
    static AudioSource* MakeSource(const std::string& name, const AudioClip& clip = {}) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->set_clip(clip);
        return s;
    }
    static constexpr float kDt = 1.0f / 60.0f;
};

}  // namespace engine::testing
