"""Opening and resizing a live window under a private Xvfb, against a PySide6 widget window
with as many widgets (xcb platform, same server).

Open: App.run() (for PySide6, show() and exec()) to the first presented frame of a 1280x800
window of 2,000 boxes, the tree built beforehand.
Resize: an external resize of the window (the XResizeWindow request `xdotool windowsize`
sends) to the presented frame at the new size, alternating between two sizes.
Both programs print monotonic times: the clock is shared by the processes of one machine.
"""

import ctypes
import ctypes.util
import json
import time

import _common

BOXES = 2000
RESIZES = 15
SIZES = ((1100, 700), (1280, 800))

# Each program prints {"opening": t} just before it starts its loop, {"presented": t} once a
# frame is on the screen (first the opening one, then one per resize to a new size), and
# reads a line from its standard input before it exits.
ZAL_PROGRAM = """
    import json, os, sys, threading, time
    import zal

    def say(**fields):
        print(json.dumps(fields), flush=True)

    window = zal.Window(1280, 800, title="window bench")
    window.root.set(flex_wrap="wrap", gap=2)
    for i in range(%(boxes)d):
        window.root.add_child(window.create("box", width=12, height=12, fill=(i %% 256, 90, 160, 255)))
    app = zal.App()
    app.add_window(window)
    handle = app.thread_handle()

    def after_next_frame():
        # Runs at the start of the frame that draws; its own callable, at the frame after.
        handle.call_soon(lambda: handle.call_soon(lambda: say(presented=time.monotonic())))

    window.on("resize", after_next_frame)
    after_next_frame()
    threading.Thread(target=lambda: (sys.stdin.readline(), os._exit(0)), daemon=True).start()
    say(opening=time.monotonic())
    app.run()
""" % {"boxes": BOXES}

QT_PROGRAM = """
    import json, os, sys, threading, time
    from PySide6.QtCore import QTimer
    from PySide6.QtGui import QColor, QPalette
    from PySide6.QtWidgets import QApplication, QGridLayout, QWidget

    def say(**fields):
        print(json.dumps(fields), flush=True)

    app = QApplication([])

    class Window(QWidget):
        waiting = True

        def resizeEvent(self, event):
            self.waiting = True

        def paintEvent(self, event):
            if self.waiting:
                self.waiting = False
                # Runs once this paint has been flushed to the window.
                QTimer.singleShot(0, lambda: say(presented=time.monotonic()))

    window = Window()
    window.setWindowTitle("window bench")
    window.resize(1280, 800)
    grid = QGridLayout(window)
    grid.setSpacing(2)
    for i in range(%(boxes)d):
        box = QWidget()
        box.setFixedSize(12, 12)
        palette = box.palette()
        palette.setColor(QPalette.Window, QColor(i %% 256, 90, 160))
        box.setPalette(palette)
        box.setAutoFillBackground(True)
        grid.addWidget(box, i // 88, i %% 88)
    threading.Thread(target=lambda: (sys.stdin.readline(), os._exit(0)), daemon=True).start()
    say(opening=time.monotonic())
    window.show()
    app.exec()
""" % {"boxes": BOXES}


class Xlib:
    """The one request the benchmark sends itself, on its own display connection."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())

    def resize(self, window, width, height):
        self.x11.XResizeWindow(self.display, window, width, height)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


def median(values):
    return sorted(values)[len(values) // 2]


def measure(xserver, program, env):
    """(ms from the loop's start to the first presented frame, median ms from a resize to
    the presented frame at the new size) of one program."""
    process = _common.start_on_display(xserver, program, env)
    xlib = Xlib(xserver.display)
    try:
        opening = json.loads(process.stdout.readline())["opening"]
        opened = (json.loads(process.stdout.readline())["presented"] - opening) * 1000.0
        window = xserver.find_window(process.pid)
        time.sleep(0.5)
        resizes = []
        for i in range(RESIZES):
            start = time.monotonic()
            xlib.resize(window, *SIZES[i % 2])
            resizes.append((json.loads(process.stdout.readline())["presented"] - start) * 1000.0)
            time.sleep(0.1)
        return opened, median(resizes)
    finally:
        xlib.close()
        process.stdin.write("\n")
        process.stdin.close()
        process.wait(10)


def compare(xserver):
    zal_open, zal_resize = measure(xserver, ZAL_PROGRAM, {})
    print(f"zal: App.run() to the first presented frame {zal_open:.1f} ms; resize to the presented frame "
          f"{zal_resize:.1f} ms (median of {RESIZES}), 1280x800 with {BOXES} boxes")
    if not _common.pyside_available():
        return
    qt_open, qt_resize = measure(xserver, QT_PROGRAM, {"QT_QPA_PLATFORM": "xcb"})
    print(f"PySide6 widgets: show() to the first presented frame {qt_open:.1f} ms; resize to the presented "
          f"frame {qt_resize:.1f} ms")
    print(f"ratios zal/PySide6: open {zal_open / qt_open:.2f}x, resize {zal_resize / qt_resize:.2f}x")


if __name__ == "__main__":
    _common.on_private_xvfb(compare)
