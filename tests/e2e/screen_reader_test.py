#!/usr/bin/env python3
"""driveusage-demo as a screen reader finds it: under openbox in Xvfb, on a private D-Bus session bus
with the AT-SPI registry, the accessible tree read with pyatspi. Every text of the main window and
of each of the dialog's three tabs is the name of an object with the right role, and opening and
closing the dialog moves the focus where a reader announces it.

  screen_reader_test.py DRIVEUSAGE_DEMO DRIVEUSAGE_REPORT

The report's JSON of the same drive table gives the texts the windows show. Exits 77 (skipped) with
the reason when Xvfb, openbox, D-Bus, the AT-SPI registry or pyatspi cannot be had.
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
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from xsession import (Failure, Program, Skip, WindowManager, XServer, check, die_with_test, passed,  # noqa: E402
                      run_test, wait_until)

SYSTEM_PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# The first drives of the sample machine: a floppy, a card reader without a card, a disk, a large
# disk with a Japanese label, a CD (whose note shows in the dialog's bottom panel).
DRIVES = 5
SAMPLE = Path(__file__).resolve().parents[2] / "demo" / "sample-machine.json"

MAIN_HEADINGS = ["使用領域", "空き領域", "ドライブ名", "(注CDFSの空きは表示出来ません)"]
TABS = ["物理ディスク情報", "ボリューム情報", "使用状況"]
CAPTIONS = {
    "物理ディスク情報": ["ドライブの種類：", "クラスター当りのセクター：", "セクター当りのバイト：", "クラスタ数："],
    "ボリューム情報": ["ボリュームラベル：", "シリアル番号：", "ファイルシステム：", "ロングファイル名："],
    "使用状況": ["使用領域", "空き領域", "総容量"],
}
VALUES = {
    "物理ディスク情報": ["typeText", "sectorsPerClusterText", "bytesPerSectorText", "clustersText"],
    "ボリューム情報": ["label", "serialText", "fileSystem", "longNamesText"],
    "使用状況": ["usedBytesText", "freeBytesText", "totalBytesText", "usedText", "freeText", "totalText", "captionText"],
}


def pyatspi_or_skip():
    """pyatspi, from Debian's Python when the one running this lacks it."""
    try:
        import pyatspi  # noqa: F401
        return
    except ImportError:
        pass
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.access(SYSTEM_PYTHON, os.X_OK):
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi"], capture_output=True)
        if probe.returncode == 0:
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, *sys.argv])
    raise Skip("pyatspi cannot be imported (Debian package python3-pyatspi)")


class SessionBus:
    """A private D-Bus session bus; the AT-SPI bus and registry are started on it when first asked."""

    def __init__(self, env):
        if shutil.which("dbus-daemon") is None:
            raise Skip("dbus-daemon is not installed (Debian package dbus)")
        if not os.access(BUS_LAUNCHER, os.X_OK):
            raise Skip("the AT-SPI bus launcher is not installed (Debian package at-spi2-core)")
        self._process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                         env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, preexec_fn=die_with_test)
        self.address = self._process.stdout.readline().decode().strip()
        if not self.address:
            raise Skip("a private D-Bus session bus could not be started")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._process.terminate()
        self._process.wait()


def enable_accessibility():
    """What a screen reader does when it starts: it asks the toolkits to expose their objects."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 10000, None)
    except GLib.Error as error:
        raise Skip(f"the AT-SPI bus does not start on a private session bus: {error.message}")


class Reader:
    """What a screen reader sees of the program: its accessible tree and the focus events."""

    def __init__(self, program_name):
        import pyatspi
        from gi.repository import GLib
        self.pyatspi, self.context = pyatspi, GLib.MainContext.default()
        self.program_name = program_name
        self.focused = []
        pyatspi.Registry.registerEventListener(self._on_focus, "object:state-changed:focused")

    def _on_focus(self, event):
        if event.detail1:
            try:
                self.focused.append((event.source.getRoleName(), event.source.name))
            except Exception:  # the object may be gone by now
                pass

    def pump(self, seconds=0.3):
        """Lets the events that have arrived reach the listener."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while self.context.iteration(False):
                pass
            time.sleep(0.02)

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == self.program_name:
                return app
        return None

    def window(self, role, name_start):
        app = self.application()
        if app is None:
            return None
        for child in app:
            if child is not None and child.getRoleName() == role and child.name.startswith(name_start):
                return child
        return None

    def wait_window(self, role, name_start):
        def found():
            self.pump(0.05)
            return self.window(role, name_start)
        return wait_until(found, f'the {role} "{name_start}" in the accessible tree')

    def states(self, node):
        return {self.pyatspi.stateToString(state) for state in node.getState().getStates()}


