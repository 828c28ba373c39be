"""The common node property vocabulary: value grammar, phrases, atomicity, read-back."""
import pytest

from _hostile_values import RaisingFloat, RaisingIndex
from zal import Window

CURSORS = ("default, pointer, text, grab, grabbing, move, not_allowed, wait, progress, crosshair, help, "
           "col_resize, row_resize, ew_resize, ns_resize, nesw_resize, nwse_resize, copy, cell, "
           "context_menu, zoom_in, zoom_out, all_scroll")
ROLES = ("button, checkbox, radio, switch, slider, progressbar, link, textbox, tab, tablist, tabpanel, "
         "menu, menuitem, dialog, alert, list, listitem, tree, treeitem, heading, img, group, none")
COLOR = "an (r, g, b, a) tuple of 0-255 ints"
SHADOWS = "a list of (color, offset_x, offset_y, blur, spread) tuples, blur non-negative"
CORNERS = "a non-negative number or a (top_left, top_right, bottom_right, bottom_left) tuple"


@pytest.fixture
def box():
    return Window().create("box")


def message(name, phrase):
    return f"node property `{name}` must be {phrase}"


# (property, rejected value, phrase)
REJECTED = [
    ("visible", 1, "a bool"),
    ("visible", None, "a bool"),
    ("clip_children", "yes", "a bool"),
    ("hit_testable", 0, "a bool"),
    ("disabled", None, "a bool"),
    ("a11y_hidden", 1.0, "a bool"),
    ("focusable", None, "a bool"),
    ("z_index", True, "an int"),
    ("z_index", 1.5, "an int"),
    ("z_index", 2**31, "an int"),
    ("tab_index", "1", "an int"),
    ("tab_index", -(2**31) - 1, "an int"),
    ("translate_x", float("inf"), "a number"),
    ("translate_y", float("nan"), "a number"),
    ("rotation_deg", True, "a number"),
    ("translate_x", "1", "a number"),
    ("translate_x", None, "a number"),
    ("scale", -0.5, "a non-negative number"),
    ("stroke_width", float("inf"), "a non-negative number"),
    ("opacity", 1.5, "a number from 0.0 to 1.0"),
    ("opacity", float("nan"), "a number from 0.0 to 1.0"),
    ("opacity", -0.01, "a number from 0.0 to 1.0"),
    ("fill", (1, 2, 3), COLOR),
    ("fill", [255, 0, 0, 255], COLOR),
    ("fill", (256, 0, 0, 0), COLOR),
    ("fill", (-1, 0, 0, 0), COLOR),
    ("fill", (1.0, 0, 0, 0), COLOR),
    ("stroke_color", None, COLOR),
    ("corner_radius", -1, CORNERS),
    ("corner_radius", (1, 2, 3), CORNERS),
    ("corner_radius", (1, 2, 3, -4), CORNERS),
    ("corner_radius", (1, 2, 3, float("inf")), CORNERS),
    ("corner_radius", [1, 2, 3, 4], CORNERS),
    ("shadows", "((0,0,0,255),1,1,1,1)", SHADOWS),
    ("shadows", [((0, 0, 0, 255), 1, 1, -1, 0)], SHADOWS),
    ("shadows", [((0, 0, 0), 1, 1, 1, 0)], SHADOWS),
    ("shadows", [((0, 0, 0, 255), 1, 1, 1)], SHADOWS),
    ("shadows", [[(0, 0, 0, 255), 1, 1, 1, 0]], SHADOWS),
    ("shadows", None, SHADOWS),
    ("role", 3, "a str or None"),
    ("role", "Button", "one of: " + ROLES),
    ("live", "loud", "one of: off, polite, assertive"),
    ("live", True, "a str or None"),
    ("cursor", "hand", "one of: " + CURSORS),
    ("cursor", b"pointer", "a str or None"),
    ("label", 5, "a str or None"),
    ("value", True, "a str, a number, or None"),
    ("value", [1], "a str, a number, or None"),
    ("value_min", "0", "a number or None"),
    ("value_step", (1,), "a number or None"),
    ("checked", 1, "a bool or None"),
    ("level", 0, "a positive int or None"),
    ("level", -3, "a positive int or None"),
    ("level", 1.0, "a positive int or None"),
    ("level", 2**40, "a positive int or None"),
    ("window_region", "move", '"drag", "none", or None'),
    ("window_region", 0, '"drag", "none", or None'),
]


