// Storing the save text (100 KB) in the preferences and saving, against writing and syncing the
// same bytes to a plain file: what the safety of the store costs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/player_prefs.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own under the temporary directory, removed at the end.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X characters in place, so it needs a writable string. The path is
        // kept only on success; an empty path_ tells the destructor that there is nothing to
        // remove.
        std::string pattern = (fs::temp_directory_path() / "velmora-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Builds exactly 102400 bytes of save-like text, cut wherever the limit falls, so the end may be
// half an entry. The variant shifts the levels: facility_19 has level 19 in variant 0 and level 0
// in variant 1. Equal lengths let the callers count bytes from either text.
std::string SaveText(int variant) {
    std::string text;
    text.reserve(100 * 1024 + 64);
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "{\"key\":\"facility_" + std::to_string(i) +
                "\",\"level\":" + std::to_string((i + variant) % 20) + "},";
    text.resize(100 * 1024);
    return text;
}

bool WritePlainFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop continues from where the last one
        // stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Success needs every byte written and a completed sync; after a short write the sync is
    // skipped, but the file is still closed.
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void BM_PrefsSetSaveTextAndSave(benchmark::State& state) {
    TempDir dir;
    if (!engine::PlayerPrefs::Open(dir.path())) {
        state.SkipWithError("cannot open the preferences");
        return;
    }
    const std::string texts[2] = {SaveText(0), SaveText(1)};
    int i = 0;
    for (auto _ : state) {
        // Alternating the two texts means each save has content that differs from the one before.
        engine::PlayerPrefs::SetString("savedata", texts[i++ & 1]);
        engine::PlayerPrefs::Save();
    }
    // The store must be closed before dir goes out of scope and deletes the folder beneath it.
    engine::PlayerPrefs::Close();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * texts[0].size()));
}
BENCHMARK(BM_PrefsSetSaveTextAndSave)->Unit(benchmark::kMicrosecond);

void BM_PlainFileWriteAndFsync(benchmark::State& state) {
    TempDir dir;
    const std::string texts[2] = {SaveText(0), SaveText(1)};
    const std::string path = dir.path() + "/savedata.txt";
    int i = 0;
    for (auto _ : state) {
        if (!WritePlainFile(path, texts[i++ & 1])) state.SkipWithError("cannot write the file");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * texts[0].size()));
}
BENCHMARK(BM_PlainFileWriteAndFsync)->Unit(benchmark::kMicrosecond);

// Both in the same iterations, alternating, so the ratio is not skewed by the disk's mood.
void BM_PrefsSaveVersusPlainFile(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    TempDir dir;
    if (!engine::PlayerPrefs::Open(dir.path())) {
        state.SkipWithError("cannot open the preferences");
        return;
    }
    const std::string texts[2] = {SaveText(0), SaveText(1)};
    const std::string path = dir.path() + "/savedata.txt";
    // The benchmark's own time covers both writes together, so each side is summed separately here
    // for the counters.
    double prefsSeconds = 0;
    double fileSeconds = 0;
    int i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ & 1];
        const auto t0 = Clock::now();
        engine::PlayerPrefs::SetString("savedata", text);
        engine::PlayerPrefs::Save();
        // One reading ends the preferences' span and starts the file's, so setting the string
        // counts towards the save.
        const auto t1 = Clock::now();
        if (!WritePlainFile(path, text)) state.SkipWithError("cannot write the file");
        const auto t2 = Clock::now();
        prefsSeconds += std::chrono::duration<double>(t1 - t0).count();
        fileSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    engine::PlayerPrefs::Close();
    const auto n = static_cast<double>(state.iterations());
    // Total seconds become microseconds per iteration: 0.5 s over 1000 iterations gives 500.
    state.counters["prefs_us"] = prefsSeconds / n * 1e6;
    state.counters["file_us"] = fileSeconds / n * 1e6;
    // Above 1 the preferences are slower: 0.6 s against 0.4 s gives 1.5. The check avoids dividing
    // by zero when no file time was recorded.
    state.counters["ratio"] = fileSeconds > 0 ? prefsSeconds / fileSeconds : 0;
}
BENCHMARK(BM_PrefsSaveVersusPlainFile)->Unit(benchmark::kMicrosecond);

}  // namespace
