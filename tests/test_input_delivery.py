"""Listener delivery: bubbling, local coordinates, stop(), arity, replacement, raising listeners."""

import subprocess
import sys
import textwrap

import pytest

import zal


@pytest.fixture
def scene():
    """root > outer (at 16,16, 200x200) > inner (at 10,20 inside outer, 50x40)."""
    window = zal.Window(400, 300)
    outer = window.create("box", width=200, height=200, padding_left=10, padding_top=20)
    inner = window.create("box", width=50, height=40)
    window.root.add_child(outer)
    outer.add_child(inner)
    return window, outer, inner


def test_click_bubbles_with_local_coordinates_per_current(scene):
    window, outer, inner = scene
    seen = []

    def record(e):
        seen.append((e.type, e.target, e.current, e.x, e.y, e.window_x, e.window_y, e.button))

    inner.on("click", record)
    outer.on("click", record)
    window.root.on("click", record)
    window.simulate("click", node=inner, x=5, y=7)
    wx, wy = inner.get("layout_x") + 5, inner.get("layout_y") + 7
    assert seen == [
        ("click", inner, inner, 5.0, 7.0, wx, wy, "primary"),
        ("click", inner, outer, wx - outer.get("layout_x"), wy - outer.get("layout_y"), wx, wy, "primary"),
        ("click", inner, window.root, wx, wy, wx, wy, "primary"),
    ]


def test_the_event_object_is_reused_and_keeps_its_last_values(scene):
    window, outer, inner = scene
    events = []
    inner.on("pointer_down", events.append)
    outer.on("pointer_down", events.append)
    window.simulate("pointer_down", node=inner)
    assert events[0] is events[1]
    assert events[0].current == outer
    assert (events[0].ctrl, events[0].text, events[0].related_target) == (False, None, None)


def test_stop_ends_bubbling(scene):
    window, outer, inner = scene
    seen = []
    inner.on("click", lambda e: (seen.append("inner"), e.stop()))
    outer.on("click", lambda: seen.append("outer"))
    window.simulate("click", node=inner)
    assert seen == ["inner"]


class Recorder:
    def __init__(self):
        self.calls = []

    def method(self, e):
        self.calls.append(e)


def _star(*args):
    _star.calls.append(args)


def _default(e=None):
    _default.calls.append(e)


def _keyword_only(*, e=None):
    _keyword_only.calls.append(e)


@pytest.mark.parametrize(
    "make, wants_event",
    [
        (lambda calls: (lambda: calls.append(None)), False),
        (lambda calls: (lambda e: calls.append(e)), True),
        (lambda calls: (lambda e, extra=1: calls.append(e)), True),
        (lambda calls: (lambda *args: calls.append(args[0] if args else None)), False),
        (lambda calls: (lambda e=None: calls.append(e)), False),
        (lambda calls: (lambda *, e=1: calls.append(None)), False),
        (lambda calls: (lambda **kw: calls.append(kw.get("e"))), False),
    ],
    ids=["no-args", "one-arg", "arg-and-default", "star-args", "default", "keyword-only", "star-kwargs"],
)
def test_listener_arity(scene, make, wants_event):
    window, _, inner = scene
    calls = []
    inner.on("click", make(calls))
    window.simulate("click", node=inner)
    assert len(calls) == 1
    if wants_event:
        assert calls[0].type == "click" and calls[0].target == inner
    else:
        assert calls[0] is None


def test_bound_method_gets_the_event(scene):
    window, _, inner = scene
    recorder = Recorder()
    inner.on("click", recorder.method)
    window.simulate("click", node=inner)
    assert [e.type for e in recorder.calls] == ["click"]


@pytest.mark.parametrize("handler", [5, "click", None])
def test_non_callable_propagates_inspect_error_and_registers_nothing(scene, handler):
    window, _, inner = scene
    seen = []
    inner.on("click", lambda: seen.append("old"))
    with pytest.raises(TypeError, match="is not a callable object"):
        inner.on("click", handler)
    window.simulate("click", node=inner)
    assert seen == ["old"]