@pytest.mark.parametrize("name, value, phrase", REJECTED)
def test_rejected_values_name_their_form(box, name, value, phrase):
    before = box.get(name)
    with pytest.raises(ValueError) as error:
        box.set(**{name: value})
    assert str(error.value) == message(name, phrase)
    assert box.get(name) == before


# (property, given value, read back)
ACCEPTED = [
    ("visible", False, False),
    ("z_index", -7, -7),
    ("clip_children", True, True),
    ("translate_x", 10, 10.0),
    ("translate_y", -2.5, -2.5),
    ("scale", 0, 0.0),
    ("scale", -0.0, 0.0),
    ("rotation_deg", 720, 720.0),
    ("fill", (255, 0, 0, 255), (255, 0, 0, 255)),
    ("stroke_color", (1, 2, 3, 4), (1, 2, 3, 4)),
    ("stroke_width", 2, 2.0),
    ("opacity", True, 1.0),
    ("opacity", 0, 0.0),
    ("corner_radius", 5, 5.0),
    ("corner_radius", (1, 2, 3, 4), (1.0, 2.0, 3.0, 4.0)),
    ("shadows", [((0, 0, 0, 128), 1, 2, 3, -1)], [((0, 0, 0, 128), 1.0, 2.0, 3.0, -1.0)]),
    ("shadows", (), []),
    ("role", "slider", "slider"),
    ("role", "none", "none"),
    ("label", "Save", "Save"),
    ("value", 3, 3.0),
    ("value", "x", "x"),
    ("value_min", 0, 0.0),
    ("value_max", 10.5, 10.5),
    ("value_step", 0.5, 0.5),
    ("checked", False, False),
    ("selected", True, True),
    ("expanded", False, False),
    ("disabled", True, True),
    ("a11y_hidden", True, True),
    ("level", 2, 2),
    ("live", "off", "off"),
    ("live", "assertive", "assertive"),
    ("focusable", True, True),
    ("tab_index", -1, -1),
    ("tab_index", True, 1),
    ("cursor", "all_scroll", "all_scroll"),
    ("hit_testable", False, False),
    ("window_region", "drag", "drag"),
    ("window_region", "none", "none"),
]


@pytest.mark.parametrize("name, value, expected", ACCEPTED)
def test_accepted_values_read_back(box, name, value, expected):
    box.set(**{name: value})
    result = box.get(name)
    assert result == expected
    assert type(result) is type(expected)


DEFAULTS = [
    ("visible", True), ("z_index", 0), ("clip_children", False), ("translate_x", 0.0),
    ("translate_y", 0.0), ("scale", 1.0), ("rotation_deg", 0.0), ("fill", (0, 0, 0, 0)),
    ("stroke_color", (0, 0, 0, 0)), ("stroke_width", 0.0), ("opacity", 1.0), ("corner_radius", 0.0),
    ("shadows", []), ("role", None), ("label", None), ("value", None), ("value_min", None),
    ("value_max", None), ("value_step", None), ("checked", None), ("selected", None),
    ("expanded", None), ("disabled", False), ("level", None), ("live", None), ("a11y_hidden", False),
    ("focusable", False), ("tab_index", 0), ("cursor", None), ("hit_testable", True),
    ("window_region", None), ("kind", "box"), ("focused", False), ("layer_placement", None),
]


@pytest.mark.parametrize("name, expected", DEFAULTS)
def test_defaults(box, name, expected):
    assert box.get(name) == expected


CLEARABLE = [
    ("role", "button"), ("label", "x"), ("value", 1.5), ("value_min", 1), ("value_max", 1),
    ("value_step", 1), ("checked", True), ("selected", True), ("expanded", True), ("level", 3),
    ("live", "polite"), ("cursor", "text"), ("window_region", "drag"),
]


