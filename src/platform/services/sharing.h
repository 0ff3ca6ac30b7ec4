#pragma once
// Sharing and the photo gallery of the device, as local stand-ins.
//
// NativeShare hands a file to the system share sheet, optionally aimed at one app by its package id.
// The stand-in copies the file into `<data>/share_outbox/` and appends one JSON line a share to
// `<data>/share_outbox/shares.jsonl` (file, target, subject, text), so a test or an operator sees
// what would have been shared. A share the player dismisses cannot be told from a done one.
//
// NativeGallery saves pictures into an album of the device's gallery after the write permission is
// granted. The stand-in keeps the albums under `<data>/Pictures/<album>/`; the permission answer is
// a setting that tests change (granted unless told otherwise).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class NativeShare {
public:
    NativeShare& AddFile(std::string path);
    NativeShare& SetSubject(std::string subject);
    NativeShare& SetText(std::string text);
    NativeShare& SetTarget(std::string packageId);
    // False (logged) when a file is missing or cannot be copied.
    bool Share();

    static std::string OutboxFolder();

private:
    std::vector<std::string> files_;
    std::string subject_, text_, target_;
};

class NativeGallery {
public:
    enum class Permission { Denied = 0, Granted = 1, ShouldAsk = 2 };

    static Permission CheckPermission();
    // Asks the player; answers what they chose.
    static Permission RequestPermission();
    // What the stand-in's player answers (Granted by default; ShouldAsk asks and then grants).
    static void SetPermissionAnswer(Permission answer);

    // Writes the bytes as `<album>/<fileName>`; false (logged) without the permission, for names that
    // are not plain file names, or when the write fails.
    static bool SaveImageToGallery(const std::vector<uint8_t>& bytes, const std::string& album,
                                   const std::string& fileName);
    static std::string PicturesFolder();
};

}  // namespace engine
