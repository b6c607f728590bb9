#!/usr/bin/env python3
"""driveusage-demo used from the keyboard alone with Orca, the screen reader of Linux desktops: under
openbox in Xvfb, on a private D-Bus session bus with the AT-SPI registry, Orca started with its debug
log and no synthesiser. What Orca says (the log's "SPEECH OUTPUT" lines) is checked at each step
against the report's JSON of the same drive table.

  orca_test.py DRIVEUSAGE_DEMO DRIVEUSAGE_REPORT

Exits 77 (skipped) with the reason when Orca, Xvfb, openbox, D-Bus or the AT-SPI registry cannot be
had, or when Orca does not start.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

from screen_reader_test import SAMPLE, SessionBus, enable_accessibility, pyatspi_or_skip  # noqa: E402
from xsession import (Failure, Program, Skip, WindowManager, XServer, check, die_with_test,  # noqa: E402
                      passed, run_test, wait_until)

ORCA = "/usr/bin/orca"
# The first drives of the sample machine: a floppy, a card reader without a card, two disks (one with
# a Japanese label), a CD.
DRIVES = 5

# Orca writes its debug log through a block-buffered file, so a test reading it as it goes would see
# nothing for seconds. This runs Orca's own script with that one file line-buffered, nothing else.
LINE_BUFFERED_ORCA = """
import builtins, runpy, sys
log = sys.argv[sys.argv.index("--debug-file") + 1]
_open = builtins.open
def _open_log_by_lines(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)
builtins.open = _open_log_by_lines
sys.argv[0] = "%s"
runpy.run_path("%s", run_name="__main__")
""" % (ORCA, ORCA)


class Orca:
    """Orca with its debug log, speech and braille off: what it would say is only written down."""

    def __init__(self, server, folder):
        if not os.access(ORCA, os.X_OK) or shutil.which("python3") is None:
            raise Skip("Orca is not installed (Debian package orca)")
        self.log = Path(folder, "orca.log")
        prefs = Path(folder, "orca-prefs")
        prefs.mkdir()
        shim = Path(folder, "orca_by_lines.py")
        shim.write_text(LINE_BUFFERED_ORCA)
        # Orca's own words (role names, "List with N items") in English, whatever the host's locale.
        env = dict(server.env, LANG="C.UTF-8", LANGUAGE="en", LC_ALL="C.UTF-8")
        self._process = subprocess.Popen(
            ["/usr/bin/python3", str(shim), "--debug-file", str(self.log), "-u", str(prefs),
             "-d", "speech", "-d", "braille"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_test)
        self._heard = 0
        try:
            wait_until(lambda: self._process.poll() is not None or "Startup complete" in self._text(),
                       "Orca to start")
        except Failure:
            self.stop()
            raise Skip("Orca does not start here") from None
        if self._process.poll() is not None:
            raise Skip(f"Orca ended at start with status {self._process.returncode}")

    def _text(self):
        return self.log.read_text(errors="replace") if self.log.exists() else ""

    def said(self):
        """Every utterance so far, in order."""
        return re.findall(r"SPEECH OUTPUT: '(.*?)'(?:\{| voice=)", self._text())

    def hear(self, *expected, what):
        """Waits until Orca has said each of expected, in that order, after what it said before; returns
        what it said meanwhile."""
        def heard():
            new = self.said()[self._heard:]
            spoken, at = "\n".join(new), 0
            for text in expected:
                found = spoken.find(text, at)
                if found < 0:
                    return None
                at = found + len(text)
            return new
        try:
            new = wait_until(heard, f"Orca to say {list(expected)} {what}")
        except Failure:
            raise Failure(f"{what}: Orca said {self.said()[self._heard:]}, not {list(expected)}") from None
        self._heard += len(new)
        return new

    def stop(self):
        # Killed, not asked to end: Orca's own shutdown can wait on the bus for good, and it keeps
        # nothing that a kill would lose.
        self._process.kill()
        self._process.wait()


def chart_entry(drive):
    if not drive["readable"]:
        return f"{drive['drive']} 読み取れません"
    return f"{drive['drive']} 使用領域 {drive['usedText']} 空き領域 {drive['freeText']}"


def usage_figures(drive):
    return f"使用領域 {drive['usedText']} 空き領域 {drive['freeText']} 総容量 {drive['totalText']}"


def physical_page(drive):
    return (f"ドライブの種類： {drive['typeText']} クラスター当りのセクター： {drive['sectorsPerClusterText']} "
            f"セクター当りのバイト： {drive['bytesPerSectorText']} クラスタ数： {drive['clustersText']}")


def said_step(orca, server, keys, expected, what):
    server.key(*keys)
    new = orca.hear(*expected, what=what)
    passed(f"{what}: Orca says " + " / ".join(f'"{u}"' for u in new if not u.endswith(" ")))


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    demo, report_tool = argv[1], argv[2]
    pyatspi_or_skip()  # Orca and the bus calls need Debian's Python with its GObject bindings
    with tempfile.TemporaryDirectory() as folder:
        table = Path(folder, "drives.json")
        table.write_text(json.dumps({"drives": json.loads(SAMPLE.read_text())["drives"][:DRIVES]}))
        report = json.loads(subprocess.run([report_tool, "--json", "--drives", str(table)], check=True,
                                           capture_output=True).stdout)["drives"]
        by_letter = {drive["drive"][0]: drive for drive in report}
        first, unreadable, readable = report[0], report[1], report[2]
        check(first["readable"] and not unreadable["readable"] and readable["readable"],
              "the sample machine's first drives are no longer readable, unreadable, readable")
        typed = report[3]
        with XServer() as server, WindowManager(server), SessionBus(server.env) as bus:
            server.env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
            os.environ.update(DBUS_SESSION_BUS_ADDRESS=bus.address, DISPLAY=server.display)
            enable_accessibility()
            orca = Orca(server, folder)
            program = Program(server, [demo, str(table)])
            try:
                orca.hear("ドライブ使用状況", "ドライブ名", f"List with {DRIVES} items", chart_entry(first),
                          what="at start")
                passed(f'at start Orca says the window, the list "ドライブ名" and "{chart_entry(first)}"')
                said_step(orca, server, ["Down"], [chart_entry(unreadable)], "Down to an unreadable drive")
                title = f"ドライブの詳細 - {readable['drive']}"
                said_step(orca, server, ["Down"], [title, usage_figures(readable), "戻る"],
                          "Down to a readable drive, whose dialog opens")
                said_step(orca, server, ["ctrl+Next"], ["物理ディスク情報", physical_page(readable)],
                          "Ctrl+PageDown in the dialog")
                said_step(orca, server, ["Escape"], ["ドライブ名", chart_entry(readable)],
                          "Escape, back in the list")
                letter = typed["drive"][0]
                said_step(orca, server, [letter.lower()],
                          [f"ドライブの詳細 - {typed['drive']}", usage_figures(by_letter[letter]), "戻る"],
                          f"the letter {letter.lower()} typed in the list")
                said_step(orca, server, ["alt+F4"], ["ドライブ名", chart_entry(typed)], "Alt+F4, back in the list")
            except Failure:
                print(f"--- output of the demo:\n{program.output()}", file=sys.stderr)
                raise
            finally:
                program.stop()
                orca.stop()
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