def tree(node, depth=0):
    """(depth, role, name, node) of node and everything under it, in reading order."""
    found = [(depth, node.getRoleName(), node.name, node)]
    for child in node:
        if child is not None:
            found += tree(child, depth + 1)
    return found


def dump(nodes):
    return "\n".join("  " * depth + f"{role} [{name}]" for depth, role, name, _ in nodes)


def named(nodes, role):
    return [name for _, node_role, name, _ in nodes if node_role == role]


def expect_texts(nodes, role, texts, where):
    missing = [text for text in texts if text not in named(nodes, role)]
    check(not missing, f"{where}: no {role} named {missing} in\n{dump(nodes)}")


def centre(node):
    extents = node.queryComponent().getExtents(0)  # screen coordinates
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def chart_entry(drive):
    if not drive["readable"]:
        return f"{drive['drive']} 読み取れません"
    return f"{drive['drive']} 使用領域 {drive['usedText']} 空き領域 {drive['freeText']}"


def check_main_window(reader, report):
    frame = reader.wait_window("frame", w.MAIN_CAPTION)
    nodes = tree(frame)
    expect_texts(nodes, "label", MAIN_HEADINGS, "main window")
    lists = [node for _, role, _, node in nodes if role == "list"]
    check(len(lists) == 2, f"main window: the chart and the drive list, not {len(lists)} lists, in\n{dump(nodes)}")
    entries = [child.name for child in lists[0]]
    wanted = [chart_entry(drive) for drive in report]
    check(entries == wanted, f"the chart reads {entries}, not {wanted}")
    # The drive list is named by its heading and reads each drive as the chart does.
    check(lists[1].name == "ドライブ名", f'the drive list is named "{lists[1].name}"')
    names = [child.name for child in lists[1]]
    check(names == wanted, f"the drive list reads {names}, not {wanted}")
    check(not [role for _, role, _, _ in nodes if role == "filler"], f"fillers in the main window:\n{dump(nodes)}")
    passed(f"main window: a frame with {len(MAIN_HEADINGS)} headings and the chart's {len(entries)} entries, "
           f"e.g. \"{entries[0]}\"")
    return lists[1]


def check_dialog_tab(server, reader, dialog, tab_name, drive):
    nodes = tree(dialog)
    tabs = [node for _, role, _, node in nodes if role == "page tab"]
    check([tab.name for tab in tabs] == TABS, f"the dialog's tabs are {[tab.name for tab in tabs]}, in\n{dump(nodes)}")
    check(tabs[0].parent.childCount == 3, "the tab row holds more than its three tabs (scroll buttons?)")
    front = tabs[TABS.index(tab_name)]
    if "selected" not in reader.states(front):
        server.click(*centre(front))
        wait_until(lambda: "selected" in reader.states(front), f'the tab "{tab_name}" in front')
        nodes = tree(dialog)
    for tab in tabs:
        check(("selected" in reader.states(tab)) == (tab.name == tab_name),
              f'with "{tab_name}" in front, the tab "{tab.name}" has the states {sorted(reader.states(tab))}')
    # A tab whose page went behind another still shows in the row, for a reader's review of the window.
    def every_tab_showing():
        reader.pump(0.05)
        return all("showing" in reader.states(tab) for tab in tabs)
    wait_until(every_tab_showing, f'every tab showing with "{tab_name}" in front')
    under_tab = tree(front)
    values = [drive[key] for key in VALUES[tab_name] if drive[key]]
    expect_texts(under_tab, "label", CAPTIONS[tab_name] + values, f'tab "{tab_name}"')
    if tab_name == "使用状況":
        images = named(under_tab, "image")
        check(len(images) == 1 and images[0].startswith("使用領域 ") and "% 空き領域 " in images[0],
              f"the disc is read as {images}")
    if drive["cdfsNoteText"]:
        expect_texts(nodes, "label", [drive["cdfsNoteText"]], "the bottom panel")
    check(named(nodes, "push button") == ["戻る"], f"the dialog's buttons: {named(nodes, 'push button')}")
    check(not [role for _, role, _, _ in nodes if role in ("filler", "layered pane")],
          f"fillers in the dialog:\n{dump(nodes)}")
    passed(f'dialog, tab "{tab_name}": {len(named(under_tab, "label"))} labels, e.g. "{values[-1]}"')


