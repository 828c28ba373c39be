"""The layout property vocabulary through Window.create / Node.set / Node.get."""

import re
import struct
from fractions import Fraction

import pytest

import zal

LP = 'a non-negative number or a percentage like "50%"'
LPA = 'a number, a percentage like "50%", "auto", or None'
DIM = 'a number, "auto", or a percentage like "50%"'
NON_NEGATIVE = "a non-negative number"
ITEM_ALIGN = "one of: start, end, flex_start, flex_end, center, baseline, stretch"
CONTENT_ALIGN = "one of: start, end, flex_start, flex_end, center, stretch, space_between, space_around, space_evenly"

DEFAULTS = {
    "width": "auto",
    "height": "auto",
    "min_width": "auto",
    "min_height": "auto",
    "max_width": "auto",
    "max_height": "auto",
    "aspect_ratio": None,
    "position": "relative",
    "x": "auto",
    "y": "auto",
    "flex_direction": "horizontal",
    "flex_wrap": "no_wrap",
    "align_items": None,
    "justify_content": None,
    "gap": 0.0,
    "padding": 0.0,
    "padding_top": 0.0,
    "padding_right": 0.0,
    "padding_bottom": 0.0,
    "padding_left": 0.0,
    "flex_grow": 0.0,
    "flex_shrink": 1.0,
    "flex_basis": "auto",
    "align_self": None,
    "margin": 0.0,
    "margin_top": 0.0,
    "margin_right": 0.0,
    "margin_bottom": 0.0,
    "margin_left": 0.0,
    "display": "flex",
    "grid_template_columns": "",
    "grid_template_rows": "",
    "grid_auto_columns": "",
    "grid_auto_rows": "",
    "grid_auto_flow": "row",
    "grid_column": "auto",
    "grid_row": "auto",
    "row_gap": 0.0,
    "column_gap": 0.0,
    "justify_items": None,
    "justify_self": None,
    "align_content": None,
}


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


@pytest.fixture
def window():
    return zal.Window(480, 200)


@pytest.fixture
def node(window):
    return window.create("box")


def message(name, phrase):
    return f"node property `{name}` must be {phrase}"


def test_every_layout_name_reads_its_default(node):
    with pytest.raises(ValueError) as info:
        node.set(bogus=1)
    settable = str(info.value).split(" -- settable: ")[1].split(", ")
    assert settable[:42] == list(DEFAULTS)
    for name, default in DEFAULTS.items():
        value = node.get(name)
        assert value == default and type(value) is type(default), name


def test_root_style_follows_the_window():
    root = zal.Window(480, 200).root
    assert root.get("width") == 480.0 and root.get("height") == 200.0
    assert root.get("padding") == 16.0 and root.get("gap") == 16.0
    assert root.get("row_gap") == 16.0 and root.get("column_gap") == 16.0
    assert all(root.get(f"padding_{side}") == 16.0 for side in ("top", "right", "bottom", "left"))
    assert root.get("margin") == 0.0 and root.get("display") == "flex"


