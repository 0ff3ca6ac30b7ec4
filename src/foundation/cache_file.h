#pragma once
// Things the game makes once and keeps in the data folder's cache (the rendered sound clips, the
// painted icon and skin atlases), each in a file named by a hash of its recipe: a changed recipe is
// another file, and an unchanged one is read back instead of made again.
//
// A cache file is a kind tag of eight bytes, the payload's size and checksum, then the payload. A file
// that is short, of another kind, or whose checksum does not match is damaged: it is logged, removed
// and answered as absent, so the caller makes the thing again. It is never trusted.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cache_file {

// The file name for a recipe: a hash of its text (hexadecimal) and the extension.
std::string NameFor(std::string_view recipe, std::string_view extension);
// The folder <data folder>/cache/<kind>, created when missing; empty (logged) when it cannot be.
std::string Folder(const std::string& kind);

// The payload of a cache file of that kind (`tag`, eight characters); nothing when there is none or
// it is damaged (logged and removed).
std::optional<std::string> Read(const std::string& path, std::string_view tag);
// Writes the file through a temporary file and a rename, so a stop halfway leaves no half file.
// False (logged) when it cannot be written; the game goes on without it.
bool Write(const std::string& path, std::string_view tag, std::string_view payload);

// Write of the payload `make` answers; on a worker thread (built there too) once the host has asked
// for that with SetWriteInBackground, so the start-up does not wait for a file it only needs next
// time (the process waits for such writes when it ends); else here and now (tests, tools).
void WriteInBackground(std::string path, std::string tag, std::function<std::string()> make);
void SetWriteInBackground(bool background);
// Waits for every write started in the background so far.
void WaitForWrites();
// Work on a worker thread that the process stops (`stop` turns true) and waits for when it ends.
void RunInBackground(std::function<void(const std::atomic<bool>& stop)> work);

// The checksum kept with a payload (64 bits over its bytes).
uint64_t Checksum(std::string_view bytes);

}  // namespace cache_file
