#pragma once
// One SQLite file of typed preference values (texts, integers, floats) under text keys.
//
// PlayerPrefs (player_prefs.h) keeps one of these open per engine; tools and tests may open their
// own. The file is in WAL mode and every write is its own transaction with bound parameters, so:
//   - an interrupted write (the process killed half way) never leaves a half-written value;
//   - a value is in the file once its Set returned, and survives the process crashing;
//   - Save() also makes every earlier write survive a power cut (it syncs the log to disk);
//   - several connections and processes may share the file: each waits for the others (busy
//     timeout) instead of failing.
// A file that is not a readable database, or a database that is not ours (other tables or
// columns), is found by a look that writes nothing before anything writes to it, moved aside byte for byte
// ("prefs.db.corrupt-<UTC time>", never deleted) with an error logged, and an empty store takes
// its place. Should the move fail, nothing opens and the file is left alone.
// A storage fault (a full disk, a read-only folder, too few file descriptors, a failing disk) is no
// verdict on the file: opening is tried again briefly, then the file is left as it is, opened for
// reading only when it can be (its values read, every write refused) or not at all, and the fault is
// answered to the opener. A storage fault during a write is told to onStorageFault.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/sqlite_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    // A storage fault met opening or writing the store (fault None: none).
    struct OpenFault {
        sqlite_file::Fault fault = sqlite_file::Fault::None;
        std::string detail;
    };

    // Opens (creating if needed) the store at `path`; nullptr with an error logged when even a
    // fresh file cannot be opened there. `fault` gets the storage fault met, if any: then the store
    // answered is open for reading only, or none is.
    static std::unique_ptr<PrefsStore> Open(const std::string& path, OpenFault* fault = nullptr);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(std::string_view key);
    // The value of `key` if it is stored with that type; nullopt when absent or of another type.
    std::optional<std::string> GetString(std::string_view key);
    std::optional<int> GetInt(std::string_view key);
    std::optional<float> GetFloat(std::string_view key);

    // False (with an error logged) when the value could not be written.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Syncs what has been written to the disk.
    bool Save();

    const std::string& path() const { return path_; }
    // Opened for reading only after a storage fault: every write is refused.
    bool readOnly() const { return readOnly_; }
    // Told of a storage fault that made a write fail (the file stays as it was).
    std::function<void(const OpenFault&)> onStorageFault;

private:
    explicit PrefsStore(std::string path);
    // Opens the file, moving an unreadable one aside once.
    bool Connect();
    bool TryConnect(int& failure, bool readOnly);
    // Keeps the connection's error message, then closes it.
    void Fail();
    void Disconnect();
    // False (logged) when the file could not be moved: then nothing may write to it.
    bool MoveAside();
    bool Recover(int code, std::string_view what);

    struct Value;
    bool Read(std::string_view key, Value& out);
    // Binds the key (and a value through `bind`) into a write of its own.
    template <class Bind>
    bool Write(sqlite3_stmt* PrefsStore::*statement, std::string_view what, std::string_view key,
               Bind&& bind);
    bool Exec(const char* sql, int* code = nullptr);

    std::string path_;
    std::string problem_;  // why the last connect failed
    OpenFault openFault_;
    bool readOnly_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* saveMark_ = nullptr;
};

}  // namespace engine
