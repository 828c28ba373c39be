"""App.run() with real windows on a private Xvfb server: injected input reaching listeners,
call_soon waking an idle loop, pixels on the screen, cancellable close, idle CPU use. The
program runs in a child process so that a hang cannot stall the suite."""

import os
import time

import pytest

from _app_process import Program
from _xsession import xserver, xvfb_missing_reason  # noqa: F401  (fixture)

pytestmark = pytest.mark.skipif(xvfb_missing_reason() is not None, reason=xvfb_missing_reason() or "")

TITLE = "zal windowed test"

PROGRAM = """
    import json, sys, threading
    import zal

    def say(*parts):
        print(json.dumps(parts), flush=True)

    window = zal.Window(400, 300, title=%(title)r)
    window.root.set(fill=(40, 40, 40, 255))
    box = window.create("box", width=120, height=100, fill=(200, 0, 0, 255))
    window.root.add_child(box)
    title_bar = window.create("box", width=120, height=40, fill=(0, 160, 0, 255), window_region="drag")
    window.root.add_child(title_bar)
    title_bar.on("pointer_down", lambda e: say("pointer_down on the drag region"))
    title_bar.on("pointer_cancel", lambda e: say("pointer_cancel"))
    title_bar.on("pointer_up", lambda e: say("pointer_up on the drag region"))
    window.on("resize", lambda e: say("resize", e.width, e.height))
    box.on("pointer_down", lambda e: say("pointer_down", e.x, e.y, e.button))
    box.on("click", lambda e: say("click", e.window_x, e.window_y))
    box.on("wheel", lambda e: say("wheel", e.delta_x, e.delta_y))
    window.root.on("key_down", lambda e: say("key_down", e.key))
    requests = []

    def close_requested(event):
        requests.append(1)
        if len(requests) == 1:
            event.cancel()
        say("close_requested", len(requests))

    window.on("close_requested", close_requested)
    window.on("closed", lambda: say("closed"))
    app = zal.App()
    app.add_window(window)
    handle = app.thread_handle()
    handle.call_soon(lambda: say("ready"))

    def repaint():
        box.set(fill=(0, 0, 255, 255))
        say("repainted")

    def snapshot(path):
        width, height, pixels = window.snapshot()
        with open(path, "wb") as out:
            out.write(pixels)
        say("snapshot", width, height)

    def commands():
        for line in sys.stdin:
            words = line.split()
            if words == ["repaint"]:
                handle.call_soon(repaint)
            elif words[:1] == ["snapshot"]:
                handle.call_soon(lambda path=words[1]: snapshot(path))

    threading.Thread(target=commands, daemon=True).start()
    app.run()
    say("returned")
""" % {"title": TITLE}


@pytest.fixture
def program(xserver):
    running = Program(xserver, PROGRAM)
    running.expect("ready")
    yield running
    running.stop()


def test_real_input_reaches_listeners(xserver, program):
    window = xserver.find_window(program.process.pid)
    xserver.xdotool("windowfocus", "--sync", window)
    xserver.xdotool("mousemove", "--window", window, 40, 50)
    xserver.xdotool("click", 1)
    # The box sits at the root's 16 px padding: window (40, 50) is local (24, 34).
    (_, x, y, button), (_, wx, wy) = program.expect("pointer_down", "click")
    assert (x, y, button, wx, wy) == (24.0, 34.0, "primary", 40.0, 50.0)
    xserver.xdotool("click", 5)
    assert program.expect("wheel")[0][1:] == (0.0, 20.0)
    xserver.xdotool("click", 4)
    assert program.expect("wheel")[0][1:] == (0.0, -20.0)
    xserver.xdotool("key", "a", "shift+b", "Left", "space", "F5")
    keys = [line[1] for line in program.expect(*["key_down"] * 6)]
    assert keys == ["a", "shift", "B", "arrow_left", "space", "f5"]


def test_call_soon_wakes_the_idle_loop_and_draws(xserver, program):
    window = xserver.find_window(program.process.pid)
    origin_x, origin_y = xserver.window_origin(window)
    time.sleep(0.3)
    assert xserver.pixel(origin_x + 60, origin_y + 60) == (200, 0, 0)
    assert xserver.pixel(origin_x + 300, origin_y + 200) == (40, 40, 40)
    program.send("repaint")
    program.expect("repainted")
    time.sleep(0.3)
    assert xserver.pixel(origin_x + 60, origin_y + 60) == (0, 0, 255)


