"""Window properties and window control without an OS window: get and its unknown-name
message, set's validation (every message, read-only vs unknown, all or nothing), requests
recorded before opening, and the process-local clipboard."""

import math

import pytest
from hypothesis import given, settings, strategies as st

import zal
from _hostile_values import RaisingFloat
from _threads import on_other_thread

READABLE = ("width, height, title, scale_factor, dark, partial_redraw, partial_redraw_active, show_damage, "
            "decorations, maximized, minimized, active, fullscreen, min_width, min_height, platform, "
            "resize_border, system_menu, titlebar_inset, native_controls")
SETTABLE = ("title, partial_redraw, show_damage, decorations, fullscreen, min_width, min_height, icon, "
            "resize_border, system_menu")
READ_ONLY = ["width", "height", "active", "platform", "maximized", "minimized", "scale_factor", "titlebar_inset",
             "native_controls"]
ICON_SHAPE = "window property `icon` must be (rgba, width, height): RGBA8 bytes and two positive ints, or None"


def everything(window):
    return {name: window.get(name) for name in READABLE.split(", ")}


def test_values_before_opening():
    window = zal.Window(300, 120, title="zal ✓")
    assert everything(window) == {
        "width": 300.0, "height": 120.0, "title": "zal ✓", "scale_factor": 1.0, "dark": None,
        "partial_redraw": True, "partial_redraw_active": None, "show_damage": False, "decorations": True,
        "maximized": False, "minimized": False, "active": False, "fullscreen": False, "min_width": 0.0,
        "min_height": 0.0, "platform": "linux", "resize_border": 0.0, "system_menu": False,
        "titlebar_inset": (0.0, 0.0), "native_controls": False,
    }
    assert all(type(window.get(name)) is float for name in ("width", "height", "min_width", "resize_border"))


@pytest.mark.parametrize("decorations, fullscreen", [(True, False), (False, False), (False, True)])
def test_native_controls_are_never_drawn_by_the_os(decorations, fullscreen):
    # A borderless X11 window has no OS buttons: the application draws its own.
    window = zal.Window(decorations=decorations)
    window.set(fullscreen=fullscreen)
    assert window.get("native_controls") is False
    assert window.get("decorations") is decorations


@pytest.mark.parametrize("name, shown", [("icon", '"icon"'), ("Width", '"Width"'), ('a"b\\\n', '"a\\"b\\\\\\n"')])
def test_get_rejects_unknown_names(name, shown):
    with pytest.raises(ValueError) as raised:
        zal.Window().get(name)
    assert str(raised.value) == f"unknown window property {shown} -- valid: {READABLE}"


def test_get_needs_a_str():
    with pytest.raises(TypeError):
        zal.Window().get(1)


