#!/usr/bin/env python3
"""driveusage telling how fast a drive fills: under openbox in Xvfb, on a private D-Bus session bus with
the AT-SPI registry and dunst as the desktop's notification service, in a private mount namespace. An
8 MiB RAM disk is filled at a steady 128 KiB a second while the program runs. Then the hint over its
item ends with a line of the rate and the time to full, the chart's accessible entry ends with the same
words, and dunst is sent a notification titled for that drive with its free space and the rate, each
against the RAM disk's own figures; the notification's default action opens the drive's dialog.

  fill_rate_test.py DRIVEUSAGE DRIVEUSAGE_REPORT

Needs root. Exits 77 (skipped) with the reason when the namespace, Xvfb, openbox, D-Bus, the AT-SPI
registry, pyatspi or dunst cannot be had. With DRIVEUSAGE_E2E_PICTURES set to a folder, the screen with
the hint and the screen with the notification are left there.
"""

import ctypes
import ctypes.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from screen_reader_test import Reader, SessionBus, enable_accessibility, pyatspi_or_skip, tree  # noqa: E402
from xsession import (Failure, Program, Skip, WindowManager, XServer, check, die_with_test, passed,  # noqa: E402
                      run_test, wait_until, watched)

KIB = 1024
DISK_MIB = 8
STEP = 64 * KIB          # written every half second: 128 KiB a second
STEP_SECONDS = 0.5
RATE = STEP / STEP_SECONDS
# The program's rate is over its last 10 s of readings every 2 s, on a busy machine: a tick late or
# early moves it by a step or two.
RATE_TOLERANCE = 0.25
TITLE = "ドライブ {}: の空き領域が残りわずかです"
WORDS = re.compile(r"毎秒 ([\d,]+)KB 減少中・約 (\d+) (秒|分)で満杯$")

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
MNT_DETACH = 2


def mount_ram(target, megabytes):
    os.makedirs(target, exist_ok=True)
    if libc.mount(b"driveusage-fill", target.encode(), b"tmpfs", 0, f"size={megabytes}m".encode()) != 0:
        raise Failure(f"mount {target}: {os.strerror(ctypes.get_errno())}")


class Filler(threading.Thread):
    """Writes STEP bytes every STEP_SECONDS into a file on the disk until it is full or stopped."""

    def __init__(self, point):
        super().__init__(daemon=True)
        self.path = os.path.join(point, "fill")
        self.stopped = threading.Event()
        self.written = 0
        self.started_at = None

    def run(self):
        self.started_at = time.monotonic()
        with open(self.path, "wb", buffering=0) as out:
            step = 0
            while not self.stopped.is_set():
                try:
                    out.write(b"\xa5" * STEP)
                except OSError:  # full
                    return
                self.written += STEP
                step += 1
                # On the schedule, not a fixed sleep after each write: the rate holds on a busy machine.
                self.stopped.wait(max(0.0, self.started_at + step * STEP_SECONDS - time.monotonic()))

    def rate(self):
        return self.written / (time.monotonic() - self.started_at)


def free_of(point):
    stat = os.statvfs(point)
    return stat.f_bavail * stat.f_frsize


def rate_and_seconds(words):
    """(bytes a second, seconds to full) the words tell."""
    match = WORDS.search(words)
    check(match is not None, f'"{words}" is not a rate of KB a second with a time to full')
    rate = int(match.group(1).replace(",", "")) * KIB
    seconds = int(match.group(2)) * (60 if match.group(3) == "分" else 1)
    return rate, seconds, match.group(0)


def check_words(words, filler, point, where):
    rate, seconds, _ = rate_and_seconds(words)
    applied = filler.rate()
    check(abs(rate - applied) <= RATE_TOLERANCE * applied,
          f"{where}: {rate} bytes a second, the disk fills at {applied:.0f}")
    # Whole minutes above one: the time is as coarse as its unit.
    expected = free_of(point) / applied
    slack = 30 if seconds >= 60 else 0
    check(abs(seconds - expected) <= RATE_TOLERANCE * expected + slack + 4,
          f"{where}: full in {seconds} s, the disk's free space at its rate says {expected:.0f} s")


