#!/usr/bin/env bash
# Sets up what is missing, builds, starts the local test service on 127.0.0.1 (demo account
# 10000, password demo123) and runs the client ZY.exe under Wine; the service stops when the
# client exits. Without a DISPLAY the client runs on a fresh Xvfb display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZY_BUILD_DIR:-$root/build}"
ZY_BUILD_DIR="$build" bash "$root/tools/build.sh"

export ZY_BUILD_DIR="$build"
# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
ZY_XVFB_PID=
service_pid=
service_log="$build/testservice.log"
stop_service() {
    [ -z "$service_pid" ] && return 0
    exec 3>&- # the service ends when its input closes
    local i
    for i in $(seq 1 50); do
        kill -0 "$service_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
    service_pid=
}
cleanup() {
    stop_service
    [ -n "$ZY_XVFB_PID" ] && kill "$ZY_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
zy_ensure_display
[ -n "$ZY_XVFB_PID" ] && echo "run: no display given; the client runs on Xvfb display $DISPLAY"
zy_ensure_prefix
# A desktop's window manager manages the client's windows; on Xvfb there is none to wait for.
if [ -n "$ZY_XVFB_PID" ]; then zy_set_managed N; else zy_set_managed Y; fi

cd "$build/bin"
fifo="$(mktemp -u "${TMPDIR:-/tmp}/zy-service.XXXXXX")"
mkfifo "$fifo"
wine ZYTestService.exe <"$fifo" >"$service_log" 2>&1 &
service_pid=$!
exec 3>"$fifo"
rm -f "$fifo"
service_started() {
    local i
    for i in $(seq 1 300); do
        grep -q "login server" "$service_log" 2>/dev/null && return 0
        kill -0 "$service_pid" 2>/dev/null || break
        sleep 0.1
    done
    return 1
}
if ! service_started; then
    cat "$service_log" >&2
    echo "run: the test service did not start" >&2
    exit 1
fi
cat "$service_log"
echo "run: sign in with the ZY number 10000 and the password demo123"

rc=0
wine ZY.exe || rc=$?
exit $rc
