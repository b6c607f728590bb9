#!/usr/bin/env python3
"""The demo's sample machine shows everything the windows can show; each missing case is named."""

import json
import sys

CDROM, REMOVABLE = 5, 2
ALL_TYPES = range(0, 7)
# The longest place the dialog's title shows whole.
TITLE_PLACE = 28


def cases(drives):
    readable = [d for d in drives if d["volume"] and d["space"]]

    def share(d):
        return 1 - d["space"]["freeBytesAvailable"] / d["space"]["totalBytes"]

    yield "more than 13 drives (both chart columns)", len(drives) > 13
    yield "a CD-ROM with CDFS", any(d["type"] == CDROM and d["volume"]["fileSystem"] == "CDFS" for d in readable)
    yield "a removable drive without a medium", any(d["type"] == REMOVABLE and not d["volume"] for d in drives)
    yield "a FAT drive with 12-character names", any(
        d["volume"]["fileSystem"] == "FAT" and d["volume"]["maxComponentLength"] == 12 for d in readable)
    yield "a full drive that is not a CD", any(d["type"] != CDROM and share(d) == 1 for d in readable)
    yield "an empty drive", any(share(d) == 0 for d in readable)
    yield "a drive of more than 10 TB", any(d["space"]["totalBytes"] > 10 * 10**12 for d in readable)
    yield "a mount point for every drive", all(d.get("mountPoint") for d in drives)
    yield "a mount point too long for the dialog's title", any(len(d.get("mountPoint", "")) > TITLE_PLACE for d in drives)
    for code in ALL_TYPES:
        yield f"a readable drive of type {code}", any(d["type"] == code for d in readable)


def main(path):
    with open(path, encoding="utf-8") as source:
        drives = json.load(source)["drives"]
    missing = [what for what, present in cases(drives) if not present]
    for what in missing:
        print(f"the sample machine lacks {what}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
