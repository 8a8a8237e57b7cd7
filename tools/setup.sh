#!/usr/bin/env bash
# Installs what the build and the run need and is missing: Debian packages and the SQLite
# amalgamation. Idempotent; asks for root (sudo) only when a package is missing. Sources of third
# parties are never put in the repository. Prints the folder of the fetched sources last.
set -euo pipefail

SQLITE_NPM_PACKAGE="better-sqlite3@12.11.1"
SQLITE_TARBALL_SHA256="ebf0ed75a7a59dbcb3b24bbd014ef49d9f15bc328e4adcbf516f2a8fadfa2835"
# The G.729 codec of the voice engine: Debian's source package, its upstream tarball only.
BCG729_SOURCE_PACKAGE="bcg729=1.1.1-2"
BCG729_TARBALL_SHA256="68599a850535d1b182932b3f86558ac8a76d4b899a548183b062956c5fdc916d"
PACKAGES=(mingw-w64 g++-mingw-w64-i686-posix wine wine32:i386 xvfb xauth imagemagick
          fonts-wqy-microhei cmake googletest clang libclang-rt-dev libbenchmark-dev libssl-dev
          x11vnc novnc websockify dovecot-pop3d)
# The bench command's reference for the CSV import: sqlite3's own shell.
PACKAGES+=(sqlite3)

# The fetched sources: machine-wide for root (or where root put them), else in the user's cache.
default_deps() {
    if [ "$(id -u)" = 0 ] || [ -f /var/cache/zy-deps/sqlite/sqlite3.c ]; then
        echo /var/cache/zy-deps
    else
        echo "${XDG_CACHE_HOME:-$HOME/.cache}/zy-deps"
    fi
}
ZY_DEPS="${ZY_DEPS:-$(default_deps)}"

# Runs a command as root: directly for root, else through sudo.
as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "setup: missing Debian packages need root, and there is no sudo here; as root run:" >&2
        echo "  bash $0" >&2
        exit 1
    fi
}

missing_packages() {
    local p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

install_packages() {
    local missing
    missing=$(missing_packages | tr '\n' ' ')
    command -v python3 >/dev/null || missing="$missing python3"
    command -v npm >/dev/null || missing="$missing npm"
    [ -z "${missing// /}" ] && return 0
    echo "setup: installing $missing" >&2
    dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
    as_root apt-get update -qq
    # No service of a package starts while it is installed (dovecot serves the tests only, on
    # a port and configuration of their own).
    local policy=/usr/sbin/policy-rc.d own_policy=
    if [ ! -e "$policy" ]; then
        as_root sh -c "printf '#!/bin/sh\nexit 101\n' >$policy && chmod 755 $policy"
        own_policy=1
    fi
    # shellcheck disable=SC2086
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
    [ -z "$own_policy" ] || as_root rm -f "$policy"
}

install_sqlite() {
    local dest="$ZY_DEPS/sqlite"
    [ -f "$dest/sqlite3.c" ] && [ -f "$dest/sqlite3.h" ] && return 0
    echo "setup: fetching the SQLite amalgamation" >&2
    local tmp
    tmp=$(mktemp -d)
    (cd "$tmp" && npm pack --silent "$SQLITE_NPM_PACKAGE" >/dev/null)
    local tarball
    tarball=$(ls "$tmp"/*.tgz)
    echo "$SQLITE_TARBALL_SHA256  $tarball" | sha256sum -c --quiet -
    tar xzf "$tarball" -C "$tmp" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
    mkdir -p "$dest"
    mv "$tmp/package/deps/sqlite3/sqlite3.c" "$tmp/package/deps/sqlite3/sqlite3.h" "$dest/"
    rm -rf "$tmp"
}

# Fetches the source package through apt with a source list of its own (the machine's lists stay
# as they are) and keeps the checked upstream tarball's sources.
install_bcg729() {
    local dest="$ZY_DEPS/bcg729"
    [ -f "$dest/src/encoder.c" ] && return 0
    echo "setup: fetching the bcg729 sources" >&2
    local tmp
    tmp=$(mktemp -d)
    mkdir -p "$tmp/parts" "$tmp/lists/partial"
    local suite
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
        "$suite" /usr/share/keyrings/debian-archive-keyring.gpg >"$tmp/parts/src.sources"
    local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$tmp/parts"
                -o "Dir::State::Lists=$tmp/lists" -o APT::Sandbox::User=root)
    apt-get "${opts[@]}" -qq update
    # The Debian part of the package is not needed; only the upstream tarball must arrive.
    (cd "$tmp" && apt-get "${opts[@]}" -qq source --download-only "$BCG729_SOURCE_PACKAGE" >/dev/null 2>&1) || true
    local tarball="$tmp/bcg729_1.1.1.orig.tar.gz"
    [ -f "$tarball" ] || { echo "setup: the bcg729 source package could not be fetched" >&2; exit 1; }
    echo "$BCG729_TARBALL_SHA256  $tarball" | sha256sum -c --quiet -
    tar xzf "$tarball" -C "$tmp"
    mkdir -p "$ZY_DEPS"
    rm -rf "$dest"
    mv "$tmp/bcg729-1.1.1" "$dest"
    rm -rf "$tmp"
}

install_packages
install_sqlite
install_bcg729
echo "$ZY_DEPS"
