#!/usr/bin/env bash
# The fuzz command: builds the parsers' libFuzzer targets natively with clang (AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs every target, or the ones named, for a bounded time
# or count of runs. Prints per target its runs and result; fails when any target has a finding.
#   tools/fuzz.sh [--time SECONDS | --runs COUNT] [TARGET...]     (default: --time 60)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZY_BUILD_DIR:-$root/build}/fuzz"

limit="-max_total_time=60"
while [ $# -gt 0 ]; do
    case "$1" in
    --time) [ $# -ge 2 ] || { echo "usage: $0 [--time SECONDS | --runs COUNT] [TARGET...]" >&2; exit 2; }
            limit="-max_total_time=$2"; shift 2 ;;
    --runs) [ $# -ge 2 ] || { echo "usage: $0 [--time SECONDS | --runs COUNT] [TARGET...]" >&2; exit 2; }
            limit="-runs=$2"; shift 2 ;;
    -*) echo "usage: $0 [--time SECONDS | --runs COUNT] [TARGET...]" >&2; exit 2 ;;
    *) break ;;
    esac
done

bash "$root/tools/setup.sh" >/dev/null
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

# One run: the seeds of the repository stay as they are, what the run adds goes to the build.
run_target() {
    local name="$1" options="$2" log="$build/logs/$1.log"
    mkdir -p "$build/corpus/$name" "$build/findings"
    # shellcheck disable=SC2086
    "$build/fuzz_$name" $limit $options -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
        "$build/corpus/$name" "$root/fuzz/corpus/$name" >"$log" 2>&1
}

mkdir -p "$build/logs"
declare -A pids
while read -r name options; do
    [ -n "$name" ] || continue
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then
        continue
    fi
    run_target "$name" "${options:-}" &
    pids[$name]=$!
done <"$build/targets.txt"
[ ${#pids[@]} -gt 0 ] || { echo "fuzz: no such target: $*" >&2; exit 2; }

failed=0
printf '%-20s %12s %8s  %s\n' target runs seconds result
for name in $(printf '%s\n' "${!pids[@]}" | sort); do
    status=0
    wait "${pids[$name]}" || status=$?
    log="$build/logs/$name.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        result="no finding"
    else
        failed=1
        finding=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
        result="FINDING ${finding:-(see $log)}"
    fi
    printf '%-20s %12s %8s  %s\n' "$name" "${runs:-?}" "${seconds:-?}" "$result"
    if [ "$status" -ne 0 ]; then
        grep -m 3 -E 'ERROR: |runtime error|promise broken|SUMMARY' "$log" | sed 's/^/    /' || true
    fi
done
exit $failed
