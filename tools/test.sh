#!/usr/bin/env bash
# Sets up what is missing, builds every target and runs all tests under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZY_BUILD_DIR:-$root/build}"
ZY_BUILD_DIR="$build" bash "$root/tools/build.sh"

export ZY_BUILD_DIR="$build"
# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
ZY_XVFB_PID=
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$ZY_XVFB_PID" ] && kill "$ZY_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
zy_ensure_display
zy_ensure_prefix
wineserver -p
# Starts Wine's own services now, so that they do not hold the output pipes of the first test.
zy_set_managed N </dev/null
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
# Every fuzz target for a short bounded time, so that CI keeps them honest.
bash "$root/tools/fuzz.sh" --time 10
