#!/usr/bin/env python3
"""cmake --install puts the three programs, the desktop file, the AppStream metainfo and the icon at
every size of the theme where a desktop and a software centre find them."""

import os
import struct
import subprocess
import sys
import tempfile

WANTED = [
    ("bin/driveusage", "program"),
    ("bin/driveusage-report", "program"),
    ("bin/driveusage-demo", "program"),
    ("share/applications/org.driveusage.driveusage.desktop", "file"),
    ("share/metainfo/org.driveusage.driveusage.metainfo.xml", "file"),
    ("share/icons/hicolor/scalable/apps/driveusage.svg", "file"),
] + [(f"share/icons/hicolor/{size}x{size}/apps/driveusage.png", size) for size in (16, 24, 32, 48, 64, 128, 256)]


def problem(path, kind):
    if not os.path.isfile(path):
        return "missing"
    if kind == "program" and not os.access(path, os.X_OK):
        return "not executable"
    if isinstance(kind, int):
        with open(path, "rb") as picture:
            head = picture.read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (kind, kind):
            return f"not a {kind} x {kind} PNG"
    return None


def main(cmake, build):
    with tempfile.TemporaryDirectory() as prefix:
        result = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True, text=True)
        if result.returncode != 0:
            print(result.stdout + result.stderr, file=sys.stderr)
            return 1
        failures = [f"{relative}: {problem(os.path.join(prefix, relative), kind)}"
                    for relative, kind in WANTED if problem(os.path.join(prefix, relative), kind)]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
