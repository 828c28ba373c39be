"""Layers: show_layer/hide_layer, placement against anchors, modal focus, dismissal, and input
beneath and inside layers."""

import gc
import weakref

import pytest

import zal

RED = (255, 0, 0, 255)
BLUE = (0, 0, 255, 255)


def make_window(width=400, height=300):
    window = zal.Window(width, height)
    window.root.set(padding=0)
    return window


def placed(window, x, y, width, height, parent=None, **props):
    """An absolutely placed box under `parent` (the root by default)."""
    node = window.create("box", position="absolute", x=x, y=y, width=width, height=height, **props)
    (parent or window.root).add_child(node)
    return node


def layer_box(window, width, height, **props):
    return window.create("box", width=width, height=height, **props)


def show_anchored(window, anchor, width, height, placement="below"):
    """A layer of the given size shown against `anchor` and laid out."""
    layer = layer_box(window, width, height)
    window.show_layer(layer, anchor=anchor, placement=placement)
    window.advance(0)
    return layer


def recorder(log, label):
    return lambda e: log.append((label, e.type))


# -- placement -------------------------------------------------------------------------------

@pytest.mark.parametrize("anchor_box, size, placement, expected", [
    # Below has 20 of room, above 250: it flips above.
    ((10, 250, 100, 30), (120, 80), "below", (10, 170, "above")),
    # Above has 10, below 260: it flips below.
    ((10, 10, 100, 30), (120, 80), "above", (10, 40, "below")),
    # Too wide for the room to the right edge: shifted left to meet it.
    ((350, 100, 40, 20), (120, 50), "below", (280, 120, "below")),
    # Larger than the window: the top-left edge wins.
    ((10, 10, 100, 30), (500, 400), "below", (0, 0, "below")),
    # Equal room above and below (135 each), fitting neither: the request holds.
    ((10, 135, 100, 30), (120, 200), "above", (10, 0, "above")),
    ((10, 135, 100, 30), (120, 200), "below", (10, 100, "below")),
    # The horizontal pair flips the same way.
    ((20, 100, 50, 20), (60, 40), "start", (70, 100, "end")),
    ((300, 100, 50, 20), (60, 40), "end", (240, 100, "start")),
    ((200, 100, 50, 20), (60, 40), "start", (140, 100, "start")),
])
def test_anchored_layer_placement(anchor_box, size, placement, expected):
    window = make_window()
    layer = show_anchored(window, placed(window, *anchor_box), *size, placement=placement)
    x, y, side = expected
    assert (layer.get("layout_x"), layer.get("layout_y")) == (x, y)
    assert layer.get("layer_placement") == side
    # The placement is written into the layer's own insets.
    assert (layer.get("x"), layer.get("y"), layer.get("position")) == (x, y, "absolute")


def test_unanchored_layer_sits_at_its_own_insets():
    window = make_window()
    placed(window, 0, 0, 400, 300)
    layer = layer_box(window, 50, 50, position="absolute", x=30, y=40)
    window.show_layer(layer)
    window.advance(0)
    assert (layer.get("layout_x"), layer.get("layout_y")) == (30, 40)
    assert layer.get("layer_placement") is None


def test_placement_uses_only_the_anchors_translation():
    window = make_window()
    # Rotated a quarter turn about its centre, the anchor's origin lands at (175, 75).
    layer = show_anchored(window, placed(window, 100, 100, 100, 50, rotation_deg=90), 40, 40)
    assert (layer.get("layout_x"), layer.get("layout_y")) == (175, 125)


def test_layer_follows_its_anchor_and_stays_when_the_anchor_is_destroyed():
    window = make_window()
    anchor = placed(window, 10, 10, 100, 30)
    layer = show_anchored(window, anchor, 120, 80)
    assert layer.get("layout_y") == 40
    anchor.set(y=250)
    window.advance(0)
    assert (layer.get("layout_y"), layer.get("layer_placement")) == (170, "above")
    anchor.destroy()
    window.resize(400, 200)
    window.advance(0)
    assert (layer.get("layout_x"), layer.get("layout_y")) == (10, 170)


