#pragma once
// PNG encoding of read-backs (screenshots) and decoding (tests, image files), through libpng.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// 8-bit RGBA pixels, rows from the top of the picture down.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Pixel at (x, y) with y counted from the BOTTOM row, as screen points are.
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
    }
};

std::optional<std::vector<uint8_t>> EncodePng(const PixelImage& image);
// The picture's size is read from its header first: a picture wider or taller than `maxSide` (or
// with no pixels) is refused before anything is allocated for it.
inline constexpr int kMaxDecodedSide = 16384;
std::optional<PixelImage> DecodePng(const std::vector<uint8_t>& bytes, int maxSide = kMaxDecodedSide);
// Writes through a temporary file and a rename, so a failed write leaves no half picture.
bool WritePngFile(const PixelImage& image, const std::string& path);
std::optional<PixelImage> ReadPngFile(const std::string& path);

}  // namespace engine
