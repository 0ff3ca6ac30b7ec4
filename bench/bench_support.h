#pragma once
// Small helpers the benchmarks share.
#include <benchmark/benchmark.h>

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

}  // namespace velmora_bench
