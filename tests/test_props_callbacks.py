"""Stored callbacks (`draw`, `materialize`, `size_hint`) read back, and the cycle a callback
closure makes through its window is collected."""
import gc
import weakref

from zal import Window


def test_stored_callbacks_read_back():
    window = Window()
    draw = lambda painter: None  # noqa: E731
    canvas = window.create("canvas", draw=draw)
    assert canvas.get("draw") is draw
    materialize, size_hint = (lambda i: None), (lambda i: 12.0)
    rows = window.create("virtual_list", item_count=1, materialize=materialize, size_hint=size_hint)
    assert rows.get("materialize") is materialize and rows.get("size_hint") is size_hint
    replacement = lambda painter: None  # noqa: E731
    canvas.set(draw=replacement)
    assert canvas.get("draw") is replacement


def test_a_failing_batch_registers_no_callback():
    window = Window()
    first = lambda painter: None  # noqa: E731
    canvas = window.create("canvas", draw=first)
    try:
        canvas.set(draw=lambda painter: None, opacity=5)
    except ValueError:
        pass
    assert canvas.get("draw") is first


class Probe:
    pass


def test_window_handler_closure_cycle_is_collected():
    probe = Probe()
    alive = weakref.ref(probe)
    w = Window()
    c = w.create("canvas", draw=lambda p: (w, probe))
    w.root.add_child(c)  # attached, so only the collector can break the cycle
    del w, c, probe
    gc.collect()
    assert alive() is None


def test_detached_node_callbacks_are_released_with_the_node():
    probe = Probe()
    alive = weakref.ref(probe)
    w = Window()
    c = w.create("canvas", draw=lambda p: (w, probe))
    del w, c, probe
    gc.collect()
    assert alive() is None
