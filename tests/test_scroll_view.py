"""Scroll views: offsets moved by keys, wheel, thumb drags, scroll_into_view, focus and
animation, always within 0 ... maximum, and the `scroll` events that report them."""
import pytest

import zal

# A 100 x 200 view at the window's origin over 100 x 500 content: the maximum offset is 300.
VIEW, CONTENT, MAXIMUM = 200, 500, 300


class Scene:
    def __init__(self, orientation="vertical"):
        self.window = zal.Window(400, 300)
        self.window.root.set(padding=0)
        across = {"width": 100, "height": VIEW}
        inside = {"width": 100, "height": CONTENT}
        if orientation == "horizontal":
            across = {"width": VIEW, "height": 100}
            inside = {"width": CONTENT, "height": 100}
        self.view = self.window.create("scroll_view", orientation=orientation, **across)
        self.window.root.add_child(self.view)
        self.content = self.window.create("box", focusable=True, **inside)
        self.view.add_child(self.content)
        self.scrolls = []
        self.view.on("scroll", lambda e: self.scrolls.append((e.old_value, e.new_value)))

    def child(self, parent=None, **props):
        node = self.window.create("box", position="absolute", **props)
        (parent or self.content).add_child(node)
        return node

    @property
    def offset(self):
        return self.view.get("scroll_offset")

    def scroll_to(self, offset):
        self.view.set(scroll_offset=offset)
        self.scrolls.clear()


@pytest.fixture
def scene():
    return Scene()


@pytest.mark.parametrize("start, key, expected", [
    (0, "arrow_down", 40),
    (0, "page_down", VIEW),
    (0, "end", MAXIMUM),
    (MAXIMUM, "page_down", MAXIMUM),  # already at the end: nothing moves
    (280, "arrow_down", MAXIMUM),
    (MAXIMUM, "arrow_up", MAXIMUM - 40),
    (MAXIMUM, "page_up", MAXIMUM - VIEW),
    (250, "home", 0),
    (0, "arrow_up", 0),
    (100, "arrow_right", 100),  # a horizontal key leaves a vertical view alone
    (100, "enter", 100),
])
def test_keys_scroll_the_focused_nodes_scroll_view(scene, start, key, expected):
    scene.content.focus()
    scene.scroll_to(start)
    scene.window.simulate("key_down", key=key)
    assert scene.offset == expected
    assert scene.scrolls == ([] if expected == start else [(float(start), float(expected))])


@pytest.mark.parametrize("key, expected", [("arrow_right", 40), ("arrow_down", 0), ("end", MAXIMUM)])
def test_horizontal_views_take_horizontal_keys_and_home_end(key, expected):
    scene = Scene("horizontal")
    scene.content.focus()
    scene.window.simulate("key_down", key=key)
    assert scene.offset == expected


@pytest.mark.parametrize("setup, key, moves", [
    ("key_down listener", "page_down", False),
    ("text_input", "arrow_down", False),
    ("text_input", "page_down", True),
    ("ctrl", "page_down", False),
    ("shift", "page_down", True),
])
def test_key_scrolling_yields_to_listeners_text_inputs_and_shortcuts(scene, setup, key, moves):
    focus = scene.content
    modifiers = {}
    if setup == "key_down listener":
        scene.content.on("key_down", lambda: None)
    elif setup == "text_input":
        focus = scene.window.create("text_input", position="absolute", width=80, height=20)
        scene.content.add_child(focus)
    else:
        modifiers[setup] = True
    focus.focus()
    scene.window.simulate("key_down", key=key, **modifiers)
    assert (scene.offset > 0) == moves


def test_a_key_scrolls_the_outer_view_once_the_inner_one_is_at_its_end(scene):
    inner = scene.window.create("scroll_view", position="absolute", y=20, width=80, height=100)
    scene.content.add_child(inner)
    inner_content = scene.window.create("box", width=80, height=150, focusable=True)
    inner.add_child(inner_content)
    inner_content.focus()
    scene.window.simulate("key_down", key="end")
    assert (inner.get("scroll_offset"), scene.offset) == (50.0, 0.0)
    scene.window.simulate("key_down", key="arrow_down")
    assert (inner.get("scroll_offset"), scene.offset) == (50.0, 40.0)


