#!/usr/bin/env bash
# Sets up what is missing, builds every target and runs the tests under Wine: all of them (and
# every fuzz target briefly), or the test programs named on the command line; --filter passes a
# GoogleTest filter to each.
set -euo pipefail
usage() {
    cat <<'EOF'
usage: bash tools/test.sh [--list] [--filter PATTERN] [PROGRAM...]
  PROGRAM           run only this test program (e.g. login_window_tests); several may be named
  --filter PATTERN  run only the GoogleTest cases matching PATTERN (e.g. 'DlgLogin*.*Tab*')
  --list            list the test programs and exit
EOF
}
programs=()
filter=
list=
while [ $# -gt 0 ]; do
    case "$1" in
        --filter) [ $# -ge 2 ] || { usage >&2; exit 2; }; filter="$2"; shift 2 ;;
        --list) list=1; shift ;;
        -h|--help) usage; exit 0 ;;
        -*) echo "test: unknown option $1" >&2; usage >&2; exit 2 ;;
        *) programs+=("$1"); shift ;;
    esac
done

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZY_BUILD_DIR:-$root/build}"
# The tests start ZY.exe in the build's Wine prefix, where the client of a run stands in its way.
if going=$(bash "$root/tools/run.sh" --status) && grep -q "build $build\$" <<<"$going"; then
    echo "test: a run of the client from this build folder is going; quit it first:" >&2
    sed 's/^/  /' <<<"$going" >&2
    exit 1
fi
ZY_BUILD_DIR="$build" bash "$root/tools/build.sh"
if [ -n "$list" ]; then
    ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p'
    exit 0
fi

export ZY_BUILD_DIR="$build"
# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
ZY_XVFB_PID=
own_wineserver=
cleanup() {
    [ -n "$own_wineserver" ] && { wineserver -k 2>/dev/null || true; }
    [ -n "$ZY_XVFB_PID" ] && kill "$ZY_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
zy_ensure_display
zy_ensure_prefix
# A persistent wineserver makes each program start fast. One that runs already for this prefix
# (a run of the client, an earlier `wineserver -p`) serves as well and is left running.
if zy_start_wineserver; then
    own_wineserver=1
else
    echo "test: using the wineserver that already runs for $WINEPREFIX"
fi
# Starts Wine's own services now, so that they do not hold the output pipes of the first test.
zy_set_managed N </dev/null

selection=()
if [ ${#programs[@]} -gt 0 ]; then
    regex=$(printf '|%s' "${programs[@]}")
    selection=(-R "^(${regex:1})\$")
fi
[ -n "$filter" ] && export GTEST_FILTER="$filter"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600 "${selection[@]}"
# A full run also runs every fuzz target for a short bounded time, so that CI keeps them honest.
if [ ${#programs[@]} -eq 0 ] && [ -z "$filter" ]; then
    LC_ALL=C.UTF-8 bash "$root/tools/fuzz.sh" --time 10 # native programs: not the Wine locale
fi
