#!/usr/bin/env python3
"""driveusage-demo under a real window manager (openbox in Xvfb): the outer frame of the main window
is where and as large as the program puts it from its first activation on, again after the dialog,
after a move by the user and after maximise and restore; the dialog's frame is centred on the screen.
Also where the window manager tells the frame only after it has mapped the window; under twm, which
tells no frame at all (the frame is its window around the client), where the frame is from the
first activation on and stays after the dialog; and under i3, which keeps the main window tiled at
its own size whatever the program asks, where the main window is painted again wherever the dialog
was.

  window_manager_test.py DRIVEUSAGE_DEMO

Exits 77 (skipped) with the reason when Xvfb or openbox cannot be had; the runs under twm and i3 are
left out with a note where those are not installed. With DRIVEUSAGE_E2E_PICTURES
set to a folder, the screen of each run is left there.
"""

import json
import os
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from xsession import (Failure, Program, Skip, WindowManager, XServer, check, ere_escape, passed,  # noqa: E402
                      run_test, wait_until, watched)


def drive_table(count):
    """count readable drives from C: on, each a quarter used."""
    drives = [{"letter": chr(ord("C") + i), "type": 3,
               "volume": {"label": f"D{i}", "serial": i, "maxComponentLength": 255, "fileSystem": "NTFS"},
               "geometry": {"sectorsPerCluster": 8, "bytesPerSector": 512, "freeClusters": 750, "totalClusters": 1000},
               "space": {"freeBytesAvailable": 3072000, "totalBytes": 4096000, "totalFreeBytes": 3072000}}
              for i in range(count)]
    return {"drives": drives}


