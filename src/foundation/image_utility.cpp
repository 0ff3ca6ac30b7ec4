/*
 * Turns plain image names into paths below the persistent data folder and moves picture bytes to
 * and from disk. The functions that take a name go through GetPath, which checks it first; those
 * that take a path use it as given. Failures are reported by the return value and mostly logged,
 * and file system calls use error codes instead of exceptions.
 */
#include "foundation/image_utility.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/app/application.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

// "." needs its own test because the later search looks for two dots. That search refuses them
// anywhere, so "a..b.png" is turned down too. A std::string can hold a zero character, at which a
// C-style path would end early.
bool ImageUtility::IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    return name.find('\0') == std::string::npos;
}

// Only builds the path; the file need not exist, so the result serves both for saving and for
// loading.
std::optional<std::string> ImageUtility::GetPath(const std::string& imageName) {
    if (!IsPlainFileName(imageName)) {
        engine::Log::Error("[ImageUtility] refused image name: " + imageName);
        return std::nullopt;
    }
    return (fs::path(engine::Application::persistentDataPath()) / IMAGE_DIRECTORY / imageName).string();
}

bool ImageUtility::SaveThumbnail(const std::vector<uint8_t>& bytes, const std::string& imageName) {
    auto path = GetPath(imageName);
    return path && SaveImage(bytes, *path);
}

bool ImageUtility::SaveImage(const std::vector<uint8_t>& bytes, const std::string& path) {
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name has an empty parent, meaning the current folder, and there is nothing to
    // create.
    if (!folder.empty() && !fs::exists(folder, ec)) fs::create_directories(folder, ec);
    if (ec) {
        engine::Log::Error("[ImageUtility] cannot create " + folder.string() + ": " + ec.message());
        return false;
    }
    engine::Log::Info("SaveImage: " + path);
    // Write beside the file and rename, so an interrupted write leaves the old picture.
    const std::string temp = path + ".tmp";
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            engine::Log::Error("[ImageUtility] cannot write " + path);
            fs::remove(temp, ec);
            return false;
        }
    }
    // Rename replaces a picture already at the target path.
    fs::rename(temp, path, ec);
    if (ec) {
        // Logged before the clean-up, because remove reuses ec and would overwrite the reason.
        engine::Log::Error("[ImageUtility] cannot write " + path + ": " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// A missing file is logged as information and an unreadable one as a warning; both give nothing.
// An existing empty file gives an empty vector instead.
std::optional<std::vector<uint8_t>> ImageUtility::LoadImage(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        engine::Log::Info("File does not exist: " + path);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that did not open also yields no bytes, so is_open is what tells it from an empty
    // file.
    if (in.bad() || !in.is_open()) {
        engine::Log::Warning("Failed To Load Data from: " + path);
        engine::Log::Warning("Error: cannot read the file");
        return std::nullopt;
    }
    return bytes;
}

// Both names are checked before anything is read. An empty source is returned as an empty vector
// and leaves the target untouched.
std::optional<std::vector<uint8_t>> ImageUtility::CopyImage(const std::string& sourceName, const std::string& targetName) {
    auto source = GetPath(sourceName);
    auto target = GetPath(targetName);
    if (!source || !target) return std::nullopt;
    auto bytes = LoadImage(*source);
    if (bytes && !bytes->empty()) SaveImage(*bytes, *target);
    return bytes;
}

// Deletes the folder's entries, subfolders included, but keeps the folder. No folder at all is
// normal and passes silently.
void ImageUtility::RemoveCacheImages() {
    const fs::path folder = fs::path(engine::Application::persistentDataPath()) / IMAGE_DIRECTORY;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
    if (ec) engine::Log::Warning("[ImageUtility] cannot empty " + folder.string() + ": " + ec.message());
}

// Takes a complete path, such as GetPath returns, not an image name. A missing file is not an
// error.
void ImageUtility::Remove(const std::string& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) fs::remove(path, ec);
}
