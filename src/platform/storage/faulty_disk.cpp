/*
 * Plays disk failures for SQLite databases in one folder. It registers a default SQLite file
 * system (VFS) that forwards to the system's one and returns an error code where the chosen fault
 * applies. FaultyDisk::Set picks folder and fault; the file functions look both up on each call,
 * so a change also reaches files already open through this layer. The first Set with a real fault
 * registers the layer, and connections opened before that stay with the system's VFS.
 */
#include "platform/storage/faulty_disk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {

// The mutex guards `folder`; `fault` is atomic so that it can be read without the lock. `system`
// and `registered` are written once, in Register.
struct State {
    std::mutex mutex;
    std::string folder;
    std::atomic<FaultyDisk::Fault> fault{FaultyDisk::Fault::None};
    sqlite3_vfs* system = nullptr;
    bool registered = false;
};
State& Faults() {
    static State state;
    return state;
}

// The path must go on with a slash right after the folder: for "/data/a", "/data/a/x.db" matches,
// but "/data/ab/x.db" and "/data/a" itself do not. Takes the mutex, so it must not be called with
// it held.
bool Under(const char* path) {
    if (!path) return false;
    State& s = Faults();
    std::lock_guard lock(s.mutex);
    if (s.folder.empty()) return false;
    const std::string_view p(path);
    return p.size() > s.folder.size() && p.compare(0, s.folder.size(), s.folder) == 0 &&
           p[s.folder.size()] == '/';
}

FaultyDisk::Fault FaultAt(const char* path) {
    const FaultyDisk::Fault f = Faults().fault.load();
    // The fault is tested first, so with None no call takes the lock or compares paths.
    return f != FaultyDisk::Fault::None && Under(path) ? f : FaultyDisk::Fault::None;
}

// Our file: the system's file follows it in the same allocation.
struct File {
    // Must stay the first member: SQLite hands back a pointer to it, which the functions below
    // cast to File.
    sqlite3_file base;
    sqlite3_file* real;
    // Owned: made in Open, deleted in Close. It is a pointer because SQLite supplies raw memory
    // and runs no constructor for this struct.
    std::string* path;
    // Its alignment makes the struct's size a multiple of 8, so the system's file placed right
    // after it starts on such a boundary.
    alignas(8) char pad[8];
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}
FaultyDisk::Fault FaultOf(sqlite3_file* f) {
    return FaultAt(reinterpret_cast<File*>(f)->path->c_str());
}

// Frees only the path; the memory of both file structs belongs to SQLite.
int Close(sqlite3_file* f) {
    auto* file = reinterpret_cast<File*>(f);
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    delete file->path;
    return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (FaultOf(f) == FaultyDisk::Fault::ReadErrors) return SQLITE_IOERR_READ;
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Refused before the system is called, so none of the bytes reach the file.
    if (FaultOf(f) == FaultyDisk::Fault::DiskFull) return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    // A full disk fails the flush as well, so SQLite cannot take earlier writes as durable.
    if (FaultOf(f) == FaultyDisk::Fault::DiskFull) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // The shared index is a file beside the database: a read-only folder cannot hold a new one.
    auto* file = reinterpret_cast<File*>(f);
    // For "game.db" this looks for "game.db-shm". An index that exists is still mapped; a new one
    // is refused here, before the system could create it.
    if (FaultOf(f) == FaultyDisk::Fault::ReadOnlyFolder) {
        std::error_code ec;
        if (!std::filesystem::exists(*file->path + "-shm", ec)) return SQLITE_CANTOPEN;
    }
    if (FaultOf(f) == FaultyDisk::Fault::NoFileDescriptors) {
        std::error_code ec;
        if (!std::filesystem::exists(*file->path + "-shm", ec)) return SQLITE_CANTOPEN;
    }
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    // Every read goes through Read, where a failing disk is played.
    if (FaultOf(f) != FaultyDisk::Fault::None) {
        *out = nullptr;
        // Success with a null pointer tells SQLite that there is no mapping and that it should use
        // xRead. This holds under every fault, not just ReadErrors.
        return SQLITE_OK;
    }
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
}

