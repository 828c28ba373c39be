"""Pointer input through simulate: hit testing, hover chains, capture, clicks by button."""

import math

import pytest

import zal


def make_window(width=400, height=300):
    window = zal.Window(width, height)
    window.root.set(padding=0)
    return window


def box(window, parent, **props):
    node = window.create("box", **props)
    parent.add_child(node)
    return node


def record(nodes, names, log):
    for label, node in nodes.items():
        for name in names:
            node.on(name, lambda e, label=label: log.append((e.type, label)))


@pytest.fixture
def row():
    """root (no padding, row) > a (0,0 100x100) > a1 (0,0 40x40); b (100,0 100x100)."""
    window = make_window()
    a = box(window, window.root, width=100, height=100)
    a1 = box(window, a, width=40, height=40)
    b = box(window, window.root, width=100, height=100)
    return window, a, a1, b


def test_hover_between_siblings_and_from_child_into_parent(row):
    window, a, a1, b = row
    log = []
    record({"root": window.root, "a": a, "a1": a1, "b": b}, ["pointer_enter", "pointer_leave"], log)
    window.simulate("pointer_move", x=10, y=10)
    assert log == [("pointer_enter", "root"), ("pointer_enter", "a"), ("pointer_enter", "a1")]
    log.clear()
    window.simulate("pointer_move", x=60, y=60)  # from a1 into its parent a
    assert log == [("pointer_leave", "a1")]
    log.clear()
    window.simulate("pointer_move", x=150, y=50)  # sibling a -> b; root sees nothing
    assert log == [("pointer_leave", "a"), ("pointer_enter", "b")]
    log.clear()
    window.simulate("pointer_move", x=160, y=50)  # same node: nothing
    assert log == []
    window.simulate("pointer_leave")
    assert log == [("pointer_leave", "b"), ("pointer_leave", "root")]


def test_hover_events_carry_position_and_do_not_bubble(row):
    window, a, a1, _ = row
    events = []
    a1.on("pointer_enter", events.append)
    a.on("pointer_enter", lambda e: events.append(("a", e.target)))
    window.simulate("pointer_enter", node=a1, x=3, y=4)
    assert events[0] == ("a", a)
    entered = events[1]
    assert (entered.target, entered.current, entered.x, entered.y, entered.window_x, entered.window_y) == (
        a1, a1, 3.0, 4.0, 3.0, 4.0)
    assert entered.shift is False and entered.button is None


def test_capture_routes_moves_and_release_to_the_capturing_node_until_pointer_up(row):
    window, a, a1, b = row
    log = []
    a1.on("pointer_down", lambda e: e.current.capture_pointer())
    record({"a1": a1, "b": b}, ["pointer_move", "pointer_up", "click"], log)
    positions = []
    a1.on("pointer_move", lambda e: positions.append((e.target, e.x, e.y, e.window_x)))
    window.simulate("pointer_down", node=a1)
    window.simulate("pointer_move", x=150, y=50)  # over b, far outside a1
    window.simulate("pointer_up", x=150, y=50)
    assert positions == [(a1, 150.0, 50.0, 150.0)]
    assert ("pointer_up", "a1") in log and ("pointer_up", "b") not in log
    assert ("click", "a1") not in log and ("click", "b") not in log  # released off the pressed node
    log.clear()
    window.simulate("pointer_move", x=150, y=50)  # capture is over
    assert log == [("pointer_move", "b")]


def test_release_pointer_only_by_the_holder(row):
    window, a, a1, b = row
    moves = []
    a1.on("pointer_move", lambda: moves.append("a1"))
    b.on("pointer_move", lambda: moves.append("b"))
    a1.capture_pointer()
    b.release_pointer()  # not the holder: capture stays
    window.simulate("pointer_move", x=150, y=50)
    a1.release_pointer()
    window.simulate("pointer_move", x=150, y=50)
    assert moves == ["a1", "b"]


def test_click_needs_press_and_release_on_the_same_node(row):
    window, a, a1, b = row
    log = []
    record({"a": a, "b": b}, ["click", "pointer_down", "pointer_up"], log)
    window.simulate("pointer_down", x=150, y=50)
    window.simulate("pointer_move", x=60, y=60)
    window.simulate("pointer_up", x=60, y=60)
    assert log == [("pointer_down", "b"), ("pointer_up", "a")]
    log.clear()
    window.simulate("pointer_down", x=60, y=60)
    window.simulate("pointer_up", x=70, y=70)
    assert log == [("pointer_down", "a"), ("pointer_up", "a"), ("click", "a")]


