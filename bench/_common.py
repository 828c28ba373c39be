"""Shared helpers for the benchmarks: timing and the optional PySide6 reference."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "python"))


def best_of(runs, work):
    """The fastest of `runs` timings of `work()`, in seconds (less noise than a mean)."""
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best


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


def qt_application():
    """A QApplication on the offscreen platform, or None when PySide6 is not installed."""
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    try:
        from PySide6.QtWidgets import QApplication
    except ImportError:
        print("PySide6 is not installed (pip install PySide6-Essentials): reference skipped")
        return None
    return QApplication.instance() or QApplication([])
