#!/usr/bin/env python3
"""Every size of the icon shows the one drawing, the XPM:

  icon_sizes_test.py PACKAGING_FOLDER

- the theme's PNGs (hicolor 16 to 256) are as large as their folder says; the sizes that are whole
  multiples of the drawing are its pixels enlarged, exactly; the others are transparent exactly where
  the drawing is, opaque where it is, and of the drawing's colour wherever a pixel lies on one colour;
- the scalable SVG's squares cover exactly the drawing's pixels with their colours;
- the .ico holds 16, 24, 32, 48 and 256, each of its size, 256 the theme's 256 as PNG; its 16 and
  24, the small icons of title bars and lists, are drawn for their size: every pixel either
  transparent or opaque in one of the drawing's colours, none blended.
"""

import re
import struct
import sys
import zlib
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
from windows import program_icon  # noqa: E402

THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)
ICO_SIZES = [16, 24, 32, 48, 256]
# The .ico's sizes drawn on their own grid, every pixel whole.
WHOLE_PIXEL_SIZES = (16, 24)


def decode_png(data):
    """(size, rows of ARGB values) of a square PNG: indexed (with tRNS) or 8-bit RGBA, not interlaced."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    chunks, offset = {}, 8
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        chunks[kind] = chunks.get(kind, b"") + data[offset + 8:offset + 8 + length]
        offset += 12 + length
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if width != height or interlace or (colour_type, depth) not in ((3, 4), (3, 8), (6, 8)):
        raise ValueError(f"an unexpected PNG: {width} x {height}, type {colour_type}, depth {depth}")
    raw = zlib.decompress(chunks[b"IDAT"])
    channels = 4 if colour_type == 6 else 1
    stride = (width * channels * depth + 7) // 8
    step = max(1, channels * depth // 8)
    rows, previous, position = [], bytearray(stride), 0
    for _ in range(height):
        method, line = raw[position], bytearray(raw[position + 1:position + 1 + stride])
        position += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if method == 1:
                line[i] = (line[i] + left) & 0xFF
            elif method == 2:
                line[i] = (line[i] + up) & 0xFF
            elif method == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif method == 4:
                guess = left + up - corner
                best = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + best[2]) & 0xFF
        previous = line
        if colour_type == 6:
            rows.append([b[3] << 24 | b[0] << 16 | b[1] << 8 | b[2] for b in zip(*[iter(line)] * 4)])
        else:
            palette = [struct.unpack(">I", b"\0" + chunks[b"PLTE"][i:i + 3])[0]
                       for i in range(0, len(chunks[b"PLTE"]), 3)]
            alpha = chunks.get(b"tRNS", b"") + b"\xff" * len(palette)
            indices = [line[x * depth // 8] >> (8 - depth - x * depth % 8) & ((1 << depth) - 1) for x in range(width)]
            rows.append([alpha[i] << 24 | palette[i] for i in indices])
    return width, rows


def covered(size, i):
    """The drawing's cells that pixel i of a row of `size` touches."""
    start, end = i * 32 / size, (i + 1) * 32 / size
    return range(int(start), min(32, -int(-end // 1)))


def png_problems(size, rows, drawing):
    if size % 32 == 0:
        wrong = [(x, y) for y in range(size) for x in range(size)
                 if rows[y][x] != drawing[y * 32 // size][x * 32 // size]
                 and (rows[y][x] >> 24 or drawing[y * 32 // size][x * 32 // size] >> 24)]
        return [f"{len(wrong)} pixels are not the drawing's enlarged, first at {wrong[0]}"] if wrong else []
    problems = []
    for y in range(size):
        for x in range(size):
            cells = [drawing[cy][cx] for cy in covered(size, y) for cx in covered(size, x)]
            pixel, alpha = rows[y][x], rows[y][x] >> 24
            if all(cell >> 24 == 0 for cell in cells) and alpha:
                problems.append(f"({x}, {y}) is drawn where the drawing is transparent")
            elif any(cell >> 24 for cell in cells) and not alpha:
                problems.append(f"({x}, {y}) is transparent where the drawing is not")
            elif all(cell >> 24 for cell in cells) and alpha != 0xFF:
                problems.append(f"({x}, {y}) is not opaque where the drawing is")
            elif len(set(cells)) == 1 and alpha and pixel != cells[0]:
                problems.append(f"({x}, {y}) is #{pixel:08X}, not the drawing's #{cells[0]:08X}")
    return problems[:3]


def svg_grid(text):
    """The 32 x 32 grid the SVG's paths paint, as ARGB values; None where two squares overlap."""
    match = re.search(r'viewBox="0 0 32 32"', text)
    if not match:
        return None
    grid = [[0] * 32 for _ in range(32)]
    for colour, path in re.findall(r'<path fill="#([0-9A-F]{6})" d="([^"]*)"', text):
        for x, y, width in re.findall(r"M(\d+) (\d+)h(\d+)v1h-\d+z", path):
            for cx in range(int(x), int(x) + int(width)):
                if grid[int(y)][cx]:
                    return None
                grid[int(y)][cx] = 0xFF000000 | int(colour, 16)
    return grid


def ico_problems(data, theme_256, colours):
    count = struct.unpack("<HHH", data[:6])[2]
    entries = [struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i]) for i in range(count)]
    sizes = [width or 256 for width, *_ in entries]
    if sizes != ICO_SIZES:
        return [f"the .ico holds {sizes}, not {ICO_SIZES}"]
    problems = []
    for width, height, _, _, _, _, length, offset in entries:
        size, image = width or 256, data[offset:offset + length]
        if (height or 256) != size:
            problems.append(f"an entry of {size} x {height or 256}")
        elif image[:8] == b"\x89PNG\r\n\x1a\n":
            if decode_png(image) != theme_256 or size != 256:
                problems.append(f"the {size} entry's PNG is not the theme's 256 x 256")
        elif struct.unpack("<Iii", image[:12]) != (40, size, 2 * size):
            problems.append(f"the {size} entry's bitmap is not {size} x {size}")
        elif size in WHOLE_PIXEL_SIZES:
            pixels = image[40:40 + 4 * size * size]
            blended = sum(1 for i in range(3, len(pixels), 4) if pixels[i] not in (0, 255))
            foreign = {struct.unpack("<I", pixels[i:i + 4])[0] & 0xFFFFFF for i in range(0, len(pixels), 4)
                       if pixels[i + 3] == 255} - colours
            if blended or foreign or len(pixels) != 4 * size * size:
                problems.append(f"the {size} entry is not drawn for its size: {blended} partly transparent "
                                f"pixels, colours not the drawing's: {sorted(map(hex, foreign))[:4]}")
    return problems


def main(folder):
    folder = Path(folder)
    width, _, pixels = program_icon(folder / "driveusage.xpm")
    drawing = [pixels[y * width:(y + 1) * width] for y in range(width)]
    failures = []
    theme = folder / "icons" / "hicolor"
    pictures = {}
    for size in THEME_SIZES:
        path = theme / f"{size}x{size}" / "apps" / "driveusage.png"
        pictures[size] = decode_png(path.read_bytes())
        found = pictures[size][0]
        problems = [f"{found} x {found}"] if found != size else png_problems(size, pictures[size][1], drawing)
        failures += [f"{path.relative_to(folder)}: {problem}" for problem in problems]
        if not problems:
            print(f"ok: {size} x {size} shows the drawing")
    if svg_grid((theme / "scalable" / "apps" / "driveusage.svg").read_text()) != drawing:
        failures.append("the scalable SVG does not paint the drawing's pixels")
    else:
        print("ok: the scalable SVG paints the drawing's pixels")
    colours = {pixel & 0xFFFFFF for pixel in pixels if pixel >> 24}
    problems = ico_problems((folder / "driveusage.ico").read_bytes(), pictures[256], colours)
    failures += [f"driveusage.ico: {problem}" for problem in problems]
    if not problems:
        print(f"ok: driveusage.ico holds {ICO_SIZES}")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
