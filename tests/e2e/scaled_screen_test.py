#!/usr/bin/env python3
"""driveusage-demo on scaled X screens (Xft.dpi, as desktops set it): at 192 dpi (factor 2) the main
window is twice as large in device pixels with every bar pixel a 2 x 2 square; at 120 dpi (factor
1.25, made 1) it is pixel for pixel the window of a 96-dpi screen; at 144 dpi (factor 1.5, made 2)
on 1920 x 1080 it is the window of factor 2 whatever QT_SCALE_FACTOR_ROUNDING_POLICY says.

  scaled_screen_test.py DRIVEUSAGE_DEMO

Exits 77 (skipped) with the reason when Xvfb cannot be had.
"""

import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from xsession import Program, XServer, check, passed, run_test, wait_until  # noqa: E402

# The sample machine fills both columns; slot 1 (B:) has no medium and no bar.
SLOTS_WITH_BARS = [slot for slot in range(16) if slot != 1]


# Qt's policies that would leave 1.5 as it is or take it down to 1.
ROUNDING_POLICIES = ("PassThrough", "RoundPreferFloor", "Floor")


def set_screen_dpi(server, dpi):
    subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                    f"Xft.dpi:\t{dpi}\n"], env=server.env, check=True)


def main_window_at(server, program_path, dpi, factor, place=None):
    """The main window's client area, in device pixels, once every bar is drawn. place is where it
    must stand in device pixels, where the screen does not leave it at its own place times factor."""
    set_screen_dpi(server, dpi)
    program = Program(server, [program_path])
    try:
        window = server.find_window(w.MAIN_CAPTION)
        left, top = place or (w.MAIN_LEFT * factor, w.MAIN_TOP * factor)
        wanted = (left, top, w.WIDE_WIDTH * factor, w.MAIN_HEIGHT * factor)
        seen = server.wait_geometry(window, wanted, f"the main window at {wanted}")
        check(seen == wanted, f"at {dpi} dpi the main window is at {seen}, not {wanted} (device pixels)")
        passed(f"at {dpi} dpi the main window is {seen[2]} x {seen[3]} device pixels at ({seen[0]}, {seen[1]})")

        # The last bar drawn is not yet the whole window on a slow machine (the list may still be on its
        # way): the picture counts once two looks in a row agree.
        earlier = []

        def painted():
            shot = server.screenshot().crop(*wanted)
            view = w.Window(Scaled(shot, factor), 0, 0)
            try:
                if w.read_bar(view, SLOTS_WITH_BARS[-1]) is None:
                    return None
            except AssertionError:
                return None
            settled = bool(earlier) and earlier[-1].rgb == shot.rgb
            earlier[:] = [shot]
            return shot if settled else None
        shot = wait_until(painted, f"the whole window at {dpi} dpi")
        server.request_close(window)
        status = program.exit_status()
        check(status == 0, f"driveusage-demo ended with status {status}")
        return shot
    except Exception:
        print(f"--- output of {program_path}:\n{program.output()}", file=sys.stderr)
        raise
    finally:
        program.stop()


class Scaled:
    """An image of factor x factor device pixels per pixel, read by pixel: the top-left device pixel."""

    def __init__(self, image, factor):
        self.image, self.factor = image, factor

    def pixel(self, x, y):
        return self.image.pixel(x * self.factor, y * self.factor)


def bar_squares_differ(image, reference, factor):
    """The first bar pixel whose device pixels are not all the reference pixel's colour, or None."""
    for slot in SLOTS_WITH_BARS:
        left, top = w.bar_origin(slot)
        for y in range(top, top + w.BAR_HEIGHT):
            for x in range(left, left + w.BAR_WIDTH):
                for dy in range(factor):
                    for dx in range(factor):
                        if image.pixel(x * factor + dx, y * factor + dy) != reference.pixel(x, y):
                            return slot, (x, y), (dx, dy)
    return None


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    # Room for the window of factor 2 at twice (201, 167).
    with XServer(width=2200, height=1300) as server:
        plain = main_window_at(server, argv[1], 96, 1)
        slightly = main_window_at(server, argv[1], 120, 1)
        check(slightly.rgb == plain.rgb, "at 120 dpi the main window differs from the one at 96 dpi")
        passed("at 120 dpi the main window is pixel for pixel the one at 96 dpi")
        double = main_window_at(server, argv[1], 192, 2)
        difference = bar_squares_differ(double, plain, 2)
        check(difference is None, f"at 192 dpi the bar of slot {difference and difference[0]} differs from twice "
              f"the 96-dpi bar at pixel {difference and difference[1]}, device pixel {difference and difference[2]}")
        passed("at 192 dpi every bar pixel is a 2 x 2 square of the 96-dpi bar's colour")
        text = [(x, y) for y in range(0, 24) for x in range(0, 200)]
        check(any(double.pixel(2 * x + 1, 2 * y + 1) != double.pixel(2 * x, 2 * y) for x, y in text),
              "at 192 dpi the headings are 96-dpi text blown up")
        passed("at 192 dpi the headings are drawn at the device resolution")
    # 144 dpi is 1.5, made 2 whatever rounding a desktop hands down; 1920 x 1080 keeps 2, the window
    # moved up and left onto the screen.
    with XServer(width=1920, height=1080) as server:
        for policy in ROUNDING_POLICIES:
            server.env["QT_SCALE_FACTOR_ROUNDING_POLICY"] = policy
            shot = main_window_at(server, argv[1], 144, 2, place=(230, 180))
            difference = bar_squares_differ(shot, plain, 2)
            check(difference is None, f"at 144 dpi with the rounding policy {policy} the bar of slot "
                  f"{difference and difference[0]} differs from twice the 96-dpi bar at pixel "
                  f"{difference and difference[1]}, device pixel {difference and difference[2]}")
            passed(f"at 144 dpi with the rounding policy {policy} every bar pixel is a 2 x 2 square")
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
