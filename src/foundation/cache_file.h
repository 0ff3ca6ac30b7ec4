#pragma once
// Things the game makes once and keeps in the data folder's cache (the rendered sound clips, the
// painted icon and skin atlases), each in a file named by a hash of its recipe: a changed recipe is
// another file, and an unchanged one is read back instead of made again.
//
// A cache file is a kind tag of eight bytes, the payload's size and checksum, then the payload. A file
// that is short, of another kind, or whose checksum does not match is damaged: it is logged, removed
// and answered as absent, so the caller makes the thing again. It is never trusted.
#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// The same with the payload given in pieces, one after the other (a big payload written from where
// its parts lie, never copied into one).
bool Write(const std::string& path, std::string_view tag, const std::vector<std::string_view>& pieces);

// The checksum kept with a payload (64 bits over its bytes), taken a piece at a time: the same
// number as Checksum() of the pieces put together. `size` is the whole payload's.
class Checksummer {
public:
    explicit Checksummer(uint64_t size);
    void Add(const char* bytes, size_t n);
    uint64_t Finish();

private:
    void Word(const char* w);
    uint64_t h_;
    char word_[8] = {};
    size_t count_ = 0;
};

// A cache file read a piece at a time, for a payload too big to hold twice (or whose bulk the reader
// may not need). The header is checked when it opens; every byte read or skipped goes through the
// checksum, and Finish() tells whether the whole payload was gone through and matches. Nothing read
// may be trusted before Finish() answers true. A damaged file is logged, removed and answered false.
class ReadStream {
public:
    ReadStream(std::string path, std::string_view tag);
    // The file was there (a missing file is not made yet, and not damaged).
    bool exists() const { return exists_; }
    // Open, its header sound and no read past the end so far.
    bool ok() const { return ok_; }
    // The payload's bytes not yet read or skipped, and all of them.
    uint64_t left() const { return left_; }
    uint64_t size() const { return size_; }
    bool Read(void* into, size_t bytes);
    bool Skip(uint64_t bytes);
    // True when every byte was gone through and the checksum matches; else the file is damaged.
    bool Finish();
    // Tells of the file as damaged for the reader's own reason and removes it (once).
    void Damaged(const std::string& why, const std::string& whatFollows = "it is made again");

private:
    std::string path_;
    std::ifstream in_;
    bool exists_ = false;
    bool ok_ = false;
    bool told_ = false;
    uint64_t left_ = 0;
    uint64_t size_ = 0;
    uint64_t expected_ = 0;
    Checksummer sum_{0};
};

// A part of the payload (`bytes` from `offset` on) of a file the caller went through whole before,
// and so knows the payload's size of: a big payload read again a part at a time. Only the header is
// checked here (the kind and the size); the caller checks the part against a checksum it took of
// it. False when the file is gone, of another kind or size, or short.
bool ReadPart(const std::string& path, std::string_view tag, uint64_t payloadSize, uint64_t offset, void* into,
              size_t bytes);

// Write of the payload `make` answers; on a worker thread (built there too) once the host has asked
// for that with SetWriteInBackground, so the start-up does not wait for a file it only needs next
// time (the process waits for such writes when it ends); else here and now (tests, tools).
void WriteInBackground(std::string path, std::string tag, std::function<std::string()> make);
// A write the caller makes itself (with Write), on a worker thread or here and now, as above.
void RunWrite(std::function<void()> write);
void SetWriteInBackground(bool background);
// Waits for every write started in the background so far.
void WaitForWrites();
// Work on a worker thread that the process stops (`stop` turns true) and waits for when it ends.
void RunInBackground(std::function<void(const std::atomic<bool>& stop)> work);

// The checksum kept with a payload (64 bits over its bytes).
uint64_t Checksum(std::string_view bytes);

// ---- room for the save ----
// The save comes first: a cache file is written only when the disk keeps RoomToKeep() bytes free
// besides it, a margin above the save's size; with less room it is left unwritten (logged) and made
// again when next needed.
constexpr uint64_t kMinimumRoomBytes = uint64_t{1} << 20;
// The room kept: kMinimumRoomBytes and four times the last save's size (KeepRoomForSave).
uint64_t RoomToKeep();
void KeepRoomForSave(uint64_t saveBytes);
// The free bytes of the disk that holds `folder` (nothing when it cannot be told). Tests and tools
// may answer for the disk; empty, the file system is asked.
std::function<std::optional<uint64_t>(const std::string& folder)>& FreeSpaceProbe();
// Removes every cache file of every kind, so their room goes to the save (a save failed for want of
// space); answers the bytes freed. What they held is made again when next needed.
uint64_t DropAll();

}  // namespace cache_file
