#!/usr/bin/env python3
"""The Windows programs in real windows under Wine, on the X display of the Windows pass (Xvfb), driven
with xdotool as a user would:

  wine_windows_test.py demo WINE WINDOW_PROBE DRIVEUSAGE_DEMO_EXE
      the sample machine: the main window's outer frame at its place and size, a click on C: opens
      the dialog centred on the screen, 戻る by click and by Return close it, the main window back in
      place after each (once after a move), closing the main window ends the program with status 0;
      then a drive table named in Japanese, which arrives whole through the UTF-16 command line, and
      one that is missing: the error box names it, and the demo ends with status 2
  wine_windows_test.py small WINE WINDOW_PROBE DRIVEUSAGE_DEMO_EXE
      the sample machine in Wine desktops smaller than the display (1024 x 600, 800 x 480): the main
      window's frame moved back just enough to stay on the screen, or to its top-left where the screen
      is too small for it, its size kept
  wine_windows_test.py host WINE WINDOW_PROBE DRIVEUSAGE_EXE
      the Wine prefix's own drives: every drive listed and its bar drawn; a drive that another
      process defines (DefineDosDeviceW, as subst does) joins the list and leaves it again when
      removed; then closed by Alt+F4 with status 0

The frame Wine draws is asked of the system (window_probe.exe, AdjustWindowRectEx on the window's
styles), never taken from a table. Exits 77 (skipped) when there is no display: scripts/test-windows
runs these in its display pass, where every Wine process of the pass shares one X server.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

import windows as w  # noqa: E402
from windows import Window  # noqa: E402
from xsession import (PATIENCE_SECONDS, Failure, Program, Skip, XServer, check, ere_escape, passed,  # noqa: E402
                      run_test, wait_until, watched)

# The sample machine's C:, the first drive there that opens a dialog.
SAMPLE_C = 2
# The demo's status for a drive table it cannot use.
BAD_TABLE_STATUS = 2
# The drive another process defines while the main window is open.
EXTRA_DRIVE, EXTRA_TARGET = "Q:", "C:\\windows"
# Where the test drags the main window before it opens the dialog.
AWAY = (40, 30)


class PassDisplay(XServer):
    """The X server the Windows pass runs under, which this test neither starts nor ends: Wine's
    desktop process of the pass is bound to it."""

    def __init__(self):
        self.display = os.environ.get("DISPLAY")
        if not self.display:
            raise Skip("no X display; scripts/test-windows runs this under Xvfb in its display pass")
        for tool in ("xdotool", "import", "xprop"):
            if shutil.which(tool) is None:
                raise Skip(f"{tool} is not installed (Debian packages xdotool, imagemagick, x11-utils)")
        self.env = dict(os.environ)
        self._process = None
        self.width, self.height = map(int, self.xdotool("getdisplaygeometry").split())

    def __exit__(self, *exc):
        pass

    def check_alive(self):
        pass


def windows_path(path):
    """An absolute path as a Windows program names it: Wine's Z: is the root of the file system."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


class Probe:
    def __init__(self, wine, exe, env, desktop=None):
        """desktop: the Wine desktop ("NAME,WIDTHxHEIGHT") whose windows the probe looks at, if not the
        display's own."""
        self.wine, self.exe, self.env = wine, exe, env
        self.command = [wine, "explorer", f"/desktop={desktop}", windows_path(exe)] if desktop else [wine, exe]
        self.in_desktop = desktop is not None

    @staticmethod
    def _answer(output):
        """The probe's answer, its one line of JSON, from what came out of the call: explorer shares
        the output with the probe and may add a line of its own, in the console's code page."""
        lines = [line for line in output.splitlines() if line.startswith((b"{", b"["))]
        return lines[-1].decode() if lines else ""

    def _run(self, *args):
        if self.in_desktop:
            # explorer hands the probe a pipe, but not a file, as its output; the desktop's process
            # is already there, so nothing else holds the pipe.
            result = subprocess.run([*self.command, *map(str, args)], env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=PATIENCE_SECONDS)
            return result.returncode, self._answer(result.stdout)
        # Wine's helper processes inherit the output of the call that starts them; a file, not a
        # pipe, so that the call ends when the probe does.
        with tempfile.TemporaryFile() as out:
            status = subprocess.run([*self.command, *map(str, args)], env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.DEVNULL).returncode
            out.seek(0)
            return status, self._answer(out.read())

    def frame(self, title):
        """What the system says about the shown window whose title begins with title, once there is one."""
        def asked():
            status, out = self._run("frame", title)
            # Through a Wine desktop the status is explorer's; the probe writes its line only when it
            # found the window.
            return json.loads(out) if (status == 0 or self.in_desktop) and out.strip() else None
        return wait_until(asked, f'the system to show a window titled "{title}..."')

    def define_drive(self, drive, target, defined):
        status, _ = self._run("define" if defined else "undefine", drive, target)
        check(status == 0, f"window_probe could not {'define' if defined else 'remove'} {drive} as {target}")

    def tree(self, title):
        """The accessible objects of the shown window whose title begins with title, read through MSAA
        as a screen reader reads them: (depth, role, name, description) from its client area down."""
        status, out = self._run("tree", title)
        check(status == 0 and out.strip(), f'window_probe could not read the accessible objects of "{title}"')
        return [tuple(node) for node in json.loads(out)]

    def move(self, title, left, top):
        status, _ = self._run("move", title, left, top)
        check(status == 0, f'window_probe could not move "{title}"')


