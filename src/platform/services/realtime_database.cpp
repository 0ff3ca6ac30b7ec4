/*
 * Serves reads and writes of a JSON tree addressed by paths, and keeps the two in separate files.
 * A write appends one row to an SQLite store and leaves the published JSON file alone. A read
 * parses that file afresh, replays the stored rows over it by id and then picks out the requested
 * path. References carry split path segments plus a validity flag, and turn a bad path into an
 * error before the database is touched. File work runs during the call itself; the callback alone
 * goes through the main-thread queue.
 */
#include "platform/services/realtime_database.h"

#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/static_state.h"
#include "platform/json/record_types.h"
#include "platform/storage/sqlite_file.h"

namespace engine {

namespace {

// Cuts a path at '/' and drops empty pieces, so "/a//b/" gives {"a", "b"} and "" gives no
// segments, which means the root. A bad segment clears `valid` but is still returned, which lets
// DatabaseReference::Problem() show the whole offending path.
std::vector<std::string> SplitPath(const std::string& path, bool& valid) {
    std::vector<std::string> out;
    std::string part;
    valid = true;
    auto flush = [&] {
        if (part.empty()) return;  // "a//b" and a leading or trailing '/' name the same place as "a/b"
        if (!RealtimeDatabase::IsValidKey(part)) valid = false;
        // The move leaves `part` in an unspecified state, so the clear that follows is what makes
        // it ready for the next segment.
        out.push_back(std::move(part));
        part.clear();
    };
    for (char c : path) {
        if (c == '/')
            flush();
        else
            part.push_back(c);
    }
    // The last segment has no '/' after it, so it has to be flushed by hand.
    flush();
    return out;
}

std::string JoinPath(const std::vector<std::string>& segments) {
    std::string out;
    for (const auto& s : segments) {
        if (!out.empty()) out += '/';
        out += s;
    }
    return out;
}

// Sets `value` at `segments` inside `root`, making objects along the way; a null value removes.
void SetAt(DatabaseJson& root, const std::vector<std::string>& segments, const DatabaseJson& value) {
    // No segments means the root itself: the whole tree is replaced, and a null value empties it.
    if (segments.empty()) {
        root = value;
        return;
    }
    DatabaseJson* node = &root;
    // Walks down to the parent of the last segment. Anything on the way that is not an object is
    // replaced: setting "a/b" to 1 in {"a":5} gives {"a":{"b":1}}, and the 5 is gone.
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        if (!node->is_object()) *node = DatabaseJson::object();
        // operator[] adds a null under a missing key; the next round, or the check after the loop,
        // turns that null into an object.
        node = &(*node)[segments[i]];
    }
    if (!node->is_object()) *node = DatabaseJson::object();
    // Storing a null would leave a key that still counts as a child, so the key is erased instead.
    // Erasing an absent key does nothing, and assigning to an existing key keeps its position
    // among its siblings.
    if (value.is_null())
        node->erase(segments.back());
    else
        (*node)[segments.back()] = value;
}

// Returns a pointer into `root`, good for as long as that tree is alive and unchanged, or nullptr
// when a level is missing. Only objects are descended into, so "list/0" finds nothing inside an
// array. An empty segment list gives the root.
const DatabaseJson* FindAt(const DatabaseJson& root, const std::vector<std::string>& segments) {
    const DatabaseJson* node = &root;
    for (const auto& s : segments) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(s);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node;
}

struct Instances {
    // Keyed by the exact address text. References hold raw pointers to these databases, so an
    // entry has to stay at one address; the unique_ptr keeps it there while the map grows.
    std::map<std::string, std::unique_ptr<RealtimeDatabase>> byUrl;
};
EngineStatic<Instances> instances;

}  // namespace

// ---------------------------------------------------------------------------------------------
DataSnapshot::DataSnapshot(std::string key, DatabaseJson value)
    : key_(std::move(key)), value_(std::move(value)) {}

std::string DataSnapshot::ValueText() const {
    if (value_.is_null()) return {};
    // dump() would put quotes and escapes around a string, so text is returned directly.
    if (value_.is_string()) return value_.get<std::string>();
    return value_.dump();
}

