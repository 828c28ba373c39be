"""Window properties and OS window control with real X11 windows: a private Xvfb with an
EWMH window manager (openbox), the window checked from outside with xprop, xdotool, wmctrl,
xclip and xsel. Each program runs in a child process and takes Python commands, run on its
loop thread, from its standard input, so a hang cannot stall the suite."""

import random
import subprocess
import time

import pytest

from _app_process import Program
from _xsession import XSession, tool_environment, window_manager_missing_reason

pytestmark = pytest.mark.skipif(window_manager_missing_reason() is not None,
                                reason=window_manager_missing_reason() or "")

PROLOGUE = """
    import json, sys, threading
    import zal

    said = threading.Lock()

    def say(*parts):
        with said:  # one line at a time, also from worker threads
            print(json.dumps(parts), flush=True)

    refuse_close = []

    def watch(window, name):
        window.on("resize", lambda e: say("resize", name, e.width, e.height))
        window.on("maximized", lambda e: say("maximized", name, e.maximized))
        window.on("active", lambda e: say("active", name, e.active))
        window.on("closed", lambda: say("closed", name))

        def close_requested(event):
            say("close_requested", name)
            if refuse_close:
                refuse_close.pop()
                event.cancel()

        window.on("close_requested", close_requested)
        return window
"""

EPILOGUE = """
    app = zal.App()
    for window in windows.values():
        app.add_window(window)
    handle = app.thread_handle()

    def run_command(source):
        try:
            try:
                code = compile(source, "<command>", "eval")
            except SyntaxError:
                exec(source, globals())
                say("=", None)
                return
            say("=", eval(code, globals()))
        except Exception as error:
            say("!", repr(error))

    def commands():
        for line in sys.stdin:
            handle.call_soon(lambda source=line.strip(): run_command(source))

    threading.Thread(target=commands, daemon=True).start()
    handle.call_soon(lambda: say("ready"))
    app.run()
    say("returned")
"""

# Generous: the machine running the suite may be loaded.
PATIENCE = 20


def poll(check, timeout=PATIENCE):
    """check()'s first truthy answer, asked until `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        answer = check()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(0.05)


class Remote:
    """A running program: commands answered in order, window events kept as they come."""

    def __init__(self, xserver, windows_source, **env):
        self.x = xserver
        self.program = Program(xserver, PROLOGUE + windows_source + EPILOGUE, **env)
        self.events = []
        self.wait_for("ready")

    def _take(self, timeout):
        line = self.program.next(timeout)
        self.events.append(line)
        return line

    def wait_for(self, name, *values, timeout=PATIENCE):
        """The first event `name` (with these leading values) not yet waited for."""
        deadline = time.monotonic() + timeout
        index = 0
        while True:
            while index < len(self.events):
                line = self.events[index]
                if line[0] == name and tuple(line[1:1 + len(values)]) == values:
                    del self.events[index]
                    return line
                index += 1
            self._take(max(0.1, deadline - time.monotonic()))

    def call(self, source):
        self.program.send(source)
        line = self.wait_for_any("=", "!")
        if line[0] == "!":
            raise AssertionError(f"{source!r} raised {line[1]}")
        return line[1]

    def wait_for_any(self, *names):
        while True:
            for index, line in enumerate(self.events):
                if line[0] in names:
                    return self.events.pop(index)
            self._take(PATIENCE)

    def named(self, name):
        return [line for line in self.events if line[0] == name]

    def window(self, title=None):
        """The program's window, or the one with this title (xdotool cannot read the UTF-8
        names SDL writes, so titles are read with xprop)."""
        windows = [int(w) for w in self.x.xdotool("search", "--sync", "--pid", self.program.process.pid).split()]
        if title is None:
            return windows[0]
        return poll(lambda: next((w for w in windows if f'= "{title}"' in self.x.xprop(w, "_NET_WM_NAME")), None))

    def stop(self):
        self.program.stop()


@pytest.fixture(scope="module")
def xserver():
    session = XSession(window_manager=True).start()
    yield session
    session.stop()


@pytest.fixture
def remote(xserver, request):
    running = Remote(xserver, request.param if hasattr(request, "param") else ONE_WINDOW)
    yield running
    running.stop()


ONE_WINDOW = """
    windows = {"main": watch(zal.Window(320, 240, title="zal ✓ título"), "main")}
    main = windows["main"]
