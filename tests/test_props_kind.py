"""Kind-specific node properties: kind restrictions, values, defaults and read-back."""
import pytest

from zal import Window

COLOR = "an (r, g, b, a) tuple of 0-255 ints"


def make(window, kind):
    """A node of `kind` with its required properties."""
    required = {
        "text": dict(text="hello"),
        "image": dict(rgba=bytes(16), pixel_width=2, pixel_height=2),
        "path": dict(data="M0 0 L10 0"),
        "canvas": dict(draw=lambda painter: None),
        "virtual_list": dict(item_count=3, materialize=lambda i: None, item_extent=20),
        "terminal": dict(shell="/bin/sh", cols=4, rows=2),
    }
    return window.create(kind, **required.get(kind, {}))


class PerKind(dict):
    """A property value that differs by kind."""


KINDS = ["box", "text", "text_input", "image", "path", "canvas", "scroll_view", "virtual_list", "terminal"]

# (property, a valid value, kinds that take it, phrase)
RESTRICTED = [
    ("text", "x", {"text", "text_input"}, "a text or text_input"),
    ("font_family", "Roboto", {"text", "text_input"}, "a text or text_input"),
    ("font_weight", 500, {"text", "text_input"}, "a text or text_input"),
    ("font_size", 12, {"text", "text_input", "terminal"}, "a text, text_input, or terminal"),
    ("line_height", 1.5, {"text"}, "a text"),
    ("text_align", "center", {"text"}, "a text"),
    ("font_style", "italic", {"text"}, "a text"),
    ("letter_spacing", 1, {"text"}, "a text"),
    ("wrap", "none", {"text"}, "a text"),
    ("max_lines", 2, {"text"}, "a text"),
    ("overflow", "ellipsis", {"text"}, "a text"),
    ("multiline", True, {"text_input"}, "a text_input"),
    ("show_whitespace", True, {"text_input"}, "a text_input"),
    ("syntax_spans", [(0, 0, (1, 2, 3, 4))], {"text_input"}, "a text_input"),
    ("folded_ranges", [(0, 0)], {"text_input"}, "a text_input"),
    ("placeholder", "name", {"text_input"}, "a text_input"),
    ("placeholder_fill", (1, 2, 3, 4), {"text_input"}, "a text_input"),
    ("caret_color", (1, 2, 3, 4), {"text_input"}, "a text_input"),
    ("selection_fill", (1, 2, 3, 4), {"text_input"}, "a text_input"),
    ("obscured", True, {"text_input"}, "a text_input"),
    ("selection", PerKind(text_input=(0, 0), terminal=None), {"text_input", "terminal"}, "a text_input or terminal"),
    ("fit", "cover", {"image"}, "an image"),
    ("orientation", "horizontal", {"scroll_view"}, "a scroll_view"),
    ("scroll_offset", 5, {"scroll_view"}, "a scroll_view"),
    ("scrollbar_fill", (1, 2, 3, 4), {"scroll_view"}, "a scroll_view"),
    ("scrollbar_width", 8, {"scroll_view"}, "a scroll_view"),
    ("item_count", 10, {"virtual_list"}, "a virtual_list"),
    ("item_extent", 30, {"virtual_list"}, "a virtual_list"),
    ("cols", 8, {"terminal"}, "a terminal"),
    ("rows", 8, {"terminal"}, "a terminal"),
    ("palette", {"cursor": (1, 2, 3, 4)}, {"terminal"}, "a terminal"),
    ("data", "M1 1", {"path"}, "a path"),
    ("view_box", (0, 0, 1, 1), {"path"}, "a path"),
    ("trim_start", 0.5, {"path"}, "a path"),
    ("trim_end", 0.5, {"path"}, "a path"),
    ("draw", lambda painter: None, {"canvas"}, "a canvas"),
    ("materialize", lambda i: None, {"virtual_list"}, "a virtual_list"),
    ("size_hint", lambda i: 10.0, {"virtual_list"}, "a virtual_list"),
]


@pytest.mark.parametrize("name, value, kinds, phrase", RESTRICTED, ids=[r[0] for r in RESTRICTED])
def test_kind_restrictions_for_set_and_get(name, value, kinds, phrase):
    window = Window()
    for kind in KINDS:
        node = make(window, kind)
        given = value.get(kind, (0, 0)) if isinstance(value, PerKind) else value
        if kind in kinds:
            node.set(**{name: given})
            node.get(name)
            continue
        expected = f"node property `{name}` applies only to {phrase} node"
        with pytest.raises(ValueError) as error:
            node.set(**{name: given})
        assert str(error.value) == expected
        if name != "text" or kind != "terminal":
            with pytest.raises(ValueError) as error:
                node.get(name)
            assert str(error.value) == expected


