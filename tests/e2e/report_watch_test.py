#!/usr/bin/env python3
"""driveusage-report --watch 1 while an 8 MiB RAM disk fills at a steady pace, in a private mount
namespace: through a pseudo-terminal each round is drawn in place, the disk's rate and time to full
appear under its sizes and agree with its free space, and SIGINT ends the watch with status 0 after
a whole round; through a pipe the rounds follow one another, the JSON Lines parse one by one with the
rate and time to full as numbers, and a reader that goes away ends the watch quietly with status 0.

  report_watch_test.py DRIVEUSAGE_REPORT

Needs root for the namespace; exits 77 (skipped) with the reason when it cannot be had. The test
waits for the rounds without a limit of its own beyond ctest's.
"""

import ctypes
import ctypes.util
import json
import math
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

SKIP = 77
MEBIBYTE = 1 << 20
DISK_BYTES = 8 * MEBIBYTE
# 128 KiB every quarter second: full in 16 s, a trend within the first 5.
CHUNK = 128 * 1024
PACE = 0.25
REDRAW = "\x1b[H\x1b[J"

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
MNT_DETACH = 2


class Failure(Exception):
    pass


class Filler:
    """Writes to the disk at a steady pace until stopped or the disk is full."""

    def __init__(self, place):
        self.path = os.path.join(place, "fill")
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def run(self):
        try:
            with open(self.path, "wb", buffering=0) as out:
                while not self.done.wait(PACE):
                    out.write(b"\xa5" * CHUNK)
        except OSError:
            pass  # full

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.done.set()
        self.thread.join()
        os.unlink(self.path)


def read_some(fd, patience=30):
    ready, _, _ = select.select([fd], [], [], patience)
    if not ready:
        raise Failure(f"nothing read for {patience} s")
    try:
        return os.read(fd, 65536)
    except OSError:  # the pseudo-terminal's other side has closed
        return b""


def block_of(frame, place):
    """The lines of the drive whose first line ends with place, up to the next empty line."""
    lines = frame.split("\n")
    for i, line in enumerate(lines):
        if re.match(r"^[A-Z]:  ", line) and line.endswith("  " + place):
            block = []
            for each in lines[i:]:
                if not each:
                    break
                block.append(each)
            return block
    return None



def check_rate_line(block, place):
    """The rate line says the disk fills, and its time to full is the free space over its rate."""
    rate_lines = [line for line in block if "毎秒" in line]
    if len(rate_lines) != 1 or not block[-1] == rate_lines[0]:
        raise Failure(f"{place}: the rate is not the block's last line:\n" + "\n".join(block))
    words = rate_lines[0].strip()
    match = re.fullmatch(r"毎秒 (\S+) 減少中・約 (\d+) (秒|分)で満杯", words)
    if not match:
        raise Failure(f"{place}: {words!r} does not say the disk fills and when it is full")
    free_line = next(line for line in block if "空き領域" in line)
    free = int(re.search(r"：\s+([\d,]+)　バイト", free_line).group(1).replace(",", ""))
    seconds = int(match.group(2)) * (60 if match.group(3) == "分" else 1)
    # Kilobytes are 1024 bytes, cut to whole ones; the time is the free space of the same reading
    # over the rate, rounded up (minutes to the nearest).
    rate = re.fullmatch(r"(\d+)KB", match.group(1))
    slack = 30 if match.group(3) == "分" else 1
    if rate and abs(seconds - free / (int(rate.group(1)) * 1024)) > seconds * 0.01 + slack:
        raise Failure(f"{place}: {words!r} with {free} bytes free")
    if not rate and not 0 < seconds <= DISK_BYTES / 1024:
        raise Failure(f"{place}: {words!r} with {free} bytes free")
    return words, free, seconds


def pty_case(report, place):
    main, secondary = os.openpty()
    env = dict(os.environ, TERM="xterm")
    with Filler(place):
        process = subprocess.Popen([report, "--watch", "1"], stdin=secondary, stdout=secondary,
                                   stderr=subprocess.PIPE, env=env)
        os.close(secondary)
        text = ""
        seen = None
        while seen is None:
            chunk = read_some(main)
            if not chunk:
                raise Failure("the watch ended by itself:\n" + text[-2000:])
            text += chunk.decode("utf-8", "replace").replace("\r\n", "\n")
            frames = text.split(REDRAW)
            # The last frame may still be arriving.
            for frame in frames[1:-1]:
                block = block_of(frame, place)
                if block is None:
                    raise Failure(f"{place} is not among the drives:\n{frame}")
                if any("毎秒" in line for line in block):
                    seen = check_rate_line(block, place)
        process.send_signal(signal.SIGINT)
        while chunk := read_some(main):
            text += chunk.decode("utf-8", "replace").replace("\r\n", "\n")
        status = process.wait()
        err = process.stderr.read().decode()
    os.close(main)
    frames = text.split(REDRAW)
    if frames[0] != "" or len(frames) < 4:
        raise Failure(f"the rounds are not each drawn from the top of the screen: {text[:200]!r}")
    if status != 0 or err:
        raise Failure(f"SIGINT: status {status}, stderr {err!r}")
    if not frames[-1].endswith("\n") or block_of(frames[-1], place) is None:
        raise Failure(f"the last round is not whole:\n{frames[-1]}")
    print(f"pty: {len(frames) - 1} rounds in place, {seen[0]!r} with {seen[1]} bytes free; "
          "SIGINT: status 0, the last round whole")


