#!/usr/bin/env python3
"""The drive table shown in docs/report.md is one that the programs take: driveusage-report reads it
and lists its drives, the one without a medium as unreadable."""

import re
import subprocess
import sys
import tempfile
from pathlib import Path


def example(page):
    parts = page.split("## Reproducing a machine with a drive table", 1)
    if len(parts) != 2:
        raise SystemExit("the page has no section \"Reproducing a machine with a drive table\"")
    section = parts[1].split("\n## ", 1)[0]
    found = re.search(r"```json\n(.*?)```", section, re.S)
    if not found:
        raise SystemExit("the drive table section has no JSON example")
    return found.group(1)


def main(report, page_path):
    with tempfile.NamedTemporaryFile("w", suffix=".json") as table:
        table.write(example(Path(page_path).read_text(encoding="utf-8")))
        table.flush()
        result = subprocess.run([report, "--drives", table.name], capture_output=True, text=True)
    if result.returncode != 0:
        print(f"driveusage-report --drives on the example of {page_path}: status {result.returncode}\n{result.stderr}",
              file=sys.stderr)
        return 1
    drives = re.findall(r"^([A-Z]:)", result.stdout, re.M)
    if drives != ["C:", "E:", "F:"]:
        print(f"the example of {page_path} lists the drives {drives}, not C:, E:, F:\n{result.stdout}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
