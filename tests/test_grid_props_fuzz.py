"""Random values for the six grid properties: each set either succeeds or raises ValueError.

ZAL_FUZZ_EXAMPLES raises the example count for a long local run."""

import os

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import zal

EXAMPLES = int(os.environ.get("ZAL_FUZZ_EXAMPLES", "150"))
GRID_PROPERTIES = (
    "grid_template_columns",
    "grid_template_rows",
    "grid_auto_columns",
    "grid_auto_rows",
    "grid_column",
    "grid_row",
)

# Pieces of the grammar, so random texts reach deep into it rather than failing at once.
GRAMMAR_PIECES = [
    "repeat(", "minmax(", "fit-content(", "fit_content(", "auto", "auto-fill", "auto_fit",
    "min-content", "max_content", "span", "span ", "/", " / ", "(", ")", ",", ", ", " ", "\t",
    "\u3000", "1fr", "0.5fr", "-1fr", "%", "50%", "-", "+", "0", "1", "2", "65535", "65536",
    "32767", "-32768", "1e9", "1e39", "inf", "nan", "e", ".", '"', "\\", "\x00",
]

texts = st.one_of(
    st.text(st.characters(blacklist_categories=()), max_size=40),
    st.lists(st.sampled_from(GRAMMAR_PIECES), max_size=16).map("".join),
)
numbers = st.one_of(st.integers(), st.floats(allow_nan=True, allow_infinity=True), st.booleans())
items = st.one_of(texts, numbers, st.none())
values = st.one_of(texts, numbers, items, st.lists(items, max_size=8), st.tuples(items, items))

node = zal.Window(480, 200).create("box")


@pytest.mark.parametrize("name", GRID_PROPERTIES)
@settings(max_examples=EXAMPLES, deadline=None, suppress_health_check=[HealthCheck.too_slow])
@given(value=values)
def test_any_value_is_taken_or_refused_with_value_error(name, value):
    try:
        node.set(**{name: value})
    except ValueError:
        return
    canonical = node.get(name)
    assert isinstance(canonical, str)
    node.set(**{name: canonical})  # the canonical text is itself accepted
