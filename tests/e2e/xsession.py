"""A private X server (Xvfb) and the few things done in it: start a program, find its windows, click,
take screenshots and read their pixels, ask a window to close. Standard library only: xdotool for
windows and input, ImageMagick's import for screenshots, libX11 through ctypes for the close request.
"""

import contextlib
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib
from pathlib import Path

# ctest reads this exit status as "skipped".
SKIP = 77

# Long enough for a loaded machine; reaching it is a failure, never a pass.
PATIENCE_SECONDS = 60.0


def die_with_test():
    """In a child before exec: end when the test ends, even when ctest kills it at its time-out."""
    PR_SET_PDEATHSIG = 1
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def ere_escape(text):
    """text as an extended regular expression (xdotool's) that matches it literally."""
    return re.sub(r"([][.()*+?{}|^$\\])", r"\\\1", text)


class Skip(Exception):
    """The test cannot run here: no X server, no namespace, no loop devices."""


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def passed(what):
    print(f"ok: {what}", flush=True)


def run_test(test, argv):
    """test(argv)'s exit status, with what ctest makes of the two ways out: SKIP when the test cannot
    run here, 1 with the place of the failed check when it fails."""
    try:
        return test(argv)
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    except Failure as failure:
        traceback.print_exc()
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1


def wait_until(condition, what, patience=PATIENCE_SECONDS):
    """Polls condition until it returns a true value, which is returned."""
    deadline = time.monotonic() + patience
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"gave up waiting for {what}")
        time.sleep(0.1)