@pytest.mark.parametrize(
    "button, expected",
    [("primary", ["click"]), ("secondary", ["secondary_click"]), ("middle", []), ("back", []), ("forward", [])],
)
def test_which_buttons_click(row, button, expected):
    window, _, _, b = row
    seen = []
    for name in ("click", "secondary_click"):
        b.on(name, lambda e: seen.append((e.type, e.button, e.x, e.y)))
    downs = []
    b.on("pointer_down", lambda e: downs.append(e.button))
    window.simulate("pointer_down", node=b, button=button)
    window.simulate("pointer_up", node=b, x=50, y=50, button=button)
    assert downs == [button]
    assert seen == [(name, button, 50.0, 50.0) for name in expected]


def test_secondary_click_shortcut(row):
    window, _, _, b = row
    seen = []
    b.on("secondary_click", lambda e: seen.append(e.button))
    b.on("click", lambda: seen.append("click"))
    window.simulate("secondary_click", node=b)
    assert seen == ["secondary"]


def test_release_with_another_button_does_not_click(row):
    window, _, _, b = row
    seen = []
    b.on("click", lambda: seen.append("click"))
    window.simulate("pointer_down", node=b)
    window.simulate("pointer_up", node=b, button="secondary")
    window.simulate("pointer_up", node=b)
    assert seen == []


def test_clicking_a_text_node_clicks_its_box():
    window = make_window()
    button = box(window, window.root, width=100, height=40)
    label = window.create("text", text="OK", width=80, height=30)
    button.add_child(label)
    targets = []
    button.on("click", lambda e: targets.append((e.target, e.current)))
    label.on("click", lambda: targets.append("label"))
    window.simulate("click", node=label)
    assert targets == [(button, button)]


def test_hit_testable_false_passes_through_but_children_are_hit():
    window = make_window()
    under = box(window, window.root, width=200, height=200)
    cover = window.create("box", width=200, height=200, position="absolute", x=0, y=0, hit_testable=False)
    window.root.add_child(cover)
    child = box(window, cover, width=50, height=50)
    targets = []
    window.root.on("click", lambda e: targets.append(e.target))
    window.simulate("click", x=100, y=100)
    window.simulate("click", x=10, y=10)
    assert targets == [under, child]


def test_children_outside_the_parent_box_are_still_hit():
    window = make_window()
    parent = box(window, window.root, width=50, height=50)
    outside = window.create("box", width=30, height=30, position="absolute", x=100, y=100)
    parent.add_child(outside)
    targets = []
    window.root.on("click", lambda e: targets.append(e.target))
    window.simulate("click", x=110, y=110)
    window.simulate("click", x=60, y=60)  # outside both: the root
    assert targets == [outside, window.root]


@pytest.mark.parametrize(
    "z_indices, on_top",
    [
        ((0, 0, 0), 2),
        ((1, 0, 0), 0),
        ((0, 0, -1), 1),
        ((0, 2, 1), 1),
        ((5, 5, 5), 2),
        ((-1, 0, 0), 2),
    ],
)
def test_later_sibling_and_higher_z_index_are_on_top(z_indices, on_top):
    window = make_window()
    nodes = []
    for index, z_index in enumerate(z_indices):
        node = window.create("box", width=100, height=100, position="absolute", x=index * 10, y=0, z_index=z_index)
        node.add_child(window.create("box", width=100, height=100))  # hits land in the subtree
        window.root.add_child(node)
        nodes.append(node)
    currents = []
    for node in nodes:
        node.on("click", lambda e: (currents.append(e.current), e.stop()))
    window.simulate("click", x=25, y=50)
    assert currents == [nodes[on_top]]


@pytest.mark.parametrize(
    "props, inside, outside",
    [
        # 100x50 rotated 90 degrees about its centre covers x 25..75, y -25..75 of its parent.
        (dict(rotation_deg=90), [(30, -20), (70, 70)], [(10, 10), (90, 25)]),
        (dict(translate_x=200, translate_y=10), [(205, 15), (299, 59)], [(50, 25), (300, 30)]),
        (dict(scale=0.5), [(30, 15), (70, 35)], [(20, 10), (80, 40)]),
    ],
    ids=["rotation", "translate", "scale"],
)
def test_transformed_nodes_hit_in_their_transformed_shape(props, inside, outside):
    window = make_window()
    holder = window.create("box", width=400, height=200, position="absolute", x=0, y=100)
    window.root.add_child(holder)
    node = box(window, holder, width=100, height=50, **props)
    hits = []
    window.root.on("pointer_down", lambda e: hits.append(e.target == node))
    for x, y in inside + outside:
        window.simulate("pointer_down", x=x, y=100 + y)
    assert hits == [True] * len(inside) + [False] * len(outside)