def test_layer_anchored_in_a_layer_shown_at_the_same_time_follows_it():
    window = make_window()
    button = placed(window, 10, 10, 100, 30)
    menu = layer_box(window, 120, 90)
    item = placed(window, 0, 60, 120, 30, parent=menu)
    submenu = layer_box(window, 100, 50)
    window.show_layer(menu, anchor=button)
    window.show_layer(submenu, anchor=item, placement="end")
    window.advance(0)
    assert (menu.get("layout_x"), menu.get("layout_y")) == (10, 40)
    assert (submenu.get("layout_x"), submenu.get("layout_y")) == (130, 100)


# -- show and hide ---------------------------------------------------------------------------

def test_shown_layer_leaves_its_parent_and_hidden_layer_keeps_its_placement():
    window = make_window()
    panel = placed(window, 0, 0, 200, 200)
    anchor = placed(window, 10, 250, 100, 30)
    layer = placed(window, 5, 5, 120, 80, parent=panel)
    window.show_layer(layer, anchor=anchor)
    assert layer.parent() is None
    assert layer not in panel.children() and layer not in window.root.children()
    window.advance(0)
    window.hide_layer(layer)
    assert layer.parent() is None and layer.get("layer_placement") is None
    assert (layer.get("position"), layer.get("x"), layer.get("y")) == ("absolute", 10, 170)
    # A hidden layer can be shown again.
    window.show_layer(layer)
    window.advance(0)
    assert (layer.get("layout_x"), layer.get("layout_y")) == (10, 170)


def test_showing_a_shown_layer_moves_it_to_the_top_with_its_new_metadata():
    window = make_window()
    log = []
    first = layer_box(window, 100, 100, position="absolute", x=100, y=100)
    second = layer_box(window, 100, 100, position="absolute", x=150, y=150)
    for label, layer in (("first", first), ("second", second)):
        layer.on("click", recorder(log, label))
        layer.on("dismiss", recorder(log, label))
        window.show_layer(layer)
    window.simulate("click", x=175, y=175)
    assert log == [("second", "click")]
    window.show_layer(first, dismissible=False)
    window.simulate("click", x=175, y=175)
    assert log[1:] == [("first", "click")]
    # The new metadata holds: an outside press dismisses only the other layer.
    window.simulate("pointer_down", x=5, y=5)
    assert log[2:] == [("second", "dismiss")]


def test_argument_errors_change_nothing():
    window = make_window()
    other = make_window()
    node = placed(window, 0, 0, 10, 10)
    stranger = other.create("box")
    gone = window.create("box")
    gone.destroy()
    cases = [
        (lambda: window.show_layer(window.root), ValueError, "cannot add a node as a child of its own descendant"),
        (lambda: window.show_layer(node, placement="left"), ValueError,
         "show_layer: `placement` must be one of: below, above, start, end"),
        (lambda: window.show_layer(stranger), ValueError, "this Node belongs to a different Window's Tree"),
        (lambda: window.show_layer(node, anchor=stranger), ValueError,
         "this Node belongs to a different Window's Tree"),
        (lambda: window.show_layer(gone), ValueError, "this Node was destroyed"),
        (lambda: window.show_layer(node, anchor=gone), ValueError, "this Node was destroyed"),
        (lambda: window.hide_layer(node), ValueError, "hide_layer: this node isn't a shown layer"),
        (lambda: window.hide_layer(stranger), ValueError, "this Node belongs to a different Window's Tree"),
        (lambda: window.hide_layer(gone), ValueError, "this Node was destroyed"),
        (lambda: window.show_layer(node, modal=1), TypeError, None),
        (lambda: window.show_layer(node, anchor="root"), TypeError, None),
        (lambda: window.show_layer(node, placement=None), TypeError, None),
    ]
    for call, error, message in cases:
        with pytest.raises(error) as raised:
            call()
        if message:
            assert str(raised.value) == message
        assert node.parent() == window.root and node.get("position") == "absolute"
        assert window.root.children() == [node]