class Image:
    """A screenshot: rows of 8-bit RGB pixels."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise Failure(f"pixel ({x}, {y}) lies outside the {self.width} x {self.height} screen")
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def crop(self, left, top, width, height):
        rows = [self.rgb[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height)]
        return Image(width, height, b"".join(rows))

    def png(self):
        raw = b"".join(b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def parse_ppm(data):
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6" or maxval != 255:
        raise Failure(f"unexpected screenshot format {magic!r} with maximum {maxval}")
    at += 1
    return Image(width, height, data[at:at + width * height * 3])


class XServer:
    """Xvfb on a display number it picks itself, 24-bit colour, gone when the block ends."""

    def __init__(self, width=1280, height=1024):
        self.width, self.height = width, height
        for tool in ("Xvfb", "xdotool", "import", "xprop"):
            if shutil.which(tool) is None:
                raise Skip(f"{tool} is not installed (Debian packages xvfb, xdotool, imagemagick, x11-utils)")
        self._log = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        self._process = subprocess.Popen(
            # -noreset: the server otherwise starts over whenever its last client leaves, and a program
            # started in that moment cannot connect.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=self._log, stderr=self._log, preexec_fn=die_with_test)
        os.close(write_end)
        with os.fdopen(read_end) as answer:
            number = answer.readline().strip()
        if not number:
            self._process.wait()
            self._log.seek(0)
            raise Skip("Xvfb did not start: " + self._log.read().decode(errors="replace").strip()[-400:])
        self.display = ":" + number
        self.env = {key: value for key, value in os.environ.items() if not key.startswith(("QT_", "WAYLAND"))}
        self.env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8")
        # libxkbcommon-x11, which only a real X server brings in, hands strndup a buffer that is not
        # NUL-terminated but long enough; AddressSanitizer's strict string checks read past it.
        if "ASAN_OPTIONS" in self.env:
            self.env["ASAN_OPTIONS"] = self.env["ASAN_OPTIONS"].replace("strict_string_checks=1",
                                                                        "strict_string_checks=0")
        if "LSAN_OPTIONS" in self.env:
            self._suppressions = self._with_x11_suppressions(self.env["LSAN_OPTIONS"])
            self.env["LSAN_OPTIONS"] = self._suppressions[0]

    @staticmethod
    def _with_x11_suppressions(options):
        """LSAN_OPTIONS whose suppression file also holds those of the X libraries; LeakSanitizer reads one file."""
        ours = Path(__file__).resolve().parent / "lsan-x11.supp"
        parts = options.split(":")
        given = [part for part in parts if part.startswith("suppressions=")]
        text = "".join(Path(part.split("=", 1)[1]).read_text() + "\n" for part in given) + ours.read_text()
        combined = tempfile.NamedTemporaryFile("w", suffix=".supp")
        combined.write(text)
        combined.flush()
        rest = [part for part in parts if not part.startswith("suppressions=")]
        return ":".join(rest + [f"suppressions={combined.name}"]), combined

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._process.terminate()
        self._process.wait()
        self._log.close()

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def visible_windows(self, name, pattern=None):
        """Ids of the mapped windows whose title is exactly name, or matches the extended regular
        expression pattern where one is given."""
        pattern = pattern or "^" + ere_escape(name) + "$"
        out = self.xdotool("search", "--onlyvisible", "--name", pattern, check=False)
        return [int(line) for line in out.split()]

    def find_window(self, name, pattern=None):
        try:
            return wait_until(lambda: (self.visible_windows(name, pattern) or [None])[0],
                              f'a window titled "{name}"')
        except Failure:
            self.check_alive()
            raise

    def check_alive(self):
        """Fails with the server's own words when the X server has gone, which no window check would say."""
        if self._process.poll() is not None:
            self._log.seek(0)
            log = self._log.read().decode(errors="replace").strip()[-400:]
            raise Failure(f"the X server {self.display} ended with status {self._process.returncode}: {log}")

    def wait_gone(self, name, pattern=None):
        wait_until(lambda: not self.visible_windows(name, pattern), f'the window "{name}" to close')

    def geometry(self, window):
        """(left, top, width, height) of the window on the screen."""
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def wait_geometry(self, window, wanted, what):
        """Waits for the window to settle where the program puts it; returns where it ended up."""
        try:
            wait_until(lambda: self.geometry(window) == wanted, what)
        except Failure:
            pass
        return self.geometry(window)

    def window_icon(self, window):
        """(width, height, ARGB values) of the first picture in the window's _NET_WM_ICON, or None."""
        result = subprocess.run(["xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"],
                                env=self.env, capture_output=True, text=True)
        _, _, numbers = result.stdout.partition("=")
        values = [int(value) for value in numbers.replace(",", " ").split()]
        if len(values) < 2 or len(values) < 2 + values[0] * values[1]:
            return None
        width, height = values[0], values[1]
        return width, height, values[2:2 + width * height]

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y, "click", "1")

    def key(self, *keys):
        self.xdotool("key", *keys)

    def screenshot(self):
        result = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                                env=self.env, capture_output=True)
        if result.returncode != 0:
            raise Failure("import: " + result.stderr.decode(errors="replace").strip())
        return parse_ppm(result.stdout)

    def request_close(self, window):
        """Sends WM_DELETE_WINDOW, the close box's message, as a window manager would."""
        with XDisplay(self.display) as x:
            x.send_message(window, window, "WM_PROTOCOLS", [x.atom("WM_DELETE_WINDOW"), 0], mask=0)

    def window_manager_running(self):
        """Whether a window manager that follows the desktop conventions has taken the screen."""
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                capture_output=True, text=True)
        return "window id" in result.stdout

    def frame_geometry(self, window):
        """(left, top, width, height) of the window's outermost frame: its ancestor that is a child of the root."""
        with XDisplay(self.display) as x:
            return x.frame_geometry(window)

    def client_geometry(self, window):
        """(left, top, width, height) of the window itself on the screen, inside any frame.

        xdotool's geometry is off by the frame's offset under a reparenting window manager.
        """
        with XDisplay(self.display) as x:
            return x.client_geometry(window)

    def set_maximised(self, window, maximised):
        """Asks the window manager to maximise or restore the window, as its title bar's button does."""
        with XDisplay(self.display) as x:
            x.send_message(x.root, window, "_NET_WM_STATE",
                           [1 if maximised else 0, x.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                            x.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0],
                           mask=SUBSTRUCTURE_NOTIFY | SUBSTRUCTURE_REDIRECT)

    def request_minimise(self, window):
        """Asks the window manager to minimise the window (WM_CHANGE_STATE to IconicState), as a taskbar does."""
        iconic = 3
        with XDisplay(self.display) as x:
            x.send_message(x.root, window, "WM_CHANGE_STATE", [iconic, 0, 0, 0, 0],
                           mask=SUBSTRUCTURE_NOTIFY | SUBSTRUCTURE_REDIRECT)

    def drag(self, start, end):
        """Presses the first button at start, moves to end in steps and lets go, as a user drags."""
        self.xdotool("mousemove", "--sync", *start, "mousedown", "1")
        steps = 8
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step // steps
            y = start[1] + (end[1] - start[1]) * step // steps
            self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("mouseup", "1")


SUBSTRUCTURE_NOTIFY = 1 << 19
SUBSTRUCTURE_REDIRECT = 1 << 20


