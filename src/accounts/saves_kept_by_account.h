#pragma once
// The save texts the account keeps on this device before anything replaces them:
// - the local save a cloud copy (or a platform backup) replaced, with its date, so the backup window
//   can bring it back ("savedata_before_cloud");
// - a cloud save text that could not be read, before the next cloud save writes over it
//   ("savedata_cloud_unreadable").
#include <optional>
#include <string>

struct SavesKeptByAccount {
    static constexpr const char* BeforeCloudKey = "savedata_before_cloud";
    static constexpr const char* BeforeCloudTimeKey = "savedata_before_cloud.time";
    static constexpr const char* UnreadableCloudKey = "savedata_cloud_unreadable";

    struct Kept {
        std::string text;
        std::string time;  // UTC, ISO 8601
    };
    // Keeps the current local save (the state as it stands) before a cloud copy replaces it; synced.
    static void KeepBeforeCloud();
    static std::optional<Kept> BeforeCloud();
    // Brings the kept save back as the current one (written to disk); the save it replaces is kept
    // in its place, so nothing is lost either way. False (logged) when nothing is kept or it is
    // unreadable.
    static bool RestoreBeforeCloud();
    static void KeepUnreadableCloud(const std::string& text);
};
