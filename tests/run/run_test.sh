#!/usr/bin/env bash
# The run command on a machine without a display: it prints how to view the client, a VNC client
# sees the login window at its place, signs in and sees the tray icon in Wine's taskbar, the
# browser viewer answers, a second run refuses and names the first, and stopping the run stops
# its viewers and keeps its logs.
# usage: run_test.sh SOURCE_DIR BUILD_DIR (exit 77: skipped, a run is going on this machine)
set -euo pipefail
root="$1"
build="$2"
here="$(cd "$(dirname "$0")" && pwd)"
out=$(mktemp -d)
# The run works on a copy of the program folder, so that its sign-in is not remembered in the
# build's store, and in a prefix of its own, whose wineserver is not that of the other tests.
export ZY_BUILD_DIR="$out/build"
export WINEPREFIX="$build/run-test-prefix"
mkdir -p "$ZY_BUILD_DIR/bin"
for f in "$build"/bin/*; do
    case "$(basename "$f")" in
        *_tests.exe|Global.data*|[0-9]*|*_test_[0-9]*) ;;
        # Other tests make and remove scratch files here meanwhile: one that vanished is no fault.
        *) cp -r "$f" "$ZY_BUILD_DIR/bin/" 2>/dev/null || [ ! -e "$f" ] ||
               { echo "FAIL: cannot copy $f"; exit 1; } ;;
    esac
done
run_pid=
fail() {
    echo "FAIL: $*"
    echo "--- first run:"; cat "$out/first" 2>/dev/null || true
    echo "--- second run:"; cat "$out/second" 2>/dev/null || true
    exit 1
}
cleanup() {
    if [ -n "$run_pid" ]; then
        kill "$run_pid" 2>/dev/null || true
        wait "$run_pid" 2>/dev/null || true
    fi
    rm -rf "$out"
}
trap cleanup EXIT
port_open() { python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 2)' "$1" 2>/dev/null; }

env -u DISPLAY bash "$root/tools/run.sh" --no-build >"$out/first" 2>&1 &
run_pid=$!
for _ in $(seq 1 900); do
    grep -q 'sign in with' "$out/first" && break
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.2
done
if grep -q 'a run is already going' "$out/first"; then
    echo "skipped: a run is going on this machine"
    run_pid=
    exit 77
fi
grep -q 'sign in with' "$out/first" || fail "the run did not start"

vnc_port=$(sed -n 's/.*VNC viewer at 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$out/first")
url=$(sed -n 's/^ *\(http:\/\/127\.0\.0\.1:[0-9]*\/vnc\.html[^ ]*\)$/\1/p' "$out/first")
[ -n "$vnc_port" ] && [ -n "$url" ] || fail "the run did not print where to view the client"
grep -q "ssh -L" "$out/first" || fail "the run did not print how to tunnel from another machine"

view() { python3 "$here/rfb_view.py" "$vnc_port" "$@"; }
view see "$ZY_BUILD_DIR/bin/skin/login/login.bmp" 0 0 --timeout 120 ||
    fail "a VNC client does not see the login window at the top-left corner"
# The online tray icon (its blue badge) shows in the bottom right corner, in the taskbar.
view type '10000\tdemo123\n'
view find 46,139,224 1080 984 200 40 --timeout 60 || fail "no online tray icon in Wine's taskbar after signing in"
python3 - "$url" <<'PY' || fail "the browser viewer does not answer"
import sys, urllib.request
page = urllib.request.urlopen(sys.argv[1], timeout=10).read().decode("utf-8", "replace")
sys.exit(0 if "noVNC" in page else 1)
PY

rc=0
env -u DISPLAY bash "$root/tools/run.sh" --no-build >"$out/second" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "a second run did not refuse"
grep -q 'a run is already going' "$out/second" || fail "the second run does not say why it refused"
grep -q "pid $run_pid" "$out/second" || fail "the second run does not name the first"
grep -q "$url" "$out/second" || fail "the second run does not say where to view the first"

kill -TERM "$run_pid"
wait "$run_pid" 2>/dev/null || true
run_pid=
! port_open "$vnc_port" || fail "the VNC server still runs after the run ended"
logs=$(sed -n 's/.*logs in \(.*\)$/\1/p' "$out/first" | head -n 1)
[ -s "$logs/service.log" ] || fail "the run's service log is not kept in $logs"
echo "run command: viewed over VNC, second run refused, stopped cleanly; logs kept in $logs"
