"""Headless driving: simulate's field checks and messages, key expansion, advance, resize and
window events."""

import math

import pytest

import zal

SIMULATABLE = ("pointer_down, pointer_up, pointer_move, pointer_enter, pointer_leave, click, "
               "secondary_click, wheel, key_down, key_up, input, focus, unfocus, a11y_action, resize, "
               "color_scheme, scale_factor, close_requested, closed, change, maximized, active, "
               "titlebar_inset")
POSITION = 'simulate("{}") needs `node`, `x` and `y` (window space), or all three (local to node)'


@pytest.fixture
def scene():
    window = zal.Window(400, 300)
    button = window.create("box", width=100, height=40)
    window.root.add_child(button)
    log = []
    for name in ("pointer_down", "pointer_up", "pointer_move", "click", "key_down", "key_up", "focus",
                 "unfocus", "a11y_action", "wheel"):
        window.root.on(name, lambda e, name=name: log.append(name))
    return window, button, log


@pytest.mark.parametrize(
    "event, kwargs, message",
    [
        ("click", dict(x=5), POSITION.format("click")),
        ("click", dict(y=5), POSITION.format("click")),
        ("click", dict(), POSITION.format("click")),
        ("click", dict(node=True, x=5), POSITION.format("click")),
        ("wheel", dict(node=True, y=5, delta_y=1), POSITION.format("wheel")),
        ("click", dict(node=True, extra=1, more=2), 'simulate("click") got unexpected field(s): extra, more'),
        ("click", dict(x=1, y=2, button="primary"), 'simulate("click") got unexpected field(s): button'),
        ("pointer_leave", dict(x=1, y=2), 'simulate("pointer_leave") got unexpected field(s): x, y'),
        ("pointer_down", dict(node=True, button="left"),
         'unknown button "left" -- valid buttons: primary, secondary, middle, back, forward'),
        ("pointer_up", dict(node=True, button=1), 'simulate("pointer_up"): `button` must be a str'),
        ("click", dict(x="1", y=2), 'simulate("click"): `x` must be a number'),
        ("click", dict(x=True, y=2), 'simulate("click"): `x` must be a number'),
        ("click", dict(node=True, shift=1), 'simulate("click"): `shift` must be a bool'),
        ("wheel", dict(node=True, delta_y="up"), 'simulate("wheel"): `delta_y` must be a number'),
        ("key_down", dict(), 'simulate("key_down") needs `key`'),
        ("key_up", dict(key=3), 'simulate("key_up"): `key` must be a str'),
        ("key_down", dict(key="a", repeat="no"), 'simulate("key_down"): `repeat` must be a bool'),
        ("key_down", dict(key="a", x=1), 'simulate("key_down") got unexpected field(s): x'),
        ("input", dict(), 'simulate("input") needs `text`'),
        ("input", dict(text="a", shift=True), 'simulate("input") got unexpected field(s): shift'),
        ("focus", dict(), 'simulate("focus") needs `node`'),
        ("unfocus", dict(), 'simulate("unfocus") needs `node`'),
        ("a11y_action", dict(action="increment"), 'simulate("a11y_action") needs `node`'),
        ("a11y_action", dict(node=True), 'simulate("a11y_action") needs `action`'),
        ("a11y_action", dict(node=True, action="click"),
         'unknown a11y action "click" -- valid actions: increment, decrement, expand, collapse, '
         "scroll_into_view, set_value"),
        ("resize", dict(width=10), 'simulate("resize") needs `height`'),
        ("resize", dict(width=-1, height=10), "`resize` needs a finite, non-negative width and height"),
        ("resize", dict(width=10, height=math.nan), "`resize` needs a finite, non-negative width and height"),
        ("resize", dict(width=math.inf, height=10), "`resize` needs a finite, non-negative width and height"),
        ("color_scheme", dict(), 'simulate("color_scheme") needs `dark`'),
        ("color_scheme", dict(dark=1), 'simulate("color_scheme"): `dark` must be a bool'),
        ("scale_factor", dict(), 'simulate("scale_factor") needs `scale_factor`'),
        ("close_requested", dict(now=True), 'simulate("close_requested") got unexpected field(s): now'),
        ("maximized", dict(), 'simulate("maximized") needs `maximized`'),
        ("active", dict(active="yes"), 'simulate("active"): `active` must be a bool'),
        ("titlebar_inset", dict(height=28), 'simulate("titlebar_inset") needs `width`'),
        ("change", dict(node=True),
         "`change` fires when a text_input's text changes -- simulate `input` or `key_down` instead"),
        ("drag", dict(), f'simulate can\'t deliver "drag" -- valid events: {SIMULATABLE}'),
        ("Click", dict(), f'simulate can\'t deliver "Click" -- valid events: {SIMULATABLE}'),
    ],
)
def test_validation_messages_and_nothing_delivered(scene, event, kwargs, message):
    window, button, log = scene
    if kwargs.get("node") is True:
        kwargs["node"] = button
    with pytest.raises(ValueError) as error:
        window.simulate(event, **kwargs)
    assert str(error.value) == message
    assert log == []


