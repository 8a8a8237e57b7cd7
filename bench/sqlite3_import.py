#!/usr/bin/env python3
"""sqlite3's own shell importing a CSV file (its header line skipped) into a table of the six
columns the client's CSV import writes, in a fresh database file; the best of a few rounds,
printed as Google Benchmark's JSON. The reference of the CSV import's figure.

    sqlite3_import.py CSV_FILE OUT.json [ROUNDS]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

SCHEMA = ("CREATE TABLE contacts(NIKENAME TEXT, EMAIL1 TEXT, QQ1 TEXT, MSN1 TEXT, MOBILE1 TEXT,"
          " HOMEPHONE1 TEXT);")


def rows_per_second(csv_file, rows):
    with tempfile.TemporaryDirectory() as folder:
        db = os.path.join(folder, "shell.db")
        subprocess.run(["sqlite3", db, SCHEMA], check=True)
        start = time.perf_counter()
        subprocess.run(["sqlite3", db, ".mode csv", ".import --skip 1 '%s' contacts" % csv_file], check=True)
        return rows / (time.perf_counter() - start)


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    csv_file, out = argv[1], argv[2]
    rounds = int(argv[3]) if len(argv) == 4 else 3
    with open(csv_file, "rb") as f:
        rows = f.read().count(b"\n") - 1
    best = max(rows_per_second(csv_file, rows) for _ in range(rounds))
    with open(out, "w") as f:
        json.dump({"benchmarks": [{"name": "csv_import/sqlite3_shell/%d" % rows, "items_per_second": best}]}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
