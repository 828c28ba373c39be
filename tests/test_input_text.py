"""Committed text reaching a focused text input: insertion at the caret, `input` then `change`."""

import pytest

import zal


@pytest.fixture
def field():
    window = zal.Window()
    node = window.create("text_input", width=200, height=30)
    window.root.add_child(node)
    log = []
    node.on("input", lambda e: log.append(("input", e.text)))
    node.on("change", lambda e: log.append(("change", e.old_value, e.new_value)))
    return window, node, log


def test_typing_inserts_at_the_caret_and_reports_input_then_change(field):
    window, node, log = field
    window.simulate("click", node=node)
    window.simulate("key_down", key="a")
    window.simulate("key_down", key="é")
    window.simulate("input", text="cd")
    assert node.get("text") == "aécd"
    assert node.get("selection") == (len("aécd".encode()), len("aécd".encode()))
    assert log == [("input", "a"), ("change", "", "a"), ("input", "é"), ("change", "a", "aé"),
                   ("input", "cd"), ("change", "aé", "aécd")]


@pytest.mark.parametrize("selection, typed, expected", [((1, 3), "X", "aXd"), ((0, 4), "", ""), ((0, 0), "Z", "Zabcd")])
def test_typing_replaces_the_selection(field, selection, typed, expected):
    window, node, log = field
    node.set(text="abcd", selection=selection)
    node.focus()
    window.simulate("input", text=typed)
    assert node.get("text") == expected
    start = min(selection)
    assert node.get("selection") == (start + len(typed), start + len(typed))


@pytest.mark.parametrize("keys", [dict(key="b", ctrl=True), dict(key="b", alt=True), dict(key="enter"), dict(key="ab")])
def test_keys_that_are_no_plain_character_type_nothing(field, keys):
    window, node, log = field
    node.focus()
    window.simulate("key_down", **keys)
    assert node.get("text") == ""
    assert log == []


def test_text_without_a_focused_field_goes_nowhere(field):
    window, node, log = field
    window.simulate("input", text="x")
    assert node.get("text") == ""
    assert log == []