ACCEPTED = [
    # dimension
    ("width", 100, 100.0),
    ("width", 0, 0.0),
    ("width", -0.0, -0.0),
    ("width", Fraction(1, 2), 0.5),
    ("width", "auto", "auto"),
    ("width", "50%", "50%"),
    ("width", "50 %", "50%"),
    ("width", "\t12.5%", "12.5%"),
    ("width", "1e1%", "10%"),
    ("width", "+5%", "5%"),
    ("width", "150%", "150%"),
    ("height", "0%", "0%"),
    ("min_width", 10, 10.0),
    ("min_height", "25%", "25%"),
    ("max_width", 300, 300.0),
    ("max_height", "auto", "auto"),
    ("flex_basis", "33.5%", "33.5%"),
    # length-percentage-auto
    ("x", -20, -20.0),
    ("x", None, "auto"),
    ("x", "auto", "auto"),
    ("x", "10%", "10%"),
    ("y", 7.5, 7.5),
    ("margin_top", -4, -4.0),
    ("margin_right", None, "auto"),
    ("margin_bottom", "5%", "5%"),
    ("margin_left", "auto", "auto"),
    ("margin", -3, -3.0),
    ("margin", "auto", "auto"),
    # length-or-percentage
    ("gap", 8, 8.0),
    ("gap", "5%", "5%"),
    ("row_gap", 4, 4.0),
    ("column_gap", "2%", "2%"),
    ("padding", 10, 10.0),
    ("padding", "10%", "10%"),
    ("padding_top", 5, 5.0),
    ("padding_right", "1%", "1%"),
    ("padding_bottom", 0, 0.0),
    ("padding_left", 3.25, 3.25),
    # numbers
    ("flex_grow", 2, 2.0),
    ("flex_shrink", 0, 0.0),
    ("aspect_ratio", 1.5, 1.5),
    ("aspect_ratio", None, None),
    # keywords
    ("position", "absolute", "absolute"),
    ("position", "relative", "relative"),
    ("flex_direction", "vertical", "vertical"),
    ("flex_direction", "horizontal", "horizontal"),
    ("flex_wrap", "wrap", "wrap"),
    ("display", "grid", "grid"),
    ("display", "flex", "flex"),
    ("grid_auto_flow", "column", "column"),
    ("grid_auto_flow", "row dense", "row dense"),
    ("grid_auto_flow", "column dense", "column dense"),
    ("grid_auto_flow", "dense", "row dense"),
    ("align_items", "baseline", "baseline"),
    ("justify_items", "flex_end", "flex_end"),
    ("align_self", "center", "center"),
    ("align_self", None, None),
    ("justify_self", "stretch", "stretch"),
    ("justify_self", None, None),
    ("align_content", "space_evenly", "space_evenly"),
    ("justify_content", "space_between", "space_between"),
]


@pytest.mark.parametrize("name, value, expected", ACCEPTED)
def test_accepted_values_read_back(node, name, value, expected):
    node.set(**{name: value})
    got = node.get(name)
    assert got == expected and type(got) is type(expected)
    if isinstance(expected, float):
        assert str(got) == str(expected)  # keeps the sign of -0.0


class Floaty:
    def __float__(self):
        return 12.0


REJECTED = [
    ("width", -5, DIM),
    ("width", -20, DIM),
    ("width", None, DIM),
    ("width", True, DIM),
    ("width", 1e39, DIM),
    ("width", float("inf"), DIM),
    ("width", float("nan"), DIM),
    ("width", 10**400, DIM),
    ("width", "100", DIM),
    ("width", "Auto", DIM),
    ("width", "%", DIM),
    ("width", "-5%", DIM),
    ("width", "50%%", DIM),
    ("width", "50% ", DIM),
    ("width", "inf%", DIM),
    ("width", "nan%", DIM),
    ("width", "1e39%", DIM),
    ("width", "5 0%", DIM),
    ("width", "++5%", DIM),
    ("width", [10], DIM),
    ("height", (10, 20), DIM),
    ("min_height", False, DIM),
    ("max_width", -1, DIM),
    ("max_height", "x%", DIM),
    ("flex_basis", None, DIM),
    ("x", True, LPA),
    ("x", float("inf"), LPA),
    ("x", "-5%", LPA),
    ("x", "left", LPA),
    ("y", " auto", LPA),
    ("margin", (1, 2, 3, 4), LPA),
    ("margin_left", 1e39, LPA),
    ("padding", -1, LP),
    ("padding", None, LP),
    ("padding", "auto", LP),
    ("padding", (4.0, 0.0, 0.0, 0.0), LP),
    ("padding_top", True, LP),
    ("gap", -1, LP),
    ("row_gap", "auto", LP),
    ("column_gap", None, LP),
    ("flex_grow", -1, NON_NEGATIVE),
    ("flex_grow", "1", NON_NEGATIVE),
    ("flex_shrink", None, NON_NEGATIVE),
    ("flex_shrink", float("nan"), NON_NEGATIVE),
    ("aspect_ratio", 0, "a positive number or None"),
    ("aspect_ratio", -1, "a positive number or None"),
    ("aspect_ratio", True, "a positive number or None"),
    ("aspect_ratio", "16/9", "a positive number or None"),
    ("position", "fixed", "one of: relative, absolute"),
    ("position", None, "one of: relative, absolute"),
    ("flex_direction", "row", "one of: horizontal, vertical"),
    ("flex_direction", "Vertical", "one of: horizontal, vertical"),
    ("flex_wrap", "wrap_reverse", "one of: no_wrap, wrap"),
    ("display", "none", "one of: flex, grid"),
    ("display", " grid", "one of: flex, grid"),
    ("grid_auto_flow", "row  dense", "one of: row, column, row dense, column dense, dense"),
    ("grid_auto_flow", 1, "one of: row, column, row dense, column dense, dense"),
    ("align_items", "centre", ITEM_ALIGN),
    ("align_items", None, ITEM_ALIGN),
    ("justify_items", None, ITEM_ALIGN),
    ("align_self", "space_between", ITEM_ALIGN),
    ("justify_self", "CENTER", ITEM_ALIGN),
    ("align_content", None, CONTENT_ALIGN),
    ("align_content", "baseline", CONTENT_ALIGN),
    ("justify_content", None, CONTENT_ALIGN),
    ("justify_content", "\ud800", CONTENT_ALIGN),
]