# MSAA's roles.
ROLE_LIST, ROLE_LISTITEM, ROLE_GRAPHIC, ROLE_STATICTEXT = 33, 34, 40, 41


def check_readable(tree, role, names, what):
    """Each of names is the name of an object with the role in the tree."""
    found = [name for _, node_role, name, _ in tree if node_role == role]
    missing = [name for name in names if name not in found]
    check(not missing, f"{what}: no object of role {role} named {missing}; the tree: {tree}")


def check_main_tree(probe):
    tree = probe.tree(w.MAIN_CAPTION)
    check_readable(tree, ROLE_STATICTEXT, ["使用領域", "空き領域", "ドライブ名", "(注CDFSの空きは表示出来ません)"],
                   "main window")
    entries = [name for _, role, name, _ in tree if role == ROLE_LISTITEM]
    check(any(role == ROLE_LIST for _, role, _, _ in tree), f"main window: the chart is no list: {tree}")
    check("B: 読み取れません" in entries and any(entry.startswith("C: 使用領域 ") and " 空き領域 " in entry
                                             for entry in entries),
          f"main window: the chart's entries {entries}")
    # The drive list is named by its heading and reads each drive as the chart's entry does: every
    # entry comes twice, once in the chart and once in the list.
    check(any(role == ROLE_LIST and name == "ドライブ名" for _, role, name, _ in tree),
          f"main window: no list named ドライブ名: {tree}")
    unpaired = [entry for entry in set(entries) if entries.count(entry) != 2]
    check(not unpaired, f"main window: the drive list's items and the chart's entries differ at {unpaired}")
    passed(f"MSAA reads the main window's headings, the chart's entries and the drive list's items alike, "
           f"e.g. \"{entries[2]}\"")


def check_dialog_tree(probe, title, caption):
    tree = probe.tree(title)
    check_readable(tree, ROLE_STATICTEXT, ["使用領域", "空き領域", "総容量", caption], "the dialog's usage tab")
    discs = [name for _, role, name, _ in tree if role == ROLE_GRAPHIC]
    check(len(discs) == 1 and discs[0].startswith("使用領域 ") and "% 空き領域 " in discs[0],
          f"the dialog's disc is read as {discs}")
    passed(f'MSAA reads the usage tab\'s figures and the disc as "{discs[0]}"')
    # The dialog's own object is described by the usage tab's figures, which a reader says as it opens.
    description = tree[0][3]
    words = description.split(" ")
    check(len(words) == 6 and words[0::2] == ["使用領域", "空き領域", "総容量"],
          f"the dialog is described as {description!r}")
    texts = [name for _, role, name, _ in tree if role == ROLE_STATICTEXT]
    check(all(figure in texts for figure in words[1::2]),
          f"the dialog's description {description!r} has figures its labels do not show: {texts}")
    passed(f'MSAA describes the dialog as "{description}"')


def check_frame_is_styles(seen, what):
    """The client area is the outer rectangle less the frame that the window's styles give."""
    left, top, right, bottom = seen["insets"]
    outer = seen["outer"]
    wanted = [outer[0] + left, outer[1] + top, outer[2] - left - right, outer[3] - top - bottom]
    check(seen["client"] == wanted, f"{what}: client area {seen['client']}, but outer {outer} less the frame "
          f"{seen['insets']} of its styles is {wanted}")
    check(top > left, f"{what}: the frame {seen['insets']} has no title bar")


ICON = w.program_icon(Path(__file__).resolve().parent.parent.parent.parent / "packaging" / "driveusage.xpm")


