#!/usr/bin/env python3
"""driveusage following the mounts while it runs, under a window manager (openbox in Xvfb), in a private
mount namespace: a RAM disk mounted gets the next letter; a quarter filled moves its bar to a quarter;
at 14 drives the window widens to two columns and narrows again at 12; the drives unmounted free their
letters and the others keep theirs. Then a storm of 200 mounts and unmounts: the program still runs,
with the threads, descriptors and memory it had, and lists what is mounted at the end.

  live_drives_test.py DRIVEUSAGE

Needs root. Exits 77 (skipped) with the reason when the namespace, Xvfb or openbox cannot be had. With
DRIVEUSAGE_E2E_PICTURES set to a folder, the screen before and after the first mount is left there.
The time each change took to show is printed; the test waits for it without a limit of its own.
"""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from xsession import (Failure, Program, Skip, WindowManager, XServer, check, die_with_test, passed,  # noqa: E402
                      run_test, wait_until, watched)

MEBIBYTE = 1 << 20
STORM_CYCLES = 200
# What 200 rescans may leave behind in the allocator's free lists; a leak of one mount's worth per
# cycle would pass it many times over.
RSS_SLACK_KIB = 2048
# AddressSanitizer holds freed memory back (its quarantine) and so grows the resident set with no
# leak at all. Built with it, the program gets a small quarantine and the slack that quarantine
# needs; its leaks are LeakSanitizer's to find, at the exit whose status the test checks.
ASAN_QUARANTINE = "quarantine_size_mb=4:thread_local_quarantine_size_kb=64"
ASAN_RSS_SLACK_KIB = RSS_SLACK_KIB + 8192


def built_with_asan(program_path):
    with open(program_path, "rb") as binary:
        return b"__asan_init" in binary.read()
# The list is 161 pixels high: 8 items of 19 show without scrolling.
VISIBLE_ITEMS = 8

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
MNT_DETACH = 2


def mount_ram(target, megabytes):
    os.makedirs(target, exist_ok=True)
    if libc.mount(b"driveusage-live", target.encode(), b"tmpfs", 0, f"size={megabytes}m".encode()) != 0:
        raise Failure(f"mount {target}: {os.strerror(ctypes.get_errno())}")


def unmount(target):
    if libc.umount2(target.encode(), MNT_DETACH) != 0:
        raise Failure(f"umount {target}: {os.strerror(ctypes.get_errno())}")


class Session:
    def __init__(self, server, program, base):
        self.server, self.program, self.base = server, program, base
        self.main = server.find_window(w.MAIN_CAPTION)
        self.letters = {}  # mount point -> letter, as the program should give them
        self.pictures = os.environ.get("DRIVEUSAGE_E2E_PICTURES")

    def frame_width(self):
        return self.server.frame_geometry(self.main)[2]

    def view(self):
        left, top = self.server.client_geometry(self.main)[:2]
        return w.Window(self.server.screenshot(), left, top)

    def drives_shown(self, view=None):
        """The slots in use, from the first; the window's width tells how many columns to look at."""
        view = view or self.view()
        background = view.pixel(w.PAINT_BOX[0] + 2, w.PAINT_BOX[1] + 2)
        slots = 2 * w.ROWS_PER_COLUMN if self.frame_width() >= w.WIDE_WIDTH else w.ROWS_PER_COLUMN
        return sum(1 for slot in range(slots) if w.slot_in_use(view, slot, background))

    def wait_for_drives(self, count, what):
        start = time.monotonic()
        wait_until(lambda: self.drives_shown() == count, f"{count} drives in the chart ({what})")
        return time.monotonic() - start

    def free_letter(self):
        taken = set(self.letters.values())
        return next(chr(code) for code in range(ord("D"), ord("Z") + 1) if chr(code) not in taken)

    def item_of(self, letter):
        return sorted(self.letters.values()).index(letter)

    def open_dialog(self, item):
        """Opens the dialog of an item: a click where the list shows it, else End from the first
        item for the last one, as the list's keyboard moves the selection."""
        left, top = self.server.client_geometry(self.main)[:2]
        wide = self.frame_width() >= w.WIDE_WIDTH
        # The wheel scrolls the list back to its top, where End may have left it at the bottom.
        self.server.xdotool("mousemove", "--sync", left + w.list_item_point(0, wide)[0],
                            top + w.list_item_point(0, wide)[1], "click", "--repeat", "30", "4")
        if item < VISIBLE_ITEMS:
            self.server.click(left + w.list_item_point(item, wide)[0], top + w.list_item_point(item, wide)[1])
            return
        check(item == len(self.letters) - 1, f"item {item} is out of the list's sight and not the last")
        self.server.click(left + w.list_item_point(0, wide)[0], top + w.list_item_point(0, wide)[1])
        self.close_dialog(f"{w.DIALOG_CAPTION} - C: (/)")
        self.server.key("End")

    def close_dialog(self, title):
        dialog = self.server.find_window(title)
        self.server.request_close(dialog)
        self.server.wait_gone(title)

    def check_letter(self, place):
        """The item of place opens the dialog of the letter the program should have given it."""
        letter = self.letters[place]
        self.open_dialog(self.item_of(letter))
        self.close_dialog(f"{w.DIALOG_CAPTION} - {letter}: ({place})")
        passed(f"{place} is {letter}:")

    def picture(self, name):
        if self.pictures:
            Path(self.pictures, name).write_bytes(self.server.screenshot().png())

    def usage(self):
        """(threads, open descriptors, resident KiB) of the program."""
        pid = self.program.process.pid
        threads = len(os.listdir(f"/proc/{pid}/task"))
        descriptors = len(os.listdir(f"/proc/{pid}/fd"))
        status = Path(f"/proc/{pid}/status").read_text()
        rss = next(int(line.split()[1]) for line in status.splitlines() if line.startswith("VmRSS:"))
        return threads, descriptors, rss