def open_dialog(server, reader, how):
    reader.focused.clear()
    how()
    dialog = reader.wait_window("dialog", w.DIALOG_CAPTION)
    check("modal" in reader.states(dialog), f"the dialog's states {sorted(reader.states(dialog))} lack modal")

    def button_focused():
        reader.pump(0.05)
        return ("push button", "戻る") in reader.focused
    wait_until(button_focused, "a focus event for 戻る as the dialog opens")
    passed(f'the dialog opens as a modal dialog named "{dialog.name}", focus on 戻る')
    return dialog


def close_dialog(server, reader, dialog, drive_name):
    reader.focused.clear()
    button = [node for _, role, _, node in tree(dialog) if role == "push button"][0]
    server.click(*centre(button))

    def current_drive_focused():
        reader.pump(0.05)
        return ("list item", drive_name) in reader.focused
    wait_until(current_drive_focused, f"a focus event for the list's current drive {drive_name} after closing")
    passed(f"closing the dialog announces the current drive {drive_name}")


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    demo, report_tool = argv[1], argv[2]
    pyatspi_or_skip()
    with tempfile.TemporaryDirectory() as folder:
        table = Path(folder, "drives.json")
        table.write_text(json.dumps({"drives": json.loads(SAMPLE.read_text())["drives"][:DRIVES]}))
        report = json.loads(subprocess.run([report_tool, "--json", "--drives", str(table)], check=True,
                                           capture_output=True).stdout)["drives"]
        readable = next(i for i, drive in enumerate(report) if drive["readable"] and drive["label"])
        with XServer() as server, WindowManager(server), SessionBus(server.env) as bus:
            server.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
            os.environ.update(DBUS_SESSION_BUS_ADDRESS=bus.address, DISPLAY=server.display)
            enable_accessibility()
            reader = Reader(Path(demo).name)
            program = Program(server, [demo, str(table)])
            try:
                drive_list = check_main_window(reader, report)
                main_window = server.find_window(w.MAIN_CAPTION)
                left, top = server.client_geometry(main_window)[:2]
                x, y = w.list_item_point(readable, DRIVES > w.ROWS_PER_COLUMN)
                drive = report[readable]

                # A click opens the dialog; each tab in turn shows all its texts.
                dialog = open_dialog(server, reader, lambda: server.click(left + x, top + y))
                for tab_name in TABS:
                    check_dialog_tab(server, reader, dialog, tab_name, drive)
                close_dialog(server, reader, dialog, chart_entry(drive))

                # Return on the drive just shown opens it again, on the tab last in front.
                dialog = open_dialog(server, reader, lambda: server.key("Return"))
                check_dialog_tab(server, reader, dialog, TABS[-1], drive)
                close_dialog(server, reader, dialog, chart_entry(drive))
                check(drive_list is not None, "the drive list is gone")
            except Failure:
                print(f"--- output of the demo:\n{program.output()}", file=sys.stderr)
                raise
            finally:
                program.stop()
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