def test_node_of_another_window_and_wrong_node_type(scene):
    window, _, log = scene
    other = zal.Window().create("box")
    with pytest.raises(ValueError, match="^this Node belongs to a different Window's Tree$"):
        window.simulate("click", node=other)
    with pytest.raises(TypeError):
        window.simulate("click", node="button")
    with pytest.raises(TypeError):
        window.simulate(5)
    assert log == []


def test_destroyed_node_raises_before_anything_is_delivered(scene):
    window, button, log = scene
    button.destroy()
    for event in ("click", "focus", "pointer_leave", "key_down"):
        with pytest.raises(ValueError, match="^this Node was destroyed$"):
            window.simulate(event, node=button, key="a")
    assert log == []


def test_click_fires_down_up_click_at_the_centre(scene):
    window, button, _ = scene
    seen = []
    for name in ("pointer_down", "pointer_up", "click"):
        button.on(name, lambda e: seen.append((e.type, e.x, e.y, e.button)))
    window.simulate("click", node=button)
    assert seen == [(name, 50.0, 20.0, "primary") for name in ("pointer_down", "pointer_up", "click")]


def test_key_down_expansion(scene):
    window, button, _ = scene
    button.set(focusable=True)
    button.focus()
    seen = []
    for name in ("key_down", "key_up", "click", "input"):
        button.on(name, lambda e: seen.append((e.type, e.key, e.repeat, e.text)))
    window.simulate("key_down", key="enter", repeat=True)
    assert seen == [("key_down", "enter", True, None), ("click", None, None, None)]
    seen.clear()
    window.simulate("key_up", key="enter")
    window.simulate("key_up", key="a")
    assert seen == [("key_up", "enter", False, None), ("key_up", "a", False, None)]
    seen.clear()
    window.simulate("key_down", key="b", ctrl=True)
    window.simulate("key_down", key="F5")
    assert seen == [("key_down", "b", False, None), ("key_down", "F5", False, None)]


def test_key_events_go_to_the_root_without_focus(scene):
    window, _, _ = scene
    seen = []
    window.root.on("key_down", lambda e: seen.append((e.target, e.key, e.shift)))
    window.simulate("key_down", key="x", shift=True)
    assert seen == [(window.root, "x", True)]


@pytest.mark.parametrize(
    "kwargs, expected",
    [
        (dict(key="a"), "a"),
        (dict(key="é"), "é"),
        (dict(key="A", shift=True), "A"),
        (dict(key="a", ctrl=True), ""),
        (dict(key="v", ctrl=True), ""),
        (dict(key="a", alt=True), ""),
        (dict(key="a", meta=True), ""),
        (dict(key="ab"), ""),
        (dict(key="a", repeat=True), "a"),
    ],
)
def test_typing_into_a_focused_text_input_only_for_plain_single_characters(kwargs, expected):
    window = zal.Window(400, 300)
    field = window.create("text_input", width=100, height=20)
    window.root.add_child(field)
    field.focus()
    inputs = []
    field.on("input", lambda e: inputs.append(e.text))
    window.simulate("key_down", **kwargs)
    window.simulate("key_up", key=kwargs["key"])
    assert "".join(inputs) == expected


def test_input_reaches_only_a_focused_text_input(scene):
    window, button, _ = scene
    field = window.create("text_input", width=100, height=20)
    window.root.add_child(field)
    seen = []
    window.root.on("input", lambda e: seen.append((e.target, e.text)))
    window.simulate("input", text="hi")  # nothing focused: no target
    button.set(focusable=True)
    button.focus()
    window.simulate("input", text="hi")  # a box: no target
    field.focus()
    window.simulate("input", text="hi")
    assert seen == [(field, "hi")]


@pytest.mark.parametrize(
    "ms, shown",
    [(-1, "-1"), (-2.5, "-2.5"), (math.nan, "NaN"), (math.inf, "inf"), (-math.inf, "-inf"), (-1e-7, "-0.0000001")],
)
def test_advance_rejects_bad_durations(ms, shown):
    window = zal.Window()
    with pytest.raises(ValueError) as error:
        window.advance(ms)
    assert str(error.value) == f"advance(ms): ms must be a non-negative number, got {shown}"


