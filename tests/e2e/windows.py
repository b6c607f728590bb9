"""Where the two windows put things, in client pixels, and how to read them back from a screenshot."""

import math

MAIN_CAPTION = "ドライブ使用状況"
DIALOG_CAPTION = "ドライブの詳細"
TITLE_PLACE = 28                 # the longest place the dialog's title shows whole

MAIN_LEFT, MAIN_TOP = 201, 167
MAIN_HEIGHT = 450
NARROW_WIDTH, WIDE_WIDTH = 450, 845
ROWS_PER_COLUMN = 13

PAINT_BOX = (8, 24)
CHART_ORIGIN = (28, 24)          # the first bar, in the paint box
COLUMN_PITCH, ROW_PITCH = 370, 25
BAR_WIDTH, BAR_HEIGHT = 200, 20
NAME_OFFSET = 20                 # the drive name starts this far left of its bar

LIST_TOP, NARROW_LIST_LEFT, WIDE_LIST_LEFT = 48, 384, 768
ITEM_HEIGHT = 19

DIALOG_WIDTH, DIALOG_HEIGHT = 401, 333
BACK_BUTTON = (304, 292 + 8, 75, 25)    # 戻る in the bottom panel
FREE_LEGEND_CENTRE = (30, 50)           # the fuchsia square, in the usage tab
DISC_BOX = (105, 110)                   # the disc's paint box, in the usage tab
DISC_CENTRE, DISC_AXES = (87, 40), (82, 35)
RIM_DEPTH = 15

BLACK = (0, 0, 0)
BLUE = (0, 0, 255)
FUCHSIA = (255, 0, 255)
NAVY = (0, 0, 128)
PURPLE = (128, 0, 128)


def program_icon(xpm_path):
    """The icon's pixels as ARGB values, from the XPM the installed PNG is made from."""
    text = xpm_path.read_text()
    rows = [line.strip().rstrip(",").strip('"') for line in text.splitlines() if line.strip().startswith('"')]
    width, height, colours, _ = map(int, rows[0].split())
    palette = {}
    for row in rows[1:1 + colours]:
        char, _, value = row[0], row[1:].split()[0], row[1:].split()[1]
        palette[char] = 0 if value == "None" else 0xFF000000 | int(value[1:], 16)
    pixels = [palette[char] for row in rows[1 + colours:1 + colours + height] for char in row]
    return width, height, pixels


def icon_differences(seen, wanted):
    """How the window's icon differs from the program's; transparent pixels need only be transparent."""
    if seen is None:
        return "the window has no icon"
    if seen[:2] != wanted[:2]:
        return f"icon of {seen[0]} x {seen[1]}, not {wanted[0]} x {wanted[1]}"
    wrong = [i for i, (a, b) in enumerate(zip(seen[2], wanted[2])) if (a >> 24 == 0) != (b >> 24 == 0)
             or (b >> 24 and a != b)]
    return f"{len(wrong)} pixels of the icon differ, first at {divmod(wrong[0], wanted[0])[::-1]}" if wrong else None


def bar_origin(slot):
    """Client position of the top-left pixel of a slot's bar."""
    column, row = divmod(slot, ROWS_PER_COLUMN)
    return (PAINT_BOX[0] + CHART_ORIGIN[0] + COLUMN_PITCH * column,
            PAINT_BOX[1] + CHART_ORIGIN[1] + ROW_PITCH * row)


def expected_used_width(used, total):
    return int(200.0 * used / total)


class Window:
    """A screenshot seen through one window's client area."""

    def __init__(self, image, left, top):
        self.image, self.left, self.top = image, left, top

    def pixel(self, x, y):
        return self.image.pixel(self.left + x, self.top + y)


def slot_in_use(main, slot, background):
    """Whether anything is drawn in the slot: a drive's name at least, its bar when it can be read."""
    x, y = bar_origin(slot)
    return any(main.pixel(px, py) != background
               for py in range(y, y + BAR_HEIGHT) for px in range(x - NAME_OFFSET, x + BAR_WIDTH))