# (kind, property, rejected value, phrase)
REJECTED = [
    ("text", "text", 5, "a str"),
    ("text", "font_family", "", "a non-empty str"),
    ("text", "font_family", None, "a non-empty str"),
    ("text", "font_weight", 0, "a number from 1 to 1000"),
    ("text", "font_weight", 1001, "a number from 1 to 1000"),
    ("text", "font_weight", True, "a number from 1 to 1000"),
    ("text", "font_size", 0, "a positive number"),
    ("text", "font_size", 1e300, "a positive number"),
    ("text", "font_size", True, "a positive number"),
    ("text", "line_height", -1, "a positive number"),
    ("text", "text_align", "left", "one of: start, center, end"),
    ("text", "text_align", None, "one of: start, center, end"),
    ("text", "font_style", "bold", "one of: normal, italic"),
    ("text", "letter_spacing", float("nan"), "a number"),
    ("text", "letter_spacing", False, "a number"),
    ("text", "wrap", "char", "one of: word, none"),
    ("text", "max_lines", 0, "a positive int or None"),
    ("text", "max_lines", True, "a positive int or None"),
    ("text", "overflow", "fade", "one of: clip, ellipsis"),
    ("text_input", "multiline", 1, "a bool"),
    ("text_input", "obscured", None, "a bool"),
    ("text_input", "placeholder", None, "a str"),
    ("text_input", "caret_color", (1, 2, 3), COLOR),
    ("text_input", "selection", [0, 0], "a (start, end) tuple of byte offsets"),
    ("text_input", "selection", (0, 0, 0), "a (start, end) tuple of byte offsets"),
    ("text_input", "syntax_spans", [(2, 1, (0, 0, 0, 255))], "a list of (start, end, color) tuples"),
    ("text_input", "syntax_spans", [(0, 1)], "a list of (start, end, color) tuples"),
    ("text_input", "syntax_spans", [(0, 1, (0, 0, 0))], COLOR),
    ("text_input", "folded_ranges", [(3, 1)], "a list of (start, end) tuples"),
    ("text_input", "folded_ranges", "ab", "a list of (start, end) tuples"),
    ("text_input", "folded_ranges", [(-1, 1)], "a list of (start, end) tuples"),
    ("image", "fit", "stretch", "one of: cover, contain, fill"),
    ("image", "rgba", "abcd", "bytes of RGBA8 pixels"),
    ("image", "rgba", [0, 0, 256, 0], "bytes of RGBA8 pixels"),
    ("scroll_view", "orientation", "diagonal", "one of: horizontal, vertical"),
    ("scroll_view", "scroll_offset", -1, "a non-negative number"),
    ("scroll_view", "scroll_offset", True, "a non-negative number"),
    ("scroll_view", "scrollbar_width", -1, "a non-negative number"),
    ("scroll_view", "scrollbar_fill", [0, 0, 0, 0], COLOR),
    ("virtual_list", "item_count", -1, "a non-negative int"),
    ("virtual_list", "item_count", True, "a non-negative int"),
    ("virtual_list", "item_extent", 0, "a positive number"),
    ("virtual_list", "item_extent", float("inf"), "a positive number"),
    ("terminal", "cols", 0, "an int from 1 to 1000"),
    ("terminal", "cols", 1001, "an int from 1 to 1000"),
    ("terminal", "rows", True, "an int from 1 to 1000"),
    ("terminal", "selection", (0, 0, 2, 0), "None or a (start_row, start_col, end_row, end_col) tuple inside the grid"),
    ("terminal", "selection", (0, 4, 0, 0), "None or a (start_row, start_col, end_row, end_col) tuple inside the grid"),
    ("terminal", "palette", [], "a dict with any of: ansi (16 colors), foreground, background, cursor, selection"),
    ("terminal", "palette", {"bg": (0, 0, 0, 0)}, "a dict with any of: ansi (16 colors), foreground, background, cursor, selection"),
    ("terminal", "palette", {"ansi": [(0, 0, 0, 255)] * 15}, "a dict whose `ansi` has exactly 16 colors"),
    ("terminal", "palette", {"foreground": (0, 0, 0)}, COLOR),
    ("path", "data", 5, "SVG path data (a str)"),
    ("path", "view_box", (0, 0, 0, 10), "a (min_x, min_y, width, height) tuple with a positive size, or None"),
    ("path", "view_box", (0, 0, 10), "a (min_x, min_y, width, height) tuple with a positive size, or None"),
    ("path", "trim_start", 1.5, "a number from 0.0 to 1.0"),
    ("path", "trim_end", -0.1, "a number from 0.0 to 1.0"),
    ("canvas", "draw", 5, "a callable"),
]


