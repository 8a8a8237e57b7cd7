#!/usr/bin/env python3
"""Checks the export table of a DLL against an ordinal list: every listed ordinal is exported,
points at the named function or vtable, and nothing else is exported; the NAMED ordinals (for
Zylib.dll 1070 and 1071) also carry their names, and no other export has one.

usage: check_exports.py OBJDUMP NM CXXFILT DLL ORDINAL_LIST [NAMED...]"""
import os
import re
import subprocess
import sys


def run(*args, stdin=None):
    """The tool's output, in the untranslated words this script reads."""
    env = dict(os.environ, LC_ALL="C")
    return subprocess.run(args, input=stdin, capture_output=True, text=True, check=True, env=env).stdout


def main():
    objdump, nm, cxxfilt, dll, listing = sys.argv[1:6]
    named = [int(o) for o in sys.argv[6:]]
    expected = {}
    for line in open(listing, encoding="utf-8"):
        line = line.strip()
        if line and not line.startswith("#"):
            ordinal, name = line.split(" ", 1)
            expected[int(ordinal)] = name

    headers = run(objdump, "-p", dll)
    image_base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", headers, re.M).group(1), 16)
    exports = {int(o): int(rva, 16) for o, rva in re.findall(r"\+base\[\s*(\d+)\]\s+([0-9a-fA-F]+)\s+Export RVA", headers)}
    names_table = re.findall(r"^\s*\[\s*(\d+)\]\s+(\S+)$", headers.split("[Ordinal/Name Pointer] Table")[-1], re.M)

    symbols = {}
    for line in run(nm, "--defined-only", dll).splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2].startswith("__Z"):
            symbols.setdefault(int(parts[0], 16), []).append(parts[2][1:])
    mangled = sorted({m for ms in symbols.values() for m in ms})
    demangled = dict(zip(mangled, run(cxxfilt, "-n", stdin="\n".join(mangled)).split("\n")))

    failures = []
    for ordinal, want in sorted(expected.items()):
        if ordinal not in exports:
            failures.append(f"{ordinal}: not exported")
            continue
        deleting = want.endswith(" [deleting]")
        name = want[: -len(" [deleting]")] if deleting else want
        at = symbols.get(image_base + exports[ordinal], [])
        ok = any(demangled[m] == name and (("D0E" in m) == deleting) for m in at)
        if not ok:
            failures.append(f"{ordinal}: expected {want}, found {[demangled[m] for m in at]}")
    for ordinal in sorted(set(exports) - set(expected)):
        if exports[ordinal]:
            failures.append(f"{ordinal}: exported but not listed")
    by_name = {n for _, n in names_table}
    for ordinal in named:
        sym = [m for m in symbols.get(image_base + exports.get(ordinal, 0), []) if demangled[m] == expected[ordinal]]
        if not sym or not any(s in by_name for s in sym):
            failures.append(f"{ordinal}: not exported by name")
    if len(by_name) != len(named):
        failures.append(f"only {named} carry names; named exports: {sorted(by_name)}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(expected)} ordinals checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
