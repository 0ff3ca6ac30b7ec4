#!/usr/bin/env bash
# Installs what the build needs, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all with ctest. The build is a development build (the
# developer tools and their tests compiled in); a build for players is the Release build of .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Cache hits across work trees of the same source (paths below the tree hashed relative to it, and
# the build folder itself left out of the hash: debug info may then name another tree's folder).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

BUILD_DIR=${VELMORA_TEST_BUILD_DIR:-build-test}
JOBS=${VELMORA_JOBS:-$(nproc)}

# Line tables only (-g1): the sanitizers' reports name every function and line, and the links stay
# small enough to run several at once.
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DVELMORA_SANITIZE=ON \
  -DVELMORA_DEVELOPMENT_BUILD=ON \
  -DVELMORA_TESTS=ON \
  -DVELMORA_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 300
