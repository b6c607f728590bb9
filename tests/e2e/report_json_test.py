#!/usr/bin/env python3
"""driveusage-report --json read by Python's json module, the table given on standard input
(--drives -): counts are integers, the windows' texts are under keys ending in Text, "version" comes
first and is what --version says, and every host text comes back exactly, controls and
bidirectional overrides included, while the table shows them as U+FFFD."""

import json
import subprocess
import sys

LABEL = "A\x1b[2J\u009b31m\u202eevil\u2066"
MOUNT_POINT = "/mnt/new\nline\u200b"
TABLE = {"drives": [
    {"letter": "C", "type": 3, "mountPoint": MOUNT_POINT,
     "volume": {"label": LABEL, "serial": 4294967295, "maxComponentLength": 255, "fileSystem": "fuse.\x7fx"},
     "geometry": {"sectorsPerCluster": 8, "bytesPerSector": 512, "freeClusters": 0, "totalClusters": 488378646},
     "space": {"freeBytesAvailable": 1000000000, "totalBytes": 2000398934016, "totalFreeBytes": 1100000000}},
    {"letter": "D", "type": 2, "volume": None},
]}


def run(report, *arguments):
    return subprocess.run([report, *arguments], input=json.dumps(TABLE).encode(), capture_output=True,
                          timeout=60, check=True).stdout.decode("utf-8")


def main(report):
    problems = []
    text = run(report, "--json", "--drives", "-")
    document = json.loads(text)
    if list(document) != ["version", "drives"]:
        problems.append(f"top-level keys {list(document)}")
    version = run(report, "--version").strip()
    if version != f"driveusage-report {document['version']}":
        problems.append(f"--version says {version!r}, the JSON {document['version']!r}")
    c, d = document["drives"]
    expected = {
        "drive": "C:", "readable": True, "mountPoint": MOUNT_POINT, "type": 3, "typeText": "固定ディスク",
        "label": LABEL, "serial": 4294967295, "serialText": "-1", "fileSystem": "fuse.\x7fx",
        "longNames": True, "sectorsPerCluster": 8, "bytesPerSector": 512, "clusters": 488378646,
        "clustersText": "488,378,646", "usedBytes": 1999398934016, "freeBytes": 1000000000,
        "totalFreeBytes": 1100000000, "totalBytes": 2000398934016,
        "totalBytesText": "2,000,398,934,016\u3000バイト",
        "usedText": "1,906TB", "freeText": "0,953GB", "totalText": "1,907TB",
    }
    for key, value in expected.items():
        if c.get(key) != value or type(c.get(key)) is not type(value):
            problems.append(f"C: {key} is {c.get(key)!r}, not {value!r}")
    for key, value in c.items():
        if key.endswith("Text") and not isinstance(value, str):
            problems.append(f"C: {key} is not a string")
    if d != {"drive": "D:", "readable": False, "mountPoint": "D:\\"}:
        problems.append(f"D: is {d!r}")
    for raw in ("\x1b", "\u009b", "\u202e", "\u2066", "\x7f", "\u200b"):
        if raw in text:
            problems.append(f"the JSON holds {raw!r} raw, not escaped")

    table = run(report, "--drives", "-")
    for raw in ("\x1b", "\u009b", "\u202e", "\u2066", "\x7f", "\u200b"):
        if raw in table:
            problems.append(f"the table holds {raw!r}")
    if "A\ufffd[2J\ufffd31m\ufffdevil\ufffd" not in table or "/mnt/new\ufffdline\ufffd" not in table:
        problems.append("the table does not show the label and the place with U+FFFD:\n" + table)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