@pytest.mark.parametrize("name, value, phrase", REJECTED)
def test_rejected_values_raise_and_change_nothing(node, name, value, phrase):
    before = node.get(name)
    with pytest.raises(ValueError) as info:
        node.set(**{name: value})
    assert str(info.value) == message(name, phrase)
    assert node.get(name) == before


def test_numbers_convert_like_float_but_not_bool(node):
    node.set(width=Floaty(), flex_grow=3)
    assert node.get("width") == 12.0 and node.get("flex_grow") == 3.0
    with pytest.raises(ValueError):
        node.set(flex_grow=False)


@pytest.mark.parametrize("value", [100.1, 0.1, 1 / 3, 16777217, 3.4e38])
def test_lengths_read_back_as_stored_32_bit_floats(node, value):
    node.set(width=value, x=-value, flex_grow=value)
    assert node.get("width") == f32(value)
    assert node.get("x") == -f32(value)
    assert node.get("flex_grow") == f32(value)


def test_the_documented_32_bit_read_back(node):
    node.set(width=100.1)
    assert node.get("width") == 100.0999984741211


def shortest_f32_text(value):
    for digits in range(1, 10):
        text = f"{value:.{digits}g}"
        if f32(float(text)) == value:
            return text
    raise AssertionError(value)


@pytest.mark.parametrize("number", ["33.3", "0.1", "1e-3", "99.99", "100.1", "7", "12.5", "66.66666", "1e-50"])
def test_percentages_read_back_as_shortest_32_bit_text(node, number):
    node.set(width=number + "%")
    stored_times_100 = f32(f32(f32(float(number)) / 100) * 100)
    got = node.get("width")
    assert got.endswith("%") and not got.endswith(".0%")
    assert f32(float(got[:-1])) == stored_times_100
    assert len(got[:-1].lstrip("-").replace(".", "")) <= len(
        shortest_f32_text(stored_times_100).replace(".", "")
    )


@pytest.mark.parametrize(
    "props, expected",
    [
        ({"padding": 10, "padding_top": 5}, (5.0, 10.0, 10.0, 10.0)),
        ({"padding_top": 5, "padding": 10}, 10.0),
        ({"margin": 4, "margin_left": "auto"}, (4.0, 4.0, 4.0, "auto")),
        ({"margin_left": "auto", "margin": 4}, 4.0),
    ],
)
def test_later_edit_of_the_same_field_wins(node, props, expected):
    node.set(**props)
    name = "padding" if "padding" in props else "margin"
    assert node.get(name) == expected