def test_hidden_layer_is_freed_once_no_handle_names_it():
    window = make_window()

    class Listener:
        def __call__(self):
            pass

    listener = Listener()
    alive = weakref.ref(listener)
    layer = layer_box(window, 10, 10)
    layer.on("click", listener)
    del listener
    window.show_layer(layer)
    window.hide_layer(layer)
    assert alive() is not None  # the handle still names it
    del layer
    gc.collect()
    assert alive() is None


def test_shown_layer_is_not_collected_without_handles():
    window = make_window()
    layer = layer_box(window, 50, 50, position="absolute", x=0, y=0)
    clicks = []
    layer.on("click", lambda: clicks.append(1))
    window.show_layer(layer)
    del layer
    gc.collect()
    window.simulate("click", x=10, y=10)
    assert clicks == [1]


# -- the tree's structure operations keep the layer list true --------------------------------

@pytest.mark.parametrize("move", [
    lambda window, layer, panel: panel.add_child(layer),
    lambda window, layer, panel: panel.insert_child(0, layer),
    lambda window, layer, panel: window.root.add_child(layer),
    lambda window, layer, panel: layer.remove(),
])
def test_a_layer_moved_elsewhere_is_no_longer_shown(move):
    window = make_window()
    panel = placed(window, 200, 0, 100, 100)
    layer = layer_box(window, 50, 50, position="absolute", x=0, y=0)
    dismissed = []
    layer.on("dismiss", lambda: dismissed.append(1))
    window.show_layer(layer)
    move(window, layer, panel)
    window.simulate("pointer_down", x=390, y=290)
    window.simulate("key_down", key="escape")
    assert dismissed == []
    with pytest.raises(ValueError, match="isn't a shown layer"):
        window.hide_layer(layer)


def test_destroying_a_layer_or_its_content_leaves_the_list_consistent():
    window = make_window()
    layer = layer_box(window, 50, 50, position="absolute", x=0, y=0)
    inner = placed(window, 0, 0, 10, 10, parent=layer)
    window.show_layer(layer)
    inner.destroy()
    window.simulate("key_down", key="escape")
    layer.destroy()
    window.simulate("key_down", key="escape")
    window.simulate("pointer_down", x=5, y=5)
    assert window.root.children() == []


def test_content_added_while_a_layer_is_shown_stays_beneath_it():
    window = make_window()
    log = []
    layer = layer_box(window, 100, 100, position="absolute", x=0, y=0)
    layer.on("click", recorder(log, "layer"))
    window.show_layer(layer)
    first = placed(window, 0, 0, 100, 100)
    second = window.create("box", position="absolute", x=0, y=0, width=100, height=100)
    window.root.insert_child(1, second)
    for label, node in (("first", first), ("second", second)):
        node.on("click", recorder(log, label))
    assert window.root.children() == [first, second]
    window.simulate("click", x=50, y=50)
    assert log == [("layer", "click")]


# -- focus -----------------------------------------------------------------------------------

def test_modal_layer_takes_focus_and_hiding_it_gives_focus_back():
    window = make_window()
    log = []
    opener = placed(window, 0, 0, 50, 50, focusable=True)
    dialog = layer_box(window, 200, 100, position="absolute", x=100, y=100)
    ok = placed(window, 10, 10, 50, 30, parent=dialog, focusable=True)
    for label, node in (("opener", opener), ("ok", ok)):
        node.on("focus", lambda e, label=label: log.append((label, "focus", e.related_target)))
        node.on("unfocus", lambda e, label=label: log.append((label, "unfocus", e.related_target)))
    opener.focus()
    log.clear()
    window.show_layer(dialog, modal=True)
    assert ok.get("focused")
    assert log == [("opener", "unfocus", ok), ("ok", "focus", opener)]
    log.clear()
    window.hide_layer(dialog)
    assert opener.get("focused") and not ok.get("focused")
    assert log == [("ok", "unfocus", opener), ("opener", "focus", ok)]


