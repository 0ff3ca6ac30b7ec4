#pragma once
// Where the host may write a picture (--screenshot FILE, and the input script's "screenshot FILE").
//
// A picture is a .png file. It replaces an existing file only when that file is a PNG picture
// itself, so a mistyped name can never write over a save, a script or a folder; and it is never
// written into the data folder, which holds the player's store (prefs.db and its journal, the cloud
// stand-in's files, the caches).
#include <string>

namespace velmora_host {

// Why no picture may be written at `path` (empty when one may), for a game whose data folder is
// `dataDir`. Relative paths are taken from the current folder. Before the run the host checks the
// name alone (`when` = Before); when it writes, the folder must be there too.
enum class ScreenshotCheck { Before, Writing };
std::string ScreenshotRefusal(const std::string& path, const std::string& dataDir,
                              ScreenshotCheck when = ScreenshotCheck::Writing);

}  // namespace velmora_host
