"""A terminal in a real window on a private Xvfb: real keys reach the program, its output is
shown without any other activity (the reader wakes the loop), the wheel moves the history,
and dragging the pointer selects cells."""

import time

import pytest

from _app_process import Program
from _terminal import BASHRC
from _xsession import xserver, xvfb_missing_reason  # noqa: F401  (fixture)

pytestmark = pytest.mark.skipif(xvfb_missing_reason() is not None, reason=xvfb_missing_reason() or "")

COLS, ROWS = 40, 8

PROGRAM = """
    import json, sys, threading
    import zal

    def say(*parts):
        print(json.dumps(parts), flush=True)

    window = zal.Window(600, 300, title="zal terminal test")
    term = window.create("terminal", shell="/bin/bash", cols=%(cols)d, rows=%(rows)d)
    other = window.create("box", width=100, height=100, fill=(0, 0, 200, 255))
    window.root.add_child(term)
    window.root.add_child(other)
    app = zal.App()
    app.add_window(window)
    handle = app.thread_handle()

    def report():
        say("report", term.get("text").split("\\n"), term.get("selection"),
            [term.get(name) for name in ("layout_x", "layout_y", "width", "height")])

    def commands():
        for line in sys.stdin:
            if line.strip() == "report":
                handle.call_soon(report)

    def start():
        term.focus()
        say("ready")

    handle.call_soon(start)
    threading.Thread(target=commands, daemon=True).start()
    app.run()
""" % {"cols": COLS, "rows": ROWS}


@pytest.fixture
def program(xserver, tmp_path):
    (tmp_path / ".bashrc").write_text(BASHRC)
    running = Program(xserver, PROGRAM, HOME=str(tmp_path), INPUTRC="/dev/null")
    running.expect("ready")
    yield running
    running.stop()


def report(program):
    program.send("report")
    _, lines, selection, box = program.expect("report")[0]
    return [line.rstrip() for line in lines], selection, box


def wait_for_screen(program, predicate, timeout=15.0):
    deadline = time.monotonic() + timeout
    while True:
        lines, selection, box = report(program)
        if predicate(lines):
            return lines, selection, box
        assert time.monotonic() < deadline, "\n".join(lines)
        time.sleep(0.1)


def test_keys_output_wheel_and_drag_selection(xserver, program):
    window = xserver.find_window(program.process.pid)
    xserver.xdotool("windowfocus", "--sync", window)
    wait_for_screen(program, lambda lines: lines[0] == "$")
    xserver.xdotool("type", "--delay", "20", "seq 1 30; sleep 1; echo LATE")
    xserver.xdotool("key", "Return")
    wait_for_screen(program, lambda lines: "30" in lines)
    # Nothing happens in the window while the program sleeps; its output still shows, because
    # the reader thread wakes the loop. (A report's own wake-up runs it before the frame feeds
    # the terminal, so it sees only what earlier frames showed.)
    time.sleep(2.5)
    lines, _, (x, y, width, height) = report(program)
    assert lines[-2:] == ["LATE", "$"]
    cell_width, cell_height = width / COLS, height / ROWS

    # Wheel up shows older lines, one per notch.
    def at(row, col):
        return int(x + (col + 0.5) * cell_width), int(y + (row + 0.5) * cell_height)

    xserver.xdotool("mousemove", "--window", window, *at(3, 3))
    for _ in range(3):
        xserver.xdotool("click", "4")
    # The bottom showed 25 to 30, LATE and the prompt.
    wait_for_screen(program, lambda lines: lines == [str(n) for n in range(22, 30)])
    xserver.xdotool("click", "--repeat", "3", "5")
    wait_for_screen(program, lambda lines: lines[-1] == "$")

    # A drag from cell (1, 2) over to (2, 6) and on onto the box keeps the last terminal cell.
    xserver.xdotool("mousemove", "--window", window, *at(1, 2))
    xserver.xdotool("mousedown", "1")
    xserver.xdotool("mousemove", "--window", window, *at(2, 6))
    xserver.xdotool("mousemove", "--window", window, int(x + width + 16 + 50), int(y + 50))
    xserver.xdotool("mouseup", "1")
    _, selection, _ = wait_for_screen(program, lambda lines: True)
    assert selection == [1, 2, 2, 6]