def test_modal_layer_without_focusable_nodes_clears_focus():
    window = make_window()
    opener = placed(window, 0, 0, 50, 50, focusable=True)
    lost = []
    opener.on("unfocus", lambda e: lost.append(e.related_target))
    opener.focus()
    window.show_layer(layer_box(window, 50, 50), modal=True)
    assert not opener.get("focused") and lost == [None]


def test_tab_cycles_inside_a_modal_layer():
    window = make_window()
    placed(window, 0, 0, 50, 50, focusable=True)
    dialog = layer_box(window, 200, 100, position="absolute", x=100, y=100)
    a = placed(window, 0, 0, 20, 20, parent=dialog, focusable=True)
    b = placed(window, 30, 0, 20, 20, parent=dialog, focusable=True)
    window.show_layer(dialog, modal=True)
    seen = []
    for _ in range(3):
        window.simulate("key_down", key="tab")
        seen.append(a.get("focused"))
    assert seen == [False, True, False] and b.get("focused")


def test_hiding_a_layer_without_focus_inside_leaves_focus_alone():
    window = make_window()
    outside = placed(window, 0, 0, 50, 50, focusable=True)
    layer = layer_box(window, 50, 50)
    window.show_layer(layer)
    outside.focus()
    events = []
    outside.on("unfocus", lambda: events.append("unfocus"))
    window.hide_layer(layer)
    assert outside.get("focused") and events == []


def test_focus_never_returns_into_a_hidden_layer():
    window = make_window()
    menu = layer_box(window, 100, 100, position="absolute", x=0, y=0)
    item = placed(window, 0, 0, 50, 50, parent=menu, focusable=True)
    dialog = layer_box(window, 100, 100, position="absolute", x=200, y=0)
    placed(window, 0, 0, 50, 50, parent=dialog, focusable=True)
    window.show_layer(menu)
    item.focus()
    window.show_layer(dialog, modal=True)
    window.hide_layer(menu)
    events = []
    item.on("focus", lambda: events.append("focus"))
    window.hide_layer(dialog)
    assert not item.get("focused") and events == []


# -- dismissal -------------------------------------------------------------------------------

def test_escape_dismisses_only_the_topmost_dismissible_layer():
    window = make_window()
    log = []
    layers = {}
    for label, x in (("lower", 0), ("upper", 200)):
        layers[label] = layer_box(window, 50, 50, position="absolute", x=x, y=0)
        layers[label].on("dismiss", recorder(log, label))
        window.show_layer(layers[label])
    window.simulate("key_down", key="escape")
    assert log == [("upper", "dismiss")]
    # A dismissed layer stays shown until its listener hides it.
    window.simulate("key_down", key="escape")
    assert log[1:] == [("upper", "dismiss")]
    window.hide_layer(layers["upper"])
    window.simulate("key_down", key="escape")
    assert log[2:] == [("lower", "dismiss")]


def test_outside_press_dismisses_and_reaches_nothing_beneath():
    window = make_window()
    log = []
    content = placed(window, 0, 0, 400, 300)
    for event in ("pointer_down", "click"):
        content.on(event, recorder(log, "content"))
    anchor = placed(window, 300, 200, 50, 50, parent=content)
    lower = layer_box(window, 50, 50, position="absolute", x=0, y=0)
    upper = layer_box(window, 50, 50)
    for label, layer in (("lower", lower), ("upper", upper)):
        layer.on("dismiss", recorder(log, label))
        layer.on("pointer_down", recorder(log, label))
    window.show_layer(lower)
    window.show_layer(upper, anchor=anchor)
    window.simulate("pointer_down", x=200, y=100)
    window.simulate("pointer_up", x=200, y=100)
    assert log == [("upper", "dismiss"), ("lower", "dismiss")]
    # A press on the anchor dismisses nothing and presses the anchor's way up.
    log.clear()
    window.simulate("pointer_down", x=310, y=210)
    assert log == [("content", "pointer_down")]


