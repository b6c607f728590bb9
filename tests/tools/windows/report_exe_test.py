#!/usr/bin/env python3
"""driveusage-report.exe under Wine, on a drive table whose folder and file have Japanese names.

usage: report_exe_test.py same-as-linux WINE REPORT_EXE FIXTURES WORK_DIR LINUX_REPORT
       report_exe_test.py console       WINE REPORT_EXE FIXTURES WORK_DIR
       report_exe_test.py code-page     WINE REPORT_EXE FIXTURES WORK_DIR
       report_exe_test.py watch         WINE REPORT_EXE FIXTURES WORK_DIR LINUX_REPORT

same-as-linux: every output byte, and the exit status, equal the Linux build's for the same
               arguments (JSON, table, version, a table that is broken or missing, a bad option);
               the help is Linux's where it does not speak of the system, and /?, -?, /h and
               /help answer with it.
console:       on a console (a pseudo-terminal, which Wine turns into one) the table reads as the
               same Japanese text that a pipe carries as bytes.
watch:         --watch into a pipe: the first rounds are the Linux build's bytes, appended one
               after another (the table) or one JSON object a line (--json), and the reader going
               away ends the watch with status 0 and nothing on stderr.
code-page:     redirected into a file by cmd on a console: under code page 932 the table is in
               code page 932 with CR LF, and type shows it on that console as the pipe's text;
               under 65001 the bytes are the pipe's; the JSON is the pipe's UTF-8 under both.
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
    # The help tells of the system it runs on: where the drives come from, the help option, where the
    # licence lies. The rest, the version line included, is Linux's.
    _, linux_help, _ = run([linux, "--help"], work)
    status, help_text, err = run([wine, exe, "--help"], work)
    linux_parts, parts = linux_help.split(b"\n\n"), help_text.split(b"\n\n")
    if status != 0 or err or parts[:2] != linux_parts[:2] or parts[-1] != linux_parts[-1]:
        failures.append(f"--help: status {status}, {err!r}, not Linux's where it does not speak of the system:\n"
                        f"{help_text.decode(errors='replace')}")
    for words in (b"On Windows", b"licenses\\driveusage.txt", b"--help, /?"):
        if words not in help_text:
            failures.append(f"--help does not say {words!r}")
    for option in ("/?", "-?", "/h", "/help"):
        if run([wine, exe, option], work) != (0, help_text, b""):
            failures.append(f"{option} does not answer with the help")
    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(cases)} command lines give the same bytes and status as on Linux; the help speaks of Windows "
          "and /?, -?, /h and /help give it")
    return 0


WATCH_ROUNDS = 3


def watch_rounds(command, work, json_lines):
    """The first rounds of a watch through a pipe, then the pipe closed: (rounds, status, stderr)."""
    process = subprocess.Popen(command, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    rounds = []
    if json_lines:
        while len(rounds) < WATCH_ROUNDS and (line := process.stdout.readline()):
            rounds.append(line)
    else:
        # Each round of the table ends where the next begins with an empty line and a letter.
        text = b""
        while text.count(b"\n\nC:") < WATCH_ROUNDS and (chunk := process.stdout.read1(65536)):
            text += chunk
        rounds = [part + b"\n" for part in text.split(b"\n\nC:")[:WATCH_ROUNDS]]
        rounds = [rounds[0]] + [b"C:" + part for part in rounds[1:]]
    process.stdout.close()  # the reader goes away
    try:
        status = process.wait(timeout=120)
    except subprocess.TimeoutExpired:
        process.kill()
        status = "still running"
    return rounds, status, process.stderr.read()


def watch(wine, exe, work, linux):
    if not linux or not os.access(linux, os.X_OK):
        print("skipped: no Linux build of driveusage-report to compare with "
              "(configure with -DDRIVEUSAGE_LINUX_REPORT=PATH, as scripts/test-windows does)")
        return SKIP
    failures = []
    for arguments, json_lines in ((["--watch", "0.2", "--drives", TABLE], False),
                                  (["--json", "--watch=0.2", "--drives", TABLE], True)):
        linux_rounds, _, _ = watch_rounds([linux, *arguments], work, json_lines)
        rounds, status, err = watch_rounds([wine, exe, *arguments], work, json_lines)
        if len(linux_rounds) != WATCH_ROUNDS or rounds != linux_rounds:
            failures.append(f"{shlex.join(arguments)}: the rounds are not Linux's:\n  Linux:   {linux_rounds!r:.600}\n"
                            f"  Windows: {rounds!r:.600}")
        if status != 0 or err:
            failures.append(f"{shlex.join(arguments)}: the reader gone, status {status}, stderr {err!r}")
    if failures:
        sys.exit("\n".join(failures))
    print(f"--watch and --json --watch into a pipe: {WATCH_ROUNDS} rounds as on Linux; the reader gone, status 0")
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


def windows_path(path):
    """An absolute path as a Windows program names it: Wine's Z: is the root of the file system."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def on_console(wine, command, work):
    """What cmd shows on a console (a pseudo-terminal, which Wine turns into one) for command."""
    shown = subprocess.run(["script", "-qec", shlex.join([wine, "cmd", "/c", command]), "/dev/null"], cwd=work,
                           capture_output=True, timeout=120, stdin=subprocess.DEVNULL).stdout
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\r", "", shown.decode("utf-8", errors="replace"))