class XDisplay:
    """A connection of the test's own to the X server, through libX11."""

    def __init__(self, name):
        library = ctypes.util.find_library("X11")
        if library is None:
            raise Failure("libX11 not found")
        x11 = ctypes.CDLL(library)
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                                   ctypes.POINTER(ctypes.c_uint)]
        x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                                     ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_ulong)]
        self.x11 = x11
        self.handle = x11.XOpenDisplay(name.encode())
        if not self.handle:
            raise Failure(f"cannot open display {name}")
        self.root = x11.XDefaultRootWindow(self.handle)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.x11.XCloseDisplay(self.handle)

    def atom(self, name):
        return self.x11.XInternAtom(self.handle, name.encode(), 0)

    def send_message(self, target, window, message_type, data, mask):
        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

        event = Event()
        event.message.type = 33  # ClientMessage
        event.message.window = window
        event.message.message_type = self.atom(message_type)
        event.message.format = 32
        for index, value in enumerate(data):
            event.message.data[index] = value
        if not self.x11.XSendEvent(self.handle, target, 0, mask, ctypes.byref(event)):
            raise Failure("XSendEvent failed")
        self.x11.XFlush(self.handle)

    def _tree(self, window):
        """(parent, number of children) of the window."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.handle, window, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            raise Failure(f"XQueryTree of window {window} failed")
        if children:
            self.x11.XFree(children)
        return parent.value, count.value

    def parent(self, window):
        return self._tree(window)[0]

    def children(self, window):
        return self._tree(window)[1]

    def geometry(self, window):
        """(left, top, width, height, border) of the window in its parent."""
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x11.XGetGeometry(self.handle, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                     ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                     ctypes.byref(depth)):
            raise Failure(f"XGetGeometry of window {window} failed")
        return x.value, y.value, width.value, height.value, border.value

    def client_geometry(self, window):
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not self.x11.XTranslateCoordinates(self.handle, window, self.root, 0, 0, ctypes.byref(x),
                                              ctypes.byref(y), ctypes.byref(child)):
            raise Failure(f"XTranslateCoordinates of window {window} failed")
        return (x.value, y.value) + self.geometry(window)[2:4]

    def frame_geometry(self, window):
        while (parent := self.parent(window)) != self.root:
            window = parent
        x, y, width, height, border = self.geometry(window)
        return x, y, width + 2 * border, height + 2 * border


class WindowManager:
    """A window manager on the X server, openbox unless command names another, gone when the block
    ends. conventions: whether it follows the desktop conventions (_NET_SUPPORTING_WM_CHECK), by which
    it is seen to have taken the screen; one that does not is taken to have done so once it has
    made windows of its own."""

    def __init__(self, server, command=("openbox", "--sm-disable"), package="openbox", conventions=True):
        name = command[0]
        if shutil.which(name) is None:
            raise Skip(f"{name} is not installed (Debian package {package})")
        with XDisplay(server.display) as x:
            before = x.children(x.root)
        self._process = subprocess.Popen(list(command), env=server.env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         preexec_fn=die_with_test)

        def running():
            if conventions:
                return server.window_manager_running()
            with XDisplay(server.display) as x:
                return x.children(x.root) > before
        wait_until(lambda: running() or self._process.poll() is not None, f"{name} to take the screen")
        if self._process.poll() is not None:
            raise Failure(f"{name} ended at once with status {self._process.returncode}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._process.terminate()
        self._process.wait()

    def withhold_frame_requests(self, server):
        """Takes _NET_REQUEST_FRAME_EXTENTS out of what the window manager says it supports, as a
        window manager that tells a window's frame only once it has mapped the window."""
        listed = subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], env=server.env, capture_output=True,
                                text=True, check=True).stdout.partition("=")[2]
        kept = [name.strip() for name in listed.split(",")
                if name.strip() and name.strip() != "_NET_REQUEST_FRAME_EXTENTS"]
        subprocess.run(["xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED", ",".join(kept)],
                       env=server.env, check=True)


class Program:
    """A program started on the X server, its output kept for the failure message."""

    def __init__(self, server, argv):
        self.argv = argv
        self._output = tempfile.TemporaryFile()
        self.process = subprocess.Popen(argv, env=server.env, stdin=subprocess.DEVNULL,
                                        stdout=self._output, stderr=subprocess.STDOUT, preexec_fn=die_with_test)

    def output(self):
        self._output.seek(0)
        return self._output.read().decode(errors="replace")

    def exit_status(self):
        try:
            return self.process.wait(timeout=PATIENCE_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.argv[0]} did not end")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._output.close()


def keep_screen(server, name):
    """Leaves the screen of a failure beside the test's other output."""
    try:
        Path(name).write_bytes(server.screenshot().png())
        print(f"the screen at the failure: {os.path.abspath(name)}", file=sys.stderr)
    except Exception as error:  # the failure itself matters more than its picture
        print(f"no picture of the screen: {error}", file=sys.stderr)


@contextlib.contextmanager
def watched(server, program, failure_picture):
    """The program for the length of a block, stopped at its end. When the block fails, the program's
    output goes with the failure and the screen is left as failure_picture."""
    try:
        yield program
    except Exception:
        print(f"--- output of {' '.join(map(str, program.argv))}:\n{program.output()}", file=sys.stderr)
        keep_screen(server, failure_picture)
        raise
    finally:
        program.stop()
