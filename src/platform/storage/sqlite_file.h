#pragma once
// What the game's SQLite files (prefs.db, cloud.sqlite) share: the look at a file before anything
// writes to it, the line between a damaged file and a storage fault, and moving a damaged file aside.
//
// Only a file that was opened and read and found damaged or foreign is moved aside. A failure to
// open or to read it at all (a full disk, a read-only folder, too few file descriptors, an input or
// output error) says nothing about the file: it is a storage fault, and the file is left alone.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace engine::sqlite_file {

enum class Verdict {
    Ours,          // our tables only, with our columns, and every page reads
    Unreadable,    // damaged, not a database, or a database that is not ours
    Busy,          // another connection holds it: try again
    StorageFault,  // the storage failed: nothing is known about the file
};

// A result code (extended or primary) of a storage fault: the disk, folder or system failed.
bool IsStorageFault(int code);
bool IsBusy(int code);
// The verdict a failing result code gives of the file it was reading.
Verdict VerdictOf(int code);

// What kind of storage fault a result code is, for the player's notice.
enum class Fault { None, CannotOpen, ReadOnly, DiskFull, ReadError };
Fault FaultOf(int code);
const char* FaultName(Fault fault);

struct Look {
    Verdict verdict = Verdict::Ours;
    int code = 0;
    std::string problem;
};

// A table a file of ours may hold, with the columns read from it.
struct Table {
    std::string name;
    std::vector<std::string> columns;
};

// Looks at the open file without writing anything (query_only for the look): every table must be
// one of `tables` with its columns, and every page must read.
Look LookAt(sqlite3* db, const std::vector<Table>& tables);

// Moves `path` aside byte for byte as "<path>.corrupt-<UTC time>" (never deleted), its -wal, -shm and
// -journal files with it; false (logged, with the file left where it is) when it cannot be moved.
// `movedTo` gets the new name.
bool MoveAside(const std::string& path, std::string* movedTo = nullptr);

}  // namespace engine::sqlite_file
