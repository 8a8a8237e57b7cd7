#!/usr/bin/env python3
"""Pairs each of our figures with its reference from the same run, prints them side by side
with the goal, and writes them all as one JSON file.

    report.py OUT.json RESULTS.json...      # results of Google Benchmark and of bench/wine
    report.py --compare OLD.json NEW.json   # two reports, figure by figure
"""
import json
import sys

# (figure, ours, reference, goal): ours/reference of the rates (higher is better; the start-up
# figure is starts per second) must reach the goal; None shows the ratio only.
PAIRS = [
    ("aes_encrypt", "ours_tables", "openssl_software", 0.5),
    ("aes_decrypt", "ours_tables", "openssl_software", 0.5),
    ("aes_encrypt", "ours_instructions", "openssl_instructions", 0.5),
    ("aes_decrypt", "ours_instructions", "openssl_instructions", 0.5),
    ("md5", "ours", "openssl", 1 / 1.5),
    ("request_road", "ours", "memcpy_aes", None),
    ("login_road", "first_login", "two_round_trips_plus_1ms", 1.0),
    ("login_road", "login_again", "two_round_trips_plus_1ms", 1.0),
    ("login_road", "first_login", "bare_udp_round_trip", None),
    ("login_road", "first_login", "same_calls_first", None),
    ("login_road", "login_again", "same_calls_again", None),
    ("trim_right", "ours", "plain", None),
    ("relay_transfer", "engine", "plain_tcp", None),
    ("relay_transfer", "engine", "schedule_ceiling", None),
    ("store_insert", "ours", "plain_sqlite", 0.5),
    ("prefix_search", "ours", "plain_sqlite", None),
    ("csv_import", "ours", "plain_sqlite", None),
    ("csv_import", "ours", "sqlite3_shell", None),
    ("merge_check", "ours", "full_select", None),
    ("merge_batch", "ours", "full_select", None),
    ("startup", "ours", "bare_dialog", 1 / 1.5),
    ("startup", "ours", "bare_first_steps", None),
    ("startup", "bare_first_steps", "bare_dialog", None),
    ("startup", "ours", "bare_client_dlls", None),
    ("startup", "bare_client_dlls", "bare_dialog", None),
]


def load(paths):
    """(source, name) -> rate per second; the source is native or wine (from the file name)."""
    figures = {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        source = "wine" if "wine" in path.rsplit("/", 1)[-1] else "native"
        for b in data.get("benchmarks", []):
            rate = b.get("bytes_per_second", b.get("items_per_second"))
            if rate and not b.get("error_occurred"):
                figures[(source, b["name"])] = (rate, "bytes_per_second" in b)
    return figures


def rows(figures):
    sizes = sorted({name.rsplit("/", 1)[1] for _, name in figures}, key=int)
    for figure, ours, reference, goal in PAIRS:
        for size in sizes:
            for source in ("native", "wine"):
                mine = figures.get((source, f"{figure}/{ours}/{size}"))
                # The reference of the same source, else the native one (OpenSSL is native only).
                ref = figures.get((source, f"{figure}/{reference}/{size}")) or \
                    figures.get(("native", f"{figure}/{reference}/{size}"))
                if mine is None or ref is None:
                    continue
                ratio = mine[0] / ref[0]
                scale, unit = (1e6, "MB/s") if mine[1] else (1, "/s")
                yield {"figure": f"{figure}/{size}", "ours": f"{ours} ({source})", "reference": reference,
                       "ours_rate": round(mine[0] / scale, 2), "reference_rate": round(ref[0] / scale, 2),
                       "unit": unit, "ratio": round(ratio, 2), "goal": goal and round(goal, 2),
                       "met": None if goal is None else ratio >= goal}


def show(table):
    print(f"{'figure':<20} {'ours':<26} {'rate':>10}  {'reference':<21} {'rate':>10} {'unit':<5} {'ratio':>5}  goal")
    for r in table:
        goal = "" if r["goal"] is None else f">= {r['goal']} {'met' if r['met'] else 'NOT MET'}"
        print(f"{r['figure']:<20} {r['ours']:<26} {r['ours_rate']:>10}  {r['reference']:<21} "
              f"{r['reference_rate']:>10} {r['unit']:<5} {r['ratio']:>5}  {goal}")


def compare(old_path, new_path):
    old = {(r["figure"], r["ours"]): r for r in json.load(open(old_path))}
    print(f"{'figure':<18} {'ours':<28} {'old ratio':>9} {'new ratio':>9}")
    for r in json.load(open(new_path)):
        before = old.get((r["figure"], r["ours"]))
        print(f"{r['figure']:<18} {r['ours']:<28} {before['ratio'] if before else '-':>9} {r['ratio']:>9}")


def main(argv):
    if len(argv) == 3 and argv[0] == "--compare":
        return compare(argv[1], argv[2])
    if len(argv) < 2:
        sys.exit(__doc__)
    table = list(rows(load(argv[1:])))
    show(table)
    with open(argv[0], "w") as f:
        json.dump(table, f, indent=1)


if __name__ == "__main__":
    main(sys.argv[1:])
