"""Grid track and placement texts through Node.set / Node.get."""

import pytest

import zal

TRACK_LIST = 'a track list like "200 1fr auto", [200, "1fr", "auto"], or 96'
LINE = 'a line like 2, "span 2", "1 / 3", or "auto"'
TEMPLATES = ("grid_template_columns", "grid_template_rows")
AUTO_TRACKS = ("grid_auto_columns", "grid_auto_rows")
PLACEMENTS = ("grid_column", "grid_row")


@pytest.fixture
def node():
    return zal.Window(480, 200).create("box")


TRACKS_ACCEPTED = [
    ("200 1fr auto", "200 1fr auto"),
    ("200  1fr\tauto\n", "200 1fr auto"),
    ("minmax(auto, 1fr)", "1fr"),
    ("minmax(100, 100)", "100"),
    ("minmax(100, 1fr)", "minmax(100, 1fr)"),
    ("minmax( 10% , max-content )", "minmax(10%, max_content)"),
    ("min-content", "min_content"),
    ("max_content", "max_content"),
    ("fit-content(40%)", "fit_content(40%)"),
    ("fit_content(100)", "fit_content(100)"),
    ("100.5", "100.5"),
    ("33.5%", "33.5%"),
    ("1.5fr", "1.5fr"),
    ("0.1", "0.1"),
    ("+20", "20"),
    ("2e3", "2000"),
    ("", ""),
    ("   ", ""),
    (96, "96"),
    (96.5, "96.5"),
    (0, "0"),
    ([200, "1fr", "auto"], "200 1fr auto"),
    ((200, "1fr auto"), "200 1fr auto"),
    ([], ""),
]


@pytest.mark.parametrize("name", TEMPLATES + AUTO_TRACKS)
@pytest.mark.parametrize("value, expected", TRACKS_ACCEPTED)
def test_track_texts_read_back_canonically(node, name, value, expected):
    node.set(**{name: value})
    assert node.get(name) == expected


TEMPLATE_ONLY_ACCEPTED = [
    ("repeat(auto-fill, 120)", "repeat(auto_fill, 120)"),
    ("repeat(auto_fit, minmax(100, 1fr))", "repeat(auto_fit, minmax(100, 1fr))"),
    ("repeat(3, 100 1fr)", "repeat(3, 100 1fr)"),
    ("repeat(3, 100, 1fr)", "repeat(3, 100 1fr)"),
    ("repeat(+2, 1fr) 50", "repeat(2, 1fr) 50"),
    ("repeat(65535, 1fr)", "repeat(65535, 1fr)"),
    ("40 repeat(2, minmax(auto, 2fr)) auto", "40 repeat(2, 2fr) auto"),
]


@pytest.mark.parametrize("name", TEMPLATES)
@pytest.mark.parametrize("value, expected", TEMPLATE_ONLY_ACCEPTED)
def test_templates_take_repeat(node, name, value, expected):
    node.set(**{name: value})
    assert node.get(name) == expected


def test_a_template_from_any_form_is_the_same_and_empty_clears(node):
    for value in ([200, "1fr", "auto"], (200, "1fr auto"), "200 1fr auto", (t for t in (200, "1fr", "auto"))):
        node.set(grid_template_columns="50")
        node.set(grid_template_columns=value)
        assert node.get("grid_template_columns") == "200 1fr auto"
    for empty in ([], ""):
        node.set(grid_template_columns="1fr")
        node.set(grid_template_columns=empty)
        assert node.get("grid_template_columns") == ""


TRACKS_REJECTED = [
    ("200px", '"200px" isn\'t a track size'),
    ("1fr 2 ems", '"ems" isn\'t a track size'),
    ("minmax(1fr, 2fr)", "a minimum can't be in `fr`"),
    ("minmax(10)", '"minmax(10)": minmax takes two sizes'),
    ("minmax(1, 2, 3)", '"minmax(1, 2, 3)": minmax takes two sizes'),
    ("fit-content()", '"fit-content()": fit_content takes one size'),
    ("fit_content(1, 2)", '"fit_content(1, 2)": fit_content takes one size'),
    ("fit-content(1fr)", '"fit-content(1fr)": fit_content takes pixels or a percentage'),
    ("fit_content(auto)", '"fit_content(auto)": fit_content takes pixels or a percentage'),
    ("minmax(fit_content(100), 1fr)", '"fit_content(100)" isn\'t a track size'),
    ("minmax(10, 1fr", '"minmax(10, 1fr" isn\'t a track size'),
    ("5 %", '"%" isn\'t a track size'),
    ('a"b', '"a\\"b" isn\'t a track size'),
    ("a\\b", '"a\\\\b" isn\'t a track size'),
    (["1fr", "x"], '"x" isn\'t a track size'),
]


@pytest.mark.parametrize("name", TEMPLATES + AUTO_TRACKS)
@pytest.mark.parametrize("value, error", TRACKS_REJECTED)
def test_bad_track_texts_raise_the_grammar_message(node, name, value, error):
    node.set(**{name: "7"})
    with pytest.raises(ValueError) as info:
        node.set(**{name: value})
    assert str(info.value) == f"node property `{name}`: {error}"
    assert node.get(name) == "7"


