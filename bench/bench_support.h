#pragma once
// Small helpers the benchmarks share.
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VELMORA_BENCH_CALLGRIND 1
#endif

namespace velmora_bench {

// Keeps a result from being dropped as unused, read-only. The read-write form of
// benchmark::DoNotOptimize on a small local that the loop uses afterwards (a window pointer that is
// dismissed next) loses the local's value in the sanitizer build: GCC 12 with -fsanitize=undefined
// reads the local from a stack slot the result was never stored to, and the cat window benchmark
// got the pointer 0x7. Always pass results through here.
template <class T>
inline void KeepResult(const T& value) {
    benchmark::DoNotOptimize(value);
}

// The timed part of a benchmark, for counting its instructions alone: under
//     valgrind --tool=callgrind --collect-atstart=no velmora_bench --benchmark_filter=...
// callgrind collects only while one of these lives (the set-up and the checks are left out). Outside
// callgrind it costs nothing.
class ProfiledSection {
public:
    ProfiledSection() { Toggle(); }
    ~ProfiledSection() { Toggle(); }
    ProfiledSection(const ProfiledSection&) = delete;
    ProfiledSection& operator=(const ProfiledSection&) = delete;

private:
    static void Toggle() {
#ifdef VELMORA_BENCH_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
};

}  // namespace velmora_bench