@pytest.mark.parametrize("kind, name, value, phrase", REJECTED)
def test_rejected_kind_values(kind, name, value, phrase):
    node = make(Window(), kind)
    before = node.get(name)
    with pytest.raises(ValueError) as error:
        node.set(**{name: value})
    assert str(error.value) == f"node property `{name}` must be {phrase}"
    assert node.get(name) == before


# (kind, property, given, read back)
ACCEPTED = [
    ("text", "text", "hé", "hé"),
    ("text", "font_family", "Hack Nerd Font Mono", "Hack Nerd Font Mono"),
    ("text", "font_weight", 1, 1.0),
    ("text", "font_weight", 1000, 1000.0),
    ("text", "font_size", 14.5, 14.5),
    ("text", "line_height", 1.25, 1.25),
    ("text", "line_height", None, None),
    ("text", "text_align", "end", "end"),
    ("text", "font_style", "italic", "italic"),
    ("text", "letter_spacing", -0.5, -0.5),
    ("text", "wrap", "none", "none"),
    ("text", "max_lines", 3, 3),
    ("text", "max_lines", None, None),
    ("text", "overflow", "ellipsis", "ellipsis"),
    ("text_input", "font_size", 20, 20.0),
    ("text_input", "multiline", True, True),
    ("text_input", "show_whitespace", True, True),
    ("text_input", "obscured", True, True),
    ("text_input", "placeholder", "Search", "Search"),
    ("text_input", "placeholder_fill", (9, 8, 7, 6), (9, 8, 7, 6)),
    ("text_input", "selection_fill", None, None),
    ("text_input", "syntax_spans", [(0, 2, (255, 0, 0, 255))], [(0, 2, (255, 0, 0, 255))]),
    ("text_input", "folded_ranges", ((1, 4), (5, 5)), [(1, 4), (5, 5)]),
    ("text_input", "fill", (10, 20, 30, 40), (10, 20, 30, 40)),
    ("image", "fit", "contain", "contain"),
    ("scroll_view", "orientation", "horizontal", "horizontal"),
    ("scroll_view", "scroll_offset", 12, 12.0),
    ("scroll_view", "scrollbar_fill", (1, 1, 1, 1), (1, 1, 1, 1)),
    ("scroll_view", "scrollbar_width", 0, 0.0),
    ("virtual_list", "item_count", 0, 0),
    ("virtual_list", "item_extent", 12.5, 12.5),
    ("terminal", "cols", 1, 1),
    ("terminal", "cols", 1000, 1000),
    ("terminal", "rows", 7, 7),
    ("terminal", "font_size", 16, 16.0),
    ("terminal", "selection", (0, 1, 1, 3), (0, 1, 1, 3)),
    ("path", "view_box", (-1, 2.5, 10, 20), (-1.0, 2.5, 10.0, 20.0)),
    ("path", "view_box", None, None),
    ("path", "trim_start", 0.25, 0.25),
    ("path", "trim_end", 0, 0.0),
]


@pytest.mark.parametrize("kind, name, value, expected", ACCEPTED)
def test_accepted_kind_values_read_back(kind, name, value, expected):
    node = make(Window(), kind)
    node.set(**{name: value})
    assert node.get(name) == expected