@pytest.mark.parametrize("ms", [0, -0.0, 1, 2.5, 1e300])
def test_advance_accepts_non_negative_durations(ms):
    window = zal.Window()
    window.advance(ms)
    window.advance(ms)


def test_advance_wrong_type():
    with pytest.raises(TypeError):
        zal.Window().advance("1")


def test_resize_then_advance_lays_out_without_resize_event():
    window = zal.Window()
    sizes = []
    window.on("resize", lambda e: sizes.append((e.width, e.height, e.type, e.target)))
    window.resize(800, 600)
    window.advance(0)
    assert (window.root.get("layout_width"), window.root.get("layout_height")) == (800.0, 600.0)
    assert sizes == []
    window.simulate("resize", width=640.5, height=300)
    assert sizes == [(640.5, 300.0, "resize", None)]
    window.simulate("resize", width=640, height=300)
    assert (window.root.get("layout_width"), window.root.get("layout_height")) == (640.0, 300.0)
    assert sizes[-1] == (640.0, 300.0, "resize", None)


@pytest.mark.parametrize("args", [(-1, 10), (10, 2**32), (1.5, 10), ("800", 600)])
def test_resize_argument_conversion(args):
    with pytest.raises((TypeError, OverflowError)):
        zal.Window().resize(*args)


def test_cancel_on_resize_raises_the_exact_message(scene):
    window, _, _ = scene
    errors = []

    def cancel(e):
        try:
            e.cancel()
        except ValueError as error:
            errors.append(str(error))

    window.on("resize", cancel)
    window.simulate("resize", width=10, height=10)
    assert errors == ["`resize` can't be cancelled -- only `close_requested` can"]
    window.on("resize", lambda e: e.cancel())  # uncaught in the listener: logged, not raised
    window.simulate("resize", width=20, height=10)


def test_close_requested_can_be_cancelled_and_window_stays_usable(scene):
    window, button, log = scene
    seen = []
    window.on("close_requested", lambda e: (seen.append((e.type, e.target)), e.cancel()))
    window.simulate("close_requested")
    window.off("close_requested")
    window.simulate("close_requested")
    window.on("closed", lambda: seen.append("closed"))
    window.simulate("closed")
    window.simulate("click", node=button)
    assert seen == [("close_requested", None), "closed"]
    assert "click" in log


@pytest.mark.parametrize(
    "event, kwargs, attribute, first, second",
    [
        ("maximized", dict(maximized=True), "maximized", True, False),
        ("active", dict(active=True), "active", True, False),
        ("titlebar_inset", dict(height=28, width=70), "titlebar_inset", (28.0, 70.0), (0.0, 0.0)),
    ],
)
def test_window_facts_fire_only_on_change(event, kwargs, attribute, first, second):
    window = zal.Window()
    seen = []
    window.on(event, lambda e: seen.append(getattr(e, attribute)))
    window.simulate(event, **kwargs)
    window.simulate(event, **kwargs)
    reset = {key: (False if isinstance(value, bool) else 0) for key, value in kwargs.items()}
    window.simulate(event, **reset)
    window.simulate(event, **reset)
    assert [tuple(v) if isinstance(v, tuple) else v for v in seen] == [first, second]


def test_color_scheme_and_scale_factor_events():
    window = zal.Window()
    seen = []
    window.on("color_scheme", lambda e: seen.append(("dark", e.dark)))
    window.on("scale_factor", lambda e: seen.append(("scale", e.scale_factor)))
    window.simulate("color_scheme", dark=True)
    window.simulate("scale_factor", scale_factor=2)
    assert seen == [("dark", True), ("scale", 2.0)]


def test_a11y_action_bubbles_with_action_and_value(scene):
    window, button, _ = scene
    seen = []
    window.root.on("a11y_action", lambda e: seen.append((e.target, e.current, e.action, e.value, e.shift)))
    window.simulate("a11y_action", node=button, action="set_value", value=[1, 2])
    assert seen == [(button, window.root, "set_value", [1, 2], None)]


def test_pointer_leave_ignores_node(scene):
    window, button, _ = scene
    seen = []
    button.on("pointer_leave", lambda: seen.append("leave"))
    window.simulate("pointer_move", node=button)
    window.simulate("pointer_leave", node=window.root)
    assert seen == ["leave"]


def test_simulate_from_a_listener_nests(scene):
    window, button, _ = scene
    seen = []

    def relay():
        seen.append("click")
        if len(seen) < 3:
            window.simulate("click", node=button)

    button.on("click", relay)
    window.simulate("click", node=button)
    assert seen == ["click", "click", "click"]