@pytest.mark.parametrize("y, height, start, expected", [
    (450, 30, 0, 280),    # below: its end meets the viewport's end
    (100, 300, 0, 100),   # taller than the viewport: its start is aligned
    (10, 30, 200, 10),    # above: its start is aligned
    (50, 30, 20, 20),     # already in view: nothing moves
])
def test_scroll_into_view(scene, y, height, start, expected):
    node = scene.child(y=y, width=10, height=height)
    scene.scroll_to(start)
    node.scroll_into_view()
    assert scene.offset == expected
    assert scene.scrolls == ([] if expected == start else [(float(start), float(expected))])


def test_nested_scroll_into_view_moves_the_inner_view_first_and_the_outer_by_what_remains(scene):
    scene.content.set(height=1000)
    inner = scene.child(y=600, width=80, height=100)
    inner_view = scene.window.create("scroll_view", width=80, height=100)
    inner.add_child(inner_view)
    inner_content = scene.window.create("box", width=80, height=400)
    inner_view.add_child(inner_content)
    target = scene.child(parent=inner_content, y=300, width=10, height=20)
    target.scroll_into_view()
    # The inner view brings the target's end (320) to its own end (100): 220; the target then
    # ends at 600 + 100 in the content, which the outer view aligns with its end: 500.
    assert (inner_view.get("scroll_offset"), scene.offset) == (220.0, 500.0)
    assert target.get("layout_y") + 20 == VIEW


@pytest.mark.parametrize("how", ["focus", "tab", "a11y_action"])
def test_focusing_a_node_out_of_sight_scrolls_it_into_view(scene, how):
    scene.content.set(focusable=False)
    node = scene.child(y=450, width=10, height=30, focusable=True)
    if how == "focus":
        node.focus()
    elif how == "tab":
        scene.window.simulate("key_down", key="tab")
    else:
        scene.window.simulate("a11y_action", node=node, action="scroll_into_view")
    scene.window.advance(0)
    assert scene.offset == 280
    assert scene.scrolls == [(0.0, 280.0)]


def test_set_offset_beyond_the_content_reads_back_the_maximum_with_one_event(scene):
    scene.view.set(scroll_offset=10000)
    assert scene.offset == MAXIMUM
    scene.window.advance(16)
    assert scene.scrolls == [(0.0, float(MAXIMUM))]


def test_an_offset_animation_stops_at_the_maximum(scene):
    scene.window.advance(0)  # pins the clock the animation starts from
    scene.view.animate("scroll_offset", 10000, duration_ms=100)
    assert scene.view.get_target("scroll_offset") == MAXIMUM
    scene.window.advance(50)
    assert scene.offset == MAXIMUM / 2
    scene.window.advance(50)
    assert scene.scrolls == [(0.0, MAXIMUM / 2), (MAXIMUM / 2, float(MAXIMUM))]


@pytest.mark.parametrize("delta, expected", [(100, 100), (1000, MAXIMUM), (-50, 0)])
def test_wheel_scrolls_within_the_range(scene, delta, expected):
    scene.window.simulate("wheel", x=50, y=50, delta_y=delta)
    assert scene.offset == expected


def test_shift_wheel_scrolls_a_horizontal_view_and_reports_delta_x():
    scene = Scene("horizontal")
    deltas = []
    scene.content.on("wheel", lambda e: deltas.append((e.delta_x, e.delta_y)))
    scene.window.simulate("wheel", x=50, y=50, delta_y=60, shift=True)
    assert scene.offset == 60
    assert deltas == [(60.0, 0.0)]


def test_the_wheel_passes_to_the_outer_view_at_the_inner_ones_end(scene):
    inner = scene.child(y=0, width=80, height=100)
    inner_view = scene.window.create("scroll_view", width=80, height=100)
    inner.add_child(inner_view)
    inner_view.add_child(scene.window.create("box", width=80, height=150))
    scene.window.simulate("wheel", x=40, y=50, delta_y=30)
    assert (inner_view.get("scroll_offset"), scene.offset) == (30.0, 0.0)
    scene.window.simulate("wheel", x=40, y=50, delta_y=30)
    assert (inner_view.get("scroll_offset"), scene.offset) == (50.0, 0.0)
    scene.window.simulate("wheel", x=40, y=50, delta_y=30)
    assert (inner_view.get("scroll_offset"), scene.offset) == (50.0, 30.0)