DEFAULTS = [
    ("text", "font_family", "Roboto"), ("text", "font_weight", 400.0), ("text", "font_size", 16.0),
    ("text", "line_height", None), ("text", "text_align", "start"), ("text", "font_style", "normal"),
    ("text", "letter_spacing", 0.0), ("text", "wrap", "word"), ("text", "max_lines", None),
    ("text", "overflow", "clip"),
    ("text_input", "text", ""), ("text_input", "font_family", "Roboto"), ("text_input", "font_weight", 400.0),
    ("text_input", "font_size", 16.0), ("text_input", "fill", (0, 0, 0, 255)), ("text_input", "placeholder", ""),
    ("text_input", "placeholder_fill", None), ("text_input", "caret_color", None),
    ("text_input", "selection_fill", None), ("text_input", "multiline", False), ("text_input", "obscured", False),
    ("text_input", "show_whitespace", False), ("text_input", "syntax_spans", []),
    ("text_input", "folded_ranges", []), ("text_input", "selection", (0, 0)),
    ("image", "fit", "fill"),
    ("scroll_view", "scroll_offset", 0.0), ("scroll_view", "scrollbar_width", 4.0),
    ("scroll_view", "scrollbar_fill", None), ("scroll_view", "orientation", "vertical"),
    ("terminal", "font_size", 14.0), ("terminal", "selection", None),
    ("path", "view_box", None), ("path", "trim_start", 0.0), ("path", "trim_end", 1.0),
]


@pytest.mark.parametrize("kind, name, expected", DEFAULTS)
def test_kind_defaults(kind, name, expected):
    assert make(Window(), kind).get(name) == expected


# --- text_input text and selection -------------------------------------------------------

@pytest.fixture
def field():
    return Window().create("text_input", text="héllo")


@pytest.mark.parametrize("selection, ok", [
    ((0, 2), False),   # 2 falls inside "é"
    ((0, 3), True),
    ((3, 1), False),   # start after end
    ((0, 7), False),   # past the end
    ((-1, 0), False),
    ((6, 6), True),
    ((1, 4), True),
])
def test_selection_is_checked_against_the_text(field, selection, ok):
    if ok:
        field.set(selection=selection)
        assert field.get("selection") == selection
    else:
        with pytest.raises(ValueError) as error:
            field.set(selection=selection)
        assert str(error.value) == (
            "node property `selection` must be byte offsets with start <= end <= 6 on character boundaries")
        assert field.get("selection") == (6, 6)


@pytest.mark.parametrize("order", [("text", "selection"), ("selection", "text")])
def test_selection_is_checked_against_the_text_of_the_same_call(field, order):
    values = {"text": "ab", "selection": (0, 2)}
    field.set(**{name: values[name] for name in order})
    assert field.get("text") == "ab"
    assert field.get("selection") == (0, 2)


def test_selection_beyond_the_new_text_of_the_same_call_fails(field):
    with pytest.raises(ValueError, match="start <= end <= 2 on"):
        field.set(text="ab", selection=(0, 5))
    assert field.get("text") == "héllo"


def test_setting_text_collapses_the_selection_at_its_end(field):
    field.set(selection=(1, 4))
    field.set(text="new text")
    assert field.get("selection") == (8, 8)


def test_a_reversed_selection_reads_anchor_first(field):
    field.set(selection=(0, 3))
    assert field.get("selection") == (0, 3)


def test_fill_on_a_text_input_is_its_text_colour():
    window = Window()
    field = window.create("text_input", fill=(1, 2, 3, 4))
    assert field.get("fill") == (1, 2, 3, 4)


# --- image triple ------------------------------------------------------------------------

@pytest.mark.parametrize("props, expected", [
    (dict(rgba=bytes(15), pixel_width=2, pixel_height=2),
     "node property `rgba`: rgba has 15 bytes, but a 2x2 RGBA8 frame needs 16"),
    (dict(rgba=bytes(16), pixel_width=9000, pixel_height=2),
     "node property `rgba`: a 9000x2 image is larger than the 8192x8192 a GPU texture can be"),
    (dict(rgba=bytes(16), pixel_width=2, pixel_height=8193),
     "node property `rgba`: a 2x8193 image is larger than the 8192x8192 a GPU texture can be"),
    (dict(rgba=bytes(16), pixel_width=2), "node property `rgba` must be given with `pixel_width` and `pixel_height`"),
    (dict(rgba=bytes(16), pixel_height=2), "node property `rgba` must be given with `pixel_width` and `pixel_height`"),
    (dict(rgba=bytes(16), pixel_width=0, pixel_height=2), "node property `pixel_width` must be a positive int"),
    (dict(rgba=bytes(16), pixel_width=2, pixel_height=True), "node property `pixel_height` must be a positive int"),
    (dict(pixel_width=2), "node property `pixel_width` must be given with `rgba` -- the three are set together"),
    (dict(pixel_height=2, fit="cover"), "node property `pixel_height` must be given with `rgba` -- the three are set together"),
])
def test_image_triple_messages(props, expected):
    image = make(Window(), "image")
    with pytest.raises(ValueError) as error:
        image.set(**props)
    assert str(error.value) == expected
    assert (image.get("rgba"), image.get("pixel_width"), image.get("fit")) == (bytes(16), 2, "fill")