// Each child gets its own copy of its subtree and can outlive this snapshot; on a large tree the
// copying has a cost.
std::vector<DataSnapshot> DataSnapshot::Children() const {
    std::vector<DataSnapshot> out;
    if (!value_.is_object()) return out;
    out.reserve(value_.size());
    for (auto it = value_.begin(); it != value_.end(); ++it) out.emplace_back(it.key(), it.value());
    return out;
}

DataSnapshot DataSnapshot::Child(const std::string& path) const {
    bool valid = true;
    std::vector<std::string> segments = SplitPath(path, valid);
    // An empty path names this same place, so the snapshot keeps its own key.
    std::string key = segments.empty() ? key_ : segments.back();
    // A segment the database cannot hold reads like a missing value here, since a snapshot has no
    // error to report it with.
    if (!valid) return DataSnapshot(key, nullptr);
    const DatabaseJson* found = FindAt(value_, segments);
    return DataSnapshot(key, found ? *found : DatabaseJson());
}

// ---------------------------------------------------------------------------------------------
DatabaseReference DatabaseReference::Child(const std::string& path) const {
    bool valid = true;
    std::vector<std::string> extra = SplitPath(path, valid);
    std::vector<std::string> segments = segments_;
    segments.insert(segments.end(), extra.begin(), extra.end());
    // Invalidity is inherited: a child of an invalid reference stays invalid even when the added
    // path is fine. The bad segments are kept for the error message.
    return DatabaseReference(database_, std::move(segments), valid_ && valid);
}

std::string DatabaseReference::Key() const {
    return segments_.empty() ? std::string() : segments_.back();
}

std::string DatabaseReference::Path() const {
    return JoinPath(segments_);
}

std::string DatabaseReference::Problem() const {
    // Tested first because a default-constructed reference also has valid_ false, and the missing
    // database is the more useful reason.
    if (!database_) return "No database";
    if (!valid_) return "Invalid path: " + Path();
    return {};
}

// The read is done before this returns, so the answer shows the tree as it was at the call; a
// write made before the callback runs does not appear in it.
void DatabaseReference::GetValueAsync(std::function<void(const DatabaseReadResult&)> done) const {
    DatabaseReadResult result;
    result.error = Problem();
    result.IsFaulted = !result.error.empty();
    // Must stay behind the check, because database_ may be null when there is a problem.
    if (!result.IsFaulted) result = database_->Read(segments_, Key());
    // The closure owns the callback and the result and does not capture `this`, so the reference
    // may be a temporary that is gone before the queue runs.
    if (done) MainThreadQueue::Post([done = std::move(done), result = std::move(result)] { done(result); });
}

void DatabaseReference::SetValueAsync(DatabaseJson value,
                                      std::function<void(const DatabaseWriteResult&)> done) const {
    DatabaseWriteResult result;
    result.error = Problem();
    result.IsFaulted = !result.error.empty();
    // The row is stored here, before the callback is queued, so a read issued right after this
    // call already sees it. Without a callback the write still happens, but a failure goes
    // unreported.
    if (!result.IsFaulted) result = database_->Write(segments_, value);
    if (done) MainThreadQueue::Post([done = std::move(done), result = std::move(result)] { done(result); });
}

// ---------------------------------------------------------------------------------------------
struct RealtimeDatabase::Store {
    // Owned by this struct. It stays null when opening fails, and Write then discards the whole
    // Store.
    sqlite3* db = nullptr;
    // The path `db` was opened on; Write compares it with storePath() to notice that the location
    // has changed.
    std::string path;
    ~Store() {
        if (db) sqlite3_close(db);
    }
};

RealtimeDatabase& RealtimeDatabase::DefaultInstance() {
    return GetInstance("");
}

// operator[] creates an empty slot for an unknown address and the database is built on first use;
// later calls with the same text return the same object.
RealtimeDatabase& RealtimeDatabase::GetInstance(const std::string& url) {
    auto& slot = instances->byUrl[url];
    if (!slot) slot = std::make_unique<RealtimeDatabase>(url);
    return *slot;
}

RealtimeDatabase::RealtimeDatabase(std::string url) : url_(std::move(url)) {}
// Defaulted here and not in the header because destroying unique_ptr<Store> needs the complete
// Store type.
RealtimeDatabase::~RealtimeDatabase() = default;

