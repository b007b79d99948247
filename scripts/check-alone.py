#!/usr/bin/env python3
"""Checks that every test file compiles on its own.

The CI builds compile a test program's files several at a time as one (TW_UNITY_TESTS), where a
file may lean on a header its neighbour in the batch includes; a build without that option (the
README's, scripts/start.sh) compiles each file alone and stops there. This takes each batch's
compile command from the build's compile database and runs it with -fsyntax-only on each file
of the batch by itself, in parallel.

    python3 scripts/check-alone.py [BUILD_DIR] [-j JOBS]

Needs a configured and built BUILD_DIR (the precompiled headers the commands name).
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def batch_members(unity_file):
    with open(unity_file, encoding="utf-8") as f:
        return [m.group(1) for m in map(INCLUDE.match, f) if m]


def alone_command(batch_command, unity_file, member):
    """The batch's command for one member: no object written, only the member's syntax checked."""
    args = shlex.split(batch_command)
    out = []
    i = 0
    while i < len(args):
        a = args[i]
        if a == "-o":
            i += 2
            continue
        if a == "-c":
            i += 1
            continue
        out.append(member if a == unity_file else a)
        i += 1
    if member not in out:
        raise ValueError("the batch's command does not name " + unity_file)
    return out + ["-fsyntax-only"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1)
    options = parser.parse_args()

    database = os.path.join(options.build, "compile_commands.json")
    try:
        with open(database, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError) as e:
        print(f"check-alone: cannot read {database}: {e}", file=sys.stderr)
        return 2

    jobs = []
    for e in entries:
        unity = e["file"]
        if not re.search(r"/Unity/unity_[0-9]+_cxx\.cxx$", unity):
            continue
        for member in batch_members(unity):
            jobs.append((member, e["directory"], alone_command(e["command"], unity, member)))
    if not jobs:
        print(f"check-alone: {database} has no batched test files (configure with -DTW_UNITY_TESTS=N)",
              file=sys.stderr)
        return 2

    def run(job):
        member, directory, command = job
        done = subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, check=False)
        return member, done.returncode, done.stdout

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for member, status, output in pool.map(run, jobs):
            if status != 0:
                failed.append(member)
                lines = output.splitlines()
                print(f"---- {member} does not compile on its own:")
                print("\n".join(lines[:40] + (["..."] if len(lines) > 40 else [])))
    if failed:
        print(f"check-alone: {len(failed)} of {len(jobs)} test files do not compile on their own", file=sys.stderr)
        return 1
    print(f"check-alone: each of the {len(jobs)} batched test files compiles on its own")
    return 0


if __name__ == "__main__":
    sys.exit(main())
