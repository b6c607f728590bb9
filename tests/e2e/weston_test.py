#!/usr/bin/env python3
"""driveusage-demo under weston's X11 window manager (weston with Xwayland, headless): weston sets no
_NET_FRAME_EXTENTS and declares no shadow, and its frame window (32-bit, with alpha) holds a
translucent shadow around the frame it draws. The frame counted is the opaque one, so the frame seen
is 845 x 450 and the main window's inside is that less weston's border and title bar.

  weston_test.py DRIVEUSAGE_DEMO

Exits 77 (skipped) with the reason when weston, Xwayland or xdotool cannot be had.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from xsession import (PATIENCE_SECONDS, Failure, Program, Skip, XServer, check, die_with_test, passed,  # noqa: E402
                      run_test, wait_until, watched)

# Weston 10's own theme around an X11 window: a translucent shadow of 32 pixels, then the frame that
# is seen, a border of 6 and a title bar of 27.
SHADOW, BORDER, TITLE_BAR = 32, 6, 27


class Weston(XServer):
    """weston, headless, with Xwayland on the display it picks; gone when the block ends."""

    def __init__(self, width=1280, height=1024):
        self.width, self.height = width, height
        for tool in ("weston", "Xwayland", "xdotool", "xprop"):
            if shutil.which(tool) is None:
                raise Skip(f"{tool} is not installed (Debian packages weston, xwayland, xdotool, x11-utils)")
        self._runtime = tempfile.TemporaryDirectory()
        os.chmod(self._runtime.name, 0o700)
        self._log = tempfile.TemporaryFile()
        env = {key: value for key, value in os.environ.items() if not key.startswith(("QT_", "WAYLAND", "DISPLAY"))}
        env.update(XDG_RUNTIME_DIR=self._runtime.name)
        self._process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--xwayland", "--socket=driveusage-e2e", "--no-config",
             f"--width={width}", f"--height={height}"],
            env=env, stdout=self._log, stderr=self._log, preexec_fn=die_with_test)

        def display():
            self._log.seek(0)
            found = re.search(r"xserver listening on display (:\d+)", self._log.read().decode(errors="replace"))
            if not found and self._process.poll() is not None:
                raise Skip("weston did not start: " + self.log()[-400:])
            return found and found.group(1)
        deadline = time.monotonic() + PATIENCE_SECONDS
        while not (number := display()):
            if time.monotonic() > deadline:
                self.__exit__()
                raise Skip("weston started no Xwayland: " + self.log()[-400:])
            time.sleep(0.1)
        self.display = number
        # As a Wayland desktop hands both to its programs; the program picks X11 itself.
        self.env = dict(env, DISPLAY=number, WAYLAND_DISPLAY="driveusage-e2e", LANG="C.UTF-8")

    def log(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace").strip()

    def __exit__(self, *exc):
        super().__exit__(*exc)
        self._runtime.cleanup()


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program_path = argv[1]
    with Weston() as server, watched(server, Program(server, [program_path]), "e2e-weston-failure.png"):
        main_window = server.find_window(w.MAIN_CAPTION)
        # The sample machine's 16 drives: the frame seen is 845 x 450.
        inside = (w.WIDE_WIDTH - 2 * BORDER, w.MAIN_HEIGHT - TITLE_BAR - BORDER)
        outermost = (w.WIDE_WIDTH + 2 * SHADOW, w.MAIN_HEIGHT + 2 * SHADOW)

        def sizes():
            return server.client_geometry(main_window)[2:], server.frame_geometry(main_window)[2:]

        def settled():
            try:
                return sizes() == (inside, outermost)
            except Failure:  # the window taken into its frame or out of it in between
                return False
        try:
            wait_until(settled, "the main window's frame", patience=10)
        except Failure:
            pass
        client, frame = sizes()
        check(client == inside, f"the main window's inside is {client[0]} x {client[1]}, not {inside[0]} x "
              f"{inside[1]} (the frame window around it is {frame[0]} x {frame[1]}; its shadow was counted as frame?)")
        check(frame == outermost, f"weston's frame window is {frame[0]} x {frame[1]}, not {outermost[0]} x "
              f"{outermost[1]}: its theme is not the one this test knows")
        passed(f"under weston the main window's inside is {client[0]} x {client[1]}, the frame seen "
               f"{w.WIDE_WIDTH} x {w.MAIN_HEIGHT}, the frame window with its shadow {frame[0]} x {frame[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
