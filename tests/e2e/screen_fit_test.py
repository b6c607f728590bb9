#!/usr/bin/env python3
"""driveusage-demo on screens where the scale would take the main window off the screen, under a
window manager (openbox in Xvfb): the scale is lowered until the widest main window fits the work
area, and a frame past its right or bottom edge moves back just enough. Also: maximised, then the
dialog and back, the window is where a normal one comes back; the dialog is the main window's modal
transient; the main window's minimum size keeps the list whole.

  screen_fit_test.py DRIVEUSAGE_DEMO

Exits 77 (skipped) with the reason when Xvfb or openbox cannot be had. With DRIVEUSAGE_E2E_PICTURES
set to a folder, the screen of each case is left there.
"""

import os
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from xsession import (Failure, Program, WindowManager, XServer, check, ere_escape, passed,  # noqa: E402
                      run_test, wait_until, watched)

# The sample machine fills both columns; C: is the first drive that opens the dialog.
FIRST_READABLE = 2
DIALOG_TITLE = f"^{ere_escape(w.DIALOG_CAPTION)} - .+$"

# (name, screen, Xft.dpi, QT_SCALE_FACTOR, factor used, the main frame's left and top in 96-dpi pixels)
CASES = [
    ("1920x1080-144dpi", (1920, 1080), 144, None, 2, (115, 90)),
    ("1280x1024-scale-1.5", (1280, 1024), None, "1.5", 1, (201, 167)),
    ("1280x1024-144dpi-scale-2", (1280, 1024), 144, "2", 1, (201, 167)),
    ("1024x600-96dpi", (1024, 600), 96, None, 1, (179, 150)),
]


def xprop(server, *args):
    return subprocess.run(["xprop", *map(str, args)], env=server.env, capture_output=True, text=True,
                          check=True).stdout


def work_area(server):
    """(left, top, width, height) of the current desktop's work area, as the window manager states it."""
    values = [int(v) for v in xprop(server, "-root", "_NET_WORKAREA").partition("=")[2].split(",")]
    desktop = int(xprop(server, "-root", "_NET_CURRENT_DESKTOP").partition("=")[2])
    return tuple(values[4 * desktop:4 * desktop + 4])


def inside(frame, area):
    return (frame[0] >= area[0] and frame[1] >= area[1] and frame[0] + frame[2] <= area[0] + area[2]
            and frame[1] + frame[3] <= area[1] + area[3])


def scaled_frame_seen(frame, factor, left_top):
    """Whether a device-pixel frame is the 845 x 450 one at that factor and place: the window manager
    draws its border in device pixels, which may leave the frame a pixel per edge short."""
    wanted = (left_top[0] * factor, left_top[1] * factor, w.WIDE_WIDTH * factor, w.MAIN_HEIGHT * factor)
    return all(abs(seen - want) <= 2 for seen, want in zip(frame, wanted))


def atoms(server, window, name):
    return [atom.strip() for atom in xprop(server, "-id", window, name).partition("=")[2].split(",") if atom.strip()]


def open_dialog(server, main, factor):
    left, top = server.client_geometry(main)[:2]
    x, y = w.list_item_point(FIRST_READABLE, True)
    server.click(left + x * factor, top + y * factor)
    return server.find_window(w.DIALOG_CAPTION, DIALOG_TITLE)