class Session:
    def __init__(self, server, program, drives, first_readable):
        self.server, self.program = server, program
        self.drives, self.first_readable = drives, first_readable
        self.wide = drives > w.ROWS_PER_COLUMN
        self.wanted = (w.MAIN_LEFT, w.MAIN_TOP, w.WIDE_WIDTH if self.wide else w.NARROW_WIDTH, w.MAIN_HEIGHT)
        self.main = server.find_window(w.MAIN_CAPTION)
        # The window is shown before its activation sizes it, but in its place from the start.
        self.first_seen = self.frame(self.main)

    def frame(self, window):
        return self.server.frame_geometry(window)

    def check_main_frame(self, when):
        try:
            wait_until(lambda: self.frame(self.main) == self.wanted, f"the main window's frame at {self.wanted}",
                       patience=10)
        except Failure:
            pass
        seen = self.frame(self.main)
        client = self.server.client_geometry(self.main)
        check(seen == self.wanted, f"{self.drives} drives, {when}: frame (left, top, width, height) {seen}, "
              f"not {self.wanted}; client area {client}")
        check(client[2] < seen[2] and client[3] < seen[3], f"{self.drives} drives, {when}: no frame around "
              f"the client area {client}")
        passed(f"{self.drives} drives, {when}: frame at ({seen[0]}, {seen[1]}), {seen[2]} x {seen[3]}; "
               f"client area {client[2]} x {client[3]}")

    def open_and_close_dialog(self):
        dialog, dialog_title = self.open_dialog()

        def centred():
            frame = self.frame(dialog)
            return frame[:2] == ((self.server.width - frame[2]) // 2, (self.server.height - frame[3]) // 2)
        try:
            wait_until(centred, "the dialog's frame in the middle of the screen", patience=10)
        except Failure:
            pass
        frame = self.frame(dialog)
        client = self.server.client_geometry(dialog)
        wanted = ((self.server.width - frame[2]) // 2, (self.server.height - frame[3]) // 2)
        check(frame[:2] == wanted, f"the dialog's frame {frame} is not centred: its left, top should be {wanted}")
        check(client[2:] == (w.DIALOG_WIDTH, w.DIALOG_HEIGHT),
              f"the dialog's client area is {client[2]} x {client[3]}, not {w.DIALOG_WIDTH} x {w.DIALOG_HEIGHT}")
        check(frame[2] > client[2] and frame[3] > client[3], f"no frame around the dialog's client area {client}")
        passed(f"the dialog's frame {frame[2]} x {frame[3]} is centred at ({frame[0]}, {frame[1]})")
        self.close_dialog(dialog, dialog_title)

    def open_dialog(self):
        left, top = self.server.client_geometry(self.main)[:2]
        x, y = w.list_item_point(self.first_readable, self.wide)
        self.server.click(left + x, top + y)
        # The title goes on to name the drive and its place.
        dialog_title = f"^{ere_escape(w.DIALOG_CAPTION)} - .+$"
        return self.server.find_window(w.DIALOG_CAPTION, dialog_title), dialog_title

    def close_dialog(self, dialog, dialog_title):
        client = self.server.client_geometry(dialog)
        bx, by, bw, bh = w.BACK_BUTTON
        self.server.click(client[0] + bx + bw // 2, client[1] + by + bh // 2)
        self.server.wait_gone(w.DIALOG_CAPTION, dialog_title)

    def move_by_title_bar(self):
        left, top, width, _ = self.frame(self.main)
        client_top = self.server.client_geometry(self.main)[1]
        grip = (left + width // 3, (top + client_top) // 2)
        self.server.drag(grip, (grip[0] + 150, grip[1] + 90))
        wait_until(lambda: self.frame(self.main)[:2] != self.wanted[:2], "the window to follow the drag", patience=10)
        passed(f"{self.drives} drives: the user dragged the frame to {self.frame(self.main)[:2]}")

    def maximise_and_restore(self):
        self.server.set_maximised(self.main, True)
        try:
            wait_until(lambda: self.frame(self.main)[2] >= self.server.width - 10, "the window to be maximised",
                       patience=5)
        except Failure:
            # A window without a maximise button may be refused; its frame must not have changed.
            passed(f"{self.drives} drives: the window manager did not maximise the window")
            return
        self.server.set_maximised(self.main, False)
        wait_until(lambda: self.frame(self.main)[2] < self.server.width - 10, "the window to be restored")
        self.check_main_frame("after maximise and restore")


def run_case(server, program_path, argv, drives, first_readable, pictures, frames_in_advance=True):
    with watched(server, Program(server, argv), f"e2e-window-manager-{drives}-failure.png") as program:
        session = Session(server, program, drives, first_readable)
        if frames_in_advance:
            check(session.first_seen[:2] == session.wanted[:2],
                  f"{drives} drives: the frame was first seen at {session.first_seen[:2]}, not {session.wanted[:2]}")
        session.check_main_frame("at the first show" if frames_in_advance else
                                 "once the window manager has told the frame")
        session.open_and_close_dialog()
        session.check_main_frame("after the dialog")
        session.move_by_title_bar()
        session.open_and_close_dialog()
        session.check_main_frame("after a move by the user and the dialog")
        session.maximise_and_restore()
        session.open_and_close_dialog()
        session.check_main_frame("after maximise, restore and the dialog")
        if pictures:
            Path(pictures, f"window-manager-{drives}-drives.png").write_bytes(server.screenshot().png())
        server.request_close(session.main)
        status = program.exit_status()
        check(status == 0, f"{program_path} ended with status {status}, not 0")


def run_without_told_frames(server, program_path):
    """A window manager that tells no frame (no _NET_FRAME_EXTENTS): the frame is its window around
    the client, and the main window's frame is where the program puts it once the window is framed,
    the same again after the dialog."""
    with watched(server, Program(server, [program_path]), "e2e-window-manager-twm-failure.png") as program:
        session = Session(server, program, 16, 2)
        session.check_main_frame("once the window manager has framed it")
        session.open_and_close_dialog()
        session.check_main_frame("after the dialog")
        server.request_close(session.main)
        status = program.exit_status()
        check(status == 0, f"{program_path} ended with status {status}, not 0")


def settled_screen(server, ready):
    """The screen once ready(shot) holds for two looks in a row that agree."""
    earlier = []

    def look():
        shot = server.screenshot()
        if not ready(shot):
            earlier.clear()
            return None
        settled = bool(earlier) and earlier[-1].rgb == shot.rgb
        earlier[:] = [shot]
        return shot if settled else None
    return wait_until(look, "the screen to settle")


def run_tiled(server, program_path):
    """A tiling window manager keeps the main window at the size of its tile whatever the program asks
    for: where the dialog was, the main window is painted again as it was before the dialog."""
    with watched(server, Program(server, [program_path]), "e2e-window-manager-i3-failure.png") as program:
        session = Session(server, program, 16, 2)
        left, top, width, height = server.client_geometry(session.main)

        def last_bar_drawn(shot):
            try:
                return w.read_bar(w.Window(shot, left, top), 15) is not None
            except AssertionError:
                return False
        before = settled_screen(server, last_bar_drawn)
        dialog, dialog_title = session.open_dialog()
        place = wait_until(lambda: (server.frame_geometry(dialog)
                                    if server.frame_geometry(dialog)[2] > w.DIALOG_WIDTH else None),
                           "the dialog in its frame")
        session.close_dialog(dialog, dialog_title)

        def same_under_dialog(shot):
            return shot.crop(*place).rgb == before.crop(*place).rgb
        try:
            wait_until(lambda: same_under_dialog(server.screenshot()), "the main window painted where the dialog was",
                       patience=10)
        except Failure:
            pass
        after = server.screenshot()
        differing = [(x, y) for y in range(place[3]) for x in range(place[2])
                     if after.pixel(place[0] + x, place[1] + y) != before.pixel(place[0] + x, place[1] + y)]
        check(not differing, f"the main window, tiled {width} x {height}, is not painted again where the dialog "
              f"{place} was: {len(differing)} pixels differ from before the dialog, the first at "
              f"{differing and differing[0]}, now {differing and after.pixel(place[0] + differing[0][0], place[1] + differing[0][1])}")
        passed(f"the main window, tiled {width} x {height}, is painted again where the dialog {place} was")
        server.request_close(session.main)
        status = program.exit_status()
        check(status == 0, f"{program_path} ended with status {status}, not 0")


I3_CONFIG = "# i3 config file (v4)\nfont pango:monospace 8\n"


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program_path = argv[1]
    pictures = os.environ.get("DRIVEUSAGE_E2E_PICTURES")
    with XServer() as server, WindowManager(server) as manager, tempfile.TemporaryDirectory() as folder:
        table = Path(folder, "thirteen.json")
        table.write_text(json.dumps(drive_table(13)))
        run_case(server, program_path, [program_path, str(table)], 13, 0, pictures)
        # The sample machine: 16 drives, B: without a medium, C: the first that opens a dialog.
        run_case(server, program_path, [program_path], 16, 2, pictures)
        # Where the frame cannot be asked for in advance, the windows are placed again when it comes.
        manager.withhold_frame_requests(server)
        print("-- a window manager that tells the frame only after mapping the window", flush=True)
        run_case(server, program_path, [program_path], 16, 2, None, frames_in_advance=False)
    for name, package, run in (("twm", "twm", run_without_told_frames), ("i3", "i3-wm", run_tiled)):
        with XServer() as server, tempfile.TemporaryDirectory() as folder:
            config = Path(folder, "config")
            config.write_text(I3_CONFIG)
            command = ("twm",) if name == "twm" else ("i3", "-c", str(config))
            try:
                manager = WindowManager(server, command, package, conventions=name != "twm")
            except Skip as reason:
                print(f"-- not run under {name}: {reason}", flush=True)
                continue
            with manager:
                print(f"-- under {name}", flush=True)
                run(server, program_path)
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
