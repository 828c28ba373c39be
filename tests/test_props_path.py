"""SVG path data on `path` nodes: accepted texts read back in canonical form, rejected texts
name the parser's reason."""
import math
import re

import pytest

from zal import Window


@pytest.fixture
def path():
    return Window().create("path", data="")


ACCEPTED = [
    ("", ""),
    ("M0 0 h10 V10 z", "M0,0 L10,0 L10,10 Z"),
    ("m10 10 20 0", "M10,10 L30,10"),
    ("M1.5,2.5L3 4", "M1.5,2.5 L3,4"),
    ("M0-1.5L.5e1,1e-1", "M0,-1.5 L5,0.1"),
    ("M 1e2 0.000001", "M100,0.000001"),
    ("M0 0 V-3 H+2", "M0,0 L0,-3 L2,-3"),
    ("M0 0 l1 1 2 2", "M0,0 L1,1 L3,3"),
    ("M0 0 Q5 5 10 0 T20 0", "M0,0 Q5,5 10,0 Q15,-5 20,0"),
    ("M0 0 L5 5 T10 0", "M0,0 L5,5 Q5,5 10,0"),
    ("M0 0 C1 1 2 2 3 3 S5 5 6 6", "M0,0 C1,1 2,2 3,3 C4,4 5,5 6,6"),
    ("M0 0 S1 1 2 2", "M0,0 C0,0 1,1 2,2"),
    ("M0 0 c1 1 2 2 3 3 s2 2 3 3", "M0,0 C1,1 2,2 3,3 C4,4 5,5 6,6"),
    ("M0 0 L10 0 Z l5 5", "M0,0 L10,0 Z M0,0 L5,5"),
    ("M0 0 L10 0 Z M3 3", "M0,0 L10,0 Z M3,3"),
    ("M0 0 A5 5 0 0 0 0 0", "M0,0"),
    ("M0 0 A0 5 0 0 1 10 0", "M0,0 L10,0"),
    ("\tM 0,0\n L 1 , 1 ", "M0,0 L1,1"),
]


@pytest.mark.parametrize("text, printed", ACCEPTED)
def test_accepted_path_data_reads_back_canonically(path, text, printed):
    path.set(data=text)
    assert path.get("data") == printed
    path.set(data=printed)
    assert path.get("data") == printed


def numbers(text):
    return [float(x) for x in re.findall(r"-?[0-9.]+", text)]


@pytest.mark.parametrize("text, radius", [
    ("M10 0 A10 10 0 0 1 0 10", 10.0),
    ("M100 0 A100 100 0 1 1 -100 0", 100.0),
    ("M0 -50 a50 50 0 1 0 0 100 a50 50 0 1 0 0 -100", 50.0),
])
def test_arcs_become_cubics_on_the_circle(path, text, radius):
    path.set(data=text)
    printed = path.get("data")
    assert printed.split(" ")[1].startswith("C")
    for element in printed.split(" C")[1:]:
        values = numbers(element)
        end = values[-2:]
        assert math.hypot(*end) == pytest.approx(radius, abs=1e-9)


def test_the_arc_end_point_is_exact(path):
    path.set(data="M10 0 A10 10 0 0 1 0 10")
    assert path.get("data").endswith(" 0,10")


REJECTED = [
    ("M0 0 X5", 'Unknown command, "X"'),
    ("M0 0 é", 'Unknown command, "é"'),
    ("M0 0 #", 'Unknown command, "#"'),
    ("M0 0 Z 5 5", 'Unknown command, "5"'),
    ("L5 5", "Uninitialized path (missing moveto command)"),
    ("5 5", "Uninitialized path (missing moveto command)"),
    ("M0 0 L", "Unexpected EOF"),
    ("M0 0 L5", "Unexpected EOF"),
    ("M0 0 A5 5 0 1", "Unexpected EOF"),
    ("M0 0 La 5", "Unable to parse a number"),
    ("M0 0 L1e 5", "Unable to parse a number"),
    ("M0 0 L1e999 5", "Unable to parse a number"),
    ("M - 5", "Unable to parse a number"),
    ("M0 0 A5 5 0 2 0 10 10", "Unable to parse a number"),
]


@pytest.mark.parametrize("text, reason", REJECTED)
def test_rejected_path_data_names_the_reason(path, text, reason):
    path.set(data="M1 1")
    with pytest.raises(ValueError) as error:
        path.set(data=text)
    assert str(error.value) == f"node property `data` isn't valid SVG path data: {reason}"
    assert path.get("data") == "M1,1"


def test_create_needs_valid_data():
    with pytest.raises(ValueError, match="Uninitialized path"):
        Window().create("path", data="L1 1")
    with pytest.raises(ValueError, match='create\\("path"\\) needs `data`'):
        Window().create("path")