def close_dialog(server, dialog, factor):
    client = server.client_geometry(dialog)
    bx, by, bw, bh = w.BACK_BUTTON
    server.click(client[0] + (bx + bw // 2) * factor, client[1] + (by + bh // 2) * factor)
    server.wait_gone(w.DIALOG_CAPTION, DIALOG_TITLE)


def close_dialog_by_its_close_box(server, dialog):
    server.request_close(dialog)
    server.wait_gone(w.DIALOG_CAPTION, DIALOG_TITLE)


def check_dialog_kept_with_main(server, main, dialog):
    transient = xprop(server, "-id", dialog, "WM_TRANSIENT_FOR").partition("#")[2].strip()
    check(transient and int(transient, 16) == main,
          f"the dialog's WM_TRANSIENT_FOR is {transient or 'unset'}, not the main window {main:#x}")
    check("_NET_WM_STATE_MODAL" in atoms(server, dialog, "_NET_WM_STATE"), "the dialog is not stated modal")
    check("_NET_WM_ACTION_MAXIMIZE_HORZ" not in atoms(server, dialog, "_NET_WM_ALLOWED_ACTIONS"),
          "the window manager offers to maximise the dialog")
    passed("the dialog is the main window's modal transient")
    # openbox offers every dialog a minimise action; as a transient the dialog takes its window with it.
    server.request_minimise(dialog)
    wait_until(lambda: window_state(server, dialog) == window_state(server, main) == "Iconic",
               "the dialog minimised, and the main window with it")
    server.xdotool("windowactivate", dialog, check=False)
    wait_until(lambda: window_state(server, dialog) == window_state(server, main) == "Normal"
               and dialog in server.visible_windows(w.DIALOG_CAPTION, DIALOG_TITLE),
               "the dialog and the main window back together")
    passed("minimising the dialog minimises the main window with it; both come back together")


def window_state(server, window):
    """The ICCCM state of a window: Normal, Iconic or Withdrawn."""
    for line in xprop(server, "-id", window, "WM_STATE").splitlines():
        if "window state:" in line:
            return line.split(":", 1)[1].strip()
    return None


def check_minimum_size(server, main, factor):
    hints = xprop(server, "-id", main, "WM_NORMAL_HINTS")
    line = next((line for line in hints.splitlines() if "minimum size" in line), "")
    wanted = ((w.WIDE_LIST_LEFT + 41 + 8) * factor, (w.LIST_TOP + 161 + 8) * factor)
    check(line.split(":")[-1].split() == [str(wanted[0]), "by", str(wanted[1])],
          f"WM_NORMAL_HINTS: {line.strip() or 'no minimum size'}, not {wanted[0]} by {wanted[1]}")
    passed(f"the main window's minimum size is {wanted[0]} x {wanted[1]}: the list and its margin")


def run_case(server, program_path, case, pictures):
    name, _, dpi, scale, factor, left_top = case
    subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                    f"Xft.dpi:\t{dpi}\n" if dpi else ""], env=server.env, check=True)
    server.env.pop("QT_SCALE_FACTOR", None)
    if scale:
        server.env["QT_SCALE_FACTOR"] = scale
    with watched(server, Program(server, [program_path]), f"e2e-screen-fit-{name}-failure.png") as program:
        main = server.find_window(w.MAIN_CAPTION)
        area = work_area(server)
        try:
            wait_until(lambda: scaled_frame_seen(server.frame_geometry(main), factor, left_top),
                       "the main window's frame", patience=10)
        except Failure:
            pass
        frame = server.frame_geometry(main)
        check(scaled_frame_seen(frame, factor, left_top),
              f"{name}: the main frame is {frame}, not 845 x 450 at {left_top} scaled by {factor}")
        check(inside(frame, area), f"{name}: the main frame {frame} is not inside the work area {area}")
        passed(f"{name}: scaled by {factor}, the main frame {frame} lies inside the work area {area}")
        check_minimum_size(server, main, factor)

        dialog = open_dialog(server, main, factor)
        wait_until(lambda: inside(server.frame_geometry(dialog), area), "the dialog inside the work area", 10)
        passed(f"{name}: the dialog's frame {server.frame_geometry(dialog)} lies inside the work area")
        check_dialog_kept_with_main(server, main, dialog)
        if pictures:
            Path(pictures, f"screen-fit-{name}.png").write_bytes(server.screenshot().png())
        close_dialog_by_its_close_box(server, dialog)

        server.set_maximised(main, True)
        wait_until(lambda: server.frame_geometry(main)[2] >= area[2] - 10, "the main window to be maximised")
        close_dialog(server, open_dialog(server, main, factor), factor)
        try:
            wait_until(lambda: server.frame_geometry(main) == frame, "the main window back from maximised", 10)
        except Failure:
            pass
        back = server.frame_geometry(main)
        check(back == frame, f"{name}: maximised, then the dialog: the main frame is {back}, not {frame} as before")
        passed(f"{name}: maximised, then the dialog: the main frame is back at {back}")

        server.request_close(main)
        status = program.exit_status()
        check(status == 0, f"{program_path} ended with status {status}, not 0")


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    pictures = os.environ.get("DRIVEUSAGE_E2E_PICTURES")
    for case in CASES:
        print(f"-- {case[0]}", flush=True)
        with XServer(*case[1]) as server, WindowManager(server):
            run_case(server, argv[1], case, pictures)
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
