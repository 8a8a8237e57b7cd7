#!/usr/bin/env bash
# Sets up what is missing and builds every target into the build folder (ZY_BUILD_DIR, else
# build/ of the repository).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZY_BUILD_DIR:-$root/build}"
deps=$(bash "$root/tools/setup.sh" | tail -n 1)

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DZY_SQLITE_DIR="$deps/sqlite" -DZY_BCG729_DIR="$deps/bcg729" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
