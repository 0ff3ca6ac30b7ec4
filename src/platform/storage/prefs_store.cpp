#include "platform/storage/prefs_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/sqlite_file.h"

namespace engine {
namespace {

// Long enough that another process's write (a save text of a few hundred kilobytes) always
// finishes first; a store that is busy for longer than this is stuck, and the write is reported.
constexpr int kBusyTimeoutMs = 15000;

using sqlite_file::IsBusy;

// SQLite answers "busy" without waiting where waiting could deadlock (two connections both turning
// a new file to WAL, a read meeting another's log recovery). Those clear up at once: wait a moment
// and try again, within the same overall timeout.
class BusyRetry {
public:
    BusyRetry() : deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs)) {}
    bool Again(int code) {
        if (!IsBusy(code) || std::chrono::steady_clock::now() >= deadline_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + (attempt_++ % 10)));
        return true;
    }

private:
    std::chrono::steady_clock::time_point deadline_;
    int attempt_ = 0;
};

// A view's data() may be null for an empty view, which SQLite would bind as NULL, not "".
const char* TextOf(std::string_view text) {
    return text.data() ? text.data() : "";
}

bool IsUnreadable(int code) {
    return sqlite_file::VerdictOf(code) == sqlite_file::Verdict::Unreadable;
}

// A storage fault at opening is tried again this often, this far apart, before the store gives up
// on writing: a file descriptor or a little space may come free in that time.
constexpr int kFaultRetries = 5;
constexpr int kFaultRetryMs = 40;

const std::vector<sqlite_file::Table>& OurTables() {
    static const std::vector<sqlite_file::Table> tables = {{"prefs", {"key", "value"}},
                                                           {"meta", {"key", "value"}}};
    return tables;
}

}  // namespace

struct PrefsStore::Value {
    int type = SQLITE_NULL;  // SQLITE_NULL: absent
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;
};

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {}

PrefsStore::~PrefsStore() {
    Disconnect();
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path, OpenFault* fault) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(path));
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const bool open = store->Connect();
    if (fault) *fault = store->openFault_;
    if (!open) return nullptr;
    return store;
}

bool PrefsStore::Exec(const char* sql, int* code) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (code) *code = rc;
    if (message) sqlite3_free(message);
    return rc == SQLITE_OK;
}

void PrefsStore::Fail() {
    problem_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Disconnect();
}

bool PrefsStore::TryConnect(int& failure, bool readOnly) {
    failure = SQLITE_OK;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        failure = rc;
        Fail();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // What is there is looked at before anything is written: a damaged header the library calls a
    // plain error, a foreign schema or a damaged page make the file unreadable; the storage failing
    // to open or read it (a full disk, a read-only folder, no file descriptors) says nothing of it.
    const sqlite_file::Look look = sqlite_file::LookAt(db_, OurTables());
    if (look.verdict != sqlite_file::Verdict::Ours) {
        problem_ = look.problem;
        failure = look.code;
        Disconnect();
        return false;
    }
    if (readOnly) {
        // The old values can be read; nothing is written. A file without our tables reads as empty.
        if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &select_, nullptr) !=
            SQLITE_OK)
            select_ = nullptr;
        readOnly_ = true;
        return true;
    }

    // The journal mode answers with a row; anything but "wal" (a file system without shared
    // memory) still works, one writer at a time.
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(mode);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
            if (!text || std::string_view(text) != "wal")
                Log::Warning("Preferences at " + path_ + " are not in WAL mode (" + (text ? text : "?") +
                             ")");
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(mode);
    if (rc != SQLITE_OK) {
        failure = rc;
        Fail();
        return false;
    }

    if (!Exec("PRAGMA synchronous=NORMAL", &rc) ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)", &rc) ||
        !Exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value)", &rc)) {
        failure = rc;
        Fail();
        return false;
    }

    struct {
        sqlite3_stmt** target;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT value FROM prefs WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
         "excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
        {&saveMark_,
         "INSERT INTO meta(key, value) VALUES(?1, 1) ON CONFLICT(key) DO UPDATE SET value = meta.value + 1"},
    };
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v2(db_, s.sql, -1, s.target, nullptr);
        if (rc != SQLITE_OK) {
            // A table of the same name with other columns: not our file.
            failure = rc;
            Fail();
            return false;
        }
    }
    return true;
}

bool PrefsStore::Connect() {
    int failure = SQLITE_OK;
    BusyRetry retry;
    for (int faults = 0;;) {
        if (TryConnect(failure, false)) return true;
        if (retry.Again(failure)) continue;
        if (!sqlite_file::IsStorageFault(failure) || ++faults > kFaultRetries) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kFaultRetryMs));
    }
    if (IsUnreadable(failure)) {
        Log::Error("Preferences at " + path_ + " cannot be read (" + problem_ +
                   "); moving the file aside and starting with empty preferences");
        if (MoveAside()) {
            do {
                if (TryConnect(failure, false)) return true;
            } while (retry.Again(failure));
        }
    }
    if (sqlite_file::IsStorageFault(failure)) {
        // The storage failed, not the file: it is left alone. Its values are read if they can be,
        // and nothing is written this run.
        openFault_.fault = sqlite_file::FaultOf(failure);
        openFault_.detail = problem_;
        Log::Error("Preferences at " + path_ + " cannot be written (" + problem_ +
                   "); the file is left as it is and nothing is saved this run");
        if (TryConnect(failure, true)) {
            Log::Warning("Preferences at " + path_ + " are open for reading only");
            return true;
        }
    }
    Log::Error("Cannot open the preferences at " + path_ + ": " + problem_);
    return false;
}

