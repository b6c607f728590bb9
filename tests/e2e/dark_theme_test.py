#!/usr/bin/env python3
"""driveusage-demo under a dark GTK theme (Adwaita-dark through Qt's gtk3 platform theme, as GNOME,
Xfce, MATE and Cinnamon give it to Qt programs): every text of both windows keeps a contrast of at
least 4.5 : 1 (WCAG AA) with what it is drawn on, and the windows keep the light face they have
without a theme, pixel for pixel.

  dark_theme_test.py DRIVEUSAGE_DEMO

With DRIVEUSAGE_E2E_PICTURES set to a folder, the windows of both runs are left there. Exits 77 (skipped)
with the reason when Xvfb, the dark theme or Qt's gtk3 platform theme cannot be had.
"""

import glob
import os
import sys
import tempfile
from collections import Counter
from pathlib import Path

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import windows as w  # noqa: E402
from e2e import SAMPLE_NO_MEDIUM, SAMPLE_SYSTEM, SAMPLE_SYSTEM_SHARE, Dialog, MainWindow  # noqa: E402
from windows import Window  # noqa: E402
from xsession import Program, Skip, XServer, check, passed, run_test, wait_until, watched  # noqa: E402

AA_CONTRAST = 4.5

SLOTS = range(16)
SLOTS_WITH_BARS = [slot for slot in SLOTS if slot != SAMPLE_NO_MEDIUM]

# The 空き領域 heading is the key to the fuchsia of the bars and keeps that colour on the light face.
FREE_HEADING = (310, 24, 40, 13)


def main_window_texts():
    """(what, client rectangle) of every text of the main window of the sample machine."""
    texts = [("heading ドライブ名", (12, 8, 50, 13)), ("CDFS note", (64, 8, 300, 13)),
             ("heading 使用領域", (244, 24, 60, 13))]
    for slot in SLOTS:
        x, y = w.bar_origin(slot)
        texts.append((f"drive name of slot {slot}", (x - w.NAME_OFFSET, y, w.NAME_OFFSET - 1, w.BAR_HEIGHT)))
    for slot in SLOTS_WITH_BARS:
        x, y = w.bar_origin(slot)
        texts.append((f"sizes of slot {slot}", (x + w.BAR_WIDTH + 5, y, 140, w.BAR_HEIGHT)))
    # The list's first items may carry the focus and the selection; these show its plain items, left
    # of its scroll bar.
    for item in range(3, 8):
        texts.append((f"list item {item}", (w.WIDE_LIST_LEFT + 2, w.LIST_TOP + w.ITEM_HEIGHT * item + 1, 22,
                                            w.ITEM_HEIGHT - 2)))
    return texts


def dialog_texts():
    """(what, rectangle from the usage tab's origin) of the labels of the usage tab."""
    texts = []
    for row, top in (("used", 12), ("free", 40), ("total", 80)):
        texts.append((f"{row} caption", (50, top, 80, 13)))
        texts.append((f"{row} bytes", (140, top, 160, 13)))
        texts.append((f"{row} size", (305, top, 60, 13)))
    texts.append(("used share", (160, 230, 60, 13)))
    return texts


def is_fuchsia(colour):
    """Whether an ink is fuchsia, smoothed edges and all."""
    red, green, blue = colour
    return red >= 200 and blue >= 200 and green <= 64


def luminance(colour):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(channel) for channel in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def text_contrast(view, rectangle):
    """(contrast, ink, ground) of the text in the rectangle: the ground is its commonest colour, the ink
    the colour standing out most from it; None where nothing but the ground is there."""
    left, top, width, height = rectangle
    pixels = [view.pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)]
    ground = Counter(pixels).most_common(1)[0][0]
    ink = max(pixels, key=lambda pixel: contrast(pixel, ground))
    if ink == ground:
        return None
    return contrast(ink, ground), ink, ground


def measure(view, texts, where):
    """The contrast of every text; fails where a text is missing from its place."""
    seen = {}
    for what, rectangle in texts:
        found = text_contrast(view, rectangle)
        check(found is not None, f"no text in the {where} where the {what} goes ({rectangle})")
        seen[what] = found
    return seen


