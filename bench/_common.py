"""Shared helpers for the benchmarks: timing and the optional PySide6 reference."""

import os
import subprocess
import sys
import textwrap
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "python"))


def best_of(runs, work):
    """The fastest of `runs` timings of `work()`, in seconds (less noise than a mean)."""
    return best_of_each(runs, [work])[0]


def best_of_each(runs, works):
    """The fastest of `runs` timings of each of `works`, taking turns so that a change in the
    machine's load reaches all of them alike."""
    best = [float("inf")] * len(works)
    for _ in range(runs):
        for k, work in enumerate(works):
            start = time.perf_counter()
            work()
            best[k] = min(best[k], time.perf_counter() - start)
    return best


def median_of(runs, work):
    """The median of `runs` timings of `work()`, in seconds, for work that changes state."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    times.sort()
    return times[len(times) // 2]


def box_rows(window, parent, count, per_row):
    """Fills `parent` with `count` nodes: rows (boxes with a gap of 1) of up to `per_row` 8x8 boxes."""
    made = 0
    while made < count:
        row = window.create("box", gap=1)
        parent.add_child(row)
        made += 1
        for _ in range(min(per_row, count - made)):
            row.add_child(window.create("box", width=8, height=8))
            made += 1


def pyside_available():
    """Whether PySide6 can be imported; says so when it cannot."""
    try:
        import PySide6  # noqa: F401
    except ImportError:
        print("PySide6 is not installed (pip install PySide6-Essentials): reference skipped")
        return False
    return True


def qt_application():
    """A QApplication on the offscreen platform, or None when PySide6 is not installed."""
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    if not pyside_available():
        return None
    from PySide6.QtWidgets import QApplication
    return QApplication.instance() or QApplication([])


def on_private_xvfb(body):
    """body(xserver) with a private Xvfb server running, or why there can be none."""
    sys.path.insert(0, os.path.join(ROOT, "tests"))
    from _xsession import XSession, xvfb_missing_reason
    missing = xvfb_missing_reason()
    if missing:
        print(missing)
        return
    xserver = XSession().start()
    try:
        body(xserver)
    finally:
        xserver.stop()


def start_on_display(xserver, program, env):
    """A Python program (indented source) on the X server, talking through stdin and stdout,
    with the in-tree package importable."""
    return subprocess.Popen([sys.executable, "-u", "-c", textwrap.dedent(program)],
                            env={**os.environ, **env, "DISPLAY": xserver.display,
                                 "PYTHONPATH": os.path.join(ROOT, "python")},
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
