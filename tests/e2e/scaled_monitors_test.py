#!/usr/bin/env python3
"""driveusage-demo on two monitors of different scales (QT_SCREEN_SCALE_FACTORS "LEFT=1;RIGHT=2", two
RandR monitors made with xrandr --setmonitor on one wide Xvfb screen, no window manager): the main
window moved onto the monitor of scale 2 is redrawn there at twice its device size with nothing cut
off, and the dialog opens centred on that monitor.

  scaled_monitors_test.py DRIVEUSAGE_DEMO

Exits 77 (skipped) with the reason when Xvfb or xrandr cannot be had.
"""

import shutil
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from xsession import Program, Skip, XServer, check, ere_escape, passed, run_test, wait_until, watched  # noqa: E402

# (name, left, width, factor); both as tall as the screen. The right one holds the window of factor 2.
MONITORS = (("LEFT", 0, 1280, 1), ("RIGHT", 1280, 1920, 2))
SCREEN_HEIGHT = 1100
# The sample machine fills both columns; slot 1 (B:) has no medium and no bar; C: opens the dialog.
LAST_BAR_SLOT = 15
FIRST_READABLE_ITEM = 2


def make_monitors(server):
    for name, left, width, _ in MONITORS:
        subprocess.run(["xrandr", "--setmonitor", name, f"{width}/{width // 4}x{SCREEN_HEIGHT}/{SCREEN_HEIGHT // 4}"
                        f"+{left}+0", "none"], env=server.env, check=True, capture_output=True)
    listed = subprocess.run(["xrandr", "--listmonitors"], env=server.env, check=True, capture_output=True,
                            text=True).stdout
    for name, *_ in MONITORS:
        check(name in listed, f"xrandr made no monitor {name}: {listed}")


class Scaled:
    """A screenshot seen through a client area of factor x factor device pixels per pixel."""

    def __init__(self, image, left, top, factor):
        self.image, self.left, self.top, self.factor = image, left, top, factor

    def pixel(self, x, y):
        return self.image.pixel(self.left + x * self.factor, self.top + y * self.factor)


def whole_window_drawn(server, window, factor):
    """The main window's client geometry once its last bar is drawn whole at factor, or None."""
    left, top, width, height = server.client_geometry(window)
    if (width, height) != (w.WIDE_WIDTH * factor, w.MAIN_HEIGHT * factor):
        return None
    try:
        if w.read_bar(Scaled(server.screenshot(), left, top, factor), LAST_BAR_SLOT) is None:
            return None
    except AssertionError:
        return None
    return left, top, width, height


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if shutil.which("xrandr") is None:
        raise Skip("xrandr is not installed (Debian package x11-xserver-utils)")
    width = sum(monitor[2] for monitor in MONITORS)
    with XServer(width=width, height=SCREEN_HEIGHT) as server:
        make_monitors(server)
        server.env["QT_SCREEN_SCALE_FACTORS"] = ";".join(f"{name}={factor}" for name, _, _, factor in MONITORS)
        with watched(server, Program(server, [argv[1]]), "e2e-scaled-monitors-failure.png") as program:
            main_window = server.find_window(w.MAIN_CAPTION)
            wanted = (w.MAIN_LEFT, w.MAIN_TOP, w.WIDE_WIDTH, w.MAIN_HEIGHT)
            seen = server.wait_geometry(main_window, wanted, f"the main window at {wanted}")
            check(seen == wanted, f"on the monitor of scale 1 the main window is at {seen}, not {wanted}")
            passed(f"on the monitor of scale 1 the main window is {seen[2]} x {seen[3]} at ({seen[0]}, {seen[1]})")

            name, right_left, right_width, factor = MONITORS[1]
            server.xdotool("windowmove", main_window, right_left + 100, 100)
            try:
                seen = wait_until(lambda: whole_window_drawn(server, main_window, factor),
                                  f"the main window drawn whole at {factor} on {name}")
            except AssertionError:
                seen = server.client_geometry(main_window)
                check(False, f"moved onto {name}, the main window is {seen[2]} x {seen[3]} device pixels at "
                      f"({seen[0]}, {seen[1]}), not {w.WIDE_WIDTH * factor} x {w.MAIN_HEIGHT * factor} with its "
                      f"last bar drawn whole")
            check(seen[:2] == (right_left + 100, 100), f"moved onto {name}, the main window is at {seen[:2]}, "
                  f"not where it was put")
            passed(f"moved onto {name}, the main window is {seen[2]} x {seen[3]} device pixels, drawn whole")

            x, y = w.list_item_point(FIRST_READABLE_ITEM, True)
            server.click(seen[0] + x * factor, seen[1] + y * factor)
            dialog_title = f"^{ere_escape(w.DIALOG_CAPTION)} - .+$"
            dialog = server.find_window(w.DIALOG_CAPTION, dialog_title)
            size = (w.DIALOG_WIDTH * factor, w.DIALOG_HEIGHT * factor)
            # Centred in the monitor's 96-dpi pixels, the only places a window of factor 2 can take.
            centred = (right_left + (right_width // factor - w.DIALOG_WIDTH) // 2 * factor,
                       (SCREEN_HEIGHT // factor - w.DIALOG_HEIGHT) // 2 * factor) + size
            place = server.wait_geometry(dialog, centred, f"the dialog centred on {name}")
            check(place == centred, f"the dialog is at {place}, not centred on {name} at {centred}")
            passed(f"the dialog opens centred on {name}, {place[2]} x {place[3]} device pixels")

            bx, by, bw, bh = w.BACK_BUTTON
            server.click(place[0] + (bx + bw // 2) * factor, place[1] + (by + bh // 2) * factor)
            server.wait_gone(w.DIALOG_CAPTION, dialog_title)
            # The activation that follows puts the window back where the program keeps it.
            seen = server.wait_geometry(main_window, wanted, f"the main window back at {wanted}")
            check(seen == wanted, f"after the dialog the main window is at {seen}, not {wanted}")
            passed(f"after the dialog the main window is back on {MONITORS[0][0]}, {seen[2]} x {seen[3]}")
            server.request_close(main_window)
            status = program.exit_status()
            check(status == 0, f"driveusage-demo ended with status {status}")
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