"""


def net_state(x, window):
    return x.xprop(window, "_NET_WM_STATE").split("=", 1)[-1]


def wm_state(x, window):
    return next(line.split(":")[1].strip() for line in x.xprop(window, "WM_STATE").splitlines()
                if "window state" in line)


def geometry(x, window):
    line = next(line for line in x.xdotool("getwindowgeometry", window).splitlines() if "Geometry:" in line)
    width, height = line.split("Geometry:")[1].strip().split("x")
    return int(width), int(height)


def test_title_is_utf8_before_and_while_open(remote):
    window = remote.window()
    assert remote.x.xprop(window, "_NET_WM_NAME").strip() == '_NET_WM_NAME(UTF8_STRING) = "zal ✓ título"'
    assert geometry(remote.x, window) == (320, 240)
    remote.call('main.set(title="ändern ✓")')
    assert poll(lambda: "ändern ✓" in remote.x.xprop(window, "_NET_WM_NAME"))
    assert remote.call('main.get("title")') == "ändern ✓"


def test_a_minimum_size_grows_the_window_with_one_resize(remote):
    window = remote.window()
    remote.call("main.set(min_width=400)")
    remote.call("main.set(min_height=300.5)")
    assert poll(lambda: "minimum size: 400 by 301" in remote.x.xprop(window, "WM_NORMAL_HINTS"))
    assert poll(lambda: geometry(remote.x, window) == (400, 301))
    assert remote.wait_for("resize", "main") == ("resize", "main", 400.0, 240.0)
    assert remote.wait_for("resize", "main") == ("resize", "main", 400.0, 301.0)
    assert remote.call('[main.get("width"), main.get("height")]') == [400.0, 301.0]
    # The OS cannot shrink it below the minimum; removing the minimum lifts the hint.
    remote.x.xdotool("windowsize", window, 200, 150)
    time.sleep(0.5)
    assert geometry(remote.x, window) == (400, 301)
    remote.call("main.set(min_width=0, min_height=0)")
    assert poll(lambda: "minimum size" not in remote.x.xprop(window, "WM_NORMAL_HINTS"))
    assert remote.named("resize") == []


def test_fullscreen_on_and_off(remote):
    window = remote.window()
    remote.call("main.set(fullscreen=True)")
    assert poll(lambda: "_NET_WM_STATE_FULLSCREEN" in net_state(remote.x, window))
    assert poll(lambda: geometry(remote.x, window) == (1280, 1024))
    assert poll(lambda: remote.call('main.get("fullscreen")'))
    remote.call("main.set(fullscreen=False)")
    assert poll(lambda: "_NET_WM_STATE_FULLSCREEN" not in net_state(remote.x, window))
    assert poll(lambda: geometry(remote.x, window) == (320, 240))
    assert remote.call('main.get("fullscreen")') is False


def test_maximize_minimize_restore(remote):
    window = remote.window()
    remote.call("main.maximize()")
    assert poll(lambda: "_NET_WM_STATE_MAXIMIZED_HORZ" in net_state(remote.x, window))
    assert remote.wait_for("maximized", "main") == ("maximized", "main", True)
    assert remote.call('main.get("maximized")') is True

    remote.call("main.minimize()")
    assert poll(lambda: wm_state(remote.x, window) == "Iconic")
    assert poll(lambda: remote.call('main.get("minimized")'))
    remote.call("main.restore()")
    assert poll(lambda: wm_state(remote.x, window) == "Normal")
    assert poll(lambda: "MAXIMIZED" not in net_state(remote.x, window))
    assert remote.wait_for("maximized", "main") == ("maximized", "main", False)
    assert poll(lambda: remote.call('[main.get("maximized"), main.get("minimized")]') == [False, False])
    assert poll(lambda: geometry(remote.x, window) == (320, 240))
    assert remote.named("maximized") == []


RGBA = bytes([255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 16, 32, 48, 64, 1, 2, 3, 4, 250, 251, 252, 253])


def icon_cardinals(x, window):
    text = x.run("xprop", "-id", str(window), "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
    if "=" not in text:
        return None
    return [int(value) for value in text.split("=", 1)[1].split(",")]


def test_icon_pixels_and_removal(remote):
    window = remote.window()
    remote.call(f"main.set(icon=({RGBA!r}, 3, 2))")
    expected = [3, 2] + [(a << 24) | (r << 16) | (g << 8) | b
                         for r, g, b, a in (RGBA[i:i + 4] for i in range(0, len(RGBA), 4))]
    assert poll(lambda: icon_cardinals(remote.x, window) == expected)
    remote.call("main.set(icon=None)")
    # Openbox gives a window without an icon its own default one (48x48): ours is gone.
    assert poll(lambda: (icon_cardinals(remote.x, window) or [0, 0])[:2] != [3, 2])


def test_decorations_off_and_on(remote):
    window = remote.window()
    assert poll(lambda: "0, 0, 0, 0" not in remote.x.xprop(window, "_NET_FRAME_EXTENTS"))
    remote.call("main.set(decorations=False)")
    assert poll(lambda: "= 0, 0, 0, 0" in remote.x.xprop(window, "_NET_FRAME_EXTENTS"))
    assert remote.call('[main.get("decorations"), main.get("native_controls")]') == [False, False]
    remote.call("main.set(decorations=True)")
    assert poll(lambda: "0, 0, 0, 0" not in remote.x.xprop(window, "_NET_FRAME_EXTENTS"))


REQUESTED_BEFORE_OPENING = f"""
    big = zal.Window(300, 200, title="big", decorations=False)
    big.maximize()
    big.set(icon=({RGBA!r}, 3, 2), min_width=250, min_height=150)
    small = zal.Window(300, 200, title="small")
    small.minimize()
    full = zal.Window(300, 200, title="full")
    full.set(fullscreen=True)
    windows = {{"big": watch(big, "big"), "small": watch(small, "small"), "full": watch(full, "full")}}
