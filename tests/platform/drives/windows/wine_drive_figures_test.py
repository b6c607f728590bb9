#!/usr/bin/env python3
"""driveusage-report.exe on the drives of the tests' Wine prefix (scripts/wine-prefix): the figures
of C: and D: are those df -B1 gives for the folders behind them, and the report shows the label,
serial, types and CDFS note that the prefix sets up.

usage: wine_drive_figures_test.py WINE REPORT_EXE WINE_PREFIX DRIVES_DIR LABEL SERIAL
"""
import json
import os
import subprocess
import sys

SKIP = 77


def df(path):
    """(total, available) bytes, as df -B1 prints them."""
    out = subprocess.run(["df", "-B1", "--output=size,avail", path], check=True,
                         capture_output=True, text=True).stdout.split()
    return int(out[2]), int(out[3])


def report(wine, exe):
    run = subprocess.run([wine, exe, "--json"], capture_output=True, timeout=120)
    if run.returncode != 0:
        sys.exit(f"driveusage-report.exe ended with {run.returncode}: {run.stderr.decode(errors='replace')}")
    return {d["drive"]: d for d in json.loads(run.stdout.decode("utf-8"))["drives"]}


def main():
    wine, exe, prefix, drives_dir, label, serial = sys.argv[1:7]
    if not os.environ.get("DRIVEUSAGE_WINE_DRIVES"):
        print("skipped: the drives of scripts/wine-prefix are not set up (run scripts/test-windows)")
        return SKIP
    folders = {"C:": os.path.join(prefix, "drive_c"), "D:": os.path.join(drives_dir, "d")}

    # Other programs write to the same file systems, so free space may move while the report runs.
    # Its figure must lie between df's before and after; a few tries ride out a file that came and
    # went in between.
    for attempt in range(5):
        before = {drive: df(folder) for drive, folder in folders.items()}
        drives = report(wine, exe)
        after = {drive: df(folder) for drive, folder in folders.items()}
        problems = []
        for drive in folders:
            row = drives.get(drive)
            if not row or not row["readable"]:
                problems.append(f"{drive} is not readable: {row}")
                continue
            total, free = row["totalBytes"], row["freeBytes"]
            if f"{total:,}　バイト" != row["totalBytesText"]:
                problems.append(f"{drive} total {total} written {row['totalBytesText']!r}")
            low, high = sorted((before[drive][1], after[drive][1]))
            if total != before[drive][0]:
                problems.append(f"{drive} total {total}, df says {before[drive][0]}")
            if not low <= free <= high:
                problems.append(f"{drive} free {free}, df says {low} to {high}")
        if not problems:
            break
    else:
        sys.exit("\n".join(problems))

    d, e, n = drives["D:"], drives["E:"], drives["N:"]
    expected = [
        (d["label"], label),
        (d["serial"], int(serial, 0)),
        (d["serialText"], str(int(serial, 0) - (1 << 32) if int(serial, 0) >= 1 << 31 else int(serial, 0))),
        (d["typeText"], "固定ディスク"),
        (d["fileSystem"], "NTFS"),
        (e["type"], 5),
        (e["typeText"], "CD-ROM"),
        (e["fileSystem"], "CDFS"),
        (e["cdfsNoteText"], "ファイルシステムCDFSの空きは表示できません"),
        (n["typeText"], "ネットワーク"),
        (n["readable"], True),
    ]
    wrong = [f"{seen!r} instead of {wanted!r}" for seen, wanted in expected if seen != wanted]
    if wrong:
        sys.exit("\n".join(wrong))
    print("C: and D: agree with df -B1; D:, E: and N: show what the prefix set up")
    return 0


if __name__ == "__main__":
    sys.exit(main())
