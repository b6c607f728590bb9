#!/usr/bin/env python3
"""Draws the driveusage icon: a hard disk whose front shows a usage bar, used in blue, free in fuchsia.

32 x 32 pixels in the 16 colours of the classic palette, with a transparent surround. Writes the
picture as XPM (the text form, easy to read and to diff), as an indexed PNG (the window icon and
the theme's 32 x 32), as the other sizes of the icon theme (hicolor 16 to 256, and the same pixels
as a scalable SVG) and as a Windows .ico with the sizes Windows asks for (the Windows programs'
resource). With --check it writes nothing and fails when the files in the folder differ from what
it would write, so the checked-in pictures always come from this drawing.

Every size is the one drawing: each pixel of a size is the average of the part of the 32 x 32 grid
it covers, so 64, 128 and 256 are the pixels enlarged, and 16, 24 and 48 keep every line, blended
where it falls between two pixels. The .ico's 16 and 24, the title bar's and the lists' small
icons, are the same picture drawn again on their own grids, every pixel whole: averaged, their lines
came out as half-transparent smudges.
"""

import struct
import sys
import zlib
from pathlib import Path

SIZE = 32
# The icon theme's sizes; 32 is the indexed picture itself.
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)
# The sizes Windows picks from: the small icon, the list views, the large icon and the jumbo view.
ICO_SIZES = (16, 24, 32, 48, 256)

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


# The drawing's measures at each size it is drawn at: the case's top, the top of its front face, its
# bottom, left and right; how far in from the face the usage bar starts, where its outline begins
# below the face's top edge and how high it is; the activity light's width and its row above the
# bottom.
SHAPES = {
    32: dict(top=5, front_top=12, bottom=26, left=1, right=23, bar_inset=3, bar_below=4, bar_height=5,
             light_width=3, light_up=2),
    24: dict(top=4, front_top=9, bottom=19, left=1, right=17, bar_inset=2, bar_below=3, bar_height=4,
             light_width=2, light_up=2),
    16: dict(top=2, front_top=6, bottom=13, left=0, right=11, bar_inset=2, bar_below=2, bar_height=3,
             light_width=2, light_up=1),
}
# The .ico's sizes drawn on their own grid rather than averaged from the 32 x 32 one.
DRAWN_ICO_SIZES = (16, 24)


def draw(size=SIZE):
    shape = SHAPES[size]
    grid = [[" "] * size for _ in range(size)]

    def put(x, y, c):
        if 0 <= x < size and 0 <= y < size:
            grid[y][x] = c

    def box(x1, y1, x2, y2, c):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                put(x, y, c)

    # The case seen from above and in front: a slanted top face, a front face and a narrow right side.
    top, front_top, bottom = shape["top"], shape["front_top"], shape["bottom"]
    left, right = shape["left"], shape["right"]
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
    bar_left, bar_right = left + shape["bar_inset"], right - shape["bar_inset"]
    bar_top = front_top + shape["bar_below"]
    bar_bottom = bar_top + shape["bar_height"]
    used_end = bar_left + (bar_right - bar_left) * 3 // 5
    box(bar_left, bar_top, bar_right, bar_bottom, ".")
    box(bar_left + 1, bar_top + 1, used_end, bar_bottom - 1, "b")
    box(used_end + 1, bar_top + 1, bar_right - 1, bar_bottom - 1, "f")

    light_right = right - shape["bar_inset"]
    box(light_right - shape["light_width"] + 1, bottom - shape["light_up"], light_right, bottom - shape["light_up"], "g")
    return ["".join(row) for row in grid]


def xpm_text(rows):
    lines = ["/* XPM */", "static const char *driveusage_xpm[] = {",
             f'"{SIZE} {SIZE} {len(PALETTE)} 1",']
    for char, colour in PALETTE:
        value = "None" if colour is None else "#%02X%02X%02X" % colour
        lines.append(f'"{char} c {value}",')
    lines += [f'"{row}",' for row in rows[:-1]] + [f'"{rows[-1]}"', "};"]
    return "\n".join(lines) + "\n"


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_file(size, colour_type, bit_depth, raw, extra=b""):
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, bit_depth, colour_type, 0, 0, 0)) + extra
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def png_bytes(rows):
    index = {char: i for i, (char, _) in enumerate(PALETTE)}
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for x in range(0, SIZE, 2):
            raw.append(index[row[x]] << 4 | index[row[x + 1]])
    plte = b"".join(bytes(colour or (0, 0, 0)) for _, colour in PALETTE)
    trns = bytes(0 if colour is None else 255 for _, colour in PALETTE)
    return png_file(SIZE, 3, 4, raw, png_chunk(b"PLTE", plte) + png_chunk(b"tRNS", trns))