def test_gap_sets_both_and_reads_the_column_gap(node):
    node.set(gap=8, row_gap=4)
    assert (node.get("gap"), node.get("column_gap"), node.get("row_gap")) == (8.0, 8.0, 4.0)
    node.set(column_gap="5%")
    assert node.get("gap") == "5%"


def test_four_sides_read_back_as_a_tuple_when_they_differ(node):
    node.set(padding_top=4)
    assert node.get("padding") == (4.0, 0.0, 0.0, 0.0)
    with pytest.raises(ValueError, match=re.escape(message("padding", LP))):
        node.set(padding=node.get("padding"))
    node.set(padding_right="10%", padding_bottom=1, padding_left=2)
    assert node.get("padding") == (4.0, "10%", 1.0, 2.0)
    node.set(margin=5, margin_top="10%", margin_left=None)
    assert node.get("margin") == ("10%", 5.0, 5.0, "auto")
    node.set(margin_top=5, margin_left=5.0)
    assert node.get("margin") == 5.0


def test_a_batch_with_one_bad_value_changes_nothing(node):
    node.set(width=10, height=20)
    with pytest.raises(ValueError, match=re.escape(message("height", DIM))):
        node.set(width=50, height=-1)
    assert (node.get("width"), node.get("height")) == (10.0, 20.0)
    with pytest.raises(ValueError, match="unknown node property"):
        node.set(padding=3, display="grid", bogus=1)
    assert (node.get("padding"), node.get("display")) == (0.0, "flex")


def test_create_takes_layout_properties(window):
    node = window.create("box", width="50%", flex_direction="vertical", padding=2)
    assert (node.get("width"), node.get("flex_direction"), node.get("padding")) == ("50%", "vertical", 2.0)
    with pytest.raises(ValueError, match=re.escape(message("gap", LP))):
        window.create("box", width=10, gap=-1)


def test_alignment_unset_reads_none_and_self_alignments_clear(node):
    node.set(align_self="center", justify_self="end", align_items="stretch")
    node.set(align_self=None, justify_self=None)
    assert (node.get("align_self"), node.get("justify_self"), node.get("align_items")) == (None, None, "stretch")


def test_aspect_ratio_clears_with_none(node):
    node.set(aspect_ratio=16 / 9)
    assert node.get("aspect_ratio") == f32(16 / 9)
    node.set(aspect_ratio=None)
    assert node.get("aspect_ratio") is None


# Hiding and showing a node keeps the display it had.


def test_hidden_node_reads_display_as_unknown_and_returns_to_grid(node):
    node.set(display="grid")
    node.set(visible=False)
    assert node.get("display") == "?" and node.get("visible") is False
    node.set(visible=True)
    assert node.get("display") == "grid"


def test_showing_a_shown_node_changes_nothing(node):
    node.set(display="grid")
    node.set(visible=True)
    assert node.get("display") == "grid"


def test_display_set_while_hidden_takes_effect_when_shown(node):
    node.set(visible=False)
    node.set(display="grid")
    assert node.get("display") == "?"
    node.set(visible=True)
    assert node.get("display") == "grid"


@pytest.mark.parametrize(
    "batch, after_show",
    [
        ({"display": "grid", "visible": False}, "grid"),
        ({"visible": False, "display": "grid"}, "grid"),
    ],
)
def test_visible_and_display_in_one_batch_apply_in_order(node, batch, after_show):
    node.set(**batch)
    node.set(visible=True)
    assert node.get("display") == after_show


def test_hiding_twice_still_restores_the_first_display(node):
    node.set(display="grid", visible=False)
    node.set(visible=False)
    node.set(visible=True)
    assert node.get("display") == "grid"


def test_unknown_names_are_not_layout_properties(node):
    with pytest.raises(ValueError, match='unknown node property "Width"'):
        node.get("Width")
