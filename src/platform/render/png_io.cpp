#include "platform/render/png_io.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace engine {

std::optional<std::vector<uint8_t>> EncodePng(const PixelImage& image) {
    // The sign tests come first because a negative size cast to size_t would become huge. The
    // product is taken in size_t so that it does not overflow int; a 2 x 3 picture needs 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        Log::Error("EncodePng: the picture has no pixels or the wrong number of them");
        return std::nullopt;
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no output buffer libpng only works out the size needed and stores it in size. The
    // stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        Log::Error(std::string("EncodePng: ") + img.message);
        png_image_free(&img);
        return std::nullopt;
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        Log::Error(std::string("EncodePng: ") + img.message);
        png_image_free(&img);
        return std::nullopt;
    }
    // The second call sets size to the bytes really written, so the buffer is cut to that.
    out.resize(size);
    return out;
}

std::optional<PixelImage> DecodePng(const std::vector<uint8_t>& bytes, int maxSide) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        Log::Error(std::string("DecodePng: not a readable PNG") +
                   (img.message[0] ? std::string(": ") + img.message : ""));
        png_image_free(&img);
        return std::nullopt;
    }
    if (img.width == 0 || img.height == 0 || img.width > static_cast<png_uint_32>(maxSide) ||
        img.height > static_cast<png_uint_32>(maxSide)) {
        Log::Error("DecodePng: a picture of " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                   " is refused (at most " + std::to_string(maxSide) + " on a side)");
        png_image_free(&img);
        return std::nullopt;
    }
    img.format = PNG_FORMAT_RGBA;
    PixelImage out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        Log::Error(std::string("DecodePng: ") + img.message);
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

bool WritePngFile(const PixelImage& image, const std::string& path) {
    auto bytes = EncodePng(image);
    if (!bytes) return false;
    const std::string tmp = path + ".tmp";
    {
        // Cleared so that an older error is not reported as the reason for this failure.
        errno = 0;
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            Log::Error("Cannot write the picture " + path + ": " +
                       (errno ? std::strerror(errno) : "cannot create it"));
            return false;
        }
        f.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!f.flush()) {
            Log::Error("Cannot write the picture " + path + ": " +
                       (errno ? std::strerror(errno) : "the write failed"));
            std::remove(tmp.c_str());
            return false;
        }
    }
    // The stream went out of scope above, so the file is closed before it is renamed. The
    // error_code form reports failure without throwing.
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        Log::Error("Cannot write the picture " + path + ": " + ec.message());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

std::optional<PixelImage> ReadPngFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Log::Error("Cannot read the picture " + path);
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return DecodePng(bytes);
}

}  // namespace engine
