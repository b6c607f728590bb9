#!/usr/bin/env python3
"""Run by demo-window under xvfb-run, on the display it sets."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from xsession import XDisplay  # noqa: E402

CAPTION = "ドライブ使用状況"
PATIENCE_SECONDS = 60

environment = {key: value for key, value in os.environ.items() if not key.startswith(("QT_", "WAYLAND"))}
demo = subprocess.Popen(["driveusage-demo"], env=environment, stdin=subprocess.DEVNULL)
window = None
deadline = time.monotonic() + PATIENCE_SECONDS
while window is None and time.monotonic() < deadline and demo.poll() is None:
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{CAPTION}$"],
                           capture_output=True, text=True)
    window = int(found.stdout.split()[0]) if found.returncode == 0 and found.stdout.split() else None
    time.sleep(0.2)
if window is None:
    demo.kill()
    sys.exit(f"driveusage-demo showed no window {CAPTION!r} (status {demo.wait()})")
print(f"ok: driveusage-demo shows its window {CAPTION} ({window})")

with XDisplay(os.environ["DISPLAY"]) as x:
    x.send_message(window, window, "WM_PROTOCOLS", [x.atom("WM_DELETE_WINDOW"), 0], mask=0)
try:
    status = demo.wait(timeout=PATIENCE_SECONDS)
except subprocess.TimeoutExpired:
    demo.kill()
    sys.exit("driveusage-demo did not end when its window was closed")
if status != 0:
    sys.exit(f"driveusage-demo ended with status {status} when its window was closed")
print("ok: closing the window ends driveusage-demo with status 0")
