#!/usr/bin/env bash
# Runs a Windows program of the build under Wine (the CTest emulator).
set -euo pipefail
: "${ZY_BUILD_DIR:?ZY_BUILD_DIR must name the build folder}"
# shellcheck source=wine-env.sh
. "$(dirname "$0")/wine-env.sh"
ZY_XVFB_PID=
zy_ensure_display
[ -n "$ZY_XVFB_PID" ] && trap 'kill $ZY_XVFB_PID 2>/dev/null' EXIT
zy_ensure_prefix
rc=0
wine "$@" || rc=$?
exit $rc
