#!/usr/bin/env bash
# The bench command: builds the native benchmarks (Google Benchmark) and the Windows build, runs
# the native ones and the Windows bench programs under Wine, and prints each figure beside its
# reference from the same run with its goal. Results as JSON in build/bench/ (report.json;
# compare two runs with bench/report.py --compare OLD NEW). It measures; it never fails on a
# figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZY_BUILD_DIR:-$root/build}"
out="$build/bench"

ZY_BUILD_DIR="$build" bash "$root/tools/build.sh" >/dev/null
cmake -S "$root/bench/native" -B "$out/native" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/native" -j "$(nproc)" >/dev/null

results=()
for program in "$out"/native/bench_*; do
    name=$(basename "$program")
    "$program" --benchmark_min_time=0.5 --benchmark_out="$out/native-$name.json" --benchmark_out_format=json \
        >"$out/native-$name.txt" 2>&1
    results+=("$out/native-$name.json")
done

export ZY_BUILD_DIR="$build"
# The CSV file of bench_core's import figure, kept for sqlite3's own .import below.
export ZY_BENCH_CSV="Z:$out/contacts-10000.csv"
# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
zy_ensure_display
zy_ensure_prefix
# A wineserver that already runs for the prefix is used and left running.
if zy_start_wineserver; then
    trap 'wineserver -k 2>/dev/null || true' EXIT
fi
while read -r name; do
    [ -n "$name" ] || continue
    "$build/wine-run" "$build/bin/$name.exe" >"$out/wine-$name.json"
    results+=("$out/wine-$name.json")
done <"$build/bench_programs.txt"

# sqlite3's own shell (Debian's sqlite3, installed by the set-up) importing the same file.
if [ -f "$out/contacts-10000.csv" ]; then
    python3 "$root/bench/sqlite3_import.py" "$out/contacts-10000.csv" "$out/shell-sqlite3.json" 2>/dev/null
    results+=("$out/shell-sqlite3.json")
fi

python3 "$root/bench/report.py" "$out/report.json" "${results[@]}"
