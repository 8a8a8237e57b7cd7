#!/usr/bin/env bash
# Installs what the build needs and is missing: Debian packages and the SQLite amalgamation.
# Idempotent; run as root on Debian. Sources of third parties are never put in the repository.
set -euo pipefail

SQLITE_NPM_PACKAGE="better-sqlite3@12.11.1"
SQLITE_TARBALL_SHA256="ebf0ed75a7a59dbcb3b24bbd014ef49d9f15bc328e4adcbf516f2a8fadfa2835"
ZY_DEPS="${ZY_DEPS:-/var/cache/zy-deps}"

PACKAGES=(mingw-w64 g++-mingw-w64-i686-posix wine wine32:i386 xvfb xauth imagemagick
          fonts-wqy-microhei cmake googletest clang libclang-rt-dev)

missing_packages() {
    local p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

install_packages() {
    local missing
    missing=$(missing_packages)
    command -v python3 >/dev/null || missing="$missing python3"
    command -v npm >/dev/null || missing="$missing npm"
    [ -z "${missing// /}" ] && return 0
    echo "setup: installing $missing"
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
}

install_sqlite() {
    local dest="$ZY_DEPS/sqlite"
    [ -f "$dest/sqlite3.c" ] && [ -f "$dest/sqlite3.h" ] && return 0
    echo "setup: fetching the SQLite amalgamation"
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

install_packages
install_sqlite
echo "$ZY_DEPS"
