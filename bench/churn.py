#!/usr/bin/env python3
"""Programs that follow the mount table, measured while the table changes 10 times a second: the
CPU share of one core each takes, in turns, with the threads and open descriptors each holds at the
start and the end of its span (steady, Qt's pooled threads aside). Run as root inside a private
mount namespace (bench/mount_table.py makes one with a large table): the changes are a RAM disk
mounted and unmounted under /mnt/churn, one change every 100 ms.

  bench/churn.py SECONDS ROUNDS NAME COMMAND [NAME COMMAND ...]      (COMMAND: one shell word list)

Prints each program's median share and the first one's against each of the others.
"""

import ctypes
import os
import shlex
import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

SETTLE_SECONDS = 3
libc = ctypes.CDLL(None, use_errno=True)
libc.mount.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulong, ctypes.c_char_p]
libc.umount2.argtypes = [ctypes.c_char_p, ctypes.c_int]


def churn(stop):
    places = [f"/mnt/churn/{i}" for i in range(5)]
    for place in places:
        os.makedirs(place, exist_ok=True)
    mounted = []
    turn = 0
    next_change = time.monotonic()
    while not stop.is_set():
        if len(mounted) < len(places) and (turn % 2 == 0 or not mounted):
            place = places[turn % len(places)]
            if place not in mounted and libc.mount(b"churn", place.encode(), b"tmpfs", 0, b"size=1m") == 0:
                mounted.append(place)
        elif mounted:
            libc.umount2(mounted.pop(0).encode(), 0)
        turn += 1
        next_change += 0.1
        time.sleep(max(0.0, next_change - time.monotonic()))
    for place in mounted:
        libc.umount2(place.encode(), 0)


def cpu_nanoseconds(pid):
    return sum(int(Path(f"/proc/{pid}/task/{task}/schedstat").read_text().split()[0])
               for task in os.listdir(f"/proc/{pid}/task"))


def holdings(pid):
    return len(os.listdir(f"/proc/{pid}/task")), len(os.listdir(f"/proc/{pid}/fd"))


def measure(argv, seconds):
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE_SECONDS)
        if process.poll() is not None:
            sys.exit(f"{shlex.join(argv)} ended with status {process.returncode} before it was measured")
        before, start = holdings(process.pid), time.monotonic()
        used = cpu_nanoseconds(process.pid)
        time.sleep(seconds)
        used = cpu_nanoseconds(process.pid) - used
        elapsed = time.monotonic() - start
        after = holdings(process.pid)
    finally:
        process.terminate()
        process.wait()
    return used / 1e9 / elapsed * 100, before, after


def main():
    seconds, rounds = float(sys.argv[1]), int(sys.argv[2])
    pairs = sys.argv[3:]
    programs = [(pairs[i], shlex.split(pairs[i + 1])) for i in range(0, len(pairs), 2)]
    shares = {name: [] for name, _ in programs}
    held = {}
    stop = threading.Event()
    changer = threading.Thread(target=churn, args=(stop,))
    changer.start()
    try:
        for round_ in range(rounds):
            order = programs if round_ % 2 == 0 else programs[::-1]
            for name, argv in order:
                share, before, after = measure(argv, seconds)
                shares[name].append(share)
                held.setdefault(name, []).append((before, after))
    finally:
        stop.set()
        changer.join()
    first = programs[0][0]
    for name, _ in programs:
        share = statistics.median(shares[name])
        steady = ", ".join(f"{b[0]}->{a[0]} threads, {b[1]}->{a[1]} fds" for b, a in held[name])
        line = f"  {name}: {share:.2f} % of a core (median of {rounds} spans of {seconds:.0f} s; {steady})"
        if name != first:
            line += f"; {first} against it: {statistics.median(shares[first]) / share:.2f}x"
        print(line)


if __name__ == "__main__":
    main()
