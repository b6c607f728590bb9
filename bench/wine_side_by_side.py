#!/usr/bin/env python3
"""Runs Windows programs under Wine in turns, round after round, like side_by_side.py, and prints
each one's median wall time and median CPU time with the ratio of the first to each of the others.
A program under Wine does part of its work in other processes of its session: the wineserver
answers its system calls, the desktop process (explorer.exe) and the X server take part in its
windows. So the CPU time counted is the program's own (user + system, from the kernel's account of
the finished child) plus what the session's other processes used while it ran (their schedstat
before and after), split in the output as "own + session".

    wine_side_by_side.py RUNS WINEPREFIX EXTRA_PIDS NAME COMMAND [NAME COMMAND ...]

EXTRA_PIDS: comma-separated processes outside the prefix to count as the session (the X server).
"""
import os
import shlex
import statistics
import subprocess
import sys
import time
from pathlib import Path


def session_pids(prefix, extra):
    """The processes of the Wine session of PREFIX (by their environment, this one left out), and EXTRA."""
    wanted = f"WINEPREFIX={prefix}".encode()
    pids = set(extra)
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            if wanted in Path(f"/proc/{entry}/environ").read_bytes().split(b"\0"):
                pids.add(int(entry))
        except OSError:
            pass
    return pids


def cpu_nanoseconds(pids):
    total = 0
    for pid in pids:
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                total += int(Path(f"/proc/{pid}/task/{task}/schedstat").read_text().split()[0])
        except OSError:
            pass
    return total


def run_once(argv, others):
    before = cpu_nanoseconds(others)
    start = time.perf_counter()
    with open(os.devnull, "wb") as devnull:
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=devnull, stderr=devnull)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    session = (cpu_nanoseconds(others) - before) / 1e9
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{shlex.join(argv)} ended with {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime, session


def main():
    runs = int(sys.argv[1])
    prefix = sys.argv[2]
    extra = [int(pid) for pid in sys.argv[3].split(",") if pid]
    pairs = sys.argv[4:]
    programs = [(pairs[i], shlex.split(pairs[i + 1])) for i in range(0, len(pairs), 2)]
    results = {name: ([], [], []) for name, _ in programs}
    others = session_pids(prefix, extra)
    for _ in range(2):  # warm the page cache and the session
        for _, argv in programs:
            run_once(argv, others)
    for round_ in range(runs):
        order = programs if round_ % 2 == 0 else programs[::-1]
        for name, argv in order:
            for values, value in zip(results[name], run_once(argv, others)):
                values.append(value)
    first = programs[0][0]

    def medians(name):
        walls, owns, sessions = results[name]
        totals = [own + session for own, session in zip(owns, sessions)]
        return (statistics.median(walls), statistics.median(totals), statistics.median(owns),
                statistics.median(sessions))

    for name, _ in programs:
        wall, total, own, session = medians(name)
        line = (f"  {name}: {wall * 1000:.1f} ms wall, {total * 1000:.1f} ms CPU ({own * 1000:.1f} own + "
                f"{session * 1000:.1f} session; medians of {runs}, taken in turns)")
        if name != first:
            mine = medians(first)
            line += (f"; {first} against it: {mine[0] / wall:.2f}x wall, {mine[1] / total:.2f}x CPU "
                     f"({mine[2] / own:.2f}x own)")
        print(line)


if __name__ == "__main__":
    main()