// The entries follow the member order of sqlite3_io_methods. Version 3 is what makes SQLite look
// at Fetch and Unfetch; the shared-memory functions need at least version 2. The forwarding
// functions count on the system's file having the same methods.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

// Read without the lock: Register sets it before SQLite can reach any function of this layer.
sqlite3_vfs* System() {
    return Faults().system;
}

// Lays the two files out in SQLite's memory, plays the faults that stop an open, then opens the
// system's file. `base.pMethods` stays null until all has succeeded, because SQLite calls xClose,
// even after a failed open, whenever it is set.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    // Just past our struct; szOsFile in Register reserves the room.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    const FaultyDisk::Fault fault = FaultAt(name);
    if (fault == FaultyDisk::Fault::NoFileDescriptors) return SQLITE_CANTOPEN;
    // Only a file that would be new is refused; an existing one opens even with the create flag.
    // `name` is not null here, since FaultAt answers None for null.
    if (fault == FaultyDisk::Fault::ReadOnlyFolder && (flags & SQLITE_OPEN_CREATE)) {
        std::error_code ec;
        if (!std::filesystem::exists(name, ec)) return SQLITE_CANTOPEN;
    }
    const int rc = System()->xOpen(System(), name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // A failed open may still have set the system's methods, and then that file has to be
        // closed. SQLite will not do it, as our own methods are still null.
        if (file->real->pMethods) file->real->pMethods->xClose(file->real);
        file->real->pMethods = nullptr;
        return rc;
    }
    // SQLite passes a null name for temporary files; the empty path lies under no folder, so no
    // fault touches them.
    file->path = new std::string(name ? name : "");
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    // Removing a file changes its folder, so a read-only folder refuses it.
    if (FaultAt(name) == FaultyDisk::Fault::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
    return System()->xDelete(System(), name, syncDir);
}
// Forwards under every fault, so SQLite still learns which files really exist.
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return System()->xAccess(System(), name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return System()->xFullPathname(System(), name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return System()->xDlOpen(System(), name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    System()->xDlError(System(), size, out);
}
// Returns a pointer to a function, in the form that the xDlSym member demands.
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return System()->xDlSym(System(), handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    System()->xDlClose(System(), handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return System()->xRandomness(System(), size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return System()->xSleep(System(), microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return System()->xCurrentTime(System(), out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return System()->xGetLastError ? System()->xGetLastError(System(), size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return System()->xCurrentTimeInt64(System(), out);
}

// SQLite keeps the pointer given at registration, not a copy, so this must live as long as the
// process uses SQLite.
sqlite3_vfs g_vfs = {};

// Set calls this with the mutex held, so nothing in here may call Under or FaultAt.
void Register() {
    State& s = Faults();
    if (s.registered) return;
    sqlite3_initialize();
    // Looked up before our own registration: afterwards the default would be this layer, and
    // forwarding would call itself without end.
    s.system = sqlite3_vfs_find(nullptr);
    g_vfs.iVersion = 2;
    // SQLite allocates this much for each open file: our struct plus the system's file behind it.
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + s.system->szOsFile;
    g_vfs.mxPathname = s.system->mxPathname;
    g_vfs.zName = "velmora-faulty-disk";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xDlOpen = DlOpen;
    g_vfs.xDlError = DlError;
    g_vfs.xDlSym = DlSym;
    g_vfs.xDlClose = DlClose;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes this the default, so connections that name no VFS go through it.
    sqlite3_vfs_register(&g_vfs, 1);
    s.registered = true;
}

}  // namespace

void FaultyDisk::Set(const std::string& folder, Fault fault) {
    State& s = Faults();
    {
        std::lock_guard lock(s.mutex);
        // None needs no layer, but one registered earlier stays and simply forwards.
        if (fault != Fault::None) Register();
        s.folder = folder;
        while (s.folder.size() > 1 && s.folder.back() == '/') s.folder.pop_back();
    }
    // Stored after the folder, so a call that sees the new fault also finds the folder it belongs
    // to.
    s.fault = fault;
}

FaultyDisk::Fault FaultyDisk::fault() {
    return Faults().fault.load();
}

}  // namespace engine