"""


@pytest.mark.parametrize("remote", [REQUESTED_BEFORE_OPENING], indirect=True)
def test_requests_made_before_opening_are_honoured(remote):
    big, small = remote.window("big"), remote.window("small")
    assert poll(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in net_state(remote.x, big))
    assert poll(lambda: geometry(remote.x, big) == (1280, 1024))
    assert "minimum size: 250 by 150" in remote.x.xprop(big, "WM_NORMAL_HINTS")
    assert icon_cardinals(remote.x, big)[:2] == [3, 2]
    assert "= 0, 0, 0, 0" in remote.x.xprop(big, "_NET_FRAME_EXTENTS")
    assert poll(lambda: wm_state(remote.x, small) == "Iconic")
    full = remote.window("full")
    assert poll(lambda: "_NET_WM_STATE_FULLSCREEN" in net_state(remote.x, full))
    assert poll(lambda: geometry(remote.x, full) == (1280, 1024))
    assert remote.call('[big.get("maximized"), small.get("minimized"), full.get("fullscreen")]') == [True, True, True]
    # Opening as requested is no change of state.
    assert remote.named("maximized") == []


def test_window_manager_close_asks_and_close_ends(remote):
    window = remote.window()
    remote.call("refuse_close.append(1)")
    remote.x.run("wmctrl", "-i", "-c", hex(window))
    remote.wait_for("close_requested", "main")
    time.sleep(0.3)
    assert remote.program.process.poll() is None
    assert remote.call('main.get("width")') == 320.0
    remote.call("main.close()")
    remote.wait_for("close_requested", "main")
    remote.wait_for("closed", "main")
    remote.wait_for("returned")
    assert remote.program.process.wait(PATIENCE) == 0


TWO_WINDOWS = """
    one = watch(zal.Window(300, 200, title="one"), "one")
    two = watch(zal.Window(300, 200, title="two"), "two")
    windows = {"one": one, "two": two}