@pytest.mark.parametrize(
    "props, message",
    [
        (dict(title=1), "window property `title` must be a str"),
        (dict(title=None), "window property `title` must be a str"),
        (dict(partial_redraw=1), "window property `partial_redraw` must be a bool"),
        (dict(show_damage="yes"), "window property `show_damage` must be a bool"),
        (dict(decorations=None), "window property `decorations` must be a bool"),
        (dict(fullscreen=1), "window property `fullscreen` must be a bool"),
        (dict(system_menu=0.0), "window property `system_menu` must be a bool"),
        (dict(min_width=-1), "window property `min_width` must be a number >= 0"),
        (dict(min_width=float("inf")), "window property `min_width` must be a number >= 0"),
        (dict(min_width=float("nan")), "window property `min_width` must be a number >= 0"),
        (dict(min_width=True), "window property `min_width` must be a number >= 0"),
        (dict(min_height="3"), "window property `min_height` must be a number >= 0"),
        (dict(min_height=RaisingFloat()), "window property `min_height` must be a number >= 0"),
        (dict(resize_border=-0.5), "window property `resize_border` must be a number >= 0"),
        (dict(icon=(bytes(0), 0, 0)), ICON_SHAPE),
        (dict(icon="icon"), ICON_SHAPE),
        (dict(icon=[bytes(4), 1, 1]), ICON_SHAPE),
        (dict(icon=(bytes(4), 1)), ICON_SHAPE),
        (dict(icon=(bytes(4), 1, True)), ICON_SHAPE),
        (dict(icon=(bytes(4), -1, 1)), ICON_SHAPE),
        (dict(icon=(bytes(4), 2**32, 1)), ICON_SHAPE),
        (dict(icon=(bytes(4), 1.0, 1)), ICON_SHAPE),
        (dict(icon=("rgba", 1, 1)), ICON_SHAPE),
        (dict(icon=([0, 0, 0, 256], 1, 1)), ICON_SHAPE),
        (dict(icon=(bytes(15), 2, 2)), "window property `icon`: 2x2 needs 16 bytes of RGBA8, got 15"),
        (dict(icon=(bytes(4), 2**32 - 1, 2**32 - 1)),
         f"window property `icon`: 4294967295x4294967295 needs {(2**32 - 1) ** 2 * 4} bytes of RGBA8, got 4"),
        (dict(dark=True), f'unknown window property "dark" -- settable: {SETTABLE}'),
        (dict(partial_redraw_active=True), f'unknown window property "partial_redraw_active" -- settable: {SETTABLE}'),
        (dict(colour=1), f'unknown window property "colour" -- settable: {SETTABLE}'),
    ]
    + [(dict([(name, 1)]), f"window property `{name}` is read-only -- settable: {SETTABLE}") for name in READ_ONLY],
)
def test_set_messages(props, message):
    window = zal.Window()
    before = everything(window)
    with pytest.raises(ValueError) as raised:
        window.set(**props)
    assert str(raised.value) == message
    assert everything(window) == before


@pytest.mark.parametrize(
    "props, message",
    [
        (dict(title="a", width=10), "window property `width` is read-only"),
        (dict(min_width=5, icon=(bytes(3), 1, 1)), "window property `icon`: 1x1 needs 4 bytes"),
        (dict(fullscreen=True, system_menu=True, decorations=1), "window property `decorations` must be a bool"),
        # The first invalid keyword in the order given is the one reported.
        (dict(fullscreen=1, title=2), "window property `fullscreen` must be a bool"),
        (dict(title=2, fullscreen=1), "window property `title` must be a str"),
    ],
)
def test_set_applies_nothing_when_one_keyword_is_invalid(props, message):
    window = zal.Window(title="kept")
    before = everything(window)
    with pytest.raises(ValueError, match=message):
        window.set(**props)
    assert everything(window) == before


@pytest.mark.parametrize(
    "props",
    [
        dict(title="new ✓"), dict(title=""), dict(partial_redraw=False), dict(show_damage=True),
        dict(decorations=False), dict(fullscreen=True), dict(system_menu=True), dict(resize_border=6),
        dict(min_width=0, min_height=2.5),
    ],
)
def test_settable_values_read_back(props):
    window = zal.Window()
    window.set(**props)
    for name, value in props.items():
        got = window.get(name)
        assert got == value
        assert type(got) is (float if name in ("min_width", "min_height", "resize_border") else type(value))


def test_minimum_sides_are_kept_across_calls():
    window = zal.Window()
    window.set(min_width=300)
    window.set(min_height=200)
    assert (window.get("min_width"), window.get("min_height")) == (300.0, 200.0)
    window.set(min_width=-0.0)
    assert math.copysign(1.0, window.get("min_width")) == 1.0
    assert window.get("min_height") == 200.0


@pytest.mark.parametrize("rgba", [bytes(16), bytearray(16), memoryview(bytes(16)), [7] * 16, (255,) * 16])
def test_icon_forms_and_clearing(rgba):
    window = zal.Window()
    window.set(icon=(rgba, 2, 2))
    window.set(icon=None)
    window.set(icon=None)
    with pytest.raises(ValueError, match='unknown window property "icon"'):
        window.get("icon")


def test_control_requests_before_opening():
    window = zal.Window()
    window.maximize()
    assert window.get("maximized") is True
    window.restore()
    assert window.get("maximized") is False
    window.minimize()
    window.maximize()
    assert (window.get("minimized"), window.get("maximized")) == (True, True)
    window.restore()
    assert (window.get("minimized"), window.get("maximized")) == (False, False)
    assert window.close() is None
    assert window.get("width") == 480.0


