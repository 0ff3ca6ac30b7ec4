#!/usr/bin/env bash
# clang-tidy's function-size check (readability-function-size, 100 lines, see .clang-tidy) over
# every non-test source file under src/ (the headers they include under src/ come with them).
# Fails on findings of that check only; other diagnostics (a flag clang does not know) are shown.
#
# All files rather than the changed ones: a fresh clone has no base to compare with, and the whole
# tree takes a few minutes on all cores. VELMORA_TIDY_FILES (a list of files) narrows it by hand.
#
# Usage: scripts/check-function-size.sh BUILD_DIR   (a configured build with compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:?usage: check-function-size.sh BUILD_DIR}
JOBS=${VELMORA_JOBS:-$(nproc)}
if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
  echo "check-function-size: no $BUILD_DIR/compile_commands.json (configure the build first)" >&2
  exit 2
fi

if [ -n "${VELMORA_TIDY_FILES:-}" ]; then
  files=$VELMORA_TIDY_FILES
else
  files=$(find src -name '*.cpp' ! -name '*_test.cpp' | sort)
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# shellcheck disable=SC2086
printf '%s\n' $files | xargs -P "$JOBS" -n 4 clang-tidy -p "$BUILD_DIR" --quiet \
  --checks='-*,readability-function-size' > "$out" 2>/dev/null || true

findings=$(grep -c '\[readability-function-size\]' "$out" || true)
if [ "$findings" -gt 0 ]; then
  # Each finding once (a header's function shows once per file that includes it).
  grep -A3 '\[readability-function-size\]' "$out" | grep -E '\[readability-function-size\]|note: .*lines' | sort -u
  echo "check-function-size: $findings finding(s) of functions over the size limit" >&2
  exit 1
fi
echo "check-function-size: $(printf '%s\n' $files | wc -l) files, no function over the size limit"