def test_a_view_without_content_passes_the_wheel_on(scene):
    empty = scene.window.create("scroll_view", position="absolute", y=0, width=80, height=50)
    scene.content.add_child(empty)
    scene.window.simulate("wheel", x=40, y=20, delta_y=30)
    assert (empty.get("scroll_offset"), scene.offset) == (0.0, 30.0)


# Track 196, thumb 196 x 200 / 500 = 78.4: 117.6 of free track for the 300 of offsets.
FREE_TRACK = 196 - 196 * VIEW / CONTENT


@pytest.mark.parametrize("orientation", ["vertical", "horizontal"])
@pytest.mark.parametrize("travel, expected", [(FREE_TRACK, MAXIMUM), (FREE_TRACK / 2, MAXIMUM / 2),
                                              (FREE_TRACK + 50, MAXIMUM), (-20, 0)])
def test_dragging_the_thumb(orientation, travel, expected):
    scene = Scene(orientation)
    clicks = []
    scene.content.on("click", lambda: clicks.append(1))
    # Grabbed 3 pixels outside the 4-wide thumb, 94-98 across, from 2 along.
    across, along = 100 - 1, 10
    point = (lambda a: {"x": across, "y": a}) if orientation == "vertical" else (lambda a: {"x": a, "y": across})
    scene.window.simulate("pointer_down", **point(along))
    scene.window.simulate("pointer_move", **point(along + travel))
    assert scene.offset == pytest.approx(expected)
    if expected == MAXIMUM:
        assert scene.offset == MAXIMUM  # exactly: the range is clamped
    scene.window.simulate("pointer_up", **point(along + travel))
    scene.window.simulate("pointer_move", **point(along))
    assert scene.offset == pytest.approx(expected)  # the release ended the drag
    assert clicks == []


def test_a_press_away_from_the_thumb_grabs_nothing(scene):
    scene.window.simulate("pointer_down", x=80, y=10)
    scene.window.simulate("pointer_move", x=80, y=100)
    assert scene.offset == 0


def test_removing_the_dragged_view_ends_the_drag(scene):
    scene.window.simulate("pointer_down", x=96, y=10)
    scene.view.destroy()
    # A new view in the same place is not dragged by the pointer that held the old one.
    view = scene.window.create("scroll_view", width=100, height=VIEW)
    scene.window.root.add_child(view)
    view.add_child(scene.window.create("box", width=100, height=CONTENT))
    scene.window.simulate("pointer_move", x=96, y=100)
    scene.window.simulate("pointer_up", x=96, y=100)
    assert view.get("scroll_offset") == 0


def test_scroll_events_go_to_the_view_alone_and_only_for_moves(scene):
    seen = []
    scene.window.root.on("scroll", lambda e: seen.append("root"))
    scene.window.simulate("wheel", x=50, y=50, delta_y=0)
    scene.window.simulate("wheel", x=50, y=50, delta_y=-10)
    assert scene.scrolls == [] and seen == []
    scene.window.simulate("wheel", x=50, y=50, delta_y=10)
    scene.window.simulate("wheel", x=50, y=50, delta_y=5)
    assert scene.scrolls == [(0.0, 10.0), (10.0, 15.0)] and seen == []


def test_a_shrinking_content_clamps_the_offset_and_reports_it(scene):
    scene.scroll_to(MAXIMUM)
    scene.content.set(height=250)
    scene.window.advance(0)
    assert scene.offset == 50
    assert scene.scrolls == [(float(MAXIMUM), 50.0)]


def test_scroll_into_view_of_a_destroyed_node_raises(scene):
    node = scene.child(y=450, width=10, height=30)
    node.destroy()
    with pytest.raises(ValueError, match="this Node was destroyed"):
        node.scroll_into_view()
