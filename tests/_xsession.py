"""A private X server (Xvfb) for windowed tests, optionally with a window manager (openbox),
and the few X requests they send: real input through xdotool, the window manager's close
request, window properties through xprop, screen pixels through ImageMagick."""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import time

import pytest

# A sanitizer preloaded for the toolkit must not reach the X tools: their own leaks would fail them.
SANITIZER_VARIABLES = ("LD_PRELOAD", "ASAN_OPTIONS")


def tool_environment(display):
    return {**{k: v for k, v in os.environ.items() if k not in SANITIZER_VARIABLES}, "DISPLAY": display}


class XSession:
    def __init__(self, window_manager=False):
        self.display = None
        self._server = None
        self._wants_manager = window_manager
        self._manager = None

    def start(self):
        number = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                      and not os.path.exists(f"/tmp/.X{n}-lock"))
        self.display = f":{number}"
        # -noreset: the server would otherwise reset whenever its last client leaves, refusing
        # connections meanwhile.
        self._server = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                         "-noreset"],
                                        env=tool_environment(self.display), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            if self._server.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("Xvfb did not start")
            time.sleep(0.05)
        if self._wants_manager:
            try:
                self._start_manager()
            except Exception:
                self.stop()
                raise
        return self

    def _start_manager(self):
        deadline = time.monotonic() + 30
        # The socket appears before the server answers; a manager started too early gives up.
        while subprocess.run(["xprop", "-root", "-len", "0", "_NET_SUPPORTED"], env=tool_environment(self.display),
                             capture_output=True).returncode != 0:
            if time.monotonic() > deadline:
                raise RuntimeError("Xvfb does not answer")
            time.sleep(0.05)
        self._manager = subprocess.Popen(["openbox", "--sm-disable"], env=tool_environment(self.display),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # The manager is ready once it announces itself on the root window.
        while "window id" not in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
            if self._manager.poll() is not None or time.monotonic() > deadline:
                self._manager.kill()
                raise RuntimeError(f"the window manager did not start: {self._manager.communicate()[1]}")
            time.sleep(0.05)

    def stop(self):
        for process in (self._manager, self._server):
            if process:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def run(self, *args, timeout=10):
        return subprocess.run(args, env=tool_environment(self.display), capture_output=True, text=True,
                              timeout=timeout, check=True).stdout

    def xdotool(self, *args):
        return self.run("xdotool", *map(str, args))

    def xprop(self, window, *names):
        """The named properties of a window as xprop prints them."""
        return self.run("xprop", "-id", str(window), *names)

    def find_window(self, pid):
        """The window of process `pid` (window names are UTF-8 properties xdotool may not read)."""
        return int(self.xdotool("search", "--sync", "--pid", pid).split()[0])

    def window_origin(self, window):
        out = self.xdotool("getwindowgeometry", window)
        position = next(line for line in out.splitlines() if "Position:" in line)
        x, y = position.split("Position:")[1].split("(")[0].strip().split(",")
        return int(x), int(y)

    def pixel(self, x, y):
        """The screen's (r, g, b) at (x, y)."""
        out = self.run("import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-")
        values = out.splitlines()[1].split("(")[1].split(")")[0].split(",")
        return tuple(int(float(v)) for v in values[:3])

    def region(self, x, y, width, height):
        """The screen's pixels in a rectangle, as rows of (r, g, b) bytes."""
        result = subprocess.run(
            ["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8", "rgb:-"],
            env=tool_environment(self.display), capture_output=True, timeout=10, check=True)
        return result.stdout

    def request_close(self, window):
        """Sends the WM_DELETE_WINDOW request a window manager's close button sends."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

        display = x11.XOpenDisplay(self.display.encode())
        try:
            event = ClientMessage()
            event.type = 33  # ClientMessage
            event.window = window
            event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.format = 32
            event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
            x11.XFlush(display)
        finally:
            x11.XCloseDisplay(display)


def xvfb_missing_reason():
    missing = [tool for tool in ("Xvfb", "xdotool", "import") if shutil.which(tool) is None]
    return f"windowed tests need {', '.join(missing)} (xvfb, xdotool, imagemagick)" if missing else None


def window_manager_missing_reason():
    missing = [tool for tool in ("Xvfb", "openbox", "xprop", "xdotool", "wmctrl", "xclip", "xsel")
               if shutil.which(tool) is None]
    if not missing:
        return None
    return f"window-control tests need {', '.join(missing)} (openbox, x11-utils, wmctrl, xclip, xsel)"


@pytest.fixture(scope="module")
def xserver():
    """A private X server shared by the tests of one module."""
    session = XSession().start()
    yield session
    session.stop()
