/*
 * Plays the share sheet and the photo gallery with plain folders below the persistent data path. A
 * share is collected by chained setters, then Share copies the files and appends one line to the
 * log. The gallery keeps a permission state that SaveImageToGallery checks first, so
 * RequestPermission has to grant it before a picture can be written. File system calls report
 * through error codes, and failures end in a logged error and false.
 */
#include "platform/services/sharing.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/static_state.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// `answer` is what a request will yield, `current` what a check reports. They start apart, so
// saving is refused until permission has been requested.
struct GalleryState {
    NativeGallery::Permission answer = NativeGallery::Permission::Granted;
    NativeGallery::Permission current = NativeGallery::Permission::ShouldAsk;
};
EngineStatic<GalleryState> gallery;

// A name the stand-in may put in a folder: no separators, no parent steps, not empty.
bool IsPlainName(const std::string& name) {
    // "a.png" passes, "sub/dir.png" and ".." do not. A zero character is refused because system
    // calls would end the path there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

NativeShare& NativeShare::AddFile(std::string path) {
    files_.push_back(std::move(path));
    return *this;
}
NativeShare& NativeShare::SetSubject(std::string subject) {
    subject_ = std::move(subject);
    return *this;
}
NativeShare& NativeShare::SetText(std::string text) {
    text_ = std::move(text);
    return *this;
}
NativeShare& NativeShare::SetTarget(std::string packageId) {
    target_ = std::move(packageId);
    return *this;
}

std::string NativeShare::OutboxFolder() {
    return (fs::path(Application::persistentDataPath()) / "share_outbox").string();
}

// The log line comes last: a file that is missing or cannot be copied returns before it, so a
// logged share had all its files copied.
bool NativeShare::Share() {
    std::error_code ec;
    const fs::path outbox = OutboxFolder();
    fs::create_directories(outbox, ec);
    // The explicit array makes "files" an empty list, not null, when no file was added.
    nlohmann::json entry{
        {"subject", subject_}, {"text", text_}, {"target", target_}, {"files", nlohmann::json::array()}};
    for (const std::string& file : files_) {
        if (!fs::is_regular_file(file, ec)) {
            Log::Error("share: no file at " + file);
            return false;
        }
        const fs::path copy = outbox / fs::path(file).filename();
        // Sharing a file name again replaces the earlier copy; without the option copy_file would
        // report an error.
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            Log::Error("share: cannot copy " + file + ": " + ec.message());
            return false;
        }
        entry["files"].push_back(copy.filename().string());
    }
    std::ofstream log(outbox / "shares.jsonl", std::ios::app);
    // dump() escapes line breaks inside the texts, so each share stays on one line.
    log << entry.dump() << "\n";
    // A stream that failed to open keeps its fail bit, so this one check covers that too.
    if (!log) {
        Log::Error("share: cannot write the outbox log");
        return false;
    }
    return true;
}

NativeGallery::Permission NativeGallery::CheckPermission() {
    return gallery->current;
}

NativeGallery::Permission NativeGallery::RequestPermission() {
    GalleryState& g = *gallery;
    // ShouldAsk as the answer turns into Granted; Denied and Granted are taken over as they are.
    g.current = g.answer == Permission::ShouldAsk ? Permission::Granted : g.answer;
    return g.current;
}

void NativeGallery::SetPermissionAnswer(Permission answer) {
    GalleryState& g = *gallery;
    g.answer = answer;
    // Drops an earlier grant, so the new answer counts only after the next RequestPermission.
    g.current = Permission::ShouldAsk;
}

std::string NativeGallery::PicturesFolder() {
    return (fs::path(Application::persistentDataPath()) / "Pictures").string();
}

bool NativeGallery::SaveImageToGallery(const std::vector<uint8_t>& bytes, const std::string& album,
                                       const std::string& fileName) {
    if (CheckPermission() != Permission::Granted) {
        Log::Error("gallery: no permission to save " + fileName);
        return false;
    }
    if (!IsPlainName(album) || !IsPlainName(fileName)) {
        Log::Error("gallery: refused the name '" + album + "/" + fileName + "'");
        return false;
    }
    std::error_code ec;
    const fs::path folder = fs::path(PicturesFolder()) / album;
    fs::create_directories(folder, ec);
    const fs::path target = folder / fileName;
    // The bytes go to a ".part" file first, so a failed write never leaves half a picture under
    // the final name.
    const fs::path temp = folder / (fileName + ".part");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            Log::Error("gallery: cannot write " + temp.string());
            fs::remove(temp, ec);
            return false;
        }
    }
    // The block above has closed the stream by now. Both names are in one folder, so the rename
    // stays within it, and it replaces a picture of the same name.
    fs::rename(temp, target, ec);
    if (ec) {
        Log::Error("gallery: cannot save " + target.string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
