"""Laid-out geometry read through Node.get: the window root, resizing, transforms, detached
subtrees."""

import pytest

import zal


@pytest.fixture
def window():
    return zal.Window()


def attach(window, parent=None, **props):
    node = window.create("box", **props)
    (parent or window.root).add_child(node)
    return node


def box_of(node):
    return tuple(node.get(name) for name in ("layout_x", "layout_y", "layout_width", "layout_height"))


def test_root_fills_the_window_and_children_start_inside_its_padding(window):
    child = attach(window, width=100, height=50)
    assert box_of(window.root) == (0.0, 0.0, 480.0, 200.0)
    assert box_of(child) == (16.0, 16.0, 100.0, 50.0)
    second = attach(window, width=10, height=10)
    assert second.get("layout_x") == 16.0 + 100.0 + 16.0  # the root's gap


def test_resize_moves_the_root_size(window):
    window.resize(640, 300)
    window.advance(0)
    assert window.root.get("layout_width") == 640.0
    assert window.root.get("layout_height") == 300.0
    assert window.root.get("width") == 640.0


def test_an_unstretched_leaf_has_no_size(window):
    row = attach(window, align_items="start")
    text = window.create("text", text="hello")
    row.add_child(text)
    assert text.get("layout_width") == 0.0


@pytest.mark.parametrize(
    "props, expected_offset",
    [
        ({"translate_x": 10}, (10.0, 0.0)),
        ({"translate_y": -4.5}, (0.0, -4.5)),
        # A 100 x 50 box turned by 90 degrees about its centre: its top-left corner lands at
        # (x + 75, y - 25).
        ({"rotation_deg": 90}, (75.0, -25.0)),
        # Scaled by 2 about the centre (50, 25): the corner moves by (-50, -25).
        ({"scale": 2}, (-50.0, -25.0)),
    ],
)
def test_transforms_move_the_reported_origin_not_the_size(window, props, expected_offset):
    node = attach(window, width=100, height=50)
    before = (node.get("layout_x"), node.get("layout_y"))
    node.set(**props)
    assert node.get("layout_x") == pytest.approx(before[0] + expected_offset[0], abs=1e-6)
    assert node.get("layout_y") == pytest.approx(before[1] + expected_offset[1], abs=1e-6)
    assert (node.get("layout_width"), node.get("layout_height")) == (100.0, 50.0)


def test_a_parent_transform_carries_its_children(window):
    parent = attach(window, width=100, height=100, translate_x=30)
    child = attach(window, parent, width=10, height=10)
    assert child.get("layout_x") == 16.0 + 30.0


def test_a_detached_subtree_lays_itself_out_from_its_top(window):
    top = window.create("box", width=300, height=100, padding=10)
    child = window.create("box", flex_grow=1)
    top.add_child(child)
    assert box_of(top) == (0.0, 0.0, 300.0, 100.0)
    assert box_of(child) == (10.0, 10.0, 280.0, 80.0)


def test_a_detached_top_without_a_fixed_size_takes_its_content_size(window):
    top = window.create("box")
    top.add_child(window.create("box", width=40, height=30))
    assert (top.get("layout_width"), top.get("layout_height")) == (40.0, 30.0)


def test_geometry_follows_later_changes(window):
    node = attach(window, width=100, height=50)
    assert node.get("layout_width") == 100.0
    node.set(width=120)
    assert node.get("layout_width") == 120.0
    window.root.set(padding=0)
    assert node.get("layout_x") == 0.0


def scroll_view_with_content(window, orientation, content_length):
    view = window.create("scroll_view", width=200, height=200, orientation=orientation)
    window.root.add_child(view)
    lengths = {"width": 100, "height": content_length}
    if orientation == "horizontal":
        lengths = {"width": content_length, "height": 100}
    content = window.create("box", **lengths)
    view.add_child(content)
    return view, content


@pytest.mark.parametrize("orientation, axis, cross", [("vertical", "y", "x"), ("horizontal", "x", "y")])
def test_layout_moves_scrolled_content_by_the_offset(window, orientation, axis, cross):
    view, content = scroll_view_with_content(window, orientation, 500)
    view.set(scroll_offset=120)
    assert content.get(f"layout_{axis}") == view.get(f"layout_{axis}") - 120
    assert content.get(f"layout_{cross}") == view.get(f"layout_{cross}")
    assert (content.get(axis), content.get(cross), content.get("position")) == (-120.0, 0.0, "absolute")


def test_the_next_layout_keeps_the_offset_within_the_content(window):
    view, content = scroll_view_with_content(window, "vertical", 500)
    view.set(scroll_offset=250)
    window.advance(0)
    assert view.get("scroll_offset") == 250.0
    content.set(height=300)  # the largest offset is now 100
    window.advance(0)
    assert (view.get("scroll_offset"), content.get("y")) == (100.0, -100.0)
    view.set(scroll_offset=10000)
    assert content.get("layout_y") == view.get("layout_y") - 100
    assert view.get("scroll_offset") == 100.0
    content.set(height=50)  # shorter than the view: nothing to scroll
    window.advance(0)
    assert (view.get("scroll_offset"), content.get("y")) == (0.0, 0.0)


def test_a_scroll_view_without_content_keeps_its_offset(window):
    view = window.create("scroll_view", width=200, height=200, scroll_offset=50)
    window.root.add_child(view)
    window.advance(0)
    assert view.get("scroll_offset") == 50.0


def test_laying_out_a_detached_subtree_leaves_window_scroll_views_alone(window):
    view, content = scroll_view_with_content(window, "vertical", 500)
    window.advance(0)
    content.set(height=1000)  # not laid out yet: the view still holds the old extent
    view.set(scroll_offset=600)
    detached = window.create("box", width=10, height=10)
    assert detached.get("layout_width") == 10.0
    assert view.get("scroll_offset") == 600.0
    window.advance(0)
    assert (view.get("scroll_offset"), content.get("y")) == (600.0, -600.0)
