#!/usr/bin/env bash
# The bench command: builds the native benchmarks (Google Benchmark) and the Windows build, runs
# the native ones and the harness under Wine, and prints each figure beside its reference from
# the same run. Results as JSON in build/bench/ (report.json; compare two with
# bench/report.py --compare OLD NEW). Measures; never fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZY_BUILD_DIR:-$root/build}"
out="$build/bench"

ZY_BUILD_DIR="$build" bash "$root/tools/build.sh" >/dev/null
cmake -S "$root/bench" -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j "$(nproc)" >/dev/null

results=()
for program in "$out"/bench_*; do
    name=$(basename "$program")
    "$program" --benchmark_min_time=0.5 --benchmark_out="$out/$name.json" --benchmark_out_format=json \
        >"$out/$name.txt" 2>&1
    results+=("$out/$name.json")
done

export ZY_BUILD_DIR="$build"
# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
zy_ensure_display
zy_ensure_prefix
"$build/wine-run" "$build/bin/zy_bench.exe" >"$out/wine.json"
results+=("$out/wine.json")

python3 "$root/bench/report.py" "$out/report.json" "${results[@]}"
