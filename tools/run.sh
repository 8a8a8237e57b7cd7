#!/usr/bin/env bash
# Sets up what is missing, builds, starts the local test service on 127.0.0.1 (demo account
# 10000, password demo123) and runs the client ZY.exe under Wine; everything stops when the
# client exits. Without a display the client runs on a display of its own with Wine's desktop,
# served on 127.0.0.1 over VNC and in a browser. One run at a time per machine: the service
# takes the login server's fixed port.
set -euo pipefail
usage() {
    cat <<'EOF'
usage: bash tools/run.sh [--display :N] [--desktop WxH] [--no-vnc] [--no-build] [--peer] | --status
  --display :N  run on this X display (default: $DISPLAY, else a display of its own)
  --desktop WxH on a given display, run in a Wine desktop of that size, whose taskbar holds
                the tray icon (for desktops without a system tray)
  --no-vnc      on a display of its own, do not serve it over VNC and in a browser
  --no-build    start what was built last, without set-up and build
  --peer        also start a second client, in a Wine prefix and program folder of its own,
                to sign in as 10001 (password test456): two clients chat on one display
  --status      say which run is going (pid, folders, display, where to view it, logs)
EOF
}
display="${DISPLAY:-}"
desktop_size=
vnc=1
build_first=1
status=
peer=
while [ $# -gt 0 ]; do
    case "$1" in
        --display) [ $# -ge 2 ] || { usage >&2; exit 2; }; display="$2"; shift 2 ;;
        --desktop) [ $# -ge 2 ] || { usage >&2; exit 2; }; desktop_size="$2"; shift 2 ;;
        --no-vnc) vnc=; shift ;;
        --no-build) build_first=; shift ;;
        --status) status=1; shift ;;
        --peer) peer=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run: unknown option $1" >&2; usage >&2; exit 2 ;;
    esac
done

root="$(cd "$(dirname "$0")/.." && pwd)"
export ZY_BUILD_DIR="${ZY_BUILD_DIR:-$root/build}"
build="$ZY_BUILD_DIR"

# The running run names itself in the info file, its pid first; claiming it is one locked step.
run_info="${TMPDIR:-/tmp}/zy-run.info"
going_run() {
    local pid
    pid=$(sed -n '1s/^pid \([0-9]*\).*/\1/p' "$run_info" 2>/dev/null)
    [ -n "$pid" ] && grep -qs 'run\.sh' "/proc/$pid/cmdline" && echo "$pid"
}
claim_run() {
    (
        flock 9
        going_run >/dev/null && exit 1
        echo "pid $$, from $root, build $build" >"$run_info"
    ) 9>>"$run_info.lock"
}
run_note() { echo "$*" >>"$run_info"; }
release_run() {
    [ "$(going_run)" = "$$" ] && : >"$run_info"
    return 0
}
if [ -n "$status" ]; then
    going_run >/dev/null || { echo "run: no run is going"; exit 1; }
    cat "$run_info"
    exit 0
fi
if ! claim_run; then
    echo "run: a run is already going; quit its client first (its close button, or Ctrl+C where it runs):" >&2
    sed 's/^/  /' "$run_info" >&2
    exit 1
fi
trap release_run EXIT

[ -n "$build_first" ] && bash "$root/tools/build.sh"

# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
logs="$build/logs/run-$(date +%Y%m%d-%H%M%S)-$$"
mkdir -p "$logs"
ln -sfn "$(basename "$logs")" "$build/logs/latest"
run_note "logs in $logs"