def code_page(wine, exe, work):
    if not shutil.which("script"):
        print("skipped: script (util-linux) is not installed")
        return SKIP
    # cmd takes the table by a name it can type under any code page.
    shutil.copy(os.path.join(work, TABLE), os.path.join(work, "table.json"))
    program = windows_path(exe)
    piped = {kind: run([wine, exe, "--drives", "table.json", *arguments], work)[1]
             for kind, arguments in (("table", []), ("json", ["--json"]))}
    failures = []
    for page in (932, 65001):
        for kind, arguments in (("table", ""), ("json", " --json")):
            out = f"{kind}-{page}.txt"
            if os.path.exists(os.path.join(work, out)):
                os.remove(os.path.join(work, out))
            on_console(wine, f"chcp {page} >nul & {program} --drives table.json{arguments} > {out}", work)
            with open(os.path.join(work, out), "rb") as written:
                got = written.read()
            wanted = piped[kind]
            if page == 932 and kind == "table":
                wanted = wanted.decode("utf-8").replace("\n", "\r\n").encode("cp932", errors="replace")
            if got != wanted:
                failures.append(f"{kind} under code page {page}: {got[:300]!r}\n  wanted {wanted[:300]!r}")
    # Read back on the same console as its own programs read it.
    shown = on_console(wine, "chcp 932 >nul & type table-932.txt", work)
    # Wine's console moves the cursor over blanks on a terminal: the characters count, not the blanks.
    seen = ["".join(line.split()) for line in shown.splitlines()]
    missing = [line for line in piped["table"].decode("utf-8").splitlines()
               if line.strip() and "".join(line.split()) not in seen]
    if missing:
        failures.append("type under code page 932 did not show these lines as they are:\n" + "\n".join(missing)
                        + "\n--- it showed:\n" + shown[:2000])
    if failures:
        sys.exit("\n".join(failures))
    print("redirected under code page 932 the table is in code page 932 with CR LF and type shows it right; "
          "under 65001 it is UTF-8 as through a pipe; the JSON is UTF-8 under both")
    return 0


def main():
    mode, wine, exe, fixtures, work = sys.argv[1:6]
    work = os.path.join(work, mode)
    prepare(fixtures, work)
    if mode == "same-as-linux":
        return same_as_linux(wine, exe, work, sys.argv[6] if len(sys.argv) > 6 else "")
    if mode == "watch":
        return watch(wine, exe, work, sys.argv[6] if len(sys.argv) > 6 else "")
    if mode == "code-page":
        return code_page(wine, exe, work)
    return console(wine, exe, work)


if __name__ == "__main__":
    sys.exit(main())