class NotificationLog:
    """The Notify calls on the session bus, as dbus-monitor prints them."""

    def __init__(self, env):
        self._file = tempfile.TemporaryFile()
        self._process = subprocess.Popen(
            ["dbus-monitor", "--session", "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"],
            env=env, stdin=subprocess.DEVNULL, stdout=self._file, stderr=subprocess.DEVNULL, preexec_fn=die_with_test)

    def calls(self):
        """Each call's strings, in order: app name, icon, title, body, actions and hints."""
        self._file.seek(0)
        text = self._file.read().decode(errors="replace")
        return [re.findall(r'string "([^"]*)"', block) for block in text.split("method call ")[1:]
                if "member=Notify" in block]

    def stop(self):
        self._process.terminate()
        self._process.wait()
        self._file.close()


def dunstctl(env, *args):
    return subprocess.run(["dunstctl", *args], env=env, capture_output=True, text=True, timeout=10)


def hint_over(server, reader, point_x, point_y):
    """Hovers the point and reads the hint that comes up, from the accessible tree."""
    server.xdotool("mousemove", "--sync", point_x - 40, point_y - 60)
    time.sleep(0.3)
    server.xdotool("mousemove", "--sync", point_x, point_y)

    def tooltip():
        reader.pump(0.1)
        app = reader.application()
        if app is None:
            return None
        for child in app:
            if child is not None and child.getRoleName() == "tool tip" and child.name:
                return child.name
        return None
    return wait_until(tooltip, "the hint over the drive")


def fill_checks(server, program, reader, bus_env, point, letter, item, drives, pictures):
    main = server.find_window(w.MAIN_CAPTION)
    left, top = server.client_geometry(main)[:2]
    wide = drives > w.ROWS_PER_COLUMN
    log = NotificationLog(bus_env)
    try:
        frame = reader.wait_window("frame", w.MAIN_CAPTION)
        filler = Filler(point)
        filler.start()

        def chart_entry():
            reader.pump(0.05)
            lists = [node for _, role, _, node in tree(frame) if role == "list"]
            names = [child.name for child in lists[0]] if lists else []
            return next((name for name in names if name.startswith(f"{letter}: ")), None)
        entry = wait_until(lambda: (lambda e: e if e and WORDS.search(e) else None)(chart_entry()),
                           f"the chart's entry for {letter}: with a rate")
        check_words(entry, filler, point, "the chart's entry")
        passed(f'the chart reads "{entry}" while the disk fills at {filler.rate():.0f} bytes a second')

        x, y = w.list_item_point(item, wide)
        hint = hint_over(server, reader, left + x, top + y)
        lines = hint.split("\n")
        check(len(lines) >= 2 and point in lines[-2] and WORDS.search(lines[-1]),
              f'the hint over {letter}: is "{hint}", not its place and a rate')
        check_words(lines[-1], filler, point, "the hint")
        if pictures:
            Path(pictures, "fill-hint.png").write_bytes(server.screenshot().png())
        passed(f'the hint over {letter}: ends with "{lines[-1]}"')

        # The time to full is under ten minutes from the first estimate: that notification comes first.
        wait_until(lambda: log.calls(), "a notification on the session bus")
        call = log.calls()[0]
        check(len(call) >= 8, f"the Notify call's strings: {call}")
        app, icon, title, body, actions, hint_key, entry_name = call[0], call[1], call[2], call[3], call[4:6], call[6], call[7]
        check((app, icon) == ("driveusage", "driveusage"), f"app name and icon {app!r}, {icon!r}")
        check(title == TITLE.format(letter), f'the title "{title}"')
        check(actions == ["default", "開く"], f"the actions {actions}")
        check((hint_key, entry_name) == ("desktop-entry", "org.driveusage.driveusage"),
              f"the hints {hint_key}={entry_name}")
        body_lines = body.split("\n")
        check(len(body_lines) == 2 and body_lines[0].startswith("空き領域 ") and body_lines[0].endswith("%)"),
              f'the body "{body}"')
        share = int(re.search(r"\((\d+)%\)", body_lines[0]).group(1))
        wanted_share = 100 * free_of(point) / (DISK_MIB * KIB * KIB)
        check(share >= wanted_share - 15 and share <= wanted_share + 15,
              f"the body's share {share} %, the disk has {wanted_share:.0f} % free")
        check_words(body_lines[1], filler, point, "the notification")
        wait_until(lambda: dunstctl(bus_env, "count", "displayed").stdout.strip() not in ("", "0"),
                   "the notification shown by dunst")
        if pictures:
            time.sleep(0.5)
            Path(pictures, "fill-notification.png").write_bytes(server.screenshot().png())
        passed(f'dunst shows "{title}" / "{body_lines[0]}" / "{body_lines[1]}"')

        # Below 5 % and below 1 %: told again, one notification for the two when one reading crosses
        # both, and no more than that.
        filler.join(timeout=DISK_MIB * KIB * KIB / RATE * 3)
        check(not filler.is_alive(), "the disk did not fill")
        wait_until(lambda: "(0%)" in log.calls()[-1][3], "a notification of the full disk")
        time.sleep(5)
        titles = [call[2] for call in log.calls()]
        check(titles in ([TITLE.format(letter)] * 2, [TITLE.format(letter)] * 3), f"the notifications: {titles}")
        passed(f"below 5 % and below 1 %: {len(titles)} notifications in all, the last at 0 %")

        # The default action of the notification shown opens the drive's dialog.
        action = dunstctl(bus_env, "action", "0")
        check(action.returncode == 0, f"dunstctl action: {action.stderr.strip()}")
        dialog_title = f"{w.DIALOG_CAPTION} - {letter}: ({point})"
        dialog = server.find_window(dialog_title)
        passed(f'the notification\'s action opens "{dialog_title}"')
        server.request_close(dialog)
        server.wait_gone(dialog_title)
        server.request_close(main)
        status = program.exit_status()
        check(status == 0, f"driveusage ended with status {status}, not 0")
    finally:
        log.stop()


