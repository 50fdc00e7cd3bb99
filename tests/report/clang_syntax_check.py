#!/usr/bin/env python3
"""Checks that the sources of the given targets compile with clang as the build compiles them (the
fuzz targets are built with clang): each source's command of the build, with clang++ in place of
the build's compiler, checking the syntax only. Exits 77 (skipped) when clang++ is missing.

usage: clang_syntax_check.py COMPILE_COMMANDS_JSON TARGET..."""

import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys


def main():
    clang = shutil.which("clang++")
    if not clang:
        print("clang++ is not installed")
        return 77
    commands, targets = sys.argv[1], sys.argv[2:]
    checks = []
    for entry in json.load(open(commands)):
        args = entry.get("arguments") or shlex.split(entry["command"])
        out = args[args.index("-o") + 1] if "-o" in args else ""
        if not any(f"/{t}.dir/" in "/" + out for t in targets):
            continue
        # clang++ in place of the compiler; no object file written.
        cmd = [clang] + [a for i, a in enumerate(args[1:], 1) if a != "-o" and args[i - 1] != "-o"]
        checks.append((entry["file"], cmd + ["-fsyntax-only", "-w"], entry["directory"]))
    if not checks:
        print("no sources of", targets)
        return 1

    def run(check):
        source, cmd, cwd = check
        r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
        return source, r.returncode, r.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for source, code, err in pool.map(run, checks):
            if code != 0:
                failed += 1
                print(f"{source}: does not compile with clang\n{err[:3000]}")
    print(f"{len(checks) - failed} of {len(checks)} sources compile with clang")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
