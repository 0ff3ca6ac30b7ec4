#pragma once
// Stored preferences: texts, integers and floats under text keys, kept in the data folder
// (Application::persistentDataPath()/prefs.db) and shared by everything in the game.
//
//     engine::PlayerPrefs::SetInt("tutorialDone", 1);       // a bool is stored as 1 or 0
//     engine::PlayerPrefs::SetString("savedata", text);
//     engine::PlayerPrefs::Save();
//     int done = engine::PlayerPrefs::GetInt("tutorialDone", 0);
//
// Every Set is written through at once (its own transaction), so a value set is never lost to the
// game crashing; Save() syncs to the disk so nothing is lost to a power cut either. Reads are
// typed: a key stored as a text read with GetInt answers the default. Failures are logged; a Get
// then answers its default.
//
// One connection is kept per engine, opened on first use and closed when the engine shuts down;
// a new engine reopens the file and reads what the previous one stored. Open(dir) points the
// preferences at another folder (tests, tools, the host) until Close() or the next engine.
// See PrefsStore for what the file guarantees (crashes, several processes, a corrupt file).
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static constexpr const char* kFileName = "prefs.db";

    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    // Uses `dir`/prefs.db from now on (closing the store in use); false when it cannot be opened.
    static bool Open(const std::string& dir);
    // Closes the store in use; the next call opens the data folder's store again.
    static void Close();
    static bool isOpen();
    // The file in use (empty while none is open).
    static std::string path();
};

}  // namespace engine
