/*
 * Sorts SQLite result codes into "ours", unreadable, busy or a storage fault, looks through an
 * open database without writing to it, and renames a rejected file out of the way. LookAt checks
 * table names, then columns, then pages, and stops at the first finding, whose code VerdictOf
 * usually turns into the verdict. MoveAside works on paths alone and knows nothing of connections
 * still open on the file.
 */
#include "platform/storage/sqlite_file.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"

namespace engine::sqlite_file {
namespace {

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The stamp takes 16 characters and a terminator, so it fits.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

bool Exec(sqlite3* db, const char* sql, int& rc) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Answers one row of one column of text.
int StepText(sqlite3_stmt* statement, std::string& text) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // SQL NULL comes back as a null pointer and becomes an empty text. The copy is needed
        // because SQLite's pointer is valid only until the next step or finalize.
        text = column ? column : "";
    }
    return rc;
}

}  // namespace

bool IsBusy(int code) {
    // Extended codes carry the primary one in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The whole code is compared before it is masked: SQLITE_IOERR_SHORT_READ is 522, whose low byte
// 10 is SQLITE_IOERR. The distinction therefore needs extended codes; a bare 10 counts as a fault.
bool IsStorageFault(int code) {
    // A read that came back short was a read of the file: the file is cut short, not the disk faulty.
    if (code == SQLITE_IOERR_SHORT_READ) return false;
    switch (code & 0xff) {
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_NOMEM:
        case SQLITE_PERM:
        case SQLITE_NOLFS:
        case SQLITE_AUTH:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

Fault FaultOf(int code) {
    if (!IsStorageFault(code)) return Fault::None;
    switch (code & 0xff) {
        case SQLITE_FULL:
            return Fault::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return Fault::ReadOnly;
        case SQLITE_CANTOPEN:
            return Fault::CannotOpen;
        // The remaining faults, such as I/O errors, lack of memory and locking protocol errors,
        // share this one kind.
        default:
            return Fault::ReadError;
    }
}

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "none";
        case Fault::CannotOpen:
            return "cannot_open";
        case Fault::ReadOnly:
            return "read_only";
        case Fault::DiskFull:
            return "disk_full";
        case Fault::ReadError:
            return "read_error";
    }
    return "read_error";
}

Verdict VerdictOf(int code) {
    // Only SQLITE_OK counts as success here; SQLITE_ROW and SQLITE_DONE would come out as
    // unreadable, so callers compare those themselves first.
    if (code == SQLITE_OK) return Verdict::Ours;
    if (IsBusy(code)) return Verdict::Busy;
    if (IsStorageFault(code)) return Verdict::StorageFault;
    // Damaged pages, a header the library calls a plain error, no database at all.
    return Verdict::Unreadable;
}

Look LookAt(sqlite3* db, const std::vector<Table>& tables) {
    Look look;
    auto fail = [&](int code, std::string problem, Verdict verdict) {
        look.code = code;
        look.verdict = verdict;
        look.problem = std::move(problem);
        return look;
    };
    auto failWith = [&](int code) { return fail(code, sqlite3_errmsg(db), VerdictOf(code)); };
    int rc = SQLITE_OK;
    // Nothing the look runs may write to the file, so a file that is not ours is left as found.
    if (!Exec(db, "PRAGMA query_only=ON", rc)) return failWith(rc);
    sqlite3_stmt* master = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &master, nullptr);
    if (rc != SQLITE_OK) return failWith(rc);
    std::string name;
    std::vector<std::string> names;
    while ((rc = StepText(master, name)) == SQLITE_ROW) names.push_back(name);
    // Fetched before sqlite3_finalize, which is a call of its own and may replace the connection's
    // message.
    const std::string masterProblem = sqlite3_errmsg(db);
    sqlite3_finalize(master);
    if (rc != SQLITE_DONE) return fail(rc, masterProblem, VerdictOf(rc));
    // A database without any tables skips this loop, so an empty one can still count as ours.
    for (const std::string& table : names) {
        const Table* ours = nullptr;
        for (const Table& t : tables)
            if (t.name == table) ours = &t;
        if (!ours) return fail(SQLITE_FORMAT, "a foreign table '" + table + "'", Verdict::Unreadable);
        std::string columns;
        for (const std::string& c : ours->columns) columns += (columns.empty() ? "" : ", ") + c;
        // Only prepared, never stepped: resolving the names already fails when a column is
        // missing.
        const std::string sql = "SELECT " + columns + " FROM " + table + " LIMIT 0";
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &probe, nullptr);
        const std::string probeProblem = sqlite3_errmsg(db);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            // A table of our name with other columns is not ours; the storage failing says nothing.
            const Verdict verdict = VerdictOf(rc);
            return fail(
                rc, "table '" + table + "': " + probeProblem,
                verdict == Verdict::StorageFault || verdict == Verdict::Busy ? verdict : Verdict::Unreadable);
        }
    }
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    std::string verdict;
    // quick_check answers a single "ok" or a row for each problem; the first row is enough to
    // decide.
    if (rc == SQLITE_OK) rc = StepText(check, verdict);
    const std::string checkProblem = sqlite3_errmsg(db);
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc, checkProblem, VerdictOf(rc));
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "damaged: " + verdict, Verdict::Unreadable);
    // Reached only when all checks passed. After a failed look the connection may still be in
    // query_only mode and refuse writes.
    if (!Exec(db, "PRAGMA query_only=OFF", rc)) return failWith(rc);
    return look;
}

bool MoveAside(const std::string& path, std::string* movedTo) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target = path + ".corrupt-" + UtcStamp();
    // A rename on POSIX replaces an existing target without asking, which would destroy a copy
    // kept earlier. A second file moved within the same second therefore gets "-1", the next one
    // "-2".
    for (int n = 1; fs::exists(target, ec); ++n)
        target = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        Log::Error("Cannot move the unreadable file " + path + " aside: " + ec.message());
        return false;
    }
    // Its log and index go with it, so the moved file opens as it was.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string companion = path + suffix;
        if (fs::exists(companion, ec)) fs::rename(companion, target + suffix, ec);
        // A companion that stays behind is logged, but the result remains true, since the main
        // file has already moved.
        if (ec) Log::Error("Cannot move " + companion + " aside: " + ec.message());
    }
    Log::Error("The unreadable file was kept as " + target);
    if (movedTo) *movedTo = target;
    return true;
}

}  // namespace engine::sqlite_file
