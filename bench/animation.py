"""Cost of ticking animations: microseconds per running animation for one `advance(16)` with
10,000 animations running, on detached nodes (the tick alone) and on nodes attached under
the root (the tick plus the layout pass `advance` runs). Target: under 0.2 microseconds per
animation per tick."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "python"))

from zal import Window  # noqa: E402

TARGET_US = 0.2
ANIMATIONS = 10_000
ADVANCES = 50
LONG_MS = 3_600_000  # stays running for every measured advance


def per_animation_us(attached, easing):
    window = Window(width=800, height=600)
    window.advance(0)
    nodes = []
    for i in range(ANIMATIONS):
        node = window.create("box", width=4, height=4)
        if attached:
            window.root.add_child(node)
        node.animate("translate_x" if i % 2 else "opacity", 0.0, duration_ms=LONG_MS, easing=easing)
        nodes.append(node)
    window.advance(16)  # the first layout of a fresh tree is not what this measures
    best = float("inf")
    for _ in range(ADVANCES):
        start = time.perf_counter()
        window.advance(16)
        best = min(best, time.perf_counter() - start)
    return best * 1e6 / ANIMATIONS


def main():
    for attached in (False, True):
        for easing in (None, (0.25, 0.1, 0.25, 1.0)):
            us = per_animation_us(attached, easing)
            where = "attached" if attached else "detached"
            curve = "linear" if easing is None else "ease"
            verdict = "ok" if us < TARGET_US else "over target"
            print(f"advance(16), {ANIMATIONS} {curve} animations on {where} nodes: "
                  f"{us:.4f} us per animation ({verdict}, target {TARGET_US})")


if __name__ == "__main__":
    main()
