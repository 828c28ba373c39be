"""Window and Node handles: structure, identity, lifetime and thread binding."""

import gc
import os
import threading
import weakref

import pytest

import zal


class Probe:
    """An object whose death tells that the callable holding it was released."""


def canvas_with_probe(window):
    """A canvas whose stored `draw` callable keeps a probe alive while the node lives."""
    probe = Probe()
    node = window.create("canvas", draw=lambda painter, probe=probe: None)
    return node, weakref.ref(probe)


def test_window_needs_positive_size():
    with pytest.raises(ValueError, match=r"^a window needs a positive width and height, got 0x200$"):
        zal.Window(width=0)


def test_root_handles_are_equal_distinct_objects():
    window = zal.Window()
    a, b = window.root, window.root
    assert a == b and not (a != b)
    assert hash(a) == hash(b)
    assert a is not b
    assert a.parent() is None
    assert a.children() == []
    assert a.__eq__("root") is NotImplemented
    with pytest.raises(TypeError):
        a < b  # noqa: B015


@pytest.mark.parametrize(
    "kind, props, message",
    [
        ("Box", {}, 'unknown node kind "Box" -- create builds: box, text, text_input, image, path, canvas, '
                    "scroll_view, virtual_list, terminal"),
        ("text", {}, 'create("text") needs `text`'),
        ("image", {"pixel_width": 1, "pixel_height": 1}, 'create("image") needs `rgba`'),
        ("path", {}, 'create("path") needs `data`'),
        ("canvas", {}, 'create("canvas") needs `draw`'),
        ("virtual_list", {"item_count": 1}, 'create("virtual_list") needs `materialize`'),
        ("virtual_list", {"item_count": 1, "materialize": print, "item_extent": 20, "size_hint": print},
         'create("virtual_list") needs exactly one of `item_extent` or `size_hint`'),
        ("virtual_list", {"item_count": 1, "materialize": print},
         'create("virtual_list") needs exactly one of `item_extent` or `size_hint`'),
        ("terminal", {"shell": "sh", "cols": 80}, 'create("terminal") needs `rows`'),
        ("terminal", {"shell": 1, "cols": 80, "rows": 24}, 'create("terminal"): `shell` must be a str'),
        ("terminal", {"shell": "sh", "cols": 80, "rows": 24, "scrollback_lines": -1},
         'create("terminal"): `scrollback_lines` must be a non-negative int'),
    ],
)
def test_create_checks_kind_and_required_properties(kind, props, message):
    with pytest.raises(ValueError) as error:
        zal.Window().create(kind, **props)
    assert str(error.value) == message


def test_structure_add_insert_move_and_cycles():
    window = zal.Window()
    root = window.root
    a, b, c = (window.create("box") for _ in range(3))
    root.add_child(a)
    root.add_child(b)
    root.insert_child(0, c)
    assert root.children() == [c, a, b]
    root.insert_child(2, c)  # index counts the children after c has left its place
    assert root.children() == [a, b, c]
    b.add_child(a)  # moves, keeping identity
    assert root.children() == [b, c] and a.parent() == b
    with pytest.raises(ValueError, match="^cannot add a node as a child of its own descendant$"):
        a.add_child(b)
    with pytest.raises(ValueError, match="^cannot add a node as a child of its own descendant$"):
        a.add_child(a)
    with pytest.raises(IndexError) as error:
        root.insert_child(5, window.create("box"))
    assert str(error.value) == "index 5 is out of range: this node would have 3 children, so the index must be 0 to 2"
    root.insert_child(1, c)  # already a child: 2 children, index 1 is the last
    with pytest.raises(IndexError, match="would have 2 children, so the index must be 0 to 1$"):
        root.insert_child(2, c)


def test_nodes_of_another_window_are_refused():
    first, second = zal.Window(), zal.Window()
    stranger = second.create("box")
    with pytest.raises(ValueError, match="^this Node belongs to a different Window's Tree$"):
        first.root.add_child(stranger)
    with pytest.raises(ValueError, match="^this Node belongs to a different Window's Tree$"):
        first.root.insert_child(0, stranger)