def test_window_facts_reach_the_properties():
    window = zal.Window()
    window.simulate("maximized", maximized=True)
    window.simulate("active", active=True)
    window.simulate("titlebar_inset", height=28, width=70)
    window.resize(640, 360)
    assert (window.get("maximized"), window.get("active"), window.get("titlebar_inset")) == (True, True, (28.0, 70.0))
    assert (window.get("width"), window.get("height")) == (640.0, 360.0)


def test_a_title_bar_double_click_records_a_maximize_before_opening():
    window = zal.Window(400, 300)
    bar = window.create("box", width=300, height=40, window_region="drag")
    window.root.add_child(bar)
    for expected in (True, False):
        window.simulate("click", node=bar)
        window.simulate("click", node=bar)
        assert window.get("maximized") is expected


def test_secondary_press_on_a_drag_region_with_the_system_menu():
    window = zal.Window(400, 300)
    window.set(system_menu=True)
    bar = window.create("box", width=300, height=40, window_region="drag")
    window.root.add_child(bar)
    seen = []
    bar.on("pointer_cancel", lambda e: seen.append(e.type))
    window.simulate("pointer_down", node=bar, button="secondary")
    assert seen == ["pointer_cancel"]


@pytest.mark.parametrize("call", [
    lambda w: w.get("title"), lambda w: w.set(title="x"), lambda w: w.maximize(), lambda w: w.minimize(),
    lambda w: w.restore(), lambda w: w.close(),
])
def test_window_control_refuses_other_threads(call):
    window = zal.Window()
    outcome = on_other_thread(lambda: call(window))
    assert isinstance(outcome.get("error"), zal.FatalError)
    assert "engine_py::window::WindowState belongs to the thread that created it" in str(outcome["error"])


def test_the_process_local_clipboard_serves_every_thread():
    window = zal.Window()
    assert on_other_thread(lambda: window.write_clipboard("from a worker ✓")) == {"value": True}
    assert window.read_clipboard() == "from a worker ✓"
    assert zal.Window().read_clipboard() == "from a worker ✓"
    assert window.write_clipboard("") is True
    assert on_other_thread(window.read_clipboard) == {"value": None}
    with pytest.raises(TypeError):
        window.write_clipboard(b"bytes")


VALID = {
    "title": st.text(max_size=8),
    "partial_redraw": st.booleans(), "show_damage": st.booleans(), "decorations": st.booleans(),
    "fullscreen": st.booleans(), "system_menu": st.booleans(),
    "min_width": st.floats(0, 1e6), "min_height": st.integers(0, 5000), "resize_border": st.floats(0, 50),
    "icon": st.one_of(st.none(), st.builds(lambda n: (bytes(range(4 * n)), n, 1), st.integers(1, 8))),
}
INVALID = st.one_of(st.just(-1), st.just(float("nan")), st.just("text"), st.just(None), st.just((b"", 1, 1)))
NAMES = st.sampled_from(sorted(VALID) + READ_ONLY + ["dark", "colour"])


@st.composite
def batches(draw):
    names = draw(st.lists(NAMES, max_size=5, unique=True))
    return {name: draw(st.one_of(VALID[name], INVALID) if name in VALID else st.integers()) for name in names}


def valid(name, value):
    try:
        zal.Window().set(**{name: value})
        return True
    except ValueError:
        return False


@settings(max_examples=150, deadline=None)
@given(batches())
def test_set_batches_apply_whole_or_change_nothing(props):
    window = zal.Window()
    window.set(title="before", min_width=10, min_height=20, icon=(bytes(4), 1, 1))
    before = everything(window)
    if all(valid(name, value) for name, value in props.items()):
        window.set(**props)
        after = everything(window)
        for name, value in props.items():
            if name != "icon":
                assert after[name] == value
        untouched = set(before) - set(props) - {"native_controls"}
        assert {name: after[name] for name in untouched} == {name: before[name] for name in untouched}
    else:
        with pytest.raises(ValueError):
            window.set(**props)
        assert everything(window) == before