def test_the_screen_shows_what_snapshot_renders(xserver, program, tmp_path):
    window = xserver.find_window(program.process.pid)
    origin_x, origin_y = xserver.window_origin(window)
    time.sleep(0.3)
    path = tmp_path / "frame.rgba"
    program.send(f"snapshot {path}")
    _, width, height = program.expect("snapshot")[0]
    rendered = path.read_bytes()
    screen = xserver.region(origin_x, origin_y, width, height)
    assert len(screen) == width * height * 3
    differing = sum(
        1
        for i in range(width * height)
        if max(abs(screen[i * 3 + c] - rendered[i * 4 + c]) for c in range(3)) > 2
    )
    assert differing == 0


def test_press_in_a_drag_region_becomes_a_window_move(xserver, program):
    window = xserver.find_window(program.process.pid)
    # Beside the box: x 16 + 120 + 16 gap.
    xserver.xdotool("mousemove", "--window", window, 160, 30)
    xserver.xdotool("click", 1)
    assert program.expect("pointer_down on the drag region", "pointer_cancel")
    xserver.xdotool("mousemove", "--window", window, 40, 50)
    xserver.xdotool("click", 1)
    # The release of the moving press was no pointer_up; the next line is the next press.
    assert program.expect("pointer_down", "click")


def test_resize_reaches_layout_listeners_and_the_screen(xserver, program):
    window = xserver.find_window(program.process.pid)
    xserver.xdotool("windowsize", window, 600, 420)
    assert program.expect("resize")[0][1:] == (600.0, 420.0)
    time.sleep(0.3)
    origin_x, origin_y = xserver.window_origin(window)
    # The enlarged surface is drawn: the root's fill beyond the old edge, the box where it was.
    assert xserver.pixel(origin_x + 550, origin_y + 400) == (40, 40, 40)
    assert xserver.pixel(origin_x + 60, origin_y + 60) == (200, 0, 0)


def test_cancelled_close_keeps_the_window_open(xserver, program):
    window = xserver.find_window(program.process.pid)
    xserver.request_close(window)
    assert program.expect("close_requested")[0][1] == 1
    time.sleep(0.3)
    assert program.process.poll() is None
    xserver.request_close(window)
    program.expect("close_requested", "closed", "returned")
    assert program.process.wait(10) == 0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def test_idle_window_sleeps(xserver, program):
    time.sleep(0.5)
    before, start = cpu_seconds(program.process.pid), time.monotonic()
    time.sleep(2.0)
    share = (cpu_seconds(program.process.pid) - before) / (time.monotonic() - start)
    print(f"idle window CPU share: {share:.2%}")
    assert share < 0.10


TWO_WINDOWS = """
    import json
    import zal

    def say(*parts):
        print(json.dumps(parts), flush=True)

    app = zal.App()
    handle = app.thread_handle()
    for name, width in (("first", 300), ("second", 340)):
        window = zal.Window(width, 200, title=name)
        window.on("closed", lambda name=name: say("closed", name))
        window.on("resize", lambda e, name=name: say("resize", name))
        app.add_window(window)
    handle.call_soon(lambda: say("ready"))
    app.run()
    say("returned")
"""


def test_closing_one_of_two_windows_leaves_the_other_running(xserver):
    running = Program(xserver, TWO_WINDOWS)
    try:
        running.expect("ready")
        time.sleep(0.3)
        ids = [int(w) for w in xserver.xdotool("search", "--pid", running.process.pid).split()]
        by_width = {int(xserver.xdotool("getwindowgeometry", w).split("Geometry:")[1].split("x")[0]): w for w in ids}
        xserver.request_close(by_width[300])
        assert running.expect("closed")[0] == ("closed", "first")
        # The second window still runs: it answers a resize.
        xserver.xdotool("windowsize", by_width[340], 360, 220)
        assert running.expect("resize")[0] == ("resize", "second")
        xserver.request_close(by_width[340])
        assert running.expect("closed", "returned")[0] == ("closed", "second")
        assert running.process.wait(10) == 0
    finally:
        running.stop()