@pytest.mark.parametrize("name, value", CLEARABLE)
def test_none_clears_optional_properties(box, name, value):
    box.set(**{name: value})
    assert box.get(name) is not None
    box.set(**{name: None})
    assert box.get(name) is None


def test_text_nodes_start_with_opaque_black_fill():
    assert Window().create("text", text="hi").get("fill") == (0, 0, 0, 255)


def test_corner_radius_number_replaces_per_corner_radii(box):
    box.set(corner_radius=(1, 2, 3, 4))
    box.set(corner_radius=5)
    assert box.get("corner_radius") == 5.0


@pytest.mark.parametrize("batch", [
    dict(opacity=0.5, fill=(1, 2, 3)),
    dict(fill=(9, 9, 9, 9), z_index=True),
    dict(label="changed", translate_x=3, bogus=1),
    dict(visible=False, corner_radius=(1, 2, 3, 4), level=0),
    dict(width=10, opacity=2),
])
def test_a_failing_batch_changes_nothing(box, batch):
    names = [n for n in batch if n not in ("bogus", "width")]
    before = {n: box.get(n) for n in names}
    with pytest.raises(ValueError):
        box.set(**batch)
    assert {n: box.get(n) for n in names} == before


def test_a_valid_batch_applies_every_property(box):
    box.set(opacity=0.25, fill=(1, 2, 3, 4), label="ok", z_index=3, cursor="move", visible=False)
    assert [box.get(n) for n in ("opacity", "fill", "label", "z_index", "cursor", "visible")] == [
        0.25, (1, 2, 3, 4), "ok", 3, "move", False]


def test_create_validates_before_making_the_node():
    window = Window()
    with pytest.raises(ValueError, match="node property `opacity`"):
        window.create("box", fill=(1, 2, 3, 4), opacity=7)
    assert window.root.children() == []


class Floaty:
    def __float__(self):
        return 0.25


class Indexy:
    def __index__(self):
        return 7


def test_numbers_take_float_and_index_protocols(box):
    box.set(opacity=Floaty(), z_index=Indexy(), fill=(Indexy(), 0, 0, 255))
    assert (box.get("opacity"), box.get("z_index"), box.get("fill")) == (0.25, 7, (7, 0, 0, 255))


@pytest.mark.parametrize("name, value", [
    ("opacity", RaisingFloat()), ("translate_x", RaisingIndex()), ("z_index", RaisingIndex()),
    ("fill", (RaisingIndex(), 0, 0, 0)), ("translate_x", 10**400), ("scale", -(10**400)),
])
def test_conversion_errors_become_value_errors(box, name, value):
    with pytest.raises(ValueError, match=f"node property `{name}` must be"):
        box.set(**{name: value})


def test_unknown_property_lists_every_settable_name(box):
    with pytest.raises(ValueError) as error:
        box.set(bogus=1)
    text = str(error.value)
    assert text.startswith('unknown node property "bogus" -- settable: width, height, ')
    assert ", visible, z_index, clip_children, " in text
    assert text.endswith(", item_count, item_extent, draw, materialize, size_hint")


def test_get_of_an_unknown_name(box):
    with pytest.raises(ValueError) as error:
        box.get("bogus")
    assert str(error.value) == (
        'unknown node property "bogus" -- `get` reads any property `set` takes, plus kind, focused, '
        "layer_placement, layout_x, layout_y, layout_width, and layout_height")


class StrWithFloat(str):
    def __float__(self):
        return 0.5


def test_a_str_is_never_a_number_even_with_float(box):
    with pytest.raises(ValueError, match="node property `opacity` must be a number from 0.0 to 1.0"):
        box.set(opacity=StrWithFloat("0.5"))


def test_a_keyword_that_cannot_be_encoded_is_an_unknown_property(box):
    with pytest.raises(ValueError, match="unknown node property"):
        box.set(**{"\ud800": 1})
