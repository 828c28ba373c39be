"""Focus: Tab order, pointer focus, Node.focus(), focus events and removal of the focused subtree."""

import pytest

import zal


def make_window():
    window = zal.Window(400, 300)
    window.root.set(padding=0)
    return window


def box(window, parent, **props):
    node = window.create("box", width=40, height=40, **props)
    parent.add_child(node)
    return node


def focused_of(nodes):
    return [label for label, node in nodes.items() if node.get("focused")]


def tab(window, shift=False):
    window.simulate("key_down", key="tab", shift=shift)


def test_tab_order_positive_indices_first_then_document_order():
    window = make_window()
    nodes = {label: box(window, window.root, focusable=True, tab_index=index)
             for label, index in (("A", 0), ("B", 2), ("C", 1))}
    order = []
    for _ in range(4):
        tab(window)
        order += focused_of(nodes)
    assert order == ["C", "B", "A", "C"]


def test_shift_tab_from_nothing_focuses_the_last():
    window = make_window()
    nodes = {label: box(window, window.root, focusable=True, tab_index=index)
             for label, index in (("A", 0), ("B", 2), ("C", 1))}
    tab(window, shift=True)
    assert focused_of(nodes) == ["A"]
    tab(window, shift=True)
    assert focused_of(nodes) == ["B"]


def test_negative_tab_index_is_skipped_but_focusable_by_call():
    window = make_window()
    first = box(window, window.root, focusable=True)
    skipped = box(window, window.root, focusable=True, tab_index=-1)
    last = box(window, window.root, focusable=True)
    nodes = {"first": first, "skipped": skipped, "last": last}
    seen = []
    for _ in range(3):
        tab(window)
        seen += focused_of(nodes)
    assert seen == ["first", "last", "first"]
    skipped.focus()
    assert focused_of(nodes) == ["skipped"]
    tab(window)  # from a node outside the cycle: the first candidate
    assert focused_of(nodes) == ["first"]


def test_invisible_subtrees_and_unfocusable_kinds_are_not_tab_stops():
    window = make_window()
    hidden = box(window, window.root)
    inside = box(window, hidden, focusable=True)
    plain = box(window, window.root)  # focusable unset, no actions
    field = window.create("text_input", width=100, height=20)
    window.root.add_child(field)
    explicit_no = window.create("text_input", width=100, height=20, focusable=False)
    window.root.add_child(explicit_no)
    hidden.set(visible=False)
    nodes = {"inside": inside, "plain": plain, "field": field, "explicit_no": explicit_no}
    for _ in range(3):
        tab(window)
        assert focused_of(nodes) == ["field"]


def test_tab_with_nothing_focusable_clears_focus_and_fires_unfocus():
    window = make_window()
    lone = box(window, window.root, tab_index=-1)
    events = []
    lone.on("unfocus", lambda e: events.append(("unfocus", e.related_target)))
    lone.focus()
    tab(window)
    assert events == [("unfocus", None)]
    assert not lone.get("focused")
    tab(window)  # nothing focused, nothing focusable: nothing fires
    assert events == [("unfocus", None)]


def test_single_candidate_keeps_focus_and_fires_nothing():
    window = make_window()
    only = box(window, window.root, focusable=True)
    events = []
    only.on("focus", lambda: events.append("focus"))
    only.on("unfocus", lambda: events.append("unfocus"))
    tab(window)
    tab(window)
    assert events == ["focus"]


def test_focus_events_order_related_targets_and_bubbling():
    window = make_window()
    group = window.create("box")
    window.root.add_child(group)
    a = box(window, group, focusable=True)
    b = box(window, group, focusable=True)
    log = []
    for label, node in (("a", a), ("b", b), ("group", group)):
        for name in ("focus", "unfocus"):
            node.on(name, lambda e, label=label: log.append(
                (e.type, label, e.target, e.related_target, e.focus_visible, e.x, e.shift)))
    window.simulate("click", x=390, y=290)  # a pointer press: focus is not keyboard-visible
    a.focus()
    log.clear()
    b.focus()
    assert log == [
        ("unfocus", "a", a, b, None, None, None),
        ("unfocus", "group", a, b, None, None, None),
        ("focus", "b", b, a, False, None, None),
        ("focus", "group", b, a, False, None, None),
    ]
    log.clear()
    b.focus()  # already focused: nothing
    assert log == []