void PrefsStore::Disconnect() {
    for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &deleteAll_, &saveMark_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool PrefsStore::MoveAside() {
    return sqlite_file::MoveAside(path_);
}

bool PrefsStore::Recover(int code, std::string_view what) {
    if (!IsUnreadable(code)) return false;
    Log::Error("Preferences at " + path_ + " became unreadable during " + std::string(what) + " (" +
               sqlite3_errstr(code) + ")");
    Disconnect();
    return MoveAside() && Connect();
}

bool PrefsStore::Read(std::string_view key, Value& out) {
    BusyRetry retry;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!select_) return false;
        out = Value{};
        sqlite3_bind_text64(select_, 1, TextOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        const int rc = sqlite3_step(select_);
        if (rc == SQLITE_ROW) {
            out.type = sqlite3_column_type(select_, 0);
            switch (out.type) {
                case SQLITE_INTEGER:
                    out.integer = sqlite3_column_int64(select_, 0);
                    break;
                case SQLITE_FLOAT:
                    out.real = sqlite3_column_double(select_, 0);
                    break;
                case SQLITE_TEXT: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
                    out.text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select_, 0)));
                    break;
                }
                default:
                    break;
            }
        }
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
        if (retry.Again(rc)) {
            --attempt;
            continue;
        }
        if (Recover(rc, "a read")) continue;
        Log::Error("Cannot read the preference '" + std::string(key) + "': " + sqlite3_errstr(rc));
        return false;
    }
    return false;
}

template <class Bind>
bool PrefsStore::Write(sqlite3_stmt* PrefsStore::*statement, std::string_view what, std::string_view key,
                       Bind&& bind) {
    BusyRetry retry;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!db_) {
            Log::Error("Preferences are not available: " + std::string(what) + " '" + std::string(key) +
                       "' lost");
            return false;
        }
        if (readOnly_) {
            Log::Error("Preferences are open for reading only (" + openFault_.detail +
                       "): " + std::string(what) + " '" + std::string(key) + "' not stored");
            return false;
        }
        int rc = SQLITE_OK;
        // Taking the write lock first means the busy timeout covers the whole write.
        if (Exec("BEGIN IMMEDIATE", &rc)) {
            sqlite3_stmt* s = this->*statement;
            if (sqlite3_bind_parameter_count(s) > 0)
                sqlite3_bind_text64(s, 1, TextOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            bind(s);
            rc = sqlite3_step(s);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            if (rc == SQLITE_DONE && Exec("COMMIT", &rc)) return true;
            Exec("ROLLBACK");
        }
        if (retry.Again(rc)) {
            --attempt;
            continue;
        }
        if (Recover(rc, what)) continue;
        Log::Error("Cannot store the preference '" + std::string(key) + "' (" + std::string(what) +
                   "): " + sqlite3_errstr(rc));
        if (onStorageFault && sqlite_file::IsStorageFault(rc))
            onStorageFault(OpenFault{sqlite_file::FaultOf(rc), sqlite3_errstr(rc)});
        return false;
    }
    return false;
}

bool PrefsStore::HasKey(std::string_view key) {
    Value v;
    return Read(key, v) && v.type != SQLITE_NULL;
}

std::optional<std::string> PrefsStore::GetString(std::string_view key) {
    Value v;
    if (!Read(key, v) || v.type != SQLITE_TEXT) return std::nullopt;
    return std::move(v.text);
}

std::optional<int> PrefsStore::GetInt(std::string_view key) {
    Value v;
    if (!Read(key, v) || v.type != SQLITE_INTEGER) return std::nullopt;
    if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max()) {
        Log::Warning("The preference '" + std::string(key) + "' holds an integer out of range");
        return std::nullopt;
    }
    return static_cast<int>(v.integer);
}

std::optional<float> PrefsStore::GetFloat(std::string_view key) {
    Value v;
    if (!Read(key, v) || v.type != SQLITE_FLOAT) return std::nullopt;
    return static_cast<float>(v.real);
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return Write(&PrefsStore::upsert_, "a text", key, [&](sqlite3_stmt* s) {
        sqlite3_bind_text64(s, 2, TextOf(value), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    });
}

bool PrefsStore::SetInt(std::string_view key, int value) {
    return Write(&PrefsStore::upsert_, "an integer", key,
                 [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); });
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, which would read back as an absent key.
    if (std::isnan(value)) {
        Log::Error("The preference '" + std::string(key) + "' is not stored: the value is not a number");
        return false;
    }
    return Write(&PrefsStore::upsert_, "a float", key,
                 [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, static_cast<double>(value)); });
}

bool PrefsStore::DeleteKey(std::string_view key) {
    return Write(&PrefsStore::delete_, "a deletion", key, [](sqlite3_stmt*) {});
}

bool PrefsStore::DeleteAll() {
    return Write(&PrefsStore::deleteAll_, "deleting everything", "", [](sqlite3_stmt*) {});
}

bool PrefsStore::Save() {
    if (!db_) return false;
    // Writes run with synchronous=NORMAL: in the log at once, on the disk at the next checkpoint.
    // A write made with FULL syncs the log, taking every earlier write with it.
    Exec("PRAGMA synchronous=FULL");
    const bool ok = Write(&PrefsStore::saveMark_, "saving", "saves", [](sqlite3_stmt*) {});
    if (db_) Exec("PRAGMA synchronous=NORMAL");
    return ok;
}

}  // namespace engine