def pipe_json_case(report, place):
    with Filler(place):
        process = subprocess.Popen([report, "--json", "--watch", "1"], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        lines = []
        rate = None
        while rate is None:
            line = process.stdout.readline()
            if not line:
                raise Failure("the JSON watch ended by itself")
            document = json.loads(line)
            lines.append(document)
            disk = next((d for d in document["drives"] if d["mountPoint"] == place), None)
            if disk is None:
                raise Failure(f"{place} is not among the drives: {line!r}")
            if disk["totalBytes"] != DISK_BYTES:
                raise Failure(f"{place}: totalBytes {disk['totalBytes']}")
            if disk["fillBytesPerSecond"] is None:
                if disk["secondsToFull"] is not None:
                    raise Failure(f"a time to full without a rate: {disk}")
                continue
            rate, seconds = disk["fillBytesPerSecond"], disk["secondsToFull"]
            if not (isinstance(rate, int) and isinstance(seconds, int) and rate > 0):
                raise Failure(f"the rate and time to full are not whole numbers: {disk}")
            if seconds != math.ceil(disk["freeBytes"] / rate) and abs(seconds - disk["freeBytes"] / rate) > 1:
                raise Failure(f"{seconds} s to full with {disk['freeBytes']} bytes free at {rate} a second")
        frees = [next(d for d in document["drives"] if d["mountPoint"] == place)["freeBytes"] for document in lines]
        if frees != sorted(frees, reverse=True) or frees[0] == frees[-1]:
            raise Failure(f"the free space did not fall: {frees}")
        process.stdout.close()  # the reader goes away
        status = process.wait()
        err = process.stderr.read().decode()
    if status != 0 or err:
        raise Failure(f"closed pipe: status {status}, stderr {err!r}")
    print(f"pipe, JSON Lines: {len(lines)} lines, then {rate} bytes a second, {seconds} s to full; "
          "the reader gone: status 0, nothing on stderr")


def pipe_table_case(report, place):
    with Filler(place):
        process = subprocess.Popen([report, "--watch", "1"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        text = b""
        while text.count(b"\n\n") < 2 or REDRAW.encode() in text:
            chunk = process.stdout.read1(65536)
            if not chunk:
                raise Failure("the watch ended by itself")
            if b"\x1b" in chunk:
                raise Failure("escape sequences into a pipe")
            text += chunk
        process.stdout.close()
        status = process.wait()
        err = process.stderr.read().decode()
    if status != 0 or err:
        raise Failure(f"closed pipe: status {status}, stderr {err!r}")
    print("pipe, table: rounds one after another, no escape sequence; the reader gone: status 0, "
          "nothing on stderr")


def main(report):
    if os.environ.get("DRIVEUSAGE_E2E_NAMESPACE") != "1":
        if os.geteuid() != 0:
            print("skipped: needs root to mount a RAM disk in a private mount namespace")
            return SKIP
        if shutil.which("unshare") is None:
            print("skipped: unshare is not installed")
            return SKIP
        env = dict(os.environ, DRIVEUSAGE_E2E_NAMESPACE="1")
        return subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                               os.path.abspath(__file__), report], env=env).returncode

    place = tempfile.mkdtemp(prefix="dw", dir="/mnt")
    try:
        if libc.mount(b"driveusage-watch", place.encode(), b"tmpfs", 0, b"size=8m") != 0:
            print(f"skipped: mount {place}: {os.strerror(ctypes.get_errno())}")
            return SKIP
        probe = json.loads(subprocess.run([report, "--json"], capture_output=True, check=True).stdout)
        if not any(d["mountPoint"] == place for d in probe["drives"]):
            print(f"skipped: {place} found no drive letter among the machine's file systems")
            return SKIP
        for case in (pty_case, pipe_json_case, pipe_table_case):
            case(report, place)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        libc.umount2(place.encode(), MNT_DETACH)
        shutil.rmtree(place, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
