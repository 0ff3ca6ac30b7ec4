/*
 * Decides whether a picture may be written at a path and answers with the reason when it may not.
 * The cheap check of the name comes first, then the place with its links resolved, then what
 * already stands there, and last the folder. Nothing is created or changed here.
 */
#include "screenshot_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace velmora_host {
namespace {

namespace fs = std::filesystem;

// Only the last extension counts: "shot.png.txt" gives ".txt" and is refused, while "A.PNG" passes
// once lowered.
bool HasPngExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}

// A file shorter than eight bytes fails the read, so an empty file does not count as a picture.
bool StartsWithPngSignature(const fs::path& path) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::ifstream in(path, std::ios::binary);
    unsigned char head[8] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    return std::equal(std::begin(head), std::end(head), std::begin(kSignature));
}

// The path with every link and ".." resolved, as far as it exists.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return path.lexically_normal();
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

// Compares whole path components, not characters: /w/data2/a.png is not inside /w/data, because
// "data2" differs from "data".
bool IsInside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

}  // namespace

std::string ScreenshotRefusal(const std::string& path, const std::string& dataDir, ScreenshotCheck when) {
    if (path.empty()) return "no file name was given";
    const fs::path target(path);
    if (!HasPngExtension(target)) return path + " is not a .png file name";
    const fs::path resolved = Resolved(target);
    // Both sides are resolved, so a link or ".." leading into the data folder is caught.
    if (!dataDir.empty() && IsInside(resolved, Resolved(dataDir)))
        return path + " is inside the data folder " + dataDir + ", which holds the save";
    std::error_code ec;
    const fs::file_status status = fs::status(resolved, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return path + " exists and is not a file";
        if (!StartsWithPngSignature(resolved))
            return path + " exists and is not a PNG picture; it is left alone";
    }
    const fs::path folder = resolved.parent_path();
    if (when == ScreenshotCheck::Writing && !folder.empty() && !fs::is_directory(folder, ec))
        return "the folder " + target.parent_path().string() + " does not exist";
    return {};
}

}  // namespace velmora_host
