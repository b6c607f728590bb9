#!/usr/bin/env python3
"""The windowed programs where Qt's platform plugins are missing, as after an install that left out
the package holding them: one line on stderr naming the plugin and the package, exit status 1, for
X11, Wayland and the platform the user chose.

  missing_plugin_test.py PLATFORM_PLUGIN_FOLDER PROGRAM...

The plugins are hidden in a private mount namespace (unshare --mount, an empty folder bound over
the plugin folder), so nothing changes for the rest of the machine. Skipped where no namespace can
be made.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
from xsession import Skip, XServer, check, passed, run_test  # noqa: E402

INSIDE = "--inside-namespace"
PATIENCE_SECONDS = 60


def enter_namespace(argv):
    """Runs this script again in its own mount namespace, as root or as the root of a user namespace."""
    if shutil.which("unshare") is None:
        raise Skip("unshare is not installed (Debian package util-linux)")
    ways = [["unshare", "--mount", "--propagation", "private"]] if os.geteuid() == 0 else []
    ways.append(["unshare", "--user", "--map-root-user", "--mount", "--propagation", "private"])
    for way in ways:
        probe = subprocess.run(way + ["true"], capture_output=True, text=True)
        if probe.returncode == 0:
            return subprocess.run(way + [sys.executable, argv[0], INSIDE, *argv[1:]]).returncode
        reason = probe.stderr.strip()
    raise Skip(f"no private mount namespace can be made here ({reason})")


def hide(folder, empty):
    result = subprocess.run(["mount", "--bind", empty, folder], capture_output=True, text=True)
    if result.returncode != 0:
        raise Skip(f"cannot bind an empty folder over {folder}: {result.stderr.strip()}")
    check(not os.listdir(folder), f"{folder} still shows its plugins")


def fake_compositor(runtime_dir):
    """A socket that takes connections where a Wayland compositor would listen, so the program sees a
    Wayland display and goes on to its plugin."""
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(os.path.join(runtime_dir, "wayland-test"))
    listener.listen(8)
    return listener


def check_program(program, what, environment, plugin, package):
    name = os.path.basename(program)
    result = subprocess.run([program], env=environment, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=PATIENCE_SECONDS)
    lines = result.stderr.splitlines()
    check(result.returncode == 1, f"{name}, {what}: exit status {result.returncode}, not 1; stderr {result.stderr!r}")
    check(len(lines) == 1 and lines[0].startswith(f"{name}: "),
          f"{name}, {what}: not one line of its own on stderr: {result.stderr!r}")
    check(f'"{plugin}"' in lines[0] and lines[0].endswith(f"install the Debian package {package}"),
          f"{name}, {what}: the line does not name the plugin {plugin} and the package {package}: {lines[0]!r}")
    check(not result.stdout, f"{name}, {what}: output on stdout: {result.stdout!r}")
    passed(f"{name}, {what}: {lines[0]}")


def inside(argv):
    folder, programs = argv[1], argv[2:]
    check(os.path.isdir(folder), f"no platform plugin folder {folder}")
    base = {key: value for key, value in os.environ.items()
            if key not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET") and not key.startswith("QT_")}
    with tempfile.TemporaryDirectory() as empty, tempfile.TemporaryDirectory() as runtime_dir:
        os.chmod(runtime_dir, 0o700)
        hide(folder, empty)
        with fake_compositor(runtime_dir), XServer() as server:
            # (what, variables, plugin, package)
            cases = [
                (f"an X display ({server.display})", {"DISPLAY": server.display}, "xcb", "libqt6gui6"),
                ("a Wayland display", {"WAYLAND_DISPLAY": "wayland-test", "XDG_RUNTIME_DIR": runtime_dir},
                 "wayland", "qt6-wayland"),
                ("QT_QPA_PLATFORM=offscreen", {"QT_QPA_PLATFORM": "offscreen"}, "offscreen", "libqt6gui6"),
            ]
            for program in programs:
                for what, variables, plugin, package in cases:
                    check_program(program, what, dict(base, **variables), plugin, package)
    return 0


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == INSIDE:
        return inside(argv[1:])
    return enter_namespace(argv)


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