ZY_XVFB_PID=
service_pid=
client_pid=
peer_pid=
viewer_pids=()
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
stop_client() {
    [ -z "$client_pid" ] && return 0
    if kill -0 "$client_pid" 2>/dev/null; then
        wine taskkill /f /im ZY.exe >/dev/null 2>&1 || true
        kill "$client_pid" 2>/dev/null || true
    fi
    wait "$client_pid" 2>/dev/null || true
    client_pid=
}
# The second client: its own prefix (the single-instance mutex is per prefix) and its own copy
# of the program folder (the machine-wide store is a file there).
peer_prefix="$build/wineprefix-peer"
peer_folder="$build/peer"
start_peer() {
    mkdir -p "$peer_folder"
    (cd "$build/bin" && cp -a ZY.exe ./*.dll comm.dat command.xml skin sound gif "$peer_folder"/ &&
        { [ ! -e Invalid.txt ] || cp -a Invalid.txt "$peer_folder"/; })
    local desktop=
    [ -n "$desktop_size" ] && desktop="/desktop=ZYpeer,$desktop_size"
    if [ -n "$ZY_XVFB_PID" ]; then # the right half of the display of its own
        (move_window "ZYpeer - Wine desktop" "${desktop_size%%x*}" &)
    fi
    (
        export WINEPREFIX="$peer_prefix"
        zy_ensure_prefix
        if [ -n "$desktop" ]; then zy_set_managed N; else zy_set_managed Y; fi
        cd "$peer_folder" && exec wine ${desktop:+explorer "$desktop"} ZY.exe >"$logs/peer-client.log" 2>&1 3>&-
    ) &
    peer_pid=$!
    run_note "second client: prefix $peer_prefix, folder $peer_folder"
}
# Moves the top-level X window titled $1 to x = $2 (on a display without a window manager
# every Wine desktop opens at the top left); waits up to 20 s for it to appear.
move_window() {
    env LC_ALL=C python3 - "$1" "$2" <<'EOF' || true
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
root = x11.XDefaultRootWindow(display)
for _ in range(200):
    parent, back = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(display, root, ctypes.byref(back), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count))
    for i in range(count.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(name)) and name.value == sys.argv[1].encode():
            x11.XMoveWindow(display, children[i], int(sys.argv[2]), 0)
            x11.XFlush(display)
            sys.exit(0)
    time.sleep(0.1)
sys.exit(1)
EOF
}
stop_peer() {
    [ -z "$peer_pid" ] && return 0
    if kill -0 "$peer_pid" 2>/dev/null; then
        WINEPREFIX="$peer_prefix" wine taskkill /f /im ZY.exe >/dev/null 2>&1 || true
        kill "$peer_pid" 2>/dev/null || true
    fi
    wait "$peer_pid" 2>/dev/null || true
    peer_pid=
}
cleanup() {
    trap - EXIT INT TERM
    stop_peer
    stop_client
    stop_service
    local p
    for p in "${viewer_pids[@]}"; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    [ -n "$ZY_XVFB_PID" ] && kill "$ZY_XVFB_PID" 2>/dev/null || true
    release_run
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A free TCP port on 127.0.0.1, from $1 upwards.
free_port() {
    env LC_ALL=C python3 - "$1" <<'EOF'
import socket, sys
for port in range(int(sys.argv[1]), int(sys.argv[1]) + 100):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
        print(port)
        break
EOF
}

# Serves the display on 127.0.0.1: VNC (x11vnc) and the browser viewer (noVNC over websockify).
serve_display() {
    local vnc_port web_port i
    x11vnc -display "$DISPLAY" -localhost -autoport 5900 -shared -forever -nopw -q \
           -o "$logs/x11vnc.log" >"$logs/x11vnc.out" 2>&1 &
    viewer_pids+=($!)
    for i in $(seq 1 100); do
        vnc_port=$(sed -n 's/^PORT=//p' "$logs/x11vnc.out")
        [ -n "$vnc_port" ] && break
        sleep 0.1
    done
    if [ -z "$vnc_port" ]; then
        echo "run: x11vnc did not start (see $logs/x11vnc.log)" >&2
        return 1
    fi
    web_port=$(free_port 6080)
    websockify --web /usr/share/novnc "127.0.0.1:$web_port" "127.0.0.1:$vnc_port" \
               >"$logs/websockify.log" 2>&1 &
    viewer_pids+=($!)
    local url="http://127.0.0.1:$web_port/vnc.html?autoconnect=true&resize=scale"
    run_note "VNC 127.0.0.1:$vnc_port, browser $url"
    cat <<EOF
run: the client runs on its own display $DISPLAY. To see it, open in a browser
       $url
     or point a VNC viewer at 127.0.0.1:$vnc_port (no password; only this machine can connect).
     From another machine, tunnel first:
       ssh -L $web_port:127.0.0.1:$web_port -L $vnc_port:127.0.0.1:$vnc_port $(id -un)@$(hostname -f 2>/dev/null || hostname)
EOF
}

start_service() {
    local fifo
    fifo="$(mktemp -u "${TMPDIR:-/tmp}/zy-service.XXXXXX")"
    mkfifo "$fifo"
    (cd "$build/bin" && exec wine ZYTestService.exe <"$fifo" >"$logs/service.log" 2>&1) &
    service_pid=$!
    exec 3>"$fifo"
    rm -f "$fifo"
    local i
    for i in $(seq 1 300); do
        grep -q "login server" "$logs/service.log" 2>/dev/null && { cat "$logs/service.log"; return 0; }
        kill -0 "$service_pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$logs/service.log" >&2
    if grep -q "cannot bind" "$logs/service.log"; then
        echo "run: another program holds the login server's port 127.0.0.1:1876 (ss -lunp shows which)" >&2
    fi
    echo "run: the test service did not start (log: $logs/service.log)" >&2
    return 1
}

# The gateway stand-ins answer the demo's QQ and MSN friend-list imports from the program
# folder's demo scripts.
demo_gateways() {
    export ZY_QQGATE_SCRIPT='demo-qqgate.script' ZY_MSNGATE_SCRIPT='demo-msngate.script'
}

# On a display of its own (or with --desktop) the client runs in Wine's desktop, whose taskbar
# holds the tray icon; otherwise its windows are managed by the display's window manager.
start_client() {
    local desktop=
    if [ -n "$ZY_XVFB_PID" ] && [ -n "$peer" ]; then # two desktops side by side
        desktop_size="$((${ZY_XVFB_SIZE%%x*} / 2))x${ZY_XVFB_SIZE##*x}"
    elif [ -n "$ZY_XVFB_PID" ]; then
        desktop_size="$ZY_XVFB_SIZE"
    fi
    if [ -n "$desktop_size" ]; then
        desktop="/desktop=ZY,$desktop_size"
        zy_set_managed N
    else
        zy_set_managed Y
    fi
    (cd "$build/bin" && demo_gateways && exec wine ${desktop:+explorer "$desktop"} ZY.exe >"$logs/client.log" 2>&1 3>&-) &
    client_pid=$!
}

if [ -n "$display" ]; then
    export DISPLAY="$display"
else
    unset DISPLAY
    zy_ensure_display
fi
run_note "display $DISPLAY"
zy_ensure_prefix
if [ -n "$ZY_XVFB_PID" ] && [ -n "$vnc" ]; then
    serve_display
elif [ -n "$ZY_XVFB_PID" ]; then
    echo "run: the client runs on its own display $DISPLAY (not served: --no-vnc)"
fi
start_service
start_client
echo "run: sign in with the ZY number 10000 and the password demo123"
echo "run: its QQ/MSN friend import takes QQ 123450000 (password demoqq) and MSN demo@msn.example (password demomsn)"
if [ -n "$peer" ]; then
    start_peer
    echo "run: a second client starts too; sign in there with 10001 and the password test456"
fi
echo "run: quit with the login window's close button (or Ctrl+C here); logs in $logs"
rc=0
wait "$client_pid" || rc=$?
client_pid=
exit $rc