def live_checks(server, program, base, slack_kib):
    s = Session(server, program, base)
    wait_until(lambda: s.drives_shown() > 0, "the chart")
    time.sleep(0.5)  # the first paint may still be on its way; the count below must be the final one
    before = s.drives_shown()
    if before > 10:
        raise Skip(f"the machine has {before} drives already; the test needs room to reach 14 and come back")
    for i in range(before):
        s.letters[f"(drive {i})"] = chr(ord("C") + i)
    check(s.frame_width() == w.NARROW_WIDTH, f"{before} drives: the window is {s.frame_width()} wide, not 450")
    s.picture("issue-21-before-mount.png")

    quarter = os.path.join(base, "r0")
    s.letters[quarter] = s.free_letter()
    mount_ram(quarter, 8)
    took = s.wait_for_drives(before + 1, f"{quarter} mounted")
    passed(f"{quarter} mounted: a new drive after {took:.2f} s")
    s.check_letter(quarter)

    slot = s.item_of(s.letters[quarter])
    start = time.monotonic()
    with open(os.path.join(quarter, "fill"), "wb") as out:
        out.write(b"\xa5" * (2 * MEBIBYTE))
    def bar():
        try:
            return w.read_bar(s.view(), slot)
        except AssertionError:  # caught in the middle of a paint
            return None
    wait_until(lambda: bar() == 50, "the blue part at a quarter of the bar")
    passed(f"a quarter of {quarter} filled: the blue part ends at 50 of 200 after {time.monotonic() - start:.2f} s")
    s.picture("issue-21-after-mount.png")

    more = []
    while len(s.letters) < 14:
        point = os.path.join(base, f"r{len(more) + 1}")
        s.letters[point] = s.free_letter()
        mount_ram(point, 1)
        more.append(point)
    took = s.wait_for_drives(14, "14 drives")
    wait_until(lambda: s.frame_width() == w.WIDE_WIDTH, "the window 845 wide")
    passed(f"14 drives after {took:.2f} s: two columns, the window 845 wide")
    s.check_letter(more[-1])

    gone = more[:2]
    for point in gone:
        unmount(point)
        del s.letters[point]
    took = s.wait_for_drives(12, "two unmounted")
    wait_until(lambda: s.frame_width() == w.NARROW_WIDTH, "the window 450 wide again")
    passed(f"two unmounted: 12 drives after {took:.2f} s, one column, the window 450 wide")
    for point in (quarter, more[-1]):
        s.check_letter(point)

    # The storm, measured against the program as it stands after all of the above.
    time.sleep(1)
    usage_before = s.usage()
    storm = os.path.join(base, "storm")
    for _ in range(STORM_CYCLES):
        mount_ram(storm, 1)
        unmount(storm)
    program_alive = program.process.poll() is None
    check(program_alive, f"the program ended during the storm with status {program.process.returncode}")
    newcomer = os.path.join(base, "after-storm")
    s.letters[newcomer] = s.free_letter()
    mount_ram(newcomer, 1)
    s.wait_for_drives(13, "the storm over and one more mounted")
    s.check_letter(newcomer)
    s.check_letter(quarter)

    def steady():
        threads, descriptors, rss = s.usage()
        return threads == usage_before[0] and descriptors == usage_before[1] and rss <= usage_before[2] + slack_kib
    try:
        wait_until(steady, "the program's threads, descriptors and memory as before the storm", patience=10)
    except Failure:
        raise Failure(f"after {STORM_CYCLES} mounts and unmounts: threads, descriptors, resident KiB "
                      f"{s.usage()}, before {usage_before}") from None
    passed(f"{STORM_CYCLES} mounts and unmounts: threads, descriptors, resident KiB {s.usage()}, "
           f"before {usage_before}")

    server.request_close(s.main)
    status = program.exit_status()
    check(status == 0, f"driveusage ended with status {status}, not 0")


def prerequisites():
    if os.geteuid() != 0:
        raise Skip("needs root to mount file systems in a private mount namespace")
    if shutil.which("unshare") is None:
        raise Skip("unshare is not installed")
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        raise Skip("no private mount namespace: " + probe.stderr.strip())


def main(argv):
    program_path = argv[1]
    if os.environ.get("DRIVEUSAGE_E2E_NAMESPACE") != "1":
        prerequisites()
        env = dict(os.environ, DRIVEUSAGE_E2E_NAMESPACE="1")
        return subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                               os.path.abspath(__file__), program_path], env=env,
                              preexec_fn=die_with_test).returncode

    # Short places, so that the dialog's title shows them whole.
    base = tempfile.mkdtemp(prefix="dl", dir="/mnt")
    try:
        with XServer() as server, WindowManager(server):
            slack_kib = RSS_SLACK_KIB
            if built_with_asan(program_path):
                options = server.env.get("ASAN_OPTIONS", "")
                server.env["ASAN_OPTIONS"] = f"{options}:{ASAN_QUARANTINE}" if options else ASAN_QUARANTINE
                slack_kib = ASAN_RSS_SLACK_KIB
            with watched(server, Program(server, [program_path]), "live-drives-failure.png") as program:
                live_checks(server, program, base, slack_kib)
    finally:
        for entry in sorted(Path(base).iterdir(), reverse=True) if os.path.isdir(base) else []:
            libc.umount2(str(entry).encode(), MNT_DETACH)
        shutil.rmtree(base, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