"""


@pytest.mark.parametrize("remote", [TWO_WINDOWS], indirect=True)
def test_active_follows_the_focus_between_two_windows(remote):
    one, two = remote.window("one"), remote.window("two")
    for first, second, first_window in (("one", "two", one), ("two", "one", two)):
        remote.x.run("wmctrl", "-i", "-a", hex(first_window))
        remote.wait_for("active", first, True)
        assert poll(lambda: remote.call(f'[{first}.get("active"), {second}.get("active")]') == [True, False])


def run_x_tool(x, *args, text=None):
    return subprocess.run(args, env=tool_environment(x.display), input=text, capture_output=True, text=True,
                          timeout=PATIENCE, check=True).stdout


def test_clipboard_across_processes(remote):
    assert remote.call('main.write_clipboard("from zal ✓")') is True
    assert run_x_tool(remote.x, "xclip", "-o", "-selection", "clipboard") == "from zal ✓"
    run_x_tool(remote.x, "xsel", "--clipboard", "--input", text="from xsel ✓")
    assert poll(lambda: remote.call("main.read_clipboard()") == "from xsel ✓")


def test_clipboard_from_a_worker_thread_warns_and_fails(xserver):
    remote = Remote(xserver, ONE_WINDOW, SPDLOG_LEVEL="warn")
    try:
        source = ("threading.Thread(target=lambda: say('worker', main.write_clipboard('x'), main.read_clipboard()))"
                  ".start()")
        remote.call(source)
        assert remote.wait_for("worker") == ("worker", False, None)
        # The loop thread keeps its clipboard.
        assert remote.call('main.write_clipboard("y")') is True
    finally:
        remote.stop()
    warnings = remote.program.process.stderr.read()
    assert warnings.count("no OS clipboard service reachable") == 2


@pytest.mark.parametrize("theme, dark", [("Adwaita:dark", True), ("Adwaita", False)])
def test_open_window_answers_from_the_os(xserver, theme, dark):
    remote = Remote(xserver, ONE_WINDOW, GTK_THEME=theme)
    try:
        names = ("partial_redraw_active", "scale_factor", "dark", "titlebar_inset", "native_controls", "platform")
        assert remote.call(f"[main.get(n) for n in {names!r}]") == [True, 1.0, dark, [0.0, 0.0], False, "linux"]
        remote.call("main.set(partial_redraw=False)")
        assert remote.call('main.get("partial_redraw_active")') is False
    finally:
        remote.stop()


def test_an_undecorated_window_resizes_from_its_border(xserver):
    remote = Remote(xserver, """
    main = watch(zal.Window(320, 240, title="edges", decorations=False), "main")
    main.set(resize_border=8)
    windows = {"main": main}
    """)
    try:
        window = remote.window()
        x, y = xserver.window_origin(window)
        xserver.xdotool("mousemove", x + 316, y + 120, "mousedown", 1)
        xserver.xdotool("mousemove", x + 400, y + 120)
        time.sleep(0.3)
        xserver.xdotool("mousemove", x + 416, y + 120, "mouseup", 1)
        assert poll(lambda: geometry(xserver, window)[0] > 380)
        assert remote.wait_for("resize", "main")[3] == 240.0
    finally:
        remote.stop()


CONTROLS = ["main.maximize()", "main.minimize()", "main.restore()", "main.set(fullscreen=True)",
            "main.set(fullscreen=False)", "main.set(decorations=False)", "main.set(decorations=True)",
            "main.set(min_width=350, min_height=260)", "main.set(min_width=0, min_height=0)",
            f"main.set(icon=({RGBA!r}, 3, 2))", "main.set(icon=None)", 'main.set(title="t")',
            "main.set(resize_border=4)", "main.read_clipboard()", 'main.write_clipboard("c")']


def test_random_control_calls_never_hang(remote):
    rng = random.Random(22)
    for _ in range(40):
        remote.call(rng.choice(CONTROLS))
        if rng.random() < 0.3:
            time.sleep(rng.random() * 0.1)
    remote.call("main.restore()")
    remote.call("main.set(fullscreen=False)")
    # Still answering, and the OS window still follows requests.
    remote.call('main.set(title="after the storm")')
    assert poll(lambda: "after the storm" in remote.x.xprop(remote.window(), "_NET_WM_NAME"))


def test_an_icon_beyond_the_servers_request_size_is_refused_with_a_warning(xserver):
    # 2048x2048 pixels plus the two sides outgrow the largest request Xvfb takes (4M units),
    # which would end the program inside Xlib.
    remote = Remote(xserver, ONE_WINDOW, SPDLOG_LEVEL="warn")
    try:
        window = remote.window()
        remote.call(f"main.set(icon=({RGBA!r}, 3, 2))")
        remote.call("main.set(icon=(bytes(2048 * 2048 * 4), 2048, 2048))")
        assert remote.call('main.get("title")') == "zal ✓ título"
        assert icon_cardinals(remote.x, window)[:2] == [3, 2]
    finally:
        remote.stop()
    assert "the window icon is too large for the window system" in remote.program.process.stderr.read()


@pytest.fixture(scope="module")
def bare_xserver():
    session = XSession().start()
    yield session
    session.stop()


def test_without_a_window_manager_the_minimum_size_is_restored_with_one_resize(bare_xserver):
    # Nothing enforces the size hints here: the window is shrunk, then grows back itself.
    remote = Remote(bare_xserver, """
    main = watch(zal.Window(320, 240, title="bare"), "main")
    main.set(min_width=300, min_height=200)
    windows = {"main": main}
    """)
    try:
        window = remote.window()
        bare_xserver.xdotool("windowsize", window, 100, 100)
        assert remote.wait_for("resize", "main") == ("resize", "main", 100.0, 100.0)
        assert remote.wait_for("resize", "main") == ("resize", "main", 300.0, 200.0)
        assert geometry(bare_xserver, window) == (300, 200)
        time.sleep(0.3)
        assert remote.call('[main.get("width"), main.get("height")]') == [300.0, 200.0]
        assert remote.named("resize") == []
    finally:
        remote.stop()
