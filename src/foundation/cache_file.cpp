#include "foundation/cache_file.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/crypto/crypto.h"

namespace cache_file {
namespace {

constexpr size_t kTagSize = 8;
// 8 + 8 + 8 = 24 bytes: the length lies at offset 8, the checksum at 16 and the payload starts at
// 24.
constexpr size_t kHeaderSize = kTagSize + 8 + 8;  // tag, payload size, checksum

// Written in the machine's own byte order; GetU64 is its counterpart. memcpy is used because the
// bytes need not be aligned.
void PutU64(std::string& out, uint64_t v) {
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}
uint64_t GetU64(const char* p) {
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
}

std::atomic<bool> g_background{false};

// The writers still at work; the process waits for them when it ends (a half-written file never
// shows: it is renamed into place only when whole).
class Writers {
public:
    ~Writers() {
        // Raised before the wait, so that long work which looks at the flag can end early instead
        // of holding up the exit.
        stop_ = true;
        Wait();
    }
    const std::atomic<bool>& stop() const { return stop_; }
    void Wait() {
        std::vector<std::thread> running;
        {
            // The threads are taken out under the lock but joined outside it, so running work may
            // itself call Start without a deadlock. Threads started after the swap are left for
            // the next Wait.
            std::lock_guard lock(mutex_);
            running.swap(threads_);
        }
        for (std::thread& t : running)
            if (t.joinable()) t.join();
    }
    void Start(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        // A finished thread stays in the list until Wait joins it: destroying a thread that is
        // still joinable would end the process.
        threads_.emplace_back(std::move(work));
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
};
Writers& TheWriters() {
    static Writers writers;
    return writers;
}

}  // namespace

void SetWriteInBackground(bool background) {
    g_background = background;
}

void WriteInBackground(std::string path, std::string tag, std::function<std::string()> make) {
    RunWrite([path = std::move(path), tag = std::move(tag), make = std::move(make)] { Write(path, tag, make()); });
}

void RunWrite(std::function<void()> write) {
    if (!g_background) {
        write();
        return;
    }
    TheWriters().Start(std::move(write));
}

void RunInBackground(std::function<void(const std::atomic<bool>& stop)> work) {
    Writers& writers = TheWriters();
    // Holding the writers by reference works because their destructor joins this thread before the
    // flag goes away.
    writers.Start([&writers, work = std::move(work)] { work(writers.stop()); });
}

void WaitForWrites() {
    TheWriters().Wait();
}

// Eight bytes a step (FNV-1a's prime on words), the last bytes short of a word one by one, then a
// final mix: fast enough for a 16 MiB atlas at start-up; it finds damage, not forgery, and the
// cache is the player's own.
Checksummer::Checksummer(uint64_t size) : h_(0xcbf29ce484222325ull ^ size) {}

void Checksummer::Word(const char* w) {
    h_ = (h_ ^ GetU64(w)) * 0x100000001b3ull;
}

void Checksummer::Add(const char* bytes, size_t n) {
    while (n > 0 && count_ > 0) {
        word_[count_++] = *bytes++;
        --n;
        if (count_ == 8) {
            Word(word_);
            count_ = 0;
        }
    }
    for (; n >= 8; bytes += 8, n -= 8) Word(bytes);
    for (; n > 0; --n) word_[count_++] = *bytes++;
}

uint64_t Checksummer::Finish() {
    for (size_t i = 0; i < count_; ++i) h_ = (h_ ^ static_cast<unsigned char>(word_[i])) * 0x100000001b3ull;
    count_ = 0;
    uint64_t h = h_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

uint64_t Checksum(std::string_view bytes) {
    Checksummer sum(bytes.size());
    sum.Add(bytes.data(), bytes.size());
    return sum.Finish();
}

std::string NameFor(std::string_view recipe, std::string_view extension) {
    const engine::Bytes digest = engine::Sha256(recipe);
    // The first 16 of the digest's 32 bytes, written as 32 hex characters, so the name has a fixed
    // length however long the recipe is.
    return engine::ToHex(engine::ByteSpan(digest.data(), 16)) + std::string(extension);
}

std::string Folder(const std::string& kind) {
    const std::filesystem::path folder =
        std::filesystem::path(engine::Application::temporaryCachePath()) / kind;
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        engine::Log::Warning("No cache folder " + folder.string() + " (" + ec.message() +
                             "); what the game makes is made at every start");
        return {};
    }
    return folder.string();
}

std::optional<std::string> Read(const std::string& path, std::string_view tag) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;  // not made yet
    // One read of the whole file (an atlas is 16 MiB: never a character at a time).
    const std::streamoff length = in.tellg();
    std::string bytes(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    in.seekg(0);
    if (length > 0 && !in.read(bytes.data(), length))
        bytes.resize(static_cast<size_t>(std::max<std::streamoff>(0, in.gcount())));
    const auto damaged = [&](const std::string& why) -> std::optional<std::string> {
        engine::Log::Warning("The cache file " + path + " is damaged (" + why + "); it is made again");
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return std::nullopt;
    };
    if (bytes.size() < kHeaderSize) return damaged("too short");
    if (std::string_view(bytes.data(), kTagSize) != tag.substr(0, kTagSize))
        return damaged("not a cache file of this kind");
    const uint64_t size = GetU64(bytes.data() + kTagSize);
    if (size != bytes.size() - kHeaderSize) return damaged("its length does not match");
    const std::string_view payload(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize);
    if (Checksum(payload) != GetU64(bytes.data() + kTagSize + 8))
        return damaged("its checksum does not match");
    bytes.erase(0, kHeaderSize);  // in place: a big payload is not held twice
    return bytes;
}

ReadStream::ReadStream(std::string path, std::string_view tag) : path_(std::move(path)) {
    in_.open(path_, std::ios::binary | std::ios::ate);
    if (!in_) return;  // not made yet
    exists_ = true;
    const std::streamoff length = in_.tellg();
    in_.seekg(0);
    char head[kHeaderSize];
    if (length < static_cast<std::streamoff>(kHeaderSize) || !in_.read(head, kHeaderSize)) {
        Damaged("too short");
        return;
    }
    if (std::string_view(head, kTagSize) != tag.substr(0, kTagSize)) {
        Damaged("not a cache file of this kind");
        return;
    }
    left_ = size_ = GetU64(head + kTagSize);
    expected_ = GetU64(head + kTagSize + 8);
    if (left_ != static_cast<uint64_t>(length) - kHeaderSize) {
        Damaged("its length does not match");
        return;
    }
    sum_ = Checksummer(left_);
    ok_ = true;
}

bool ReadPart(const std::string& path, std::string_view tag, uint64_t payloadSize, uint64_t offset, void* into,
              size_t bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff length = in.tellg();
    char head[kHeaderSize];
    in.seekg(0);
    if (length != static_cast<std::streamoff>(kHeaderSize + payloadSize) || !in.read(head, kHeaderSize) ||
        std::string_view(head, kTagSize) != tag.substr(0, kTagSize) || GetU64(head + kTagSize) != payloadSize ||
        offset > payloadSize || bytes > payloadSize - offset)
        return false;
    in.seekg(static_cast<std::streamoff>(kHeaderSize + offset));
    return static_cast<bool>(in.read(static_cast<char*>(into), static_cast<std::streamsize>(bytes)));
}

bool ReadStream::Read(void* into, size_t bytes) {
    if (!ok_ || bytes > left_) {
        ok_ = false;
        return false;
    }
    if (bytes > 0 && !in_.read(static_cast<char*>(into), static_cast<std::streamsize>(bytes))) {
        ok_ = false;
        return false;
    }
    sum_.Add(static_cast<const char*>(into), bytes);
    left_ -= bytes;
    return true;
}

bool ReadStream::Skip(uint64_t bytes) {
    // Through a small buffer: the checksum still sees every byte, the memory holds none of them.
    char buffer[1 << 16];
    while (bytes > 0 && ok_) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, sizeof buffer));
        if (!Read(buffer, n)) return false;
        bytes -= n;
    }
    return ok_;
}