def windows_under(program_path, theme_env, pictures, name):
    """The screenshots of the main window and of C:'s dialog, and the contrasts of their texts."""
    with XServer() as server:
        server.env.update(theme_env)
        with watched(server, Program(server, [program_path]), f"dark-theme-{name}-failure.png") as program:
            main = MainWindow(server, wide=True)
            main_view = main.painted(last_slot=SLOTS_WITH_BARS[-1])
            # The list is drawn after the chart on a slow machine: two looks in a row that agree.
            earlier = []

            def settled():
                view = main.view()
                same = bool(earlier) and earlier[-1].image.rgb == view.image.rgb
                earlier[:] = [view]
                return view if same else None
            main_view = wait_until(settled, "the main window to settle")
            main_shot = main_view.image.crop(w.MAIN_LEFT, w.MAIN_TOP, w.WIDE_WIDTH, w.MAIN_HEIGHT)
            texts = measure(main_view, main_window_texts(), "main window")

            main.click_item(SAMPLE_SYSTEM)
            dialog = Dialog(server, "C:", "/")
            dialog.check_disc(SAMPLE_SYSTEM_SHARE, "C: of the sample machine")
            dialog_view = Window(server.screenshot(), dialog.left, dialog.top)
            origin = w.usage_tab_origin(dialog_view)
            check(origin is not None, "the usage tab is not in front")
            tab = Window(dialog_view.image, dialog.left + origin[0], dialog.top + origin[1])
            texts.update(measure(tab, dialog_texts(), "dialog"))
            dialog_shot = dialog_view.image.crop(dialog.left, dialog.top, w.DIALOG_WIDTH, w.DIALOG_HEIGHT)
            heading = text_contrast(main_view, FREE_HEADING)
            if pictures:
                Path(pictures, f"main-{name}.png").write_bytes(main_shot.png())
                Path(pictures, f"dialog-{name}.png").write_bytes(dialog_shot.png())
            dialog.press_back()
            server.request_close(main.id)
            status = program.exit_status()
            check(status == 0, f"driveusage-demo ended with status {status}")
            return main_shot, dialog_shot, texts, heading


def dark_theme_environment(home):
    """The environment of a desktop whose GTK theme is Adwaita-dark, as a user's settings give it."""
    if not Path("/usr/share/themes/Adwaita-dark").is_dir():
        raise Skip("the Adwaita-dark theme is not installed (Debian package gnome-themes-extra)")
    if not glob.glob("/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so"):
        raise Skip("Qt's gtk3 platform theme is not installed (Debian package qt6-gtk-platformtheme)")
    settings = Path(home, ".config", "gtk-3.0")
    settings.mkdir(parents=True)
    (settings / "settings.ini").write_text("[Settings]\ngtk-theme-name=Adwaita-dark\n"
                                           "gtk-application-prefer-dark-theme=1\n")
    return {"HOME": home, "XDG_CONFIG_HOME": str(Path(home, ".config")), "XDG_CURRENT_DESKTOP": "GNOME",
            "QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    pictures = os.environ.get("DRIVEUSAGE_E2E_PICTURES")
    with tempfile.TemporaryDirectory() as home:
        dark_env = dark_theme_environment(home)
        light = windows_under(argv[1], {}, pictures, "light")
        dark = windows_under(argv[1], dark_env, pictures, "dark")
    failures = []
    print(f"{'text':32} {'light':>7} {'dark':>7}")
    for what in light[2]:
        print(f"{what:32} {light[2][what][0]:7.2f} {dark[2][what][0]:7.2f}")
        for theme, seen in (("light", light), ("dark", dark)):
            ratio, ink, ground = seen[2][what]
            if ratio < AA_CONTRAST:
                failures.append(f"{theme} theme: the {what} stands {ratio:.2f} : 1 ({ink} on {ground})")
    check(not failures, f"{len(failures)} texts below 4.5 : 1, among them: " + "; ".join(failures[:6]))
    passed(f"every text of both windows stands at least {AA_CONTRAST} : 1 from its ground, light and dark")
    for theme, found in (("light", light[3]), ("dark", dark[3])):
        check(found is not None and is_fuchsia(found[1]) and found[2] == light[2]["drive name of slot 0"][2],
              f"under the {theme} theme the 空き領域 heading is not fuchsia on the face of the drive names "
              f"({found})")
    passed("the 空き領域 heading is fuchsia on the light face under both themes")
    check(dark[0].rgb == light[0].rgb, "under the dark theme the main window differs from the light one")
    check(dark[1].rgb == light[1].rgb, "under the dark theme the dialog differs from the light one")
    passed("under the dark theme both windows are pixel for pixel those of the light theme")
    return 0


if __name__ == "__main__":
    sys.exit(run_test(main, sys.argv))
