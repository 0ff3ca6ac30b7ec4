#pragma once
// The storage faults of the preferences in use (PlayerPrefs): a full disk, a read-only folder, too
// few file descriptors or a failing disk. At opening such a fault leaves the file as it is and
// refuses every write this run (the old values are read if they can be); during play it is the last
// write's. Fault None while nothing failed.
#include <functional>
#include <string>

#include "platform/storage/sqlite_file.h"

namespace engine {

struct StorageFault {
    sqlite_file::Fault fault = sqlite_file::Fault::None;
    std::string detail;
    bool atOpening = false;  // saving is refused for the whole run
};

namespace storage {

// The fault of the store in use (opening it if none is open yet).
StorageFault CurrentFault();
// Saving is refused this run: the store could not be opened for writing.
bool IsSavingRefused();
// Told of every new storage fault (at opening, or a write failing during play), on the thread that
// met it and with the preferences locked (post the work on): one listener, installed by the game.
std::function<void(const StorageFault&)>& OnFault();

}  // namespace storage
}  // namespace engine