REPEAT_REJECTED = [
    ("repeat()", '"repeat()": repeat needs a count and tracks'),
    ("repeat(0, 1fr)", '"repeat(0, 1fr)": a repeat count must be at least 1'),
    ("repeat(two, 1fr)", '"repeat(two, 1fr)": a repeat count must be at least 1'),
    ("repeat(65536, 1fr)", '"repeat(65536, 1fr)": a repeat count must be at least 1'),
    ("repeat(-1, 1fr)", '"repeat(-1, 1fr)": a repeat count must be at least 1'),
    ("repeat(2)", '"repeat(2)": repeat needs at least one track'),
    ("1fr repeat(2, 5) repeat(2, 1px)", '"1px" isn\'t a track size'),
]


@pytest.mark.parametrize("name", TEMPLATES)
@pytest.mark.parametrize("value, error", REPEAT_REJECTED)
def test_bad_repeats_raise_the_grammar_message(node, name, value, error):
    with pytest.raises(ValueError) as info:
        node.set(**{name: value})
    assert str(info.value) == f"node property `{name}`: {error}"


@pytest.mark.parametrize("name", AUTO_TRACKS)
def test_auto_tracks_refuse_repeat(node, name):
    with pytest.raises(ValueError) as info:
        node.set(**{name: "repeat(2, 1fr)"})
    assert str(info.value) == f"node property `{name}`: \"repeat(2, 1fr)\" isn't a track size"


@pytest.mark.parametrize("name", TEMPLATES + AUTO_TRACKS)
@pytest.mark.parametrize(
    "value", [-96, True, False, None, float("inf"), float("nan"), 1e39, {"a": None}.values(), [None], ["1fr", -1], [[1]], [True], 3j]
)
def test_values_of_the_wrong_type_raise_the_track_list_message(node, name, value):
    with pytest.raises(ValueError) as info:
        node.set(**{name: value})
    assert str(info.value) == f"node property `{name}` must be {TRACK_LIST}"


def test_an_error_raised_by_the_iterable_itself_reaches_the_caller(node):
    def tracks():
        yield "1fr"
        raise KeyError("from the generator")

    with pytest.raises(KeyError):
        node.set(grid_template_rows=tracks())
    assert node.get("grid_template_rows") == ""


PLACEMENTS_ACCEPTED = [
    (2, "2"),
    (-1, "-1"),
    ("2", "2"),
    ("auto", "auto"),
    (" span 2 ", "span 2"),
    ("span+3", "span 3"),
    ("2 / span 3", "2 / span 3"),
    ("1 / auto", "1"),
    ("auto / 3", "auto / 3"),
    ("auto / auto", "auto"),
    ("-1 / 1", "-1 / 1"),
    ("+4/5", "4 / 5"),
    ("32767", "32767"),
    ("-32768", "-32768"),
    ("span 65535", "span 65535"),
]


@pytest.mark.parametrize("name", PLACEMENTS)
@pytest.mark.parametrize("value, expected", PLACEMENTS_ACCEPTED)
def test_placements_read_back_canonically(node, name, value, expected):
    node.set(**{name: value})
    assert node.get(name) == expected


LINE_MESSAGE = "isn't a line (a non-zero number), a span, or auto"

PLACEMENTS_REJECTED = [
    ("0", f'"0" {LINE_MESSAGE}'),
    (0, f'"0" {LINE_MESSAGE}'),
    ("", f'"" {LINE_MESSAGE}'),
    ("32768", f'"32768" {LINE_MESSAGE}'),
    (-32769, f'"-32769" {LINE_MESSAGE}'),
    (10**30, f'"{10**30}" {LINE_MESSAGE}'),
    ("1.5", f'"1.5" {LINE_MESSAGE}'),
    ("two", f'"two" {LINE_MESSAGE}'),
    ("1 /", f'"" {LINE_MESSAGE}'),
    ("span 0", '"span 0": a span must be at least 1'),
    ("span", '"span": a span must be at least 1'),
    ("span -1", '"span -1": a span must be at least 1'),
    ("span 65536", '"span 65536": a span must be at least 1'),
    ("1 / 2 / 3", '"1 / 2 / 3": at most one `/`'),
]


@pytest.mark.parametrize("name", PLACEMENTS)
@pytest.mark.parametrize("value, error", PLACEMENTS_REJECTED)
def test_bad_placements_raise_the_grammar_message(node, name, value, error):
    node.set(**{name: 3})
    with pytest.raises(ValueError) as info:
        node.set(**{name: value})
    assert str(info.value) == f"node property `{name}`: {error}"
    assert node.get(name) == "3"


@pytest.mark.parametrize("name", PLACEMENTS)
@pytest.mark.parametrize("value", [True, False, None, 2.0, [1, 3], (1, 3), b"1"])
def test_placements_of_the_wrong_type_raise_the_line_message(node, name, value):
    with pytest.raises(ValueError) as info:
        node.set(**{name: value})
    assert str(info.value) == f"node property `{name}` must be {LINE}"


def test_a_lone_surrogate_is_a_bad_text_not_a_crash(node):
    for name, value in (("grid_row", "\ud800"), ("grid_auto_rows", "\udfff 1fr"), ("grid_template_rows", ["\ud800"])):
        with pytest.raises(ValueError, match=f"node property `{name}`: "):
            node.set(**{name: value})


def test_grid_values_join_a_batch_atomically(node):
    with pytest.raises(ValueError):
        node.set(display="grid", grid_template_columns="1fr 1fr", grid_row="0")
    assert (node.get("display"), node.get("grid_template_columns")) == ("flex", "")
    node.set(display="grid", grid_template_columns="1fr 1fr", grid_row="span 2")
    assert (node.get("display"), node.get("grid_template_columns"), node.get("grid_row")) == ("grid", "1fr 1fr", "span 2")
