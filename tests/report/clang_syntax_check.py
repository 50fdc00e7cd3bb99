#!/usr/bin/env python3
"""Checks that the sources of a folder compile with clang as the build compiles them (the fuzz
targets are built with clang): each source's command of the build, with clang++ in place of the
build's compiler, checking the syntax only; the sources of the targets named after --except are
left out. Exits 77 (skipped) when clang++ is missing.

usage: clang_syntax_check.py COMPILE_COMMANDS_JSON FOLDER [--except TARGET...]"""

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
    commands, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    left_out = sys.argv[4:] if sys.argv[3:4] == ["--except"] else []
    checks = []
    for entry in json.load(open(commands)):
        args = entry.get("arguments") or shlex.split(entry["command"])
        out = args[args.index("-o") + 1] if "-o" in args else ""
        if os.path.dirname(os.path.abspath(entry["file"])) != folder or "_autogen" in out:
            continue
        if any(f"/{t}.dir/" in "/" + out for t in left_out):
            continue
        # clang++ in place of the compiler; no object file written.
        cmd = [clang] + [a for i, a in enumerate(args[1:], 1) if a != "-o" and args[i - 1] != "-o"]
        checks.append((entry["file"], cmd + ["-fsyntax-only", "-w"], entry["directory"]))
    if not checks:
        print("no sources in", folder)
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