bool ReadStream::Finish() {
    if (!ok_) {
        if (exists_) Damaged("it ends early");
        return false;
    }
    if (left_ != 0) Skip(left_);
    if (!ok_ || sum_.Finish() != expected_) {
        ok_ = false;
        Damaged("its checksum does not match");
        return false;
    }
    return true;
}

void ReadStream::Damaged(const std::string& why, const std::string& whatFollows) {
    ok_ = false;
    if (told_) return;
    told_ = true;
    engine::Log::Warning("The cache file " + path_ + " is damaged (" + why + "); " + whatFollows);
    in_.close();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

namespace {

std::atomic<uint64_t> g_saveBytes{0};
std::mutex g_probeMutex;

std::optional<uint64_t> FreeBytes(const std::string& folder) {
    std::function<std::optional<uint64_t>(const std::string&)> probe;
    {
        std::lock_guard lock(g_probeMutex);
        // The probe is copied under the lock and called after it, so a slow one does not hold the
        // mutex. When one is set, it replaces the question to the disk.
        probe = FreeSpaceProbe();
    }
    if (probe) return probe(folder);
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(folder, ec);
    // Unknown is not the same as zero: Write goes ahead when it gets no figure.
    if (ec) return std::nullopt;
    return static_cast<uint64_t>(space.available);
}

}  // namespace

uint64_t RoomToKeep() {
    // Four times the save's size, but never less than the minimum: a save of 3,000,000 bytes asks
    // for 12,000,000 if that is the larger.
    return std::max<uint64_t>(kMinimumRoomBytes, 4 * g_saveBytes.load());
}

void KeepRoomForSave(uint64_t saveBytes) {
    g_saveBytes = saveBytes;
}

std::function<std::optional<uint64_t>(const std::string& folder)>& FreeSpaceProbe() {
    static std::function<std::optional<uint64_t>(const std::string&)> probe;
    return probe;
}

uint64_t DropAll() {
    const std::filesystem::path root(engine::Application::temporaryCachePath());
    uint64_t freed = 0;
    std::error_code ec;
    // The files of each kind's folder (Folder); what else lies in the cache (a screenshot about to
    // be shared) is not this cache's.
    std::vector<std::filesystem::path> files;
    // The files are listed first and removed afterwards, so no folder changes while it is being
    // walked. Only files directly inside a kind's folder are taken. A missing root gives an empty
    // walk instead of an exception.
    for (const auto& kind : std::filesystem::directory_iterator(root, ec)) {
        if (!kind.is_directory(ec)) continue;
        for (const auto& file : std::filesystem::directory_iterator(kind.path(), ec))
            if (file.is_regular_file(ec)) files.push_back(file.path());
    }
    for (const std::filesystem::path& file : files) {
        // The size has to be asked before the file is gone; a file that could not be removed adds
        // nothing to the sum.
        const uintmax_t size = std::filesystem::file_size(file, ec);
        if (std::filesystem::remove(file, ec) && !ec) freed += size;
    }
    engine::Log::Warning("The cache files were removed (" + std::to_string(freed) +
                         " bytes) to make room for the save; they are made again when needed");
    return freed;
}

bool Write(const std::string& path, std::string_view tag, std::string_view payload) {
    return Write(path, tag, std::vector<std::string_view>{payload});
}

bool Write(const std::string& path, std::string_view tag, const std::vector<std::string_view>& pieces) {
    uint64_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    Checksummer sum(size);
    for (std::string_view piece : pieces) sum.Add(piece.data(), piece.size());
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const uint64_t needed = kHeaderSize + size + RoomToKeep();
    if (const std::optional<uint64_t> free = FreeBytes(folder); free && *free < needed) {
        engine::Log::Warning("The cache file " + path + " is not written: the disk has " +
                             std::to_string(*free) + " bytes free, and the save keeps " +
                             std::to_string(RoomToKeep()) + " of them; it is made again when needed");
        return false;
    }
    std::string head(tag.substr(0, kTagSize));
    head.resize(kTagSize, ' ');
    PutU64(head, size);
    PutU64(head, sum.Finish());
    // A name of this writer's own: two games on one data folder may make the same file at once.
    static std::atomic<unsigned> serial{0};
    const std::string tmp = path + ".part" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        for (std::string_view piece : pieces) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (!out.flush()) {
            engine::Log::Warning("Cannot write the cache file " + path +
                                 "; it is made again at the next start");
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        engine::Log::Warning("Cannot write the cache file " + path + " (" + ec.message() + ")");
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace cache_file