DatabaseReference RealtimeDatabase::RootReference() {
    return DatabaseReference(this, {}, true);
}

DatabaseReference RealtimeDatabase::GetReference(const std::string& path) {
    return RootReference().Child(path);
}

// Works byte by byte. With unsigned char the bytes of non-ASCII UTF-8 text are 0x80 and above, so
// they pass and do not look like negative control characters.
bool RealtimeDatabase::IsValidKey(const std::string& segment) {
    if (segment.empty()) return false;
    for (unsigned char c : segment) {
        if (c < 0x20 || c == 0x7f || c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/')
            return false;
    }
    return true;
}

std::string RealtimeDatabase::FileStem() const {
    if (url_.empty()) return "realtime_db";
    // The address named as a file: letters and digits kept, everything else '_'.
    std::string name;
    std::string host = url_;
    // The scheme is cut off first. What follows, say "my-db/", becomes "my_db_", loses its
    // trailing '_' and ends as "realtime_db_my_db".
    if (auto p = host.find("://"); p != std::string::npos) host = host.substr(p + 3);
    for (char c : host) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    while (!name.empty() && name.back() == '_') name.pop_back();
    return "realtime_db_" + name;
}

std::string RealtimeDatabase::documentsPath() const {
    if (!documentsPath_.empty()) return documentsPath_;
    return (std::filesystem::path(Application::persistentDataPath()) / (FileStem() + ".json")).string();
}

void RealtimeDatabase::set_storePath(std::string path) {
    storePath_ = std::move(path);
    // Closes the connection even when the path is unchanged, so the next Write opens the file and
    // checks it again.
    store_.reset();
}

std::string RealtimeDatabase::storePath() const {
    if (!storePath_.empty()) return storePath_;
    return (std::filesystem::path(Application::persistentDataPath()) / (FileStem() + ".sqlite")).string();
}

namespace {

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before being released with sqlite3_free.
        error = message ? message : "sqlite error";
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Opens the file and looks at it without writing: nullptr (closed) when it is not ours to use.
// `unreadable` tells a damaged or foreign file from a storage fault, which says nothing about it.
sqlite3* OpenChecked(const std::string& path, std::string& error, bool& unreadable) {
    unreadable = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It holds the error text and
        // must be closed, so the text is copied first.
        error = db ? sqlite3_errmsg(db) : "cannot open";
        if (db) sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 2000 ms for a lock held by another connection before reporting the database as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    // The writes, and the counter the library keeps for their ids.
    static const std::vector<sqlite_file::Table> tables = {
        {"writes", {"id", "path", "value", "written_utc_ticks"}}, {"sqlite_sequence", {"name", "seq"}}};
    // A successful open proves little, since SQLite does not read the file's content until it is
    // first needed; this look decides whether the file may be used.
    const sqlite_file::Look look = sqlite_file::LookAt(db, tables);
    if (look.verdict != sqlite_file::Verdict::Ours) {
        error = look.problem;
        unreadable = look.verdict == sqlite_file::Verdict::Unreadable;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

sqlite3* OpenStore(const std::string& path, std::string& error) {
    std::error_code ec;
    // A failure here is not reported by itself; it shows up as the open failing just below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    bool unreadable = false;
    sqlite3* db = OpenChecked(path, error, unreadable);
    if (!db) {
        // Damaged or not ours: kept aside byte for byte, a new store takes its place. A storage
        // fault leaves the file alone and the write fails.
        if (!unreadable) return nullptr;
        Log::Error("Realtime database store: " + path + " cannot be read (" + error + "); moving it aside");
        if (!sqlite_file::MoveAside(path)) return nullptr;
        // The old file is out of the way, so the create flag makes an empty one at the same path.
        db = OpenChecked(path, error, unreadable);
        if (!db) return nullptr;
    }
    // Both statements can change the file, so they come after the check; otherwise a foreign
    // database would be altered before being moved aside. IF NOT EXISTS lets the same step serve
    // new and existing stores.
    if (!Exec(db, "PRAGMA journal_mode=WAL;", error) ||
        !Exec(db,
              "CREATE TABLE IF NOT EXISTS writes (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT NOT NULL, "
              "value TEXT NOT NULL, written_utc_ticks INTEGER NOT NULL);",
              error)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

DatabaseWriteResult RealtimeDatabase::Write(const std::vector<std::string>& segments,
                                            const DatabaseJson& value) {
    DatabaseWriteResult result;
    std::string error;
    // The store is opened on the first write and again when storePath() differs from the open one.
    // Replacing store_ closes the previous connection.
    if (!store_ || store_->path != storePath()) {
        store_ = std::make_unique<Store>();
        store_->path = storePath();
        store_->db = OpenStore(store_->path, error);
    }
    if (!store_->db) {
        if (error.empty()) error = "store not open";
        // Dropping the failed store makes the next write try to open it again, so a temporary
        // fault does not block writing for good.
        store_.reset();
        result.IsFaulted = true;
        result.error = "Realtime database store: " + error;
        return result;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "INSERT INTO writes (path, value, written_utc_ticks) VALUES (?1, ?2, ?3);";
    if (sqlite3_prepare_v2(store_->db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        result.IsFaulted = true;
        result.error = sqlite3_errmsg(store_->db);
        return result;
    }
    const std::string path = JoinPath(segments);
    // A null value is stored as the text "null"; a removal is thus a row of its own, and replaying
    // it erases the key.
    const std::string text = value.dump();
    sqlite3_bind_text(stmt, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 3, DeviceClock::UtcNow().ticks);
    // No transaction is open, so the INSERT commits by itself when the step returns SQLITE_DONE.
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        result.IsFaulted = true;
        result.error = sqlite3_errmsg(store_->db);
    }
    sqlite3_finalize(stmt);
    return result;
}

// Uses its own read-only connection, which creates nothing and works whether or not Write has
// opened the store.
std::vector<RealtimeDatabase::StoredWrite> RealtimeDatabase::StoredWrites() const {
    std::vector<StoredWrite> out;
    const std::string path = storePath();
    if (!std::filesystem::exists(path)) return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        Log::Error("Realtime database store: cannot open " + path);
        if (db) sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    // The ids are AUTOINCREMENT and keep rising, so ordering by id gives the order of writing that
    // Read depends on.
    if (sqlite3_prepare_v2(db, "SELECT path, value FROM writes ORDER BY id;", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            StoredWrite w;
            // SQLite owns this text and may free it at the next step, so it is copied or parsed
            // within the same round.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            w.path = p ? p : "";
            // An unreadable stored value stays discarded and is not laid over the tree.
            w.value =
                json::ParseJsonAs<DatabaseJson>(v ? v : "null").value_or(DatabaseJson::value_t::discarded);
            out.push_back(std::move(w));
        }
    }
    sqlite3_finalize(stmt);
    // Comes after the finalize, because sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_close(db);
    return out;
}

// Nothing is cached: each call parses the file and replays the rows, so a newly published file
// shows at the next read and the cost grows with the number of writes.
DatabaseReadResult RealtimeDatabase::Read(const std::vector<std::string>& segments, const std::string& key) {
    DatabaseReadResult result;
    DatabaseJson root;  // null: an empty database
    const std::string file = documentsPath();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A file that exists but could not be opened has the fail bit set without end-of-file. It
        // is answered as an error, not mistaken for an empty database.
        if (!in.good() && !in.eof()) {
            result.IsFaulted = true;
            result.error = "Cannot read " + file;
            return result;
        }
        std::string problem;
        auto parsed = json::ParseJsonAs<DatabaseJson>(text.str(), &problem);
        if (!parsed) {
            result.IsFaulted = true;
            result.error = "The published database " + file + " cannot be read: " + problem;
            Log::Error("Realtime database: " + result.error);
            return result;
        }
        root = std::move(*parsed);
    }
    // The game's own writes, laid over the published tree in the order they were made.
    for (const auto& w : StoredWrites()) {
        bool valid = true;
        std::vector<std::string> at = SplitPath(w.path, valid);
        if (valid && !w.value.is_discarded()) SetAt(root, at, w.value);
    }
    // The search has to follow the overlay, since a stored write can add, replace or remove the
    // requested value. Finding nothing is no fault: the snapshot keeps the key and holds null.
    const DatabaseJson* found = FindAt(root, segments);
    result.snapshot = DataSnapshot(key, found ? *found : DatabaseJson());
    return result;
}

}  // namespace engine
