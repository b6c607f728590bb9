#!/usr/bin/env python3
"""The windowed programs where no display can be opened: one line on stderr naming the display and
what to do, exit status 1, whatever the way the display is missing.

  display_failure_test.py PROGRAM...
"""

import os
import subprocess
import sys
import tempfile

PATIENCE_SECONDS = 60


def free_x_display():
    """A display number no X server listens on, neither on a file socket nor on an abstract one."""
    with open("/proc/net/unix", encoding="ascii", errors="replace") as table:
        sockets = table.read()
    for number in range(55, 1000):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and f"/tmp/.X11-unix/X{number}\n" not in sockets:
            return f":{number}"
    raise RuntimeError("no free X display number")


def cases(runtime_dir):
    x_display = free_x_display()
    dead_wayland = "driveusage-no-compositor"
    # (what, variables, text the line must hold)
    return [
        ("no display at all", {}, "no display available (DISPLAY is not set)"),
        (f"DISPLAY={x_display} with no X server there", {"DISPLAY": x_display}, f'X display "{x_display}"'),
        ("a WAYLAND_DISPLAY whose compositor is gone", {"WAYLAND_DISPLAY": dead_wayland, "XDG_RUNTIME_DIR": runtime_dir},
         f'Wayland display "{runtime_dir}/{dead_wayland}"'),
        ("QT_QPA_PLATFORM=xcb without DISPLAY", {"QT_QPA_PLATFORM": "xcb"}, "DISPLAY is not set"),
        ("both variables, both dead", {"DISPLAY": x_display, "WAYLAND_DISPLAY": dead_wayland,
                                       "XDG_RUNTIME_DIR": runtime_dir}, f'X display "{x_display}"'),
    ]


def main(programs):
    base = {key: value for key, value in os.environ.items()
            if key not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET") and not key.startswith("QT_")}
    failures = []
    with tempfile.TemporaryDirectory() as runtime_dir:
        os.chmod(runtime_dir, 0o700)
        for program in programs:
            name = os.path.basename(program)
            for what, variables, named in cases(runtime_dir):
                result = subprocess.run([program], env=dict(base, **variables), stdin=subprocess.DEVNULL,
                                        capture_output=True, text=True, timeout=PATIENCE_SECONDS)
                lines = result.stderr.splitlines()
                problems = []
                if result.returncode != 1:
                    problems.append(f"exit status {result.returncode}, not 1")
                if len(lines) != 1:
                    problems.append(f"{len(lines)} lines on stderr, not 1")
                elif not lines[0].startswith(f"{name}: ") or named not in lines[0]:
                    problems.append(f"the line does not name {named!r}")
                elif "QT_QPA_PLATFORM=offscreen" not in lines[0] and "desktop session" not in lines[0]:
                    problems.append("the line does not say what to do")
                if result.stdout:
                    problems.append(f"output on stdout: {result.stdout!r}")
                if problems:
                    failures.append(f"{name}, {what}: " + "; ".join(problems) + f"\n    stderr: {result.stderr!r}")
                else:
                    print(f"ok: {name}, {what}: {lines[0]}")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
