#!/usr/bin/env bash
# Installs what the build needs, builds the game (and the benchmarks), and starts it.
# Without a display the game runs headless. Extra arguments go to the game.
set -euo pipefail
# Relative file names given to the game (--screenshot, --input, --data-dir) are meant from where
# this script was called, not from the project folder it changes into.
export VELMORA_CALLER_DIR="${VELMORA_CALLER_DIR:-$PWD}"
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Cache hits across work trees of the same source.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

BUILD_DIR=${VELMORA_BUILD_DIR:-build}
# A build as players have it unless VELMORA_DEVELOPMENT_BUILD=ON asks for the developer tools.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON \
  -DVELMORA_DEVELOPMENT_BUILD="${VELMORA_DEVELOPMENT_BUILD:-OFF}"
cmake --build "$BUILD_DIR" -j "${VELMORA_JOBS:-$(nproc)}"

args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " ${args[*]-} " != *" --headless "* ]]; then
  args=(--headless "${args[@]}")
fi
exec "$BUILD_DIR/src/app/velmora" "${args[@]}"
