#!/usr/bin/env python3
"""Draws the driveusage icon: a hard disk whose front shows a usage bar, used in blue, free in fuchsia.

32 x 32 pixels in the 16 colours of the classic palette, with a transparent surround. Writes the
picture as XPM (the text form, easy to read and to diff), as an indexed PNG (for icon themes and
the window icon) and as a Windows .ico (the Windows programs' resource). With --check it writes nothing and fails when the files in the folder differ from
what it would write, so the checked-in pictures always come from this drawing.
"""

import struct
import sys
import zlib
from pathlib import Path

SIZE = 32

# Character in the XPM, colour (None: transparent). Only colours of the 16-colour palette.
PALETTE = [
    (" ", None),
    (".", (0, 0, 0)),          # black: outlines
    ("#", (128, 128, 128)),    # gray: front face
    ("+", (192, 192, 192)),    # silver: top face
    ("o", (255, 255, 255)),    # white: highlights
    ("b", (0, 0, 255)),        # blue: used space
    ("f", (255, 0, 255)),      # fuchsia: free space
    ("n", (0, 0, 128)),        # navy: side face
    ("g", (0, 255, 0)),        # lime: activity light
]


def draw():
    grid = [[" "] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            grid[y][x] = c

    def box(x1, y1, x2, y2, c):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                put(x, y, c)

    # The case seen from above and in front: a slanted top face, a front face and a narrow right side.
    top, front_top, bottom = 5, 12, 26
    left, right = 1, 23
    depth = front_top - top
    for y in range(top, front_top):
        shift = front_top - y
        box(left + shift, y, right + shift, y, "+")
        put(left + shift, y, ".")
        put(right + shift, y, ".")
    box(left + depth, top, right + depth, top, ".")
    box(left + depth + 1, top + 1, right + depth - 2, top + 1, "o")
    box(left, front_top, right, bottom, "#")
    box(left, front_top, right, front_top, ".")
    box(left, bottom, right, bottom, ".")
    box(left, front_top, left, bottom, ".")
    box(right, front_top, right, bottom, ".")
    box(left + 1, front_top + 1, right - 1, front_top + 1, "o")
    for x in range(right + 1, right + depth + 1):
        lift = x - right
        box(x, front_top - lift, x, bottom - lift, "n")
        put(x, front_top - lift, ".")
        put(x, bottom - lift, ".")
    box(right + depth, top, right + depth, bottom - depth, ".")

    # The usage bar: three fifths used.
    bar_left, bar_right, bar_top, bar_bottom = left + 3, right - 3, front_top + 4, front_top + 9
    used_end = bar_left + (bar_right - bar_left) * 3 // 5
    box(bar_left, bar_top, bar_right, bar_bottom, ".")
    box(bar_left + 1, bar_top + 1, used_end, bar_bottom - 1, "b")
    box(used_end + 1, bar_top + 1, bar_right - 1, bar_bottom - 1, "f")

    box(right - 5, bottom - 2, right - 3, bottom - 2, "g")
    return ["".join(row) for row in grid]


def xpm_text(rows):
    lines = ["/* XPM */", "static const char *driveusage_xpm[] = {",
             f'"{SIZE} {SIZE} {len(PALETTE)} 1",']
    for char, colour in PALETTE:
        value = "None" if colour is None else "#%02X%02X%02X" % colour
        lines.append(f'"{char} c {value}",')
    lines += [f'"{row}",' for row in rows[:-1]] + [f'"{rows[-1]}"', "};"]
    return "\n".join(lines) + "\n"


def png_bytes(rows):
    index = {char: i for i, (char, _) in enumerate(PALETTE)}
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for x in range(0, SIZE, 2):
            raw.append(index[row[x]] << 4 | index[row[x + 1]])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    plte = b"".join(bytes(colour or (0, 0, 0)) for _, colour in PALETTE)
    trns = bytes(0 if colour is None else 255 for _, colour in PALETTE)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", plte) + chunk(b"tRNS", trns)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def ico_bytes(rows):
    """A Windows icon: one 32 x 32 image of 4 bits a pixel, its 16-entry palette and the mask that
    makes the surround transparent. Both bitmaps run bottom-up, as Windows stores them."""
    index = {char: i for i, (char, _) in enumerate(PALETTE)}
    colours = [colour or (0, 0, 0) for _, colour in PALETTE] + [(0, 0, 0)] * (16 - len(PALETTE))
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        for x in range(0, SIZE, 2):
            pixels.append(index[row[x]] << 4 | index[row[x + 1]])
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (row[x] == " ")
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(pixels) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(pixels) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + image


def main():
    folder = Path(__file__).resolve().parent
    rows = draw()
    wanted = {folder / "driveusage.xpm": xpm_text(rows).encode(), folder / "driveusage.png": png_bytes(rows),
              folder / "driveusage.ico": ico_bytes(rows)}
    if "--check" in sys.argv[1:]:
        stale = [path.name for path, data in wanted.items() if not path.exists() or path.read_bytes() != data]
        if stale:
            print("out of date, run packaging/make-icon.py: " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0
    for path, data in wanted.items():
        path.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
