"""Validation never crashes on hostile values: every property of every kind either takes a
random Python object or refuses it with ValueError/TypeError, leaving the node unchanged."""
import re

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

from _hostile_values import RaisingFloat, RaisingIndex
from zal import Window

KINDS = ["box", "text", "text_input", "image", "path", "canvas", "scroll_view", "virtual_list", "terminal"]


def make(window, kind):
    required = {
        "text": dict(text="hé"),
        "image": dict(rgba=bytes(16), pixel_width=2, pixel_height=2),
        "path": dict(data="M0 0 L10 0"),
        "canvas": dict(draw=print),
        "virtual_list": dict(item_count=3, materialize=print, item_extent=20),
        "terminal": dict(shell="/bin/sh", cols=4, rows=2),
    }
    return window.create(kind, **required.get(kind, {}))


def settable_names():
    try:
        Window().create("box").set(__probe__=1)
    except ValueError as error:
        return re.search(r"settable: (.*)$", str(error)).group(1).split(", ")
    raise AssertionError("an unknown property was accepted")


NAMES = settable_names()
READ_ONLY = ["kind", "focused", "layer_placement"]


def snapshot(node):
    """Every property the node can read, as comparable text (NaN-safe, identity-safe)."""
    state = {}
    for name in NAMES + READ_ONLY:
        try:
            state[name] = repr(node.get(name))
        except ValueError:
            pass
    return state


class RaisingSequence:
    def __len__(self):
        raise RuntimeError("no length")

    def __getitem__(self, index):
        raise RuntimeError("no item")


WORDS = ["drag", "none", "button", "polite", "pointer", "word", "italic", "cover", "vertical", "center",
         "M0 0 L5 5", "M0 0 A5 5 0 1 1 9 9 Z", "ansi", "foreground", "", "é"]

atoms = st.one_of(
    st.none(), st.booleans(), st.integers(min_value=-300, max_value=300),
    st.integers(min_value=-(2**80), max_value=2**80), st.floats(), st.text(max_size=6),
    st.sampled_from(WORDS), st.binary(max_size=20),
    st.sampled_from([RaisingFloat(), RaisingIndex(), RaisingSequence(), object(), 2**1000, -(2**1000)]),
)
values = st.recursive(
    atoms,
    lambda inner: st.one_of(
        st.lists(inner, max_size=5),
        st.tuples(inner, inner), st.tuples(inner, inner, inner), st.tuples(inner, inner, inner, inner),
        st.tuples(inner, inner, inner, inner, inner),
        st.dictionaries(st.sampled_from(["ansi", "foreground", "cursor", "bogus"]), inner, max_size=3),
    ),
    max_leaves=10,
)


@settings(max_examples=200, deadline=None, suppress_health_check=[HealthCheck.too_slow])
@given(kind=st.sampled_from(KINDS), batch=st.dictionaries(st.sampled_from(NAMES), values, min_size=1, max_size=3))
def test_hostile_values_raise_cleanly_or_apply(kind, batch):
    node = make(Window(), kind)
    before = snapshot(node)
    try:
        node.set(**batch)
    except (ValueError, TypeError):
        assert snapshot(node) == before
    for name in NAMES:
        try:
            node.get(name)
        except ValueError:
            pass


@pytest.mark.parametrize("kind", KINDS)
def test_every_name_reads_or_refuses_on_every_kind(kind):
    node = make(Window(), kind)
    for name in NAMES + READ_ONLY:
        try:
            node.get(name)
        except ValueError as error:
            assert "applies only to" in str(error) or "unknown node property" in str(error)
