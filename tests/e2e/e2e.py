#!/usr/bin/env python3
"""End-to-end runs of the real programs in a real X server, driven with xdotool and checked on screenshots.

  e2e.py host DRIVEUSAGE            driveusage on real mounts (ext4 loop images, tmpfs) made in a private
                                    mount namespace; needs root and loop devices
  e2e.py demo DRIVEUSAGE_DEMO TABLE driveusage-demo on a drive table of known shares, then on its sample
                                    machine, then on bad tables

Exits 77 (skipped) with the reason when the X server or the namespace cannot be had.
"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from windows import Window  # noqa: E402
from xsession import (Failure, Program, Skip, XServer, check, die_with_test, ere_escape, passed,  # noqa: E402
                      run_test, wait_until, watched)


# Where the test moves the main window before it opens a dialog.
AWAY = (60, 40)


class MainWindow:
    def __init__(self, server, wide):
        self.server = server
        self.wide = wide
        self.id = server.find_window(w.MAIN_CAPTION)
        self.check_placed("at start")
        check_icon(server, self.id, w.MAIN_CAPTION)

    def check_placed(self, when):
        wanted = (w.MAIN_LEFT, w.MAIN_TOP, w.WIDE_WIDTH if self.wide else w.NARROW_WIDTH, w.MAIN_HEIGHT)
        seen = self.server.wait_geometry(self.id, wanted, f"the main window at {wanted}")
        check(seen == wanted, f"main window {when}: left, top, width, height {seen}, not {wanted}")
        passed(f'"{w.MAIN_CAPTION}" {when}: at ({seen[0]}, {seen[1]}), {seen[2]} x {seen[3]}')

    def view(self):
        return Window(self.server.screenshot(), w.MAIN_LEFT, w.MAIN_TOP)

    def background(self, view):
        # The paint box's top-left corner: the chart draws nothing above its first row.
        return view.pixel(w.PAINT_BOX[0] + 2, w.PAINT_BOX[1] + 2)

    def painted(self, last_slot):
        """A screenshot taken once the bar of the last slot is on the screen."""
        def ready():
            view = self.view()
            try:
                return view if w.read_bar(view, last_slot) is not None else None
            except AssertionError:
                return None
        return wait_until(ready, f"the bar of slot {last_slot}")

    def slots_in_use(self, view):
        background = self.background(view)
        slots = 2 * w.ROWS_PER_COLUMN if self.wide else w.ROWS_PER_COLUMN
        return [slot for slot in range(slots) if w.slot_in_use(view, slot, background)]

    def click_item(self, item):
        left, top = self.server.geometry(self.id)[:2]
        x, y = w.list_item_point(item, self.wide)
        self.server.click(left + x, top + y)

    def move_away(self):
        """Moves the window as a user would drag it, so that its return to its place can be seen."""
        self.server.xdotool("windowmove", "--sync", self.id, *AWAY)
        check(self.server.geometry(self.id)[:2] == AWAY, f"the main window did not move to {AWAY}")


class Dialog:
    def __init__(self, server, drive, place):
        """The dialog as it opens for drive, whose title names the drive and its place: whole where
        it fits, else shortened in the middle with its end kept."""
        self.server = server
        self.title = f"{w.DIALOG_CAPTION} - {drive} ({place})"
        self.pattern = None
        if len(place) > w.TITLE_PLACE:
            start, end = ere_escape(f"{w.DIALOG_CAPTION} - {drive} ("), ere_escape(place[-8:] + ")")
            self.pattern = f"^{start}.+….*{end}$"
        self.id = server.find_window(self.title, self.pattern)
        self.shown = server.xdotool("getwindowname", self.id).strip()
        left, top, width, height = server.wait_geometry(
            self.id, self.expected_geometry(), "the dialog in the middle of the screen")
        check((width, height) == (w.DIALOG_WIDTH, w.DIALOG_HEIGHT),
              f"dialog size {width} x {height}, not {w.DIALOG_WIDTH} x {w.DIALOG_HEIGHT}")
        check((left, top) == self.expected_geometry()[:2],
              f"dialog at ({left}, {top}), not centred at {self.expected_geometry()[:2]}")
        self.left, self.top = left, top
        check_icon(server, self.id, self.shown)
        passed(f'"{self.shown}" {width} x {height} at ({left}, {top})')

    def expected_geometry(self):
        return ((self.server.width - w.DIALOG_WIDTH) // 2, (self.server.height - w.DIALOG_HEIGHT) // 2,
                w.DIALOG_WIDTH, w.DIALOG_HEIGHT)

    def check_disc(self, share, what):
        """Holds the disc on the usage tab, which is in front, against the share."""
        failures = ["the usage tab is not in front"]

        def shows_share():
            view = Window(self.server.screenshot(), self.left, self.top)
            origin = w.usage_tab_origin(view)
            failures[:] = ["the usage tab is not in front"] if origin is None else w.check_disc(view, origin, share)
            return not failures

        try:
            # The disc may still be on its way to the screen when the dialog first shows.
            wait_until(shows_share, "the disc")
        except Failure:
            raise Failure(f"usage disc of {what} (share {share:.3f}): " + "; ".join(failures)) from None
        passed(f"usage disc of {what} shows the share {share:.3f}")

    def shows_cdfs_note(self):
        """Whether blue text stands in the bottom panel, where the note goes, left of 戻る."""
        view = Window(self.server.screenshot(), self.left, self.top)
        return any(view.pixel(x, y) == w.BLUE for x, y in w.note_area())

    def press_back(self):
        x, y, width, height = w.BACK_BUTTON
        self.server.click(self.left + x + width // 2, self.top + y + height // 2)
        self.server.wait_gone(self.title, self.pattern)


ICON = w.program_icon(Path(__file__).resolve().parent.parent.parent / "packaging" / "driveusage.xpm")


def check_icon(server, window, caption):
    difference = w.icon_differences(server.window_icon(window), ICON)
    check(difference is None, f'"{caption}": {difference}')
    passed(f'"{caption}" carries the program icon')


def close_and_check_exit(server, main, program):
    server.request_close(main.id)
    status = program.exit_status()
    check(status == 0, f"{program.argv[0]} ended with status {status}, not 0")
    passed(f"{os.path.basename(program.argv[0])} closed, exit status 0")


# --- driveusage on real mounts ----------------------------------------------------------------------

# (file system, used share to aim for); the last one is the drive the keyboard opens.
MOUNTS = [("ext4", 0.2), ("ext4", 0.45), ("ext4", 0.7), ("ext4", 0.9),
          ("tmpfs", 0.0), ("tmpfs", 0.1), ("tmpfs", 0.3), ("tmpfs", 0.5), ("tmpfs", 0.6),
          ("tmpfs", 0.8), ("tmpfs", 0.95), ("tmpfs", 1.0), ("tmpfs", 0.4), ("tmpfs", 0.75)]
TMPFS_PAGES = 100
EXT4_MEGABYTES = 16


def share_of(path):
    stat = os.statvfs(path)
    total = stat.f_blocks * stat.f_frsize
    free = min(stat.f_bavail * stat.f_frsize, total)
    return total - free, total


def fill(path, share):
    """Writes a file so that about the given share of the file system is used."""
    used, total = share_of(path)
    wanted = int(total * share) - used
    page = 4096
    with open(os.path.join(path, "fill"), "wb") as out:
        written = 0
        while written + page <= wanted:
            try:
                out.write(b"\xa5" * page)
                out.flush()
            except OSError:
                break
            written += page
        os.fsync(out.fileno())


def make_mounts(base):
    """Mounts ext4 images and tmpfs file systems under base, in the order of MOUNTS.

    base itself becomes a tmpfs that holds the images, so one recursive unmount takes everything away.
    """
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=160m", "e2e-base", base], check=True)
    images = os.path.join(base, "images")
    os.mkdir(images)
    points = []
    for number, (kind, share) in enumerate(MOUNTS):
        point = os.path.join(base, f"drive{number:02}")
        os.mkdir(point)
        if kind == "ext4":
            image = os.path.join(images, f"drive{number:02}.img")
            with open(image, "wb") as out:
                out.truncate(EXT4_MEGABYTES << 20)
            subprocess.run(["mkfs.ext4", "-q", "-F", "-m", "0", "-O", "^has_journal", image], check=True)
            subprocess.run(["mount", "-o", "loop", image, point], check=True)
        else:
            subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={TMPFS_PAGES * 4}k", f"e2e-{number}", point],
                           check=True)
        fill(point, share)
        points.append(point)
    return points


def host_prerequisites():
    if os.geteuid() != 0:
        raise Skip("needs root to mount file systems in a private mount namespace")
    for tool in ("unshare", "mount", "mkfs.ext4"):
        if shutil.which(tool) is None:
            raise Skip(f"{tool} is not installed")
    if not os.path.exists("/dev/loop-control"):
        raise Skip("no loop devices (/dev/loop-control is missing)")
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        raise Skip("no private mount namespace: " + probe.stderr.strip())


def run_host(program_path):
    if os.environ.get("DRIVEUSAGE_E2E_NAMESPACE") != "1":
        host_prerequisites()
        env = dict(os.environ, DRIVEUSAGE_E2E_NAMESPACE="1")
        return subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                               os.path.abspath(__file__), "host", program_path], env=env,
                              preexec_fn=die_with_test).returncode

    base = tempfile.mkdtemp(prefix="driveusage-e2e-")
    try:
        try:
            points = make_mounts(base)
        except subprocess.CalledProcessError as error:
            raise Skip(f"cannot make the test mounts ({' '.join(error.cmd)} failed)")
        with XServer() as server:
            with watched(server, Program(server, [program_path]), "e2e-host-failure.png") as program:
                host_checks(server, program, points)
    finally:
        subprocess.run(["umount", "-R", base], capture_output=True)
        shutil.rmtree(base, ignore_errors=True)
    return 0


def host_checks(server, program, points):
    main = MainWindow(server, wide=True)
    # The test's mounts come last, in mount order; the drives of the machine before them.
    ours = len(points)
    wait_until(lambda: len(main.slots_in_use(main.view())) >= ours + 1, f"at least {ours + 1} drives in the chart")
    view = main.painted(last_slot=main.slots_in_use(main.view())[-1])
    in_use = main.slots_in_use(view)
    check(in_use == list(range(len(in_use))), f"the drives fill slots {in_use}, not a run from slot 0")
    check(ours < len(in_use) <= 24, f"{len(in_use)} drives in the chart; the test mounted {ours} and '/' is one more")
    first_ours = len(in_use) - ours
    for slot, point in zip(range(first_ours, len(in_use)), points):
        used, total = share_of(point)
        wanted = w.expected_used_width(used, total)
        seen = w.read_bar(view, slot)
        check(seen is not None and abs(seen - wanted) <= 1,
              f"bar of slot {slot} ({point}, {used} of {total} bytes used): used width {seen}, not {wanted}")
    passed(f"{len(in_use)} drives in the chart; the bars of slots {first_ours} to {len(in_use) - 1} match the mounts")

    # The first item is the root file system, '/', always readable.
    main.move_away()
    main.click_item(0)
    dialog = Dialog(server, "C:", "/")
    used, total = share_of("/")
    dialog.check_disc(used / total, "/")
    dialog.press_back()
    main.check_placed("after the dialog for / closed")

    # The list keeps the focus: End selects the last drive, which opens its dialog as a click does.
    server.key("End")
    dialog = Dialog(server, f"{chr(ord('C') + len(in_use) - 1)}:", points[-1])
    used, total = share_of(points[-1])
    dialog.check_disc(used / total, points[-1])
    dialog.press_back()
    main.check_placed("after the dialog for the last drive closed")

    close_and_check_exit(server, main, program)


# --- driveusage-demo on drive tables ---------------------------------------------------------------------

# The last two are nearly full: under a pixel of the disc is free, and the disc shows them full.
SHARES = [0.0, 0.25, 0.5, 0.75, 1.0, 0.996, 0.999]


def run_demo(program_path, table):
    with XServer() as server:
        demo_known_shares(server, program_path, table)
        demo_keyboard(server, program_path, table)
        demo_sample_machine(server, program_path)
        demo_bad_tables(server, program_path)
    return 0


def started(server, argv, checks):
    with watched(server, Program(server, argv), "e2e-demo-failure.png") as program:
        checks(program)


def demo_known_shares(server, program_path, table):
    def checks(program):
        main = MainWindow(server, wide=False)
        view = main.painted(last_slot=len(SHARES) - 1)
        check(main.slots_in_use(view) == list(range(len(SHARES))),
              f"slots in use {main.slots_in_use(view)}, not 0 to {len(SHARES) - 1}")
        for slot, share in enumerate(SHARES):
            seen = w.read_bar(view, slot)
            check(seen == int(200 * share), f"bar of slot {slot} (share {share}): used width {seen}, not {int(200 * share)}")
        passed(f"bars of the shares {SHARES}")
        for item, share in enumerate(SHARES):
            main.move_away()
            main.click_item(item)
            # The table places its drives nowhere, so each lives at its root path.
            letter = chr(ord("C") + item)
            dialog = Dialog(server, f"{letter}:", f"{letter}:\\")
            dialog.check_disc(share, f"item {item}")
            dialog.press_back()
            main.check_placed(f"after the dialog for item {item} closed")
        close_and_check_exit(server, main, program)
    started(server, [program_path, table], checks)


def demo_keyboard(server, program_path, table):
    """The dialog from the keyboard alone: an arrow key in the list opens it, Tab reaches 戻る, Return
    presses it."""
    def checks(program):
        main = MainWindow(server, wide=False)
        main.painted(last_slot=len(SHARES) - 1)
        main.click_item(0)
        # The table places its drives nowhere, so each lives at its root path.
        Dialog(server, "C:", "C:\\").press_back()
        main.move_away()
        # The list has the focus again once the dialog has closed.
        server.key("Down")
        dialog = Dialog(server, "D:", "D:\\")
        dialog.check_disc(SHARES[1], "item 1, opened with the arrow key")
        # The dialog has two stops, 戻る and the tabs; Return on the tabs does nothing.
        for stops in range(1, 4):
            server.key("Tab")
            server.key("Return")
            try:
                wait_until(lambda: not server.visible_windows(dialog.title), "the dialog to close", patience=3)
                break
            except Failure:
                check(stops < 3, "Tab and Return never closed the dialog")
        passed(f"Return on 戻る closed the dialog, reached with {stops} Tab")
        main.check_placed("after the dialog closed from the keyboard")
        close_and_check_exit(server, main, program)
    started(server, [program_path, table], checks)


# Items of the sample machine: B: has no medium, C: is a system disk, E: a CD-ROM with CDFS.
SAMPLE_NO_MEDIUM, SAMPLE_SYSTEM, SAMPLE_CDROM = 1, 2, 4
SAMPLE_SYSTEM_SHARE = 1 - 97302994944 / 256060514304


def demo_sample_machine(server, program_path):
    def checks(program):
        main = MainWindow(server, wide=True)
        view = main.painted(last_slot=13)
        check(len(main.slots_in_use(view)) > 13, "the sample machine does not reach the second column")
        check(w.read_bar(view, SAMPLE_NO_MEDIUM) is None, "the drive without a medium has a bar")
        passed("the sample machine fills both columns; the drive without a medium has its name only")

        # A drive without a medium opens nothing, so the next click reaches the list and opens C:.
        main.click_item(SAMPLE_NO_MEDIUM)
        main.click_item(SAMPLE_SYSTEM)
        dialog = Dialog(server, "C:", "/")
        dialog.check_disc(SAMPLE_SYSTEM_SHARE, "C: of the sample machine")
        check(not dialog.shows_cdfs_note(), "the dialog of an NTFS drive shows the CDFS note")
        dialog.press_back()

        main.click_item(SAMPLE_CDROM)
        dialog = Dialog(server, "E:", "/media/user/DRIVEUSAGE_10")
        dialog.check_disc(1.0, "the CD-ROM of the sample machine")
        wait_until(dialog.shows_cdfs_note, "the CDFS note in the dialog of the CD-ROM")
        passed("the CDFS note shows for the CD-ROM only")
        dialog.press_back()
        main.check_placed("after the dialogs closed")
        close_and_check_exit(server, main, program)
    started(server, [program_path], checks)


def demo_bad_tables(server, program_path):
    with tempfile.TemporaryDirectory() as folder:
        unknown_key = os.path.join(folder, "unknown-key.json")
        Path(unknown_key).write_text('{"drives": [{"letter": "C", "type": 3, "colour": 1}]}')
        cases = [(os.path.join(folder, "missing.json"), "missing.json"),
                 (unknown_key, 'key "colour"')]
        for path, named in cases:
            def checks(program, path=path, named=named):
                box = server.find_window("driveusage-demo")
                server.request_close(box)
                status = program.exit_status()
                check(status == 2, f"driveusage-demo {path}: exit status {status}, not 2")
                check(named in program.output(), f"driveusage-demo {path}: the message does not name {named}: "
                      f"{program.output()!r}")
                passed(f"a bad drive table ({named}): error box, exit status 2")
            started(server, [program_path, path], checks)


def main(argv):
    if len(argv) == 3 and argv[1] == "host":
        return run_host(argv[2])
    if len(argv) == 4 and argv[1] == "demo":
        return run_demo(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