def check_icon(server, window, title):
    """The window shows the program's icon from the .exe's resources, which Wine hands to X."""
    difference = w.icon_differences(server.window_icon(window), ICON)
    check(difference is None, f'"{title}": {difference}')
    passed(f'"{title}" carries the program icon')


class Session:
    def __init__(self, server, probe, program):
        self.server, self.probe, self.program = server, probe, program
        self.main = server.find_window(w.MAIN_CAPTION)
        check_icon(server, self.main, w.MAIN_CAPTION)

    def main_frame(self, wanted_size, when):
        """Waits for the X window, Wine's whole window, to have the outer frame at its place and for
        the system to say the same; returns what the system says about it.

        Every activation sets the narrow width before it widens the window, and each step reaches the
        screen on Windows, so one reading of the place proves nothing: it must hold across a question
        to the system."""
        wanted = (w.MAIN_LEFT, w.MAIN_TOP) + wanted_size
        last = {}

        def settled():
            last["x"] = self.server.geometry(self.main)
            if last["x"] != wanted:
                return None
            last["system"] = self.probe.frame(w.MAIN_CAPTION)
            last["x"] = self.server.geometry(self.main)
            return last["system"] if tuple(last["system"]["outer"]) == wanted and last["x"] == wanted else None
        try:
            system = wait_until(settled, f"the main window's frame to settle at {wanted}")
        except Failure:
            system = last.get("system", {"outer": None})
            raise Failure(f"main window {when}: outer frame (left, top, width, height) {last['x']} on the X "
                          f"server, {system['outer']} for the system, not {wanted}") from None
        check_frame_is_styles(system, f"main window {when}")
        passed(f'"{w.MAIN_CAPTION}" {when}: outer frame at ({wanted[0]}, {wanted[1]}), {wanted[2]} x {wanted[3]}; '
               f"client area {system['client'][2]} x {system['client'][3]}")
        return system

    def open_dialog(self, client, item, drive, wide):
        """Clicks the list's row item, which shows drive, and checks the dialog that opens for it."""
        x, y = w.list_item_point(item, wide)
        self.server.click(client[0] + x, client[1] + y)
        title = f"{w.DIALOG_CAPTION} - "
        pattern = f"^{ere_escape(title)}.+$"
        window = self.server.find_window(title, pattern)
        system = self.probe.frame(title)
        check(system["title"].startswith(f"{title}{drive} "), f'the dialog "{system["title"]}" is not that of {drive}')
        width, height = system["outer"][2:]
        wanted = ((system["screen"][0] - width) // 2, (system["screen"][1] - height) // 2, width, height)
        seen = self.server.wait_geometry(window, wanted, "the dialog's frame in the middle of the screen")
        check(seen == wanted, f"dialog: outer frame {seen}, not centred on the "
              f"{system['screen'][0]} x {system['screen'][1]} screen at {wanted}")
        check(system["client"][2:] == [w.DIALOG_WIDTH, w.DIALOG_HEIGHT],
              f"dialog: client area {system['client'][2:]}, not {w.DIALOG_WIDTH} x {w.DIALOG_HEIGHT}")
        check_frame_is_styles(system, "dialog")
        check_icon(self.server, window, system["title"])
        passed(f'"{system["title"]}": outer frame {width} x {height} centred at ({seen[0]}, {seen[1]})')
        return title, pattern, system

    def close(self, by_keyboard=False):
        """Closes the main window as its close box does (the X close request, which Wine turns into
        SC_CLOSE), or with Alt+F4 on the active window."""
        if by_keyboard:
            self.server.key("alt+F4")
        else:
            self.server.request_close(self.main)
        status = self.program.exit_status()
        how = "Alt+F4" if by_keyboard else "its close request"
        check(status == 0, f"{self.program.argv[1]} closed by {how} ended with status {status}, not 0")
        passed(f"{os.path.basename(self.program.argv[1])} closed by {how}, exit status 0")


def run_program(server, wine, exe, scenario, arguments=()):
    picture = f"e2e-wine-{Path(exe).stem}-failure.png"
    with watched(server, Program(server, [wine, exe, *arguments]), picture) as program:
        scenario(program)


def demo(server, probe, wine, exe):
    def scenario(program):
        session = Session(server, probe, program)
        main = session.main_frame((w.WIDE_WIDTH, w.MAIN_HEIGHT), "at start")
        check_main_tree(probe)

        title, pattern, dialog = session.open_dialog(main["client"], SAMPLE_C, "C:", wide=True)
        check_dialog_tree(probe, title, "ドラィブC")
        bx, by, bw, bh = w.BACK_BUTTON
        server.click(dialog["client"][0] + bx + bw // 2, dialog["client"][1] + by + bh // 2)
        server.wait_gone(title, pattern)
        passed("a click on 戻る closed the dialog")
        main = session.main_frame((w.WIDE_WIDTH, w.MAIN_HEIGHT), "after the dialog")

        probe.move(w.MAIN_CAPTION, *AWAY)
        wait_until(lambda: server.geometry(session.main)[:2] == AWAY, f"the main window moved to {AWAY}")
        # Its client area moved with it; the click goes where the list now is.
        moved = probe.frame(w.MAIN_CAPTION)
        title, pattern, dialog = session.open_dialog(moved["client"], SAMPLE_C, "C:", wide=True)
        # 戻る has the focus when the dialog shows, so Return presses it.
        server.key("Return")
        server.wait_gone(title, pattern)
        passed("Return on the focused 戻る closed the dialog")
        session.main_frame((w.WIDE_WIDTH, w.MAIN_HEIGHT), "after a move and the dialog")
        session.close()

    run_program(server, wine, exe, scenario)


def demo_on_tables(server, probe, wine, exe):
    with tempfile.TemporaryDirectory() as folder:
        # A name outside Shift JIS, the prefix's ANSI code page: only a Unicode road from the
        # command line to the opening of the file finds it.
        table = Path(folder, "ドライブ", "表😀.json")
        table.parent.mkdir()
        letters = [chr(ord("C") + i) + ":" for i in range(w.ROWS_PER_COLUMN + 1)]
        table.write_text(json.dumps({"drives": [
            {"letter": letter[0], "type": 3,
             "volume": {"label": f"V{i}", "serial": i, "maxComponentLength": 255, "fileSystem": "NTFS"},
             "geometry": {"sectorsPerCluster": 8, "bytesPerSector": 512, "freeClusters": 750, "totalClusters": 1000},
             "space": {"freeBytesAvailable": 3072000, "totalBytes": 4096000, "totalFreeBytes": 3072000}}
            for i, letter in enumerate(letters)]}))
        table_path = windows_path(table)

        def on_table(program):
            session = Session(server, probe, program)
            main = session.main_frame((w.WIDE_WIDTH, w.MAIN_HEIGHT), f"on {table.name}")
            check(main["rows"] == letters, f"on {table.name} the list shows {main['rows']}, not {letters}")
            passed(f"{table.name} read whole from the command line: {len(letters)} drives listed")
            session.close()
        run_program(server, wine, exe, on_table, [table_path])

        missing = table_path.replace("表😀", "無い😀")

        def on_missing_table(program):
            title = Path(exe).stem
            server.find_window(title)
            box = probe.frame(title)
            check(any("無い😀.json" in text for text in box["texts"]),
                  f'the error box "{title}" does not name the missing table: {box["texts"]}')
            server.key("Return")
            status = program.exit_status()
            check(status == BAD_TABLE_STATUS, f"on a missing table the demo ended with status {status}, "
                  f"not {BAD_TABLE_STATUS}")
            passed(f'a missing table: the error box "{title}" names it, status {status} after it is closed')
        run_program(server, wine, exe, on_missing_table, [missing])


# (the Wine desktop's size, where the main window's outer frame goes on it)
SMALL_SCREENS = [((1024, 600), (179, 150)), ((800, 480), (0, 30))]


def open_desktop(server, argv, title):
    """The program started in a Wine desktop of its own, and the desktop's X window. The first process
    in a Wine desktop keeps it for as long as it has windows: the program's, not a probe's. Right
    after another desktop has gone, Wine may not open the next one; it is asked again then."""
    for _ in range(3):
        program = Program(server, argv)
        try:
            return program, wait_until(lambda: (server.visible_windows(title) or [None])[0], f'"{title}"',
                                       patience=20)
        except Failure:
            program.stop()
    raise Failure(f'Wine did not open "{title}"')


def small_screens(server, probe_exe, wine, exe):
    for (width, height), left_top in SMALL_SCREENS:
        desktop = f"driveusage-{width}x{height}"
        probe = Probe(wine, probe_exe, server.env, f"{desktop},{width}x{height}")
        program, frame = open_desktop(server, [wine, "explorer", f"/desktop={desktop},{width}x{height}",
                                               windows_path(exe)], f"{desktop} - Wine desktop")
        with watched(server, program, f"e2e-wine-small-{width}x{height}-failure.png"):
            wanted = [*left_top, w.WIDE_WIDTH, w.MAIN_HEIGHT]
            try:
                wait_until(lambda: probe.frame(w.MAIN_CAPTION)["outer"] == wanted, f"the main window at {wanted}",
                           patience=20)
            except Failure:
                pass
            seen = probe.frame(w.MAIN_CAPTION)
            check(seen["screen"] == [width, height], f"the Wine desktop is {seen['screen']}, not {width} x {height}")
            check(seen["outer"] == wanted, f"on {width} x {height} the main window's frame is {seen['outer']}, "
                  f"not {wanted}")
            passed(f"on a {width} x {height} screen the main window's frame is {seen['outer']}")
            left, top = server.geometry(frame)[:2]
            server.xdotool("mousemove", "--sync", left + width // 2, top + height - 5)
            server.key("alt+F4")
            status = program.exit_status()
            check(status == 0, f"the Wine desktop's process ended with status {status}")
            server.wait_gone(f"{desktop} - Wine desktop")


def restore_screen_size(server, probe_exe, wine):
    """Wine takes the screen size of the last desktop it made for every program after it: a desktop
    the size of the display, made and left at once, gives the other tests their screen back."""
    desktop = f"driveusage-display,{server.width}x{server.height}"
    Probe(wine, probe_exe, server.env, desktop)._run("frame", "")
    wait_until(lambda: not server.visible_windows("driveusage-display - Wine desktop"), "the display-sized desktop to go")


def host(server, probe, wine, exe):
    def scenario(program):
        session = Session(server, probe, program)
        main = session.main_frame((w.NARROW_WIDTH, w.MAIN_HEIGHT), "at start")
        drives = main["drives"]
        letters = [letter for letter, _, _ in drives]
        check(len(letters) <= w.ROWS_PER_COLUMN, f"the prefix has {len(letters)} drives, more than one column")
        check(main["rows"] == letters, f"the list shows {main['rows']}, the system's drives are {letters}")
        for letter in ("C:", "D:", "E:", "N:"):
            check(letter in letters, f"the prefix's drive {letter} is missing from {letters}")
        passed(f"the list shows the prefix's drives {' '.join(letters)}")

        def bars_drawn():
            view = Window(server.screenshot(), main["client"][0], main["client"][1])
            try:
                return [w.read_bar(view, slot) for slot in range(len(drives))]
            except AssertionError:
                return None
        bars = wait_until(lambda: (lambda b: b if b and None not in b else None)(bars_drawn()),
                          "a bar for every drive")
        for (letter, total, free), used_width in zip(drives, bars):
            check(total > 0, f"{letter} cannot be read by the probe")
            wanted = w.expected_used_width(total - free, total)
            # The disks behind the prefix are in use by others while the test runs: one column of slack.
            check(abs(used_width - wanted) <= 1, f"{letter}: the bar's used part is {used_width} columns, "
                  f"{total - free} of {total} bytes used make {wanted}")
        passed("every drive's bar shows its used share: " +
               ", ".join(f"{letter} {width}" for (letter, _, _), width in zip(drives, bars)))

        # A drive defined by another process while the window is open, as subst does, and removed:
        # no device notice comes, the refresh tick's look at the drive mask finds both.
        for defined in (True, False):
            start = time.monotonic()
            wanted = sorted(letters + [EXTRA_DRIVE]) if defined else letters
            probe.define_drive(EXTRA_DRIVE, EXTRA_TARGET, defined)
            wait_until(lambda: probe.frame(w.MAIN_CAPTION)["rows"] == wanted, f"the list {wanted}")
            passed(f"{EXTRA_DRIVE} {'defined' if defined else 'removed'} by another process: the list shows "
                   f"{' '.join(wanted)} after {time.monotonic() - start:.1f} s")
        session.close(by_keyboard=True)

    run_program(server, wine, exe, scenario)


def main(argv):
    if len(argv) != 5 or argv[1] not in ("demo", "small", "host"):
        print(__doc__, file=sys.stderr)
        return 2
    _, mode, wine, probe_exe, exe = argv
    with PassDisplay() as server:
        probe = Probe(wine, probe_exe, server.env)
        if mode == "demo":
            demo(server, probe, wine, exe)
            demo_on_tables(server, probe, wine, exe)
        elif mode == "small":
            try:
                small_screens(server, probe_exe, wine, exe)
            finally:
                restore_screen_size(server, probe_exe, wine)
        else:
            host(server, probe, wine, exe)
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