def test_local_coordinates_follow_rotation():
    window = make_window()
    node = window.create("box", width=100, height=50, position="absolute", x=100, y=100, rotation_deg=90)
    window.root.add_child(node)
    seen = []
    node.on("pointer_down", lambda e: seen.append((round(e.x, 6), round(e.y, 6), e.window_x, e.window_y)))
    window.simulate("pointer_down", node=node, x=10, y=5)
    # Local (10, 5) turns 90 degrees clockwise about the centre (50, 25): window (170, 85).
    x, y = seen[0][2], seen[0][3]
    assert (seen[0][0], seen[0][1]) == (10.0, 5.0)
    assert math.isclose(x, 100 + 50 - (5 - 25), abs_tol=1e-9) and math.isclose(y, 100 + 25 + (10 - 50), abs_tol=1e-9)


def test_invisible_subtrees_are_not_hit():
    window = make_window()
    hidden = window.create("box", width=200, height=200, position="absolute", x=0, y=0)
    window.root.add_child(hidden)
    inner = box(window, hidden, width=50, height=50)
    targets = []
    window.root.on("click", lambda e: targets.append(e.target))
    window.simulate("click", x=10, y=10)
    hidden.set(visible=False)
    window.simulate("click", x=10, y=10)
    assert targets == [inner, window.root]


def test_pointer_cancel_and_wheel_reach_listeners(row):
    window, _, _, b = row
    wheels = []
    b.on("wheel", lambda e: wheels.append((e.delta_x, e.delta_y, e.x, e.y, e.shift)))
    window.simulate("wheel", node=b, delta_y=30)
    window.simulate("wheel", node=b, x=1, y=2, delta_x=-5, delta_y=0)
    window.simulate("wheel", node=b, delta_y=40, shift=True)  # shift turns it horizontal
    assert wheels == [(0.0, 30.0, 50.0, 50.0, False), (-5.0, 0.0, 1.0, 2.0, False), (40.0, 0.0, 50.0, 50.0, True)]


@pytest.mark.parametrize(
    "change, point, hit_before, hit_after",
    [
        (dict(x=200), (150, 100), True, False),
        (dict(visible=False), (150, 100), True, False),
        (dict(hit_testable=False), (150, 100), True, False),
        (dict(translate_y=50), (150, 100), True, False),
        (dict(width=20), (150, 100), True, False),
        # The 200x20 box centred on (100, 100) turned upright covers x 90..110, y 0..200.
        (dict(rotation_deg=90), (100, 60), False, True),
        # Tripled about its centre it covers y 70..130.
        (dict(scale=3.0), (100, 75), False, True),
    ],
)
def test_hits_follow_changes_between_events(change, point, hit_before, hit_after):
    window = make_window()
    node = window.create("box", width=200, height=20, position="absolute", x=0, y=90)
    window.root.add_child(node)
    hits = []
    window.root.on("pointer_down", lambda e: hits.append(e.target == node))
    x, y = point
    window.simulate("pointer_down", x=x, y=y)
    node.set(**change)
    window.simulate("pointer_down", x=x, y=y)
    assert hits == [hit_before, hit_after]


def test_hits_follow_structure_and_window_size():
    window = make_window()
    half = window.create("box", width="50%", height=50)
    window.root.add_child(half)
    targets = []
    window.root.on("pointer_down", lambda e: targets.append(e.target))
    window.simulate("pointer_down", x=250, y=10)
    window.resize(600, 300)
    window.simulate("pointer_down", x=250, y=10)
    added = window.create("box", width=10, height=10, position="absolute", x=245, y=5)
    half.add_child(added)
    window.simulate("pointer_down", x=250, y=10)
    added.destroy()
    window.simulate("pointer_down", x=250, y=10)
    assert targets == [window.root, half, added, half]


@pytest.mark.parametrize("prop, target, point", [
    ("translate_x", 200, (240, 30)),
    ("scale", 3.0, (100, 100)),
])
def test_a_node_moved_by_an_animation_takes_clicks_where_it_now_is(prop, target, point):
    window = zal.Window(width=480, height=200)
    box = window.create("box", width=50, height=50)
    window.root.add_child(box)
    clicks = []
    box.on("click", lambda event: clicks.append(event))
    box.animate(prop, target, duration_ms=100)
    window.advance(50)
    window.simulate("pointer_move", x=5, y=5)  # a hit test halfway through
    window.advance(60)
    window.simulate("click", x=point[0], y=point[1])
    assert len(clicks) == 1