def read_bar(main, slot):
    """The used width of the slot's bar, or None where no bar is drawn.

    A bar is two outlined rectangles, used then free: along its middle row the blue inside ends one
    pixel before the used part's right outline, and the fuchsia inside begins right after the free
    part's left outline.
    """
    x, y = bar_origin(slot)
    middle = [main.pixel(x + offset, y + BAR_HEIGHT // 2) for offset in range(BAR_WIDTH)]
    if BLUE not in middle and FUCHSIA not in middle:
        return None
    problems = []
    for label, (px, py), wanted in (("left outline", (x, y + 10), BLACK),
                                    ("right outline", (x + BAR_WIDTH - 1, y + 10), BLACK),
                                    ("top outline", (x + BAR_WIDTH // 2, y), BLACK),
                                    ("bottom outline", (x + BAR_WIDTH // 2, y + BAR_HEIGHT - 1), BLACK)):
        if main.pixel(px, py) != wanted:
            problems.append(f"{label} at ({px}, {py}) is {main.pixel(px, py)}")
    for label, (px, py) in (("above", (x + BAR_WIDTH // 2, y - 1)), ("below", (x + BAR_WIDTH // 2, y + BAR_HEIGHT))):
        if main.pixel(px, py) in (BLACK, BLUE, FUCHSIA):
            problems.append(f"the row {label} the bar at ({px}, {py}) is {main.pixel(px, py)}")
    if problems:
        raise AssertionError(f"bar of slot {slot} at client ({x}, {y}): " + "; ".join(problems))
    if FUCHSIA in middle:
        return middle.index(FUCHSIA) - 1
    return max(i for i, colour in enumerate(middle) if colour == BLUE) + 2


def list_item_point(item, wide):
    """Client point in the middle of a list item's text."""
    left = WIDE_LIST_LEFT if wide else NARROW_LIST_LEFT
    return left + 20, LIST_TOP + ITEM_HEIGHT * item + ITEM_HEIGHT // 2


def note_area():
    """Client points of the bottom panel left of the button, where the CDFS note is written in blue."""
    panel_top = BACK_BUTTON[1] - 8
    return [(x, y) for y in range(panel_top + 4, DIALOG_HEIGHT - 4) for x in range(4, BACK_BUTTON[0] - 4)]


def usage_tab_origin(dialog):
    """Finds the usage tab by its fuchsia legend square; the tab's origin depends on the widget style."""
    points = [(x, y) for y in range(0, DIALOG_HEIGHT) for x in range(0, 100) if dialog.pixel(x, y) == FUCHSIA]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    centre = ((min(xs) + max(xs) + 1) // 2, (min(ys) + max(ys) + 1) // 2)
    return centre[0] - FREE_LEGEND_CENTRE[0], centre[1] - FREE_LEGEND_CENTRE[1]


def disc_probes(share):
    """(point in the disc's paint box, colour it must have, what it is) for a drive of that used share.

    The used wedge runs from the face's left end clockwise on screen over a share of the turn; the
    rim's front shows navy under the used part. Probes close to the boundary are left out.
    """
    cx, cy = DISC_CENTRE
    ax, ay = DISC_AXES
    probes = []
    for eighth in range(8):
        turn = (eighth + 0.5) / 8
        if abs(turn - share) < 0.04:
            continue
        angle = math.pi + 2 * math.pi * turn
        point = (round(cx + 0.6 * ax * math.cos(angle)), round(cy + 0.6 * ay * math.sin(angle)))
        probes.append((point, BLUE if turn < share else FUCHSIA, f"face at {turn:.4f} of the turn"))
    for across in (-0.7, -0.35, 0.35, 0.7):
        x = round(cx + across * ax)
        angle = math.acos((x - cx) / ax)          # on the front half, measured from the right end
        edge = cy + ay * math.sin(angle)
        used_up_to = 2 * math.pi * share - math.pi
        if abs(angle - used_up_to) < 0.15:
            continue
        probes.append(((x, round(edge + RIM_DEPTH / 2)), NAVY if angle <= used_up_to else PURPLE,
                       f"rim at x {x}"))
    return probes


def check_disc(dialog, tab_origin, share):
    """Failures as texts, empty when the disc shows the share."""
    left, top = tab_origin[0] + DISC_BOX[0], tab_origin[1] + DISC_BOX[1]
    failures = []
    for (x, y), wanted, what in disc_probes(share):
        seen = dialog.pixel(left + x, top + y)
        if seen != wanted:
            failures.append(f"{what} ({x}, {y}) is {seen}, not {wanted}")
    return failures
