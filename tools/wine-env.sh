# Sourced by the Wine scripts: one 32-bit prefix per build folder, code page 936, no prompts.
# Needs ZY_BUILD_DIR.
export WINEPREFIX="${WINEPREFIX:-$ZY_BUILD_DIR/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=zh_CN.UTF-8 2>/dev/null

# Starts Xvfb on a free display when there is none; sets ZY_XVFB_PID. Xvfb picks the number
# itself (-displayfd), so parallel callers never race for one.
zy_ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local numfile i n=
    numfile=$(mktemp)
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$numfile" >/dev/null 2>&1 &
    ZY_XVFB_PID=$!
    for i in $(seq 1 100); do
        n=$(tr -dc 0-9 <"$numfile")
        [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$ZY_XVFB_PID" 2>/dev/null || break
        n=
        sleep 0.1
    done
    rm -f "$numfile"
    if [ -z "$n" ]; then
        echo "wine-env: no display could be started" >&2
        return 1
    fi
    export DISPLAY=":$n"
}

# Creates the prefix once; concurrent callers wait for the first.
zy_ensure_prefix() {
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot -i >/dev/null 2>&1 || true
            wineserver -w
        fi
    ) 9>"$WINEPREFIX.lock"
}

# Whether the X11 window manager manages Wine's windows (Y or N). Without a window manager (Xvfb)
# Wine waits for one at every show and hide of a captioned window; N avoids that.
zy_set_managed() {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1
}