def coverage(size):
    """For each pixel of a row of `size`, the grid's columns it covers and how much of each."""
    spans = []
    for i in range(size):
        start, end = i * SIZE / size, (i + 1) * SIZE / size
        spans.append([(x, min(end, x + 1) - max(start, x)) for x in range(int(start), min(SIZE, -int(-end // 1)))
                      if min(end, x + 1) > max(start, x)])
    return spans


def rgba(rows, size):
    """The drawing at `size` x `size` as rows of (red, green, blue, alpha): each pixel the average of the
    grid cells it covers, colours weighted by their opacity so that the surround does not darken edges."""
    colours = dict(PALETTE)
    spans = coverage(size)
    scale = (size / SIZE) ** 2
    picture = []
    for y_span in spans:
        line = []
        for x_span in spans:
            red = green = blue = alpha = 0.0
            for y, wy in y_span:
                for x, wx in x_span:
                    colour = colours[rows[y][x]]
                    if colour is not None:
                        weight = wx * wy * scale
                        red, green, blue, alpha = (red + colour[0] * weight, green + colour[1] * weight,
                                                   blue + colour[2] * weight, alpha + weight)
            if alpha:
                line.append((round(red / alpha), round(green / alpha), round(blue / alpha), round(alpha * 255)))
            else:
                line.append((0, 0, 0, 0))
        picture.append(line)
    return picture


def whole_pixels(rows):
    """A drawing of its own size as rows of (red, green, blue, alpha), each pixel opaque or transparent."""
    colours = dict(PALETTE)
    return [[(*colours[c], 255) if colours[c] is not None else (0, 0, 0, 0) for c in row] for row in rows]


def rgba_png(picture):
    raw = bytearray()
    for line in picture:
        raw.append(0)
        for pixel in line:
            raw += bytes(pixel)
    return png_file(len(picture), 6, 8, raw)


def svg_text(rows):
    """The same pixels as squares, one path per colour, drawn with crisp edges at any size."""
    paths = []
    for char, colour in PALETTE:
        if colour is None:
            continue
        runs = []
        for y, row in enumerate(rows):
            x = 0
            while x < SIZE:
                if row[x] != char:
                    x += 1
                    continue
                start = x
                while x < SIZE and row[x] == char:
                    x += 1
                runs.append(f"M{start} {y}h{x - start}v1h{start - x}z")
        if runs:
            paths.append(f'  <path fill="#%02X%02X%02X" d="{"".join(runs)}"/>' % colour)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}" '
            'shape-rendering="crispEdges">\n' + "\n".join(paths) + "\n</svg>\n")


def ico_indexed_image(rows):
    """The 32 x 32 picture of 4 bits a pixel, its 16-entry palette and the mask that makes the surround
    transparent. Both bitmaps run bottom-up, as Windows stores them."""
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
    return header + palette + bytes(pixels) + bytes(mask)


def ico_true_colour_image(picture):
    """A picture of 32 bits a pixel with its alpha, and the mask older Windows draws with instead."""
    size = len(picture)
    pixels = bytearray()
    mask = bytearray()
    stride = (size + 31) // 32 * 4
    for line in reversed(picture):
        for red, green, blue, alpha in line:
            pixels += bytes((blue, green, red, alpha))
        bits = 0
        for pixel in line:
            bits = bits << 1 | (pixel[3] == 0)
        mask += (bits << (stride * 8 - size)).to_bytes(stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def ico_bytes(rows):
    """A Windows icon with every size of ICO_SIZES: 32 the indexed picture itself, the others in 32-bit
    colour, 256 stored as PNG as Windows keeps its jumbo icons."""
    images = []
    for size in ICO_SIZES:
        if size == SIZE:
            images.append((size, 16, 4, ico_indexed_image(rows)))
        elif size in DRAWN_ICO_SIZES:
            images.append((size, 0, 32, ico_true_colour_image(whole_pixels(draw(size)))))
        elif size == 256:
            images.append((size, 0, 32, rgba_png(rgba(rows, size))))
        else:
            images.append((size, 0, 32, ico_true_colour_image(rgba(rows, size))))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, colours, bits, image in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
    return directory + b"".join(image for *_, image in images)


def main():
    folder = Path(__file__).resolve().parent
    rows = draw()
    theme = folder / "icons" / "hicolor"
    wanted = {folder / "driveusage.xpm": xpm_text(rows).encode(), folder / "driveusage.ico": ico_bytes(rows),
              theme / "scalable" / "apps" / "driveusage.svg": svg_text(rows).encode()}
    for size in THEME_SIZES:
        wanted[theme / f"{size}x{size}" / "apps" / "driveusage.png"] = (
            png_bytes(rows) if size == SIZE else rgba_png(rgba(rows, size)))
    if "--check" in sys.argv[1:]:
        stale = [str(path.relative_to(folder)) for path, data in wanted.items() if not path.exists() or path.read_bytes() != data]
        if stale:
            print("out of date, run packaging/make-icon.py: " + ", ".join(stale), file=sys.stderr)
            return 1
        return 0
    for path, data in wanted.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
