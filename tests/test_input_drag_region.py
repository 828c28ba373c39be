"""Window drag regions: a primary press on a drag region becomes a window drag, which cancels
the press; interactive nodes and `window_region="none"` keep their presses."""

import pytest

import zal


def scene(**inner_props):
    window = zal.Window(400, 300)
    bar = window.create("box", width=300, height=40, window_region="drag")
    window.root.add_child(bar)
    inner = window.create("box", width=50, height=20, **inner_props)
    bar.add_child(inner)
    log = []
    for name in ("pointer_down", "pointer_up", "pointer_cancel"):
        window.root.on(name, lambda e: log.append((e.type, e.target, e.x, e.y, e.shift)))
    return window, bar, inner, log


def test_press_on_a_drag_region_cancels_and_swallows_the_release():
    window, bar, inner, log = scene()
    clicks = []
    window.root.on("click", lambda: clicks.append("root"))
    window.simulate("click", node=inner, x=5, y=6, shift=True)
    x, y = inner.get("layout_x") + 5, inner.get("layout_y") + 6
    assert log == [("pointer_down", inner, x, y, True), ("pointer_cancel", inner, x, y, True)]
    assert clicks == []
    log.clear()
    window.simulate("pointer_up", node=inner)  # the press is over: a later release is delivered
    assert [entry[0] for entry in log] == ["pointer_up"]


@pytest.mark.parametrize(
    "inner_props, listen_click",
    [
        (dict(window_region="none"), False),
        (dict(focusable=True), False),
        (dict(), True),
    ],
    ids=["region-none", "focusable", "click-listener"],
)
def test_interactive_nodes_in_a_drag_region_keep_their_press(inner_props, listen_click):
    window, bar, inner, log = scene(**inner_props)
    clicks = []
    if listen_click:
        inner.on("click", lambda: clicks.append("inner"))
    window.root.on("click", lambda e: clicks.append(e.target == inner))
    window.simulate("click", node=inner)
    assert [entry[0] for entry in log] == ["pointer_down", "pointer_up"]
    assert clicks[-1] is True


def test_secondary_and_middle_presses_do_not_drag_without_the_system_menu():
    window, bar, inner, log = scene()
    for button in ("secondary", "middle"):
        window.simulate("pointer_down", node=inner, button=button)
        window.simulate("pointer_up", node=inner, button=button)
    assert [entry[0] for entry in log] == ["pointer_down", "pointer_up"] * 2


def test_repeated_presses_keep_cancelling_whatever_the_clock():
    window, bar, inner, log = scene()
    for step in (0, 100, 1000):
        window.advance(step)
        window.simulate("click", node=bar, x=10, y=10)
    assert [entry[0] for entry in log] == ["pointer_down", "pointer_cancel"] * 3