def test_create_image_with_a_short_frame_fails():
    with pytest.raises(ValueError, match="rgba has 15 bytes, but a 2x2 RGBA8 frame needs 16"):
        Window().create("image", rgba=bytes(15), pixel_width=2, pixel_height=2)


@pytest.mark.parametrize("rgba", [bytes(range(8)), bytearray(range(8)), memoryview(bytes(range(8))), list(range(8))])
def test_image_pixels_from_bytes_like_and_int_sequences(rgba):
    image = make(Window(), "image")
    image.set(rgba=rgba, pixel_width=1, pixel_height=2)
    assert (image.get("rgba"), image.get("pixel_width"), image.get("pixel_height")) == (bytes(range(8)), 1, 2)


def test_image_pixels_are_copied():
    pixels = bytearray(4)
    image = Window().create("image", rgba=pixels, pixel_width=1, pixel_height=1)
    pixels[0] = 255
    assert image.get("rgba") == bytes(4)


# --- terminal ----------------------------------------------------------------------------

def test_terminal_text_is_its_screen():
    terminal = Window().create("terminal", shell="/bin/sh", cols=3, rows=2)
    assert terminal.get("text") == "   \n   "
    terminal.set(cols=2, rows=3)
    assert terminal.get("text") == "  \n  \n  "


def test_palette_partial_update_keeps_the_other_entries():
    terminal = Window().create("terminal", shell="/bin/sh", cols=3, rows=2)
    before = terminal.get("palette")
    assert len(before["ansi"]) == 16
    assert before["foreground"] == (28, 27, 31, 255) and before["background"] == (0, 0, 0, 0)
    terminal.set(palette={"foreground": (1, 2, 3, 255)})
    after = terminal.get("palette")
    assert after["foreground"] == (1, 2, 3, 255)
    assert {k: v for k, v in after.items() if k != "foreground"} == {
        k: v for k, v in before.items() if k != "foreground"}
    ansi = [(i, i, i, 255) for i in range(16)]
    terminal.set(palette={"ansi": ansi, "cursor": (0, 0, 0, 1)})
    after = terminal.get("palette")
    assert after["ansi"] == ansi and after["cursor"] == (0, 0, 0, 1) and after["foreground"] == (1, 2, 3, 255)


def test_terminal_selection_checks_the_grid_left_by_the_batch():
    terminal = Window().create("terminal", shell="/bin/sh", cols=3, rows=2)
    terminal.set(selection=(0, 5, 3, 1), cols=6, rows=4)
    assert terminal.get("selection") == (0, 5, 3, 1)
    terminal.set(selection=None)
    assert terminal.get("selection") is None


def test_shrinking_the_grid_keeps_the_selection_inside_it():
    terminal = Window().create("terminal", shell="/bin/sh", cols=6, rows=4, selection=(0, 5, 3, 1))
    terminal.set(cols=2, rows=2)
    assert terminal.get("selection") == (0, 1, 1, 1)


@pytest.mark.parametrize("props, message", [
    (dict(cols=4, rows=2), 'create("terminal") needs `shell`'),
    (dict(shell="/bin/sh", rows=2), 'create("terminal") needs `cols`'),
    (dict(shell=5, cols=4, rows=2), 'create("terminal"): `shell` must be a str'),
    (dict(shell="/bin/sh", cols=0, rows=2), "node property `cols` must be an int from 1 to 1000"),
])
def test_terminal_creation_checks(props, message):
    with pytest.raises(ValueError) as error:
        Window().create("terminal", **props)
    assert str(error.value) == message


# --- virtual list ------------------------------------------------------------------------

def test_item_extent_reads_none_in_measured_mode():
    window = Window()
    measured = window.create("virtual_list", item_count=5, materialize=lambda i: None, size_hint=lambda i: 10.0)
    assert measured.get("item_extent") is None
    measured.set(item_extent=24)
    assert measured.get("item_extent") == 24.0
    assert measured.get("item_count") == 5
