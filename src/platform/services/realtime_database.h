#pragma once
// The realtime database: a tree of JSON values addressed by slash-separated paths, read once per
// request and written by setting the value at a path.
//
// Each database of the edition is one instance, found by its address ("" is the edition's default
// database). Answers always arrive through the main-thread queue, so a completion may touch game
// state.
//
// The local stand-in keeps what an operator publishes as one JSON tree in a file of the data folder
// (<persistentDataPath>/realtime_db.json for the default database, realtime_db_<name>.json for
// another one) and the values the game writes in an SQLite store of its own in the data folder
// (realtime_db[_<name>].sqlite, one row per write, bound parameters only). A read sees the
// published tree with the stored writes laid over it in the order they were made. A missing file
// is an empty database; a broken file answers every read with an error.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using DatabaseJson = nlohmann::ordered_json;

// The value found at one path: its key (the last path segment), whether a value exists there, and
// the value itself with its children in stored order.
class DataSnapshot {
public:
    DataSnapshot() = default;
    DataSnapshot(std::string key, DatabaseJson value);

    const std::string& Key() const { return key_; }
    bool Exists() const { return !value_.is_null(); }
    const DatabaseJson& Value() const { return value_; }
    // The value as text: a text as it stands, a number or bool in its JSON form, an object or array
    // as JSON text; the empty text when there is no value.
    std::string ValueText() const;

    bool HasChildren() const { return value_.is_object() && !value_.empty(); }
    size_t ChildrenCount() const { return value_.is_object() ? value_.size() : 0; }
    // The children of an object value, in stored order (none for a leaf).
    std::vector<DataSnapshot> Children() const;
    // The value at a relative path ("a" or "a/b"); a snapshot without value when there is none.
    DataSnapshot Child(const std::string& path) const;
    bool HasChild(const std::string& path) const { return Child(path).Exists(); }

private:
    std::string key_;
    DatabaseJson value_;
};

struct DatabaseReadResult {
    bool IsFaulted = false;
    std::string error;  // why the read failed
    DataSnapshot snapshot;
};

struct DatabaseWriteResult {
    bool IsFaulted = false;
    std::string error;
};

class RealtimeDatabase;

// A location in one database. A path segment that the database cannot hold ('.', '$', '#', '[',
// ']' or a control character) makes the reference invalid: its reads and writes answer an error.
class DatabaseReference {
public:
    DatabaseReference() = default;

    DatabaseReference Child(const std::string& path) const;
    // The last segment ("" for the root).
    std::string Key() const;
    // Segments joined by '/' ("" for the root).
    std::string Path() const;
    bool IsValid() const { return database_ && valid_; }
    const std::vector<std::string>& Segments() const { return segments_; }

    // Reads the value at this location once; `done` runs on the main thread.
    void GetValueAsync(std::function<void(const DatabaseReadResult&)> done) const;
    // Replaces the value at this location; `done` (optional) runs on the main thread.
    void SetValueAsync(DatabaseJson value, std::function<void(const DatabaseWriteResult&)> done = {}) const;

private:
    friend class RealtimeDatabase;
    // Why this reference cannot be read or written (empty when it can).
    std::string Problem() const;
    DatabaseReference(RealtimeDatabase* database, std::vector<std::string> segments, bool valid)
        : database_(database), segments_(std::move(segments)), valid_(valid) {}

    RealtimeDatabase* database_ = nullptr;
    std::vector<std::string> segments_;
    bool valid_ = false;
};

class RealtimeDatabase {
public:
    // The edition's default database and another database by its address, of the running engine
    // (a fresh engine gets fresh instances).
    static RealtimeDatabase& DefaultInstance();
    static RealtimeDatabase& GetInstance(const std::string& url);

    explicit RealtimeDatabase(std::string url);
    ~RealtimeDatabase();
    RealtimeDatabase(const RealtimeDatabase&) = delete;
    RealtimeDatabase& operator=(const RealtimeDatabase&) = delete;

    const std::string& url() const { return url_; }
    DatabaseReference RootReference();
    DatabaseReference GetReference(const std::string& path);

    // The offline copy of the client; the stand-in is local already and only remembers the choice.
    void SetPersistenceEnabled(bool enabled) { persistenceEnabled_ = enabled; }
    bool persistenceEnabled() const { return persistenceEnabled_; }

    // --- the local stand-in ---
    // The published tree; empty means the default file in the data folder.
    void set_documentsPath(std::string path) { documentsPath_ = std::move(path); }
    std::string documentsPath() const;
    // The store of the game's writes; empty means the default file in the data folder.
    void set_storePath(std::string path);
    std::string storePath() const;

    struct StoredWrite {
        std::string path;
        DatabaseJson value;
    };
    // Every write kept in the store, oldest first (tools and tests read them).
    std::vector<StoredWrite> StoredWrites() const;

    // Whether `segment` can be one level of a path.
    static bool IsValidKey(const std::string& segment);

private:
    friend class DatabaseReference;
    DatabaseReadResult Read(const std::vector<std::string>& segments, const std::string& key);
    DatabaseWriteResult Write(const std::vector<std::string>& segments, const DatabaseJson& value);
    std::string FileStem() const;

    struct Store;
    std::string url_;
    std::string documentsPath_;
    std::string storePath_;
    bool persistenceEnabled_ = true;
    std::unique_ptr<Store> store_;
};

}  // namespace engine