@pytest.mark.parametrize("how, visible", [("click", False), ("tab", True)])
def test_focus_visible_by_pointer_or_keyboard(how, visible):
    window = make_window()
    field = window.create("text_input", width=100, height=20)
    window.root.add_child(field)
    seen = []
    field.on("focus", lambda e: seen.append(e.focus_visible))
    if how == "click":
        window.simulate("click", node=field)
    else:
        tab(window)
    assert seen == [visible]


def test_programmatic_focus_keeps_the_last_modality():
    window = make_window()
    a = box(window, window.root, focusable=True)
    b = box(window, window.root, focusable=True)
    seen = []
    b.on("focus", lambda e: seen.append(e.focus_visible))
    window.simulate("click", node=a)
    b.focus()
    a.focus()
    window.simulate("key_down", key="x")
    b.focus()
    a.focus()
    window.simulate("key_down", key="x", ctrl=True)  # shortcut presses do not count as keyboard
    window.simulate("click", node=a)
    window.simulate("key_down", key="x", ctrl=True)
    b.focus()
    assert seen == [False, True, False]


def test_pointer_press_focuses_nearest_explicitly_focusable_ancestor():
    window = make_window()
    focusable = window.create("box", width=100, height=100, focusable=True)
    window.root.add_child(focusable)
    inner = box(window, focusable)
    other = box(window, window.root)
    field = window.create("text_input", width=100, height=20, focusable=False)
    window.root.add_child(field)
    nodes = {"focusable": focusable, "field": field}
    window.simulate("click", node=inner)
    assert focused_of(nodes) == ["focusable"]
    window.simulate("click", node=other)  # an unfocusable area does not blur
    assert focused_of(nodes) == ["focusable"]
    window.simulate("pointer_down", node=field, button="middle")
    assert focused_of(nodes) == ["focusable"]
    window.simulate("pointer_down", node=field, button="secondary")  # a text input takes focus itself
    assert focused_of(nodes) == ["field"]


def test_removing_the_focused_nodes_parent_fires_unfocus_with_no_related_target():
    window = make_window()
    parent = box(window, window.root)
    child = box(window, parent, focusable=True)
    log = []
    child.on("unfocus", lambda e: log.append(("child", e.target, e.related_target, e.current)))
    parent.on("unfocus", lambda e: log.append(("parent", e.target, e.related_target, e.current)))
    window.root.on("unfocus", lambda e: log.append(("root", e.target)))
    child.focus()
    parent.remove()
    assert log == [("child", child, None, child), ("parent", child, None, parent), ("root", child)]
    assert not child.get("focused")
    window.root.add_child(parent)
    assert not child.get("focused")


def test_destroying_the_focused_node_fires_unfocus_before_it_goes():
    window = make_window()
    node = box(window, window.root, focusable=True)
    log = []
    node.on("unfocus", lambda e: log.append(e.target == node))
    node.focus()
    node.destroy()
    assert log == [True]
    tab(window)  # nothing left to focus
    assert log == [True]


def test_simulated_focus_and_unfocus():
    window = make_window()
    a = box(window, window.root)
    b = box(window, window.root)
    log = []
    for label, node in (("a", a), ("b", b)):
        node.on("focus", lambda e, label=label: log.append(("focus", label)))
        node.on("unfocus", lambda e, label=label: log.append(("unfocus", label)))
    window.simulate("focus", node=a)
    window.simulate("unfocus", node=b)  # not focused: nothing
    window.simulate("focus", node=b)
    window.simulate("unfocus", node=b)
    assert log == [("focus", "a"), ("unfocus", "a"), ("focus", "b"), ("unfocus", "b")]


@pytest.mark.parametrize("key", ["enter", "space"])
def test_enter_and_space_click_the_focused_node_without_position(key):
    window = make_window()
    node = box(window, window.root, focusable=True)
    events = []
    node.on("click", events.append)
    window.simulate("key_down", key=key)  # nothing focused: nothing
    node.focus()
    window.simulate("key_down", key=key)
    window.simulate("key_up", key=key)
    assert [(e.type, e.x, e.y, e.window_x, e.button, e.shift) for e in events] == [
        ("click", None, None, None, None, False)]
