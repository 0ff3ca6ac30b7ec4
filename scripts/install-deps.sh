#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries
  nlohmann-json3-dev
  libsqlite3-dev
  # the first-run tutorial check reads the save from the stored preferences
  sqlite3
  libssl-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  # the cloud server: PostgreSQL through libpqxx, and the database's own programs (initdb, pg_ctl),
  # which the server's tests and scripts/cloud-server.sh start in a folder of their own
  libpqxx-dev libpq-dev postgresql postgresql-contrib
  libglm-dev
  libtweeny-dev
  libfreetype-dev fonts-dejavu-core fonts-wqy-microhei
  libpng-dev libstb-dev
  # rendering (EGL surfaceless on Mesa headless, OpenGL ES 3) and the window host
  libegl-dev libgles-dev libgl1-mesa-dri
  libsdl2-dev
  # physics queries and the navigation mesh
  libbullet-dev librecast-dev
  # the look and sound: colour emoji icons, stock sound effects
  fonts-noto-color-emoji sound-theme-freedesktop
  # window screenshots under a virtual display, and a compiler cache for repeated builds
  xvfb xauth ccache
  # moving the clock under a play test (timed rules follow the machine's clock)
  faketime
  # code checks: the formatter and the naming and size checks (.clang-tidy), and the second
  # compiler CI builds with (the sanitizer and fuzzing builds need clang)
  clang-format clang-tidy clang
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
