#!/usr/bin/env python3
"""The cost of a main window left open on a quiet machine: the CPU time driveusage takes and how often
its threads wake, over a span of seconds after it has settled.

  bench/idle.py SECONDS DRIVEUSAGE

Prints one line: CPU share of one core, wakeups per 2 s (voluntary context switches of all its
threads: each is a thread going back to sleep after something woke it), and the targets' verdict.
"""

import os
import subprocess
import sys
import time
from pathlib import Path

SETTLE_SECONDS = 5


def cpu_nanoseconds(pid):
    """Time on a CPU of all the program's threads, in nanoseconds: the scheduler's own count, finer
    than the clock ticks of /proc/PID/stat."""
    return sum(int(Path(f"/proc/{pid}/task/{task}/schedstat").read_text().split()[0])
               for task in os.listdir(f"/proc/{pid}/task"))


def wakeups(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        for line in Path(f"/proc/{pid}/task/{task}/status").read_text().splitlines():
            if line.startswith("voluntary_ctxt_switches:"):
                total += int(line.split()[1])
    return total


def main(seconds, program):
    process = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE_SECONDS)
        if process.poll() is not None:
            sys.exit(f"{program} ended with status {process.returncode} before it was measured")
        used, woken, start = cpu_nanoseconds(process.pid), wakeups(process.pid), time.monotonic()
        time.sleep(seconds)
        used, woken = cpu_nanoseconds(process.pid) - used, wakeups(process.pid) - woken
        elapsed = time.monotonic() - start
    finally:
        process.terminate()
        process.wait()
    share = used / 1e9 / elapsed * 100
    per_two = woken / elapsed * 2
    met = share < 0.1 and per_two <= 1.0
    print(f"{share:.3f} % of a core, {per_two:.2f} wakeups per 2 s ({used / 1e6:.1f} ms CPU and {woken} wakeups "
          f"in {elapsed:.0f} s) | < 0.1 %, <= 1 wakeup per 2 s | {'met' if met else 'missed'}")


if __name__ == "__main__":
    main(float(sys.argv[1]), sys.argv[2])
