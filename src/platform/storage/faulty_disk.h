#pragma once
// A disk that fails on purpose, for tests and tools: from Set on, the SQLite files under one folder
// fail as a full disk, a read-only folder, too few file descriptors or a failing disk make them
// fail, through the same result codes the library gives for the real faults. It sits under SQLite
// as its default file layer (wrapping the system's), and passes everything else through unchanged.
//
//     engine::FaultyDisk::Set(dataDir, engine::FaultyDisk::Fault::DiskFull);
//     ...   // every write under dataDir now fails with "database or disk is full"
//     engine::FaultyDisk::Clear();
#include <string>

namespace engine {

class FaultyDisk {
public:
    enum class Fault {
        None,
        NoFileDescriptors,  // no file under the folder can be opened ("unable to open database file")
        ReadOnlyFolder,     // no file can be made or removed in the folder; existing files still open
        DiskFull,           // every write fails ("database or disk is full")
        ReadErrors,         // every read fails ("disk I/O error")
    };

    // Files under `folder` fail as `fault` would from now on (connections already open included).
    static void Set(const std::string& folder, Fault fault);
    static void Clear() { Set({}, Fault::None); }
    static Fault fault();
};

}  // namespace engine