def prerequisites():
    if os.geteuid() != 0:
        raise Skip("needs root to mount file systems in a private mount namespace")
    for tool in ("unshare", "dunst", "dunstctl", "dbus-monitor"):
        if shutil.which(tool) is None:
            raise Skip(f"{tool} is not installed")
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        raise Skip("no private mount namespace: " + probe.stderr.strip())


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program_path, report_tool = argv[1], argv[2]
    pyatspi_or_skip()
    if os.environ.get("DRIVEUSAGE_E2E_NAMESPACE") != "1":
        prerequisites()
        env = dict(os.environ, DRIVEUSAGE_E2E_NAMESPACE="1")
        return subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                               os.path.abspath(__file__), program_path, report_tool], env=env,
                              preexec_fn=die_with_test).returncode

    base = tempfile.mkdtemp(prefix="df", dir="/mnt")
    point = os.path.join(base, "f")
    pictures = os.environ.get("DRIVEUSAGE_E2E_PICTURES")
    try:
        mount_ram(point, DISK_MIB)
        report = json.loads(subprocess.run([report_tool, "--json"], check=True, capture_output=True).stdout)["drives"]
        ours = [drive for drive in report if drive.get("mountPoint") == point]
        check(len(ours) == 1, f"{point} is not among the report's drives")
        letter = ours[0]["drive"].rstrip(":")
        item = report.index(ours[0])
        if item >= 8:
            raise Skip(f"the machine has {item} drives before the test's; its item would be out of the list's sight")
        with XServer() as server, WindowManager(server), SessionBus(server.env) as bus:
            server.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
            os.environ.update(DBUS_SESSION_BUS_ADDRESS=bus.address, DISPLAY=server.display)
            dunst = subprocess.Popen(["dunst"], env=server.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, preexec_fn=die_with_test)
            try:
                wait_until(lambda: dunstctl(server.env, "is-paused").returncode == 0, "dunst on the session bus")
                enable_accessibility()
                reader = Reader(Path(program_path).name)
                with watched(server, Program(server, [program_path]), "fill-rate-failure.png") as program:
                    fill_checks(server, program, reader, server.env, point, letter, item, len(report), pictures)
            finally:
                dunst.terminate()
                dunst.wait()
    finally:
        libc.umount2(point.encode(), MNT_DETACH)
        shutil.rmtree(base, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
