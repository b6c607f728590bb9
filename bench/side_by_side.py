#!/usr/bin/env python3
"""Runs whole programs in turn, round after round, and prints each one's median wall time and median
CPU time (user + system, from the kernel's account of the finished child), with the ratio of the
first to each of the others. Taken in turns, a machine that other work slows down slows every
program alike, so the ratios hold where single figures do not.

    side_by_side.py RUNS NAME COMMAND [NAME COMMAND ...]      (COMMAND: one shell word list)
"""
import os
import shlex
import statistics
import subprocess
import sys
import time


def run_once(argv):
    start = time.perf_counter()
    with open(os.devnull, "wb") as devnull:
        child = subprocess.Popen(argv, stdout=devnull, stderr=devnull)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{shlex.join(argv)} ended with {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    runs = int(sys.argv[1])
    pairs = sys.argv[2:]
    programs = [(pairs[i], shlex.split(pairs[i + 1])) for i in range(0, len(pairs), 2)]
    walls = {name: [] for name, _ in programs}
    cpus = {name: [] for name, _ in programs}
    for _ in range(3):  # warm the page cache
        for _, argv in programs:
            run_once(argv)
    for round_ in range(runs):
        order = programs if round_ % 2 == 0 else programs[::-1]
        for name, argv in order:
            wall, cpu = run_once(argv)
            walls[name].append(wall)
            cpus[name].append(cpu)
    first = programs[0][0]
    for name, _ in programs:
        wall = statistics.median(walls[name]) * 1000
        cpu = statistics.median(cpus[name]) * 1000
        line = f"  {name}: {wall:.2f} ms wall, {cpu:.2f} ms CPU (medians of {runs}, taken in turns)"
        if name != first:
            line += (f"; {first} against it: {statistics.median(walls[first]) / statistics.median(walls[name]):.2f}x wall, "
                     f"{statistics.median(cpus[first]) / statistics.median(cpus[name]):.2f}x CPU")
        print(line)


if __name__ == "__main__":
    main()