def test_registering_twice_keeps_the_second(scene):
    window, _, inner = scene
    seen = []
    inner.on("click", lambda: seen.append("first"))
    inner.on("click", lambda: seen.append("second"))
    window.simulate("click", node=inner)
    assert seen == ["second"]
    inner.off("click")
    inner.off("click")  # removing nothing is fine
    window.simulate("click", node=inner)
    assert seen == ["second"]


@pytest.mark.parametrize("method", ["on", "off"])
def test_unknown_event_names(scene, method):
    window, _, inner = scene
    args = ("drag",) if method == "off" else ("drag", lambda: None)
    with pytest.raises(ValueError) as node_error:
        getattr(inner, method)(*args)
    assert str(node_error.value) == (
        'unknown node event "drag" -- valid events: pointer_enter, pointer_leave, pointer_down, '
        "pointer_move, pointer_up, click, secondary_click, wheel, key_down, key_up, input, focus, "
        "unfocus, change, a11y_action, dismiss, scroll, pointer_cancel")
    with pytest.raises(ValueError) as window_error:
        getattr(window, method)(*args)
    assert str(window_error.value) == (
        'unknown window event "drag" -- valid events: resize, color_scheme, scale_factor, '
        "close_requested, closed, maximized, active, titlebar_inset, dock_target, dock_drop")


def test_on_and_off_of_a_destroyed_node_raise(scene):
    _, _, inner = scene
    inner.destroy()
    for call in (lambda: inner.on("click", print), lambda: inner.off("click"), inner.focus,
                 inner.capture_pointer, inner.release_pointer):
        with pytest.raises(ValueError, match="this Node was destroyed"):
            call()


def test_raising_listener_is_logged_and_the_ancestor_still_runs():
    # stderr of the process is where the console logger writes; run it apart to read it.
    script = textwrap.dedent("""
        import zal
        window = zal.Window(200, 200)
        outer = window.create("box", width=100, height=100)
        inner = window.create("box", width=50, height=50)
        window.root.add_child(outer)
        outer.add_child(inner)
        def fail():
            raise RuntimeError("listener exploded")
        inner.on("click", fail)
        outer.on("click", lambda: print("outer ran", flush=True))
        window.simulate("click", node=inner)
        print("simulate returned", flush=True)
    """)
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60,
                          env={**__import__("os").environ, "PYTHONPATH": zal.__path__[0] + "/.."})
    assert done.returncode == 0
    assert done.stdout.splitlines() == ["outer ran", "simulate returned"]
    assert "uncaught exception in a Python callback" in done.stderr
    assert "traceback=" in done.stderr
    assert "Traceback (most recent call last)" in done.stderr
    assert "RuntimeError: listener exploded" in done.stderr
    assert "error" in done.stderr


def test_listener_added_during_delivery_on_an_ancestor_counts(scene):
    window, outer, inner = scene
    seen = []
    inner.on("click", lambda: outer.on("click", lambda: seen.append("late")))
    window.simulate("click", node=inner)
    assert seen == ["late"]


def test_listener_removed_during_delivery_does_not_run(scene):
    window, outer, inner = scene
    seen = []
    inner.on("click", lambda: outer.off("click"))
    outer.on("click", lambda: seen.append("outer"))
    window.simulate("click", node=inner)
    assert seen == []


def test_destroying_an_ancestor_during_delivery_stops_the_walk(scene):
    window, outer, inner = scene
    seen = []
    inner.on("click", lambda: outer.destroy())
    outer.on("click", lambda: seen.append("outer"))
    window.root.on("click", lambda: seen.append("root"))
    window.simulate("click", node=inner)
    assert seen == []


def test_pointer_events_carry_modifiers_and_key_events_do_not_leak_them(scene):
    window, _, inner = scene
    events = {}
    for name in ("pointer_down", "pointer_up", "click"):
        inner.on(name, lambda e, name=name: events.setdefault(name, (e.shift, e.ctrl, e.alt, e.meta)))
    window.simulate("click", node=inner, shift=True, meta=True)
    assert events == {name: (True, False, False, True) for name in ("pointer_down", "pointer_up", "click")}
    inner.on("pointer_down", lambda e: events.__setitem__("after", e.shift))
    window.simulate("pointer_down", node=inner)
    assert events["after"] is False