def test_dismiss_listener_hiding_another_layer_spares_it_its_dismiss():
    window = make_window()
    log = []
    menu = layer_box(window, 50, 50, position="absolute", x=0, y=0)
    submenu = layer_box(window, 50, 50, position="absolute", x=100, y=0)

    def close_all():
        log.append("submenu")
        window.hide_layer(submenu)
        window.hide_layer(menu)

    submenu.on("dismiss", close_all)
    menu.on("dismiss", lambda: log.append("menu"))
    window.show_layer(menu)
    window.show_layer(submenu)
    window.simulate("pointer_down", x=300, y=250)
    assert log == ["submenu"]


def test_listeners_may_show_and_hide_layers_during_delivery():
    window = make_window()
    button = placed(window, 10, 10, 100, 30)
    menu = layer_box(window, 100, 60)
    button.on("click", lambda: window.show_layer(menu, anchor=button))
    menu.on("dismiss", lambda: window.hide_layer(menu))
    window.simulate("click", node=button)
    window.advance(0)
    assert (menu.get("layout_x"), menu.get("layout_y")) == (10, 40)
    window.simulate("click", x=300, y=250)
    with pytest.raises(ValueError):
        window.hide_layer(menu)


# -- input beneath and inside layers ---------------------------------------------------------

def test_modal_layer_blocks_presses_hover_and_wheel_beneath():
    window = make_window()
    log = []
    content = placed(window, 0, 0, 200, 200)
    for event in ("pointer_down", "pointer_enter", "wheel", "click"):
        content.on(event, recorder(log, "content"))
    window.show_layer(layer_box(window, 100, 100, position="absolute", x=250, y=150), modal=True,
                      dismissible=False)
    window.simulate("pointer_move", x=50, y=50)
    window.simulate("click", x=50, y=50)
    window.simulate("wheel", x=50, y=50, delta_y=-3)
    assert log == []


def test_layers_above_a_modal_layer_take_presses():
    window = make_window()
    log = []
    dialog = layer_box(window, 200, 200, position="absolute", x=0, y=0)
    choice = placed(window, 150, 150, 40, 20, parent=dialog)
    dropdown = layer_box(window, 100, 100)
    confirm = layer_box(window, 50, 50, position="absolute", x=300, y=0)
    for label, node in (("dropdown", dropdown), ("confirm", confirm)):
        node.on("click", recorder(log, label))
    window.show_layer(dialog, modal=True)
    window.show_layer(dropdown, anchor=choice)
    window.advance(0)
    # The dropdown hangs out of the dialog; it is above the modal layer, so it is pressed.
    window.simulate("click", x=240, y=250)
    assert log == [("dropdown", "click")]
    window.hide_layer(dropdown)
    window.show_layer(confirm, modal=True)
    window.simulate("click", x=310, y=10)
    assert log[1:] == [("confirm", "click")]


def test_click_inside_a_layer_does_not_bubble_to_the_content():
    window = make_window()
    log = []
    panel = placed(window, 0, 0, 300, 300)
    popup = placed(window, 0, 0, 100, 100, parent=panel)
    item = placed(window, 10, 10, 50, 50, parent=popup)
    for label, node in (("root", window.root), ("panel", panel), ("popup", popup), ("item", item)):
        node.on("click", lambda e, label=label: log.append((label, e.target)))
    window.show_layer(popup)
    window.simulate("click", node=item)
    assert log == [("item", item), ("popup", item)]


def test_layer_paints_over_the_content():
    window = make_window(60, 40)
    placed(window, 0, 0, 60, 40, fill=RED)
    popup = layer_box(window, 20, 20, fill=BLUE, position="absolute", x=10, y=10)
    window.show_layer(popup)
    later = placed(window, 0, 0, 60, 40, fill=RED)  # content added afterwards stays beneath
    width, _, pixels = window.snapshot()

    def at(x, y):
        i = (y * width + x) * 4
        return tuple(pixels[i:i + 4])

    assert at(20, 20) == BLUE and at(5, 5) == RED and at(45, 30) == RED
    assert later.parent() == window.root
