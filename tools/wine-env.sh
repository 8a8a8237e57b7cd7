# Sourced by the Wine scripts: one 32-bit prefix per build folder, code page 936, no prompts.
# Needs ZY_BUILD_DIR.
export WINEPREFIX="${WINEPREFIX:-$ZY_BUILD_DIR/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes the ANSI code page (936) from the locale's name but the code of Unix file names
# from the locale itself: without a zh_CN.UTF-8 locale on the machine, the program's Chinese
# file names cannot be found. One is built into the build folder once when the machine has none.
zy_ensure_locale() {
    local dir="${ZY_BUILD_DIR:?}/locale" tmp
    if locale -a 2>/dev/null | grep -i '^zh_CN\.utf-\?8$' >/dev/null; then
        return 0
    fi
    if [ ! -e "$dir/zh_CN.UTF-8/LC_CTYPE" ] && command -v localedef >/dev/null 2>&1; then
        mkdir -p "$dir"
        tmp=$(mktemp -d "$dir/new.XXXXXX") || return 0
        if localedef -i zh_CN -f UTF-8 "$tmp/zh_CN.UTF-8" >/dev/null 2>&1; then
            mv -T "$tmp/zh_CN.UTF-8" "$dir/zh_CN.UTF-8" 2>/dev/null || true
        fi
        rm -rf "$tmp"
    fi
    if [ -e "$dir/zh_CN.UTF-8/LC_CTYPE" ]; then
        export LOCPATH="$dir"
    fi
    return 0
}
zy_ensure_locale
export LC_ALL=zh_CN.UTF-8 2>/dev/null

# Starts Xvfb on a free display when there is none; sets ZY_XVFB_PID. Xvfb picks the number
# itself (-displayfd), so parallel callers never race for one.
ZY_XVFB_SIZE=1280x1024
zy_ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local numfile i n=
    numfile=$(mktemp)
    Xvfb -displayfd 9 -screen 0 "${ZY_XVFB_SIZE}x24" -nolisten tcp 9>"$numfile" >/dev/null 2>&1 &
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

# Creates the prefix once and gives it the settings of tools/wine-settings.reg (again whenever
# that file changes); concurrent callers wait for the first. The settings are imported with the
# lock closed (9>&-): a wineserver started there must not keep it.
zy_ensure_prefix() {
    local settings stamp
    settings="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-settings.reg"
    stamp=$(sha256sum <"$settings")
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            wineboot -i >/dev/null 2>&1 || true
            wineserver -w
        fi
        if [ "$(cat "$WINEPREFIX/.zy-settings" 2>/dev/null)" != "$stamp" ]; then
            wine reg import "$(winepath -w "$settings" 2>/dev/null 9>&-)" >/dev/null 9>&-
            echo "$stamp" >"$WINEPREFIX/.zy-settings"
        fi
    ) 9>"$WINEPREFIX.lock"
}

# Starts a persistent wineserver for the prefix: 0 when started, 1 when one runs already
# (wineserver -p then exits with 2); any other failure ends the script.
zy_start_wineserver() {
    local rc=0
    wineserver -p || rc=$?
    case $rc in
        0) return 0 ;;
        2) return 1 ;;
        *) echo "wine-env: wineserver -p failed with $rc" >&2; exit "$rc" ;;
    esac
}

# Whether the X11 window manager manages Wine's windows (Y or N). Without a window manager (Xvfb)
# Wine waits for one at every show and hide of a captioned window; N avoids that.
zy_set_managed() {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1
}
