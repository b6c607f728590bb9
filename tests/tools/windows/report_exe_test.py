#!/usr/bin/env python3
"""driveusage-report.exe under Wine, on a drive table whose folder and file have Japanese names.

usage: report_exe_test.py same-as-linux WINE REPORT_EXE FIXTURES WORK_DIR LINUX_REPORT
       report_exe_test.py console       WINE REPORT_EXE FIXTURES WORK_DIR

same-as-linux: every output byte, and the exit status, equal the Linux build's for the same
               arguments (JSON, table, help, version, a table that is broken or missing, a bad option).
console:       on a console (a pseudo-terminal, which Wine turns into one) the table reads as the
               same Japanese text that a pipe carries as bytes.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys

SKIP = 77
TABLE = "ドライブ/表.json"


def prepare(fixtures, work):
    os.makedirs(os.path.join(work, "ドライブ"), exist_ok=True)
    shutil.copy(os.path.join(fixtures, "three-drives.json"), os.path.join(work, TABLE))
    shutil.copy(os.path.join(fixtures, "broken.json"), os.path.join(work, "ドライブ/壊れた.json"))


def run(command, work):
    done = subprocess.run(command, cwd=work, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def same_as_linux(wine, exe, work, linux):
    if not linux or not os.access(linux, os.X_OK):
        print("skipped: no Linux build of driveusage-report to compare with "
              "(configure with -DDRIVEUSAGE_LINUX_REPORT=PATH, as scripts/test-windows does)")
        return SKIP
    cases = [
        ["--drives", TABLE, "--json"],
        ["--drives", TABLE],
        ["--help"],
        ["--version"],
        ["--drives", "ドライブ/壊れた.json"],
        ["--drives", "ドライブ/無い.json"],
        ["--json", "--ドライブ"],
    ]
    failures = []
    for arguments in cases:
        linux_result = run([linux, *arguments], work)
        windows_result = run([wine, exe, *arguments], work)
        if windows_result != linux_result:
            failures.append(f"{shlex.join(arguments)}:\n  Linux:   {linux_result!r:.600}\n"
                            f"  Windows: {windows_result!r:.600}")
    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(cases)} command lines give the same bytes and status as on Linux")
    return 0


def console(wine, exe, work):
    if not shutil.which("script"):
        print("skipped: script (util-linux) is not installed")
        return SKIP
    status, piped, _ = run([wine, exe, "--drives", TABLE], work)
    if status != 0:
        sys.exit(f"the report through a pipe ended with {status}")
    command = shlex.join([wine, exe, "--drives", TABLE])
    shown = subprocess.run(["script", "-qec", command, "/dev/null"], cwd=work, capture_output=True,
                           timeout=120, stdin=subprocess.DEVNULL).stdout.decode("utf-8", errors="replace")
    # What the terminal shows, without the console's control sequences and carriage returns.
    shown = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\r", "", shown)
    missing = [line for line in piped.decode("utf-8").splitlines() if line.strip() and line not in shown]
    if missing:
        sys.exit("lines of the report that the console did not show as they are:\n" + "\n".join(missing)
                 + "\n--- the console showed:\n" + shown[:2000])
    print("the console shows the same Japanese text as the pipe carries")
    return 0


def main():
    mode, wine, exe, fixtures, work = sys.argv[1:6]
    work = os.path.join(work, mode)
    prepare(fixtures, work)
    if mode == "same-as-linux":
        return same_as_linux(wine, exe, work, sys.argv[6] if len(sys.argv) > 6 else "")
    return console(wine, exe, work)


if __name__ == "__main__":
    sys.exit(main())