def test_destroy_then_use_raises():
    window = zal.Window()
    node = window.create("box")
    window.root.add_child(node)
    other = window.root.children()[0]
    node.destroy()
    assert window.root.children() == []
    for call in (node.children, node.parent, node.destroy, node.remove, other.children,
                 lambda: window.root.add_child(node), lambda: node.get("kind")):
        with pytest.raises(ValueError, match="^this Node was destroyed$"):
            call()


@pytest.mark.parametrize("method", ["remove", "destroy"])
def test_window_root_cannot_be_removed_or_destroyed(method):
    window = zal.Window()
    child = window.create("box")
    window.root.add_child(child)
    with pytest.raises(ValueError, match="^the window root cannot be removed or destroyed$"):
        getattr(window.root, method)()
    assert window.root.children() == [child]


def test_detached_node_is_freed_with_its_last_handle():
    window = zal.Window()
    node, probe = canvas_with_probe(window)
    copy = window.create("box")
    del copy
    assert probe() is not None
    del node
    assert probe() is None


def test_attached_node_outlives_its_handles():
    window = zal.Window()
    node, probe = canvas_with_probe(window)
    window.root.add_child(node)
    del node
    gc.collect()
    assert probe() is not None
    (child,) = window.root.children()
    child.destroy()
    assert probe() is None


def test_a_grandchild_handle_keeps_a_removed_subtree_alive():
    window = zal.Window()
    top, top_probe = canvas_with_probe(window)
    middle = window.create("box")
    grandchild = window.create("box")
    top.add_child(middle)
    middle.add_child(grandchild)
    window.root.add_child(top)
    top.remove()
    del top, middle
    assert top_probe() is not None
    again = grandchild.parent().parent()
    again.add_child(window.create("box"))
    window.root.add_child(again)
    assert window.root.children() == [again]
    again.remove()
    del again, grandchild
    assert top_probe() is None


def test_handles_are_bound_to_their_thread():
    window = zal.Window()
    node = window.create("box")
    errors = []

    def touch():
        for call in (node.children, lambda: window.root, lambda: window.create("box")):
            try:
                call()
            except BaseException as error:  # noqa: BLE001 - the fatal error is no Exception
                errors.append(error)

    worker = threading.Thread(target=touch)
    worker.start()
    worker.join()
    assert len(errors) == 3
    assert not any(isinstance(error, Exception) for error in errors)
    assert str(errors[0]) == (
        "engine_py::node::NodeState belongs to the thread that created it -- reach it from another "
        "thread through App.thread_handle().call_soon(...)")
    assert str(errors[1]).startswith("engine_py::window::WindowState belongs to the thread")


def test_a_handle_dropped_on_another_thread_is_released_on_the_owner_thread():
    window = zal.Window()
    node, probe = canvas_with_probe(window)
    box = [node]
    del node
    worker = threading.Thread(target=box.clear)
    worker.start()
    worker.join()
    assert probe() is not None  # parked: its count belongs to this thread
    window.create("box")  # any new handle reclaims orphans first
    assert probe() is None


def test_callable_cycle_through_the_window_is_collected():
    window = zal.Window()
    probe = Probe()
    probe_ref = weakref.ref(probe)
    window.root.add_child(window.create("canvas", draw=lambda painter, w=window, p=probe: None))
    del window, probe
    gc.collect()
    assert probe_ref() is None


@pytest.mark.skipif(os.environ.get("ZAL_SANITIZED") == "1", reason="the sanitizer quarantines freed memory")
def test_creating_and_dropping_many_detached_nodes_keeps_memory_flat():
    def rss_kib():
        with open("/proc/self/statm") as statm:
            return int(statm.read().split()[1]) * 4

    window = zal.Window()

    def churn():
        for _ in range(100_000):
            node = window.create("box")
            node.add_child(window.create("box"))

    churn()
    before = rss_kib()
    churn()
    assert rss_kib() - before < 2048
