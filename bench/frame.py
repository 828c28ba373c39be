"""Live-window frame rate and input-to-frame latency under a private Xvfb, against a
PySide6 widget app doing the same work.

Frame rate: a 1280x800 window of 2,000 boxes in which one box changes colour every frame
(a property set from a call_soon loop that requeues itself; each run is one frame).
Latency: a click injected through XTest on a box whose click listener changes its colour,
until the frame after the one that drew the change begins (so the change was presented).
"""

import ctypes
import ctypes.util
import json
import time

import _common

BOXES = 2000
SECONDS = 3.0
CLICKS = 20
TARGET = (16 + 8, 16 + 8)  # window point inside the first box

# Both programs print one JSON line when idle and ready for clicks, then the monotonic
# time of each presented reaction, and finally their frame rate.
ZAL_PROGRAM = """
    import json, sys, threading, time
    import zal

    window = zal.Window(1280, 800, title="frame bench")
    root = window.root
    root.set(flex_wrap="wrap", gap=2)
    boxes = [window.create("box", width=16, height=12, fill=(90, 90, 90, 255)) for _ in range(%(boxes)d)]
    for box in boxes:
        root.add_child(box)
    app = zal.App()
    app.add_window(window)
    handle = app.thread_handle()
    state = {"frames": 0, "until": None, "colour": 0}

    def animate():
        state["frames"] += 1
        state["colour"] ^= 1
        boxes[1000].set(fill=(255, 0, 0, 255) if state["colour"] else (0, 0, 255, 255))
        if time.monotonic() < state["until"]:
            handle.call_soon(animate)
        else:
            print(json.dumps({"fps": state["frames"] / %(seconds)f}), flush=True)
            print(json.dumps({"ready": True}), flush=True)

    def start():
        state["until"] = time.monotonic() + %(seconds)f
        handle.call_soon(animate)

    def presented():
        print(json.dumps({"presented": time.monotonic()}), flush=True)

    def clicked():
        boxes[0].set(fill=(0, 255, 0, 255) if state["colour"] else (255, 255, 0, 255))
        state["colour"] ^= 1
        # Runs at the start of the frame drawing the change; its own callable, at the next.
        handle.call_soon(lambda: handle.call_soon(presented))

    boxes[0].on("click", clicked)
    handle.call_soon(lambda: handle.call_soon(start))

    def quit_on_eof():
        sys.stdin.read()
        import os
        os._exit(0)

    threading.Thread(target=quit_on_eof, daemon=True).start()
    app.run()
""" % {"boxes": BOXES, "seconds": SECONDS}

QT_PROGRAM = """
    import json, os, sys, threading, time
    from PySide6.QtCore import QRect, QTimer, Qt
    from PySide6.QtGui import QColor, QPainter
    from PySide6.QtWidgets import QApplication, QWidget

    app = QApplication([])

    class Box(QWidget):
        def __init__(self, parent, colour):
            super().__init__(parent)
            self.colour = QColor(*colour)
            self.on_click = None

        def set_colour(self, colour):
            self.colour = QColor(*colour)
            self.update()

        def paintEvent(self, event):
            painter = QPainter(self)
            painter.fillRect(self.rect(), self.colour)

        def mouseReleaseEvent(self, event):
            if self.on_click:
                self.on_click()

    class Window(QWidget):
        def __init__(self):
            super().__init__()
            self.setWindowTitle("frame bench")
            self.resize(1280, 800)
            self.boxes = []
            x, y = 16, 16
            for _ in range(%(boxes)d):
                if x + 16 > 1280 - 16:
                    x, y = 16, y + 14
                box = Box(self, (90, 90, 90, 255))
                box.setGeometry(QRect(x, y, 16, 12))
                self.boxes.append(box)
                x += 18
            self.frames = 0
            self.until = None
            self.colour = 0
            self.waiting = False

        def paintEvent(self, event):
            painter = QPainter(self)
            painter.fillRect(self.rect(), Qt.black)
            if self.until is not None:
                self.frames += 1
                if time.monotonic() < self.until:
                    QTimer.singleShot(0, self.animate)
                else:
                    self.until = None
                    print(json.dumps({"fps": self.frames / %(seconds)f}), flush=True)
                    print(json.dumps({"ready": True}), flush=True)
            if self.waiting:
                self.waiting = False
                QTimer.singleShot(0, lambda: print(json.dumps({"presented": time.monotonic()}), flush=True))

        def animate(self):
            self.colour ^= 1
            self.boxes[1000].set_colour((255, 0, 0, 255) if self.colour else (0, 0, 255, 255))
            self.update(self.boxes[1000].geometry())

        def clicked(self):
            self.colour ^= 1
            self.boxes[0].set_colour((0, 255, 0, 255) if self.colour else (255, 255, 0, 255))
            self.waiting = True
            self.update(self.boxes[0].geometry())

    window = Window()
    window.boxes[0].on_click = window.clicked
    window.show()

    def start():
        window.until = time.monotonic() + %(seconds)f
        window.animate()

    QTimer.singleShot(500, start)

    def quit_on_eof():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=quit_on_eof, daemon=True).start()
    app.exec()
""" % {"boxes": BOXES, "seconds": SECONDS}


class XTest:
    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())

    def click(self):
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


def measure(xserver, program, env):
    """(frames per second, median click-to-presented latency in ms) of one program."""
    process = _common.start_on_display(xserver, program, env)
    xtest = XTest(xserver.display)
    try:
        fps = json.loads(process.stdout.readline())["fps"]
        assert json.loads(process.stdout.readline())["ready"]
        window = xserver.find_window(process.pid)
        xserver.xdotool("mousemove", "--window", window, *TARGET)
        time.sleep(0.3)
        latencies = []
        for _ in range(CLICKS):
            start = time.monotonic()
            xtest.click()
            presented = json.loads(process.stdout.readline())["presented"]
            latencies.append((presented - start) * 1000.0)
            time.sleep(0.05)
        latencies.sort()
        return fps, latencies[len(latencies) // 2]
    finally:
        xtest.close()
        process.stdin.close()
        process.wait(10)


def compare(xserver):
    zal_fps, zal_latency = measure(xserver, ZAL_PROGRAM, {})
    print(f"zal: {zal_fps:.1f} frames/s animating 1 of {BOXES} boxes in 1280x800; "
          f"click to presented frame {zal_latency:.2f} ms (median of {CLICKS})")
    if not _common.pyside_available():
        return
    qt_fps, qt_latency = measure(xserver, QT_PROGRAM, {"QT_QPA_PLATFORM": "xcb"})
    print(f"PySide6: {qt_fps:.1f} frames/s; click to presented frame {qt_latency:.2f} ms")
    print(f"ratios zal/PySide6: frame rate {zal_fps / qt_fps:.2f}x, latency {zal_latency / qt_latency:.2f}x")


if __name__ == "__main__":
    _common.on_private_xvfb(compare)
